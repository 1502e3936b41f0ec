#pragma once
// Commands that create and rename items in the shown folder and fill the explorer's clipboard.

#include "command/command.h"

namespace fe {

struct CommandContext;

struct FileCommands {
  CommandContext& ctx;

  bool operator()(const cmd::NewFolder&) const;
  bool operator()(const cmd::BeginRename&) const;
  bool operator()(const cmd::CommitRename&) const;
  bool operator()(const cmd::CancelRename&) const;
  bool operator()(const cmd::EditRename& c) const;
  bool operator()(const cmd::Copy&) const;
  bool operator()(const cmd::Cut&) const;
};

}  // namespace fe
