#pragma once
// What the command handlers and the action dispatcher work on: the core, its state, and the way to
// the window's controls. Only the core makes one, so state changes stay inside the core.

#include "files_app/explorer.h"
#include "files_app/explorer_state.h"

namespace fe {

struct CommandContext {
  Explorer& explorer;
  ExplorerState& state;
  const ControlRouter& controls;
};

}  // namespace fe
