/*
 * Lays out, draws, routes and describes the one open sheet. SheetGeometry::of computes every
 * rectangle once from the sheet and the content area. sheet_command, draw_sheet and
 * sheet_access_node all read that same geometry, so a press lands on the button or close box
 * exactly where they are painted. The action's labels and descriptions come from the translation
 * catalogue through sheet_action_label and consequence.
 */
#include "files_app/sheet_view.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "vemo_ui/icons.h"
#include "vemo_ui/painter.h"
#include "vemo_ui/text.h"
#include "vemo_ui/widget.h"
#include "vemo_ui/widgets/elide.h"

namespace fe {
namespace {

constexpr double kButtonHeight = 34;
constexpr double kButtonPadding = 16;

// The three actions that delete or drop data paint their button in the theme's destructive colour;
// the rest use the accent.
bool destructive(SheetAction action) {
  switch (action) {
    case SheetAction::RemoveLocalCopy:
    case SheetAction::DeletePermanently:
    case SheetAction::EmptyTrash:
      return true;
    case SheetAction::ApplySafeMerge:
    case SheetAction::ChooseDestination:
    case SheetAction::RetryNearby:
      return false;
  }
  return false;
}

}  // namespace

std::string sheet_action_label(SheetAction action) {
  switch (action) {
    case SheetAction::RemoveLocalCopy:
      return tr("files-destructive-eviction-confirm");
    case SheetAction::DeletePermanently:
      return tr("files-permanent-delete-confirm");
    case SheetAction::EmptyTrash:
      return tr("files-empty-trash-confirm");
    case SheetAction::ApplySafeMerge:
      return tr("files-merge-apply-safe");
    case SheetAction::ChooseDestination:
      return tr("files-nearby-choose-destination");
    case SheetAction::RetryNearby:
      return tr("files-nearby-retry");
  }
  return {};
}

SheetGeometry SheetGeometry::of(const Sheet& sheet, const vemo_ui::Rect& content) {
  SheetGeometry g;
  const double w = std::clamp(content.width(), 320.0, 680.0) - 32;
  const std::size_t lines = std::min(sheet.lines.size(), kMaxLines);
  // Worked example: content 800 × 600 at the origin, with three lines and an action, gives w = 680
  // − 32 = 648, base = 116 + 27 × 3 + 58 = 255, h = 255, x = 76 and y = 172.5. More than kMaxLines
  // lines size the panel as if there were fourteen. With no lines and no action, the base of 143
  // is raised to the 180 floor.
  double base = sheet.lines.empty() ? 143 : 116 + kLineStep * static_cast<double>(lines);
  if (sheet.action) base += 58;
  // When the content is shorter than the lines need, the height is clipped and the loop below
  // shows fewer lines. At content height 300 with fourteen lines, h = 268, and only five lines end
  // above y + 242.
  const double h = std::max(std::min(base, content.height() - 32), 180.0);
  const double x = content.x0 + (content.width() - w) / 2;
  const double y = content.y0 + (content.height() - h) / 2;
  g.panel = {x, y, x + w, y + h};
  g.close_box = {g.panel.x1 - 44, y + 12, g.panel.x1 - 14, y + 40};
  g.close_target = {g.panel.x1 - 48, y + 6, g.panel.x1 - 8, y + 46};
  // Lines from y + 88, one every 27 px, while a line ends above the bottom − 26.
  for (std::size_t i = 0; i < lines; ++i) {
    const double top = y + 88 + kLineStep * static_cast<double>(i);
    if (top + kLineStep > g.panel.y1 - 26) break;
    g.shown_lines = i + 1;
  }
  if (sheet.action) {
    // Wide enough for the longest label at the body size, kept inside the panel.
    const double width = std::min(w - 48, 260.0);
    g.button =
        vemo_ui::Rect{g.panel.x1 - 24 - width, g.panel.y1 - 24 - kButtonHeight, g.panel.x1 - 24, g.panel.y1 - 24};
  }
  return g;
}

std::optional<Command> sheet_command(const Sheet& sheet, const SheetGeometry& geometry, const vemo_ui::Event& e) {
  using vemo_ui::Event;
  if (e.type == Event::Type::KeyPress && !e.composing) {
    if (e.key == vemo_ui::Key::Escape) return cmd::CloseSheet{};
    // A repeating held Enter does not run the action again. Every other key, and Enter on a sheet
    // without an action, is swallowed.
    if (e.key == vemo_ui::Key::Enter && sheet.action && !e.repeat) return cmd::RunSheetAction{};
    return std::nullopt;
  }
  if (!e.is_press(vemo_ui::PointerButton::Primary)) return std::nullopt;
  // The button is tested before the panel. The close target lies inside the panel, so a press
  // anywhere else in the panel does nothing.
  if (geometry.button && geometry.button->contains(e.position)) return cmd::RunSheetAction{};
  if (!geometry.panel.contains(e.position) || geometry.close_target.contains(e.position)) return cmd::CloseSheet{};
  return std::nullopt;
}

void draw_sheet(const Sheet& sheet, const SheetGeometry& g, const vemo_ui::Rect& window, vemo_ui::Painter& p,
                vemo_ui::DrawContext& ctx) {
  const auto& theme = ctx.theme;
  // The scrim covers the whole window, not just the content, before the panel's shadow and card
  // are painted.
  p.fill_rect(window, theme.scrim);
  vemo_ui::chrome::shell::panel_shadow(p, g.panel, theme.radius);
  vemo_ui::surface::card(p, g.panel, theme.panel_ground, theme.radius);
  const double x = g.panel.x0;
  const double y = g.panel.y0;
  // The title gets 44 px less width than the summary, leaving room for the close box at the top
  // right.
  const double text_width = g.panel.width() - 48 - 44;
  ctx.text.draw_text(p, vemo_ui::elide_end(ctx.text, sheet.title, theme.font_title, text_width), {x + 24, y + 23},
                     theme.font_title, theme.text_primary);
  ctx.text.draw_text(p, vemo_ui::elide_end(ctx.text, sheet.summary, theme.font_small, g.panel.width() - 48),
                     {x + 24, y + 53}, theme.font_small, theme.text_secondary);
  for (std::size_t i = 0; i < g.shown_lines; ++i) {
    const double top = y + 88 + SheetGeometry::kLineStep * static_cast<double>(i);
    // A 5 px accent square marks each line. Only shown_lines are drawn, so lines that did not fit
    // are never painted.
    p.fill_rect({x + 29, top + 5, x + 34, top + 10}, theme.accent);
    ctx.text.draw_text(p, vemo_ui::elide_end(ctx.text, sheet.lines[i], theme.font_small, g.panel.width() - 38 - 24),
                       {x + 38, top}, theme.font_small, theme.text_primary);
  }
  vemo_ui::icons::draw_icon(p, vemo_ui::icons::Icon::Close, g.close_box.inset(4, 4), theme.text_secondary, 1.5);
  if (sheet.action && g.button) {
    const bool danger = destructive(*sheet.action);
    p.fill_rounded(*g.button, theme.radius, danger ? theme.destructive : theme.accent);
    const std::string label = sheet_action_label(*sheet.action);
    const std::string fitted =
        vemo_ui::elide_end(ctx.text, label, theme.font_body, g.button->width() - 2 * kButtonPadding);
    const auto size = ctx.text.measure(fitted, theme.font_body);
    ctx.text.draw_text(p, fitted, {g.button->center().x - size.width / 2, g.button->center().y - size.height / 2},
                       theme.font_body, theme.text_on_accent);
  }
}

// What the action's button does, for screen readers.
std::string consequence(SheetAction action) {
  // Permanent deletion and emptying the trash are described with the same loss text.
  switch (action) {
    case SheetAction::RemoveLocalCopy:
      return tr("files-destructive-eviction-loss");
    case SheetAction::DeletePermanently:
    case SheetAction::EmptyTrash:
      return tr("files-permanent-delete-loss");
    case SheetAction::ApplySafeMerge:
      return tr("files-merge-apply-safe-detail");
    case SheetAction::ChooseDestination:
      return tr("files-nearby-consent-detail");
    case SheetAction::RetryNearby:
      return tr("files-nearby-retry-detail");
  }
  return {};
}

vemo_ui::a11y::AccessNode sheet_access_node(const Sheet& sheet, const SheetGeometry& g, bool focused) {
  using vemo_ui::a11y::AccessNode;
  using vemo_ui::a11y::Role;
  AccessNode dialog(Role::Dialog);
  dialog.with_name(sheet.title)
      .with_description(tr_args("files-a11y-dialog-close", {{"summary", sheet.summary}}))
      .with_bounds(g.panel)
      .with_id("files.sheet");
  dialog.states.modal = true;
  dialog.states.focusable = true;
  dialog.states.focused = focused;
  std::string value;
  // Every line, including those that did not fit on screen, is read out as one value joined by
  // full stops: lines a and b give "a. b".
  for (const auto& line : sheet.lines) value += (value.empty() ? "" : ". ") + line;
  dialog.value = std::move(value);

  AccessNode heading(Role::Heading);
  heading.with_name(sheet.title);
  dialog.children.push_back(std::move(heading));
  AccessNode summary(Role::Paragraph);
  summary.with_name(sheet.summary);
  dialog.children.push_back(std::move(summary));
  for (const auto& line : sheet.lines) {
    AccessNode label(Role::Label);
    label.with_name(line);
    dialog.children.push_back(std::move(label));
  }
  // The button node exists only when the geometry placed a button, matching what draw_sheet
  // paints.
  if (sheet.action && g.button) {
    AccessNode button(Role::Button);
    button.with_name(sheet_action_label(*sheet.action))
        .with_description(consequence(*sheet.action))
        .with_bounds(*g.button)
        .with_id("files.sheet.action");
    button.states.focusable = true;
    dialog.children.push_back(std::move(button));
  }
  return dialog;
}

}  // namespace fe
