#include "files_app/sheet_focus.h"

#include "command/widget_ids.h"

namespace fe {

std::optional<std::string> SheetFocus::follow(bool sheet_open, const std::optional<std::string>& focused_before) {
  if (sheet_open == open_) return std::nullopt;
  open_ = sheet_open;
  if (sheet_open) {
    return_to_ = focused_before;
    return std::string(kId);
  }
  focused_ = false;
  // With nothing focused before, the keyboard goes to the entries, where it starts in a window.
  return std::exchange(return_to_, std::nullopt).value_or(kFileViewId);
}

std::optional<std::string> focused_widget_id(vemo_ui::Widget& root) {
  if (root.has_focus() && !root.id().empty()) return std::string(root.id());
  for (vemo_ui::Widget* child : root.children_mut()) {
    if (auto id = focused_widget_id(*child)) return id;
  }
  return std::nullopt;
}

}  // namespace fe
