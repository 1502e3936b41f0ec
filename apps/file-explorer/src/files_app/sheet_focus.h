#pragma once
// The keyboard focus of an open sheet. While a sheet is open it is the window's only focusable
// widget, so the focus moves into the sheet; the root remembers where the focus was and returns it
// there when the sheet closes.

#include <optional>
#include <string>
#include <string_view>

#include "vemo_ui/widget.h"

namespace fe {

class SheetFocus : public vemo_ui::Widget {
 public:
  static constexpr char kId[] = "files.sheet";

  std::string_view type_name() const override { return "SheetFocus"; }
  std::string_view id() const override { return kId; }
  bool is_focusable() const override { return true; }
  void set_focus(bool focused) override { focused_ = focused; }
  bool has_focus() const override { return focused_; }

  // Follows the sheet's opening and closing: answers the widget id the focus should move to now,
  // if any. `focused_before` names the widget that holds the focus as the sheet opens.
  std::optional<std::string> follow(bool sheet_open, const std::optional<std::string>& focused_before);

 private:
  bool focused_ = false;
  bool open_ = false;
  std::optional<std::string> return_to_;
};

// The id of the first widget, depth first, that holds the keyboard focus.
std::optional<std::string> focused_widget_id(vemo_ui::Widget& root);

}  // namespace fe
