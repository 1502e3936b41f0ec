/*
 * Maps an invocation to a command: the refresh unit gives Refresh, and every other unit is left to
 * the toolbar mapping.
 */
#include "files_app/control_units.h"

#include "toolbar/toolbar_controls.h"

namespace fe {

std::optional<Command> command_for_control(const vemo_actions::ControlInvocation& invocation) {
  if (invocation.unit == kRefreshUnit) return cmd::Refresh{};
  return toolbar_command_for(invocation);
}

}  // namespace fe
