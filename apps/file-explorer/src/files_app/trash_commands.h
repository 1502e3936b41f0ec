#pragma once
// Commands of the Trash: move the selection there (undoably), bring items back, delete them for
// good after asking, and empty the Trash.

#include "command/command.h"

namespace fe {

struct CommandContext;

struct TrashCommands {
  CommandContext& ctx;

  bool operator()(const cmd::MoveToTrash&) const;
  bool operator()(const cmd::UndoTrash&) const;
  bool operator()(const cmd::Restore&) const;
  bool operator()(const cmd::ConfirmPermanentDelete& c) const;
  bool operator()(const cmd::Purge& c) const;
  bool operator()(const cmd::EmptyTrash&) const;
};

}  // namespace fe
