#pragma once
// The window's keyboard shortcuts: a key press that no child consumed, matched against the table
// of shortcuts with their conditions, becomes one command.

#include <optional>

#include "command/command.h"
#include "files_app/explorer_state.h"
#include "vemo_ui/event.h"

namespace fe {

// The command for a key press (repeats and compositions included: the caller filters those), or
// none when the key is not a shortcut or its condition does not hold. PageUp and PageDown move by
// `page` entries. The Menu key is left to the caller, which knows where the context menu goes.
std::optional<Command> shortcut_command(const vemo_ui::Event& e, const ExplorerState& state, std::size_t page);

}  // namespace fe
