#pragma once
// Commands that open the pop-up menus. The core only records which menu was asked for (and where);
// the root builds its items from the state and places it.

#include "command/command.h"

namespace fe {

struct CommandContext;

struct MenuCommands {
  CommandContext& ctx;

  bool operator()(const cmd::OpenMenu& c) const;
  bool operator()(const cmd::OpenContextMenu& c) const;
};

}  // namespace fe
