#pragma once
// Commands that open and close sheets, and run the open sheet's action.

#include "command/command.h"

namespace fe {

struct CommandContext;

struct SheetCommands {
  CommandContext& ctx;

  bool operator()(const cmd::ShowShortcuts&) const;
  bool operator()(const cmd::ShowProperties&) const;
  bool operator()(const cmd::CloseSheet&) const;
  bool operator()(const cmd::RunSheetAction&) const;
};

}  // namespace fe
