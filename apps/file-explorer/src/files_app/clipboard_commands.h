#pragma once
// Commands of the explorer's own clipboard: copy and cut the selection, paste into the shown
// folder.

#include "command/command.h"

namespace fe {

struct CommandContext;

struct ClipboardCommands {
  CommandContext& ctx;

  bool operator()(const cmd::Copy&) const;
  bool operator()(const cmd::Cut&) const;
  bool operator()(const cmd::Paste&) const;
};

}  // namespace fe
