/*
 * Lays out and drives the file explorer's toolbar row: navigation buttons on the left, a
 * long-lived path bar in the middle and view controls on the right. rebuild_children recreates
 * every button from the stored ToolbarState and the compact flag. refresh calls it only when the
 * state changed; build_layout calls it on every build. apply_layout derives the compact flag from
 * the width and, when the flag flips, marks the structure dirty so that the next
 * take_structure_dirty asks for a rebuild. Buttons queue invocations through their action
 * bindings, and drawing and events reach the path bar before any button.
 */
#include "toolbar/file_toolbar.h"

#include <algorithm>
#include <utility>

#include "i18n/i18n.h"
#include "toolbar/toolbar_controls.h"
#include "vemo_ui/icons.h"
#include "vemo_ui/widgets/button.h"
#include "vemo_ui/widgets/toggle_group.h"

namespace fe {
namespace {

using vemo_ui::Button;
using vemo_ui::icons::Icon;

std::unique_ptr<Button> icon_button(const char* id, Icon icon, std::string name,
                                    const vemo_actions::SharedControlQueue& controls, const char* unit) {
  // Icon-only: the label is empty and the size is the fixed kIconButton, so the text lives only in
  // the accessible name.
  auto button = std::make_unique<Button>(id, std::string{}, controls, vemo_actions::ActionBinding(unit));
  button->with_icon(icon)
      .with_size(FileToolbar::kIconButton)
      .with_accessible_name(std::move(name))
      .with_focus_on_press(vemo_ui::FocusOnPress::Keep);
  return button;
}

std::unique_ptr<Button> text_button(const char* id, Icon icon, std::string label,
                                    const vemo_actions::SharedControlQueue& controls, const char* unit) {
  auto button = std::make_unique<Button>(id, label, controls, vemo_actions::ActionBinding(unit));
  // In the toolbar's font, as the view-mode toggle; a label longer than the button (German, say)
  // widens it rather than being cut.
  button->with_icon(icon)
      .with_min_size(FileToolbar::kTextButton)
      .with_font(vemo_ui::ButtonFont::Small)
      .with_accessible_name(std::move(label))
      .with_focus_on_press(vemo_ui::FocusOnPress::Keep);
  return button;
}

// Places `widget` at its natural width starting at x, vertically centred in `row`; answers its width.
double place(vemo_ui::Widget& widget, vemo_ui::LayoutContext& ctx, const vemo_ui::Rect& row, double x) {
  // Measured against the full row width, so a widget takes its natural width and is not squeezed.
  const auto size = widget.measure(ctx, {vemo_ui::Constraints::Mode::Available, row.width()});
  // For example, a 32-high button in a 42-high row at y0 0 gets top 5.
  const double top = row.y0 + (row.height() - size.height) / 2;
  widget.apply_layout(ctx, {x, top, x + size.width, top + size.height});
  return size.width;
}

}  // namespace

FileToolbar::FileToolbar(SharedCommandQueue commands, vemo_actions::SharedControlQueue controls)
    : commands_(std::move(commands)), controls_(std::move(controls)), path_bar_(std::make_unique<PathBar>(commands_)) {
  rebuild_children();
}

void FileToolbar::refresh(const ToolbarState& state, const std::filesystem::path& current,
                          const std::optional<std::filesystem::path>& home, std::vector<std::filesystem::path> roots) {
  // The root builds right after a refresh; rebuilding here too keeps the children true to the
  // state for a caller that lays out without a build.
  const bool changed = state != state_;
  state_ = state;
  if (changed) rebuild_children();
  path_bar_->refresh(current, home, std::move(roots));
}

void FileToolbar::rebuild_children() {
  left_.clear();
  right_.clear();

  // Push order is the visual and focus order. Compact leaves out Forward, the view-mode toggle and
  // Sort by, and makes Extract icon-only. The view-options button appears only outside an archive.
  auto back = icon_button("files.back", Icon::Back, tr("files-back"), controls_, kBackUnit);
  back->set_enabled(state_.can_go_back);
  left_.push_back(std::move(back));
  if (!compact_) {
    auto forward = icon_button("files.forward", Icon::Forward, tr("files-forward"), controls_, kForwardUnit);
    forward->set_enabled(state_.can_go_forward);
    left_.push_back(std::move(forward));
  }
  auto up = icon_button("files.up", Icon::Up, tr("files-up"), controls_, kUpUnit);
  up->set_enabled(state_.can_go_up);
  left_.push_back(std::move(up));

  if (!compact_) {
    std::vector<vemo_ui::ToggleOption> options{{kViewModeList, tr("files-view-list"), Icon::List},
                                               {kViewModeGrid, tr("files-view-grid"), Icon::Grid}};
    auto toggle = std::make_unique<vemo_ui::ToggleGroup>("files.view-mode", std::move(options),
                                                         state_.grid_mode ? kViewModeGrid : kViewModeList, controls_,
                                                         vemo_actions::ActionBinding(kViewModeUnit));
    toggle->with_accessible_name(tr("files-a11y-view-mode")).with_focus_on_press(vemo_ui::FocusOnPress::Keep);
    right_.push_back(std::move(toggle));
    // List mode sorts from its column headers.
    if (state_.grid_mode) {
      right_.push_back(text_button("files.sort_menu", Icon::Sort, tr("files-sort-by"), controls_, kSortMenuUnit));
    }
  }
  if (state_.inside_archive) {
    if (compact_) {
      right_.push_back(
          icon_button("files.archive.extract", Icon::Extract, tr("files-archive-extract"), controls_, kExtractUnit));
    } else {
      right_.push_back(
          text_button("files.archive.extract", Icon::Extract, tr("files-archive-extract"), controls_, kExtractUnit));
    }
  } else {
    right_.push_back(
        icon_button("files.view_menu", Icon::ViewOptions, tr("files-view-options"), controls_, kViewMenuUnit));
  }
}

std::vector<vemo_ui::Widget*> FileToolbar::children_mut() {
  std::vector<vemo_ui::Widget*> out;
  // The extra one is for the path bar between the two lists.
  out.reserve(left_.size() + 1 + right_.size());
  for (auto& w : left_) out.push_back(w.get());
  out.push_back(path_bar_.get());
  for (auto& w : right_) out.push_back(w.get());
  return out;
}

void FileToolbar::build_layout(vemo_ui::LayoutContext& ctx) {
  rebuild_children();
  vemo_ui::Widget::build_layout(ctx);
}

vemo_ui::Size FileToolbar::measure(vemo_ui::LayoutContext& ctx, const vemo_ui::Constraints& c) {
  return {c.width, PathBar::kHeight + ctx.theme.padding};
}

void FileToolbar::apply_layout(vemo_ui::LayoutContext& ctx, const vemo_ui::Rect& bounds) {
  bounds_ = bounds;
  // The test is strict, so 760 itself is wide. This pass still places children built for the old
  // flag; the dirty mark makes the caller rebuild them.
  const bool compact = bounds.width() < kCompactWidth;
  if (compact != compact_) {
    compact_ = compact;
    structure_dirty_ = true;
  }
  const auto& theme = ctx.theme;
  const double gap = theme.spacing / 2;
  const vemo_ui::Rect row{bounds.x0 + theme.padding, bounds.y0, bounds.x1 - theme.padding, bounds.y1};

  double x = row.x0;
  // Each left widget advances x by its width plus the gap, so x ends one gap past the last left
  // widget.
  for (auto& w : left_) x += place(*w, ctx, row, x) + gap;

  std::vector<double> widths;
  double right_width = 0;
  for (auto& w : right_) {
    widths.push_back(w->measure(ctx, {vemo_ui::Constraints::Mode::Available, row.width()}).width);
    right_width += widths.back();
  }
  // Gaps lie only between right widgets, so n widgets add n − 1 gaps.
  if (!right_.empty()) right_width += gap * static_cast<double>(right_.size() - 1);
  // The right group is pushed to the row's end but never starts before the left group ends. In a
  // narrow row it overflows to the right rather than overlapping.
  double right_x = std::max(x, row.x1 - right_width);
  // For example, with spacing 8 (gap 4), padding 8 and three 36-px buttons, x = 8 + 3·40 = 128.
  // The bar then starts at 128 − 4 + 8 = 132, a full spacing after Up. It ends a spacing before
  // the right group, and its width never goes negative.
  const double path_x0 = x - gap + theme.spacing;
  const double path_x1 = std::max(path_x0, right_x - theme.spacing);
  const double top = row.y0 + (row.height() - PathBar::kHeight) / 2;
  path_bar_->apply_layout(ctx, {path_x0, top, path_x1, top + PathBar::kHeight});

  for (auto& w : right_) right_x += place(*w, ctx, row, right_x) + gap;
}

void FileToolbar::draw(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx) {
  path_bar_->draw(p, ctx);
  for (auto& w : left_) w->draw(p, ctx);
  for (auto& w : right_) w->draw(p, ctx);
}

vemo_ui::EventResult FileToolbar::handle_event(const vemo_ui::Event& e, vemo_ui::EventContext& ctx) {
  using vemo_ui::EventResult;
  // The path bar sees events first, so an open path field takes keys such as Escape before any
  // button.
  if (path_bar_->handle_event(e, ctx) == EventResult::Consumed) return EventResult::Consumed;
  for (auto& w : left_) {
    if (w->handle_event(e, ctx) == EventResult::Consumed) return EventResult::Consumed;
  }
  for (auto& w : right_) {
    if (w->handle_event(e, ctx) == EventResult::Consumed) return EventResult::Consumed;
  }
  return EventResult::Ignored;
}

bool FileToolbar::take_structure_dirty() {
  // The base call runs first and every time, so the children's flags are consumed even when the
  // toolbar's own flag is set.
  const bool children = vemo_ui::Widget::take_structure_dirty();
  return std::exchange(structure_dirty_, false) || children;
}

}  // namespace fe
