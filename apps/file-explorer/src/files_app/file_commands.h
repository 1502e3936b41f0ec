#pragma once
// Commands that create and rename items in the shown folder, and open a terminal there.

#include "command/command.h"

namespace fe {

struct CommandContext;

struct FileCommands {
  CommandContext& ctx;

  bool operator()(const cmd::NewFolder&) const;
  bool operator()(const cmd::NewFileFromTemplate& c) const;
  bool operator()(const cmd::OpenTerminal&) const;
  bool operator()(const cmd::BeginRename&) const;
  bool operator()(const cmd::CommitRename&) const;
  bool operator()(const cmd::CancelRename&) const;
  bool operator()(const cmd::EditRename& c) const;
};

}  // namespace fe
