#pragma once
// How the open sheet is laid out in the content area, drawn over the dimmed window, spoken to screen
// readers as a modal dialog, and how a press or key on it becomes CloseSheet or RunSheetAction.

#include <optional>

#include "command/command.h"
#include "files_app/sheet.h"
#include "vemo_ui/a11y.h"
#include "vemo_ui/event.h"
#include "vemo_ui/geometry.h"

namespace vemo_ui {
class Painter;
struct DrawContext;
}  // namespace vemo_ui

namespace fe {

struct SheetGeometry {
  // The lines drawn at most, and their spacing.
  static constexpr std::size_t kMaxLines = 14;
  static constexpr double kLineStep = 27;

  vemo_ui::Rect panel;
  vemo_ui::Rect close_box;     // where the close glyph sits
  vemo_ui::Rect close_target;  // the wider box a press closes with
  std::optional<vemo_ui::Rect> button;
  std::size_t shown_lines = 0;  // lines that fit above the bottom

  // The panel centred in `content`: width clamp(content width, 320, 680) − 32; height from the
  // lines and the action, within the content height − 32 but at least 180.
  static SheetGeometry of(const Sheet& sheet, const vemo_ui::Rect& content);
};

// The command a sheet answers an event with: Escape or a press outside (or on the close box)
// closes it; Enter or a press on the action button runs the action. Anything else is swallowed.
std::optional<Command> sheet_command(const Sheet& sheet, const SheetGeometry& geometry, const vemo_ui::Event& e);

void draw_sheet(const Sheet& sheet, const SheetGeometry& geometry, const vemo_ui::Rect& window, vemo_ui::Painter& p,
                vemo_ui::DrawContext& ctx);

// The modal dialog node; `focused` while the sheet holds the keyboard focus.
vemo_ui::a11y::AccessNode sheet_access_node(const Sheet& sheet, const SheetGeometry& geometry, bool focused);

// The action button's label.
std::string sheet_action_label(SheetAction action);

}  // namespace fe
