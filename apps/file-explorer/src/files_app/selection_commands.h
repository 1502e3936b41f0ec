#pragma once
// Commands that change which entries are selected and where the cursor is.

#include "command/command.h"

namespace fe {

struct CommandContext;

struct SelectionCommands {
  CommandContext& ctx;

  bool operator()(const cmd::ClickEntry& c) const;
  bool operator()(const cmd::SelectForContextMenu& c) const;
  bool operator()(const cmd::MoveSelection& c) const;
  bool operator()(const cmd::SelectAll&) const;
  bool operator()(const cmd::ClearSelection&) const;
};

}  // namespace fe
