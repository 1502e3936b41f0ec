/*
 * Maps a toolbar control invocation to the explorer command it stands for by comparing its unit
 * against each toolbar unit in turn. Units that are not the toolbar's fall through to an empty
 * result.
 */
#include "toolbar/toolbar_controls.h"

#include <string_view>

namespace fe {

std::optional<Command> toolbar_command_for(const vemo_actions::ControlInvocation& invocation) {
  const std::string_view unit = invocation.unit;
  if (unit == kBackUnit) return cmd::GoBack{};
  if (unit == kForwardUnit) return cmd::GoForward{};
  if (unit == kUpUnit) return cmd::GoUp{};
  if (unit == kExtractUnit) return cmd::ExtractBrowsedArchive{};
  if (unit == kViewMenuUnit) return cmd::OpenMenu{AppMenu::ViewOptions};
  if (unit == kSortMenuUnit) return cmd::OpenMenu{AppMenu::Sort};
  // The view-mode toggle has one binding with an option. Each option's unit comes from unit_for,
  // so the list and grid units are compared as that binding builds them rather than as literals.
  const vemo_actions::ActionBinding view_mode(kViewModeUnit);
  if (unit == view_mode.unit_for(kViewModeList)) return cmd::SetViewMode{ViewMode::List};
  if (unit == view_mode.unit_for(kViewModeGrid)) return cmd::SetViewMode{ViewMode::Grid};
  return std::nullopt;
}

}  // namespace fe
