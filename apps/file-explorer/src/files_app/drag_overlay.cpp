/*
 * Finds drop targets during an internal drag and draws its feedback. The view registers folder
 * rectangles in the vector new_targets hands out; track and end_at hit-test the pointer against
 * those rectangles and then the Up button, never offering a folder that is itself being dragged.
 * track keeps the hovered folder for draw, which highlights its rectangle and paints a chip naming
 * the dragged items beside the pointer; end_at clears that hover and reports where the drop
 * landed.
 */
#include "files_app/drag_overlay.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "model/path_compare.h"
#include "model/utf8.h"
#include "vemo_ui/icons.h"
#include "vemo_ui/painter.h"
#include "vemo_ui/text.h"

namespace fe {
namespace {

bool is_dragged(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& dragged) {
  return std::ranges::any_of(dragged, [&](const auto& d) { return same_path(d, folder); });
}

}  // namespace

DropTargets DragOverlay::new_targets() {
  // Each call replaces the list, so rectangles from an earlier layout are gone while the caller
  // fills the new one through the shared pointer.
  targets_ = std::make_shared<std::vector<DropTarget>>();
  return targets_;
}

std::optional<std::filesystem::path> DragOverlay::target_at(vemo_ui::Point p,
                                                            const std::vector<std::filesystem::path>& dragged,
                                                            const Surroundings& around) const {
  if (targets_) {
    for (const auto& target : *targets_) {
      // The first matching rectangle wins; a dragged folder is skipped, so a later rectangle or
      // the Up button can still match.
      if (target.rect.contains(p) && !is_dragged(target.path, dragged)) return target.path;
    }
  }
  // The Up button stands for the parent of the current folder and is tested only after no
  // rectangle matched.
  if (around.up_button.contains(p)) return parent_folder(around.current_folder);
  return std::nullopt;
}

bool DragOverlay::over_dragged_folder(vemo_ui::Point p, const std::vector<std::filesystem::path>& dragged) const {
  if (!targets_) return false;
  return std::ranges::any_of(
      *targets_, [&](const DropTarget& target) { return target.rect.contains(p) && is_dragged(target.path, dragged); });
}

void DragOverlay::track(const std::vector<std::filesystem::path>& dragged, vemo_ui::Point p,
                        const Surroundings& around) {
  hovered_ = target_at(p, dragged, around);
}

DragEnd DragOverlay::end_at(const std::vector<std::filesystem::path>& dragged, vemo_ui::Point p,
                            const Surroundings& around) {
  hovered_.reset();
  // Reports the drop target, whether the pointer is over the sidebar, and whether it is over one
  // of the dragged folders.
  return DragEnd{target_at(p, dragged, around), around.sidebar.contains(p), over_dragged_folder(p, dragged)};
}

void DragOverlay::draw(const Explorer& core, vemo_ui::Point pointer, const vemo_ui::Rect& up_button,
                       vemo_ui::Painter& p, vemo_ui::DrawContext& ctx) const {
  const auto& dragging = core.state().drag.dragging;
  if (!dragging || dragging->empty()) return;
  const auto& theme = ctx.theme;
  // The drop highlight on the hovered target.
  if (hovered_) {
    std::optional<vemo_ui::Rect> target;
    if (targets_) {
      for (const auto& t : *targets_) {
        if (t.path == *hovered_) target = t.rect;
      }
    }
    // When no rectangle has the hovered path, the highlight falls back to the Up button, if it is
    // valid.
    if (!target && up_button.is_valid()) target = up_button;
    if (target) {
      const auto r = target->inset(theme.spacing, theme.spacing / 2);
      p.fill_rounded(r, theme.radius, theme.accent.with_alpha(theme.accent.a * 0.25));
      p.stroke_rounded(r, theme.radius, theme.accent, 2);
    }
  }
  // The drag chip beside the pointer.
  const auto& dragged = *dragging;
  const std::string label = dragged.size() == 1
                                ? utf8_lossy(dragged.front().filename().native())
                                : tr_args("files-drag-items", {{"count", static_cast<double>(dragged.size())}});
  const auto text_size = ctx.text.measure(label, theme.font_small);
  // Example: text 60 wide and 14 high with padding 6 gives a chip 104 by 30, since 14 plus 12 is
  // under the 30 minimum.
  const double w = text_size.width + 44;
  const double h = std::max(text_size.height + 2 * theme.padding, 30.0);
  const vemo_ui::Rect chip = vemo_ui::Rect::from_size(pointer.x + 14, pointer.y + 6, w, h);
  vemo_ui::chrome::shell::panel_shadow(p, chip, theme.radius);
  vemo_ui::surface::card(p, chip, theme.panel_ground, theme.radius);
  std::error_code ec;
  // The error code keeps a missing path from throwing; such a path then counts as not a directory.
  const bool is_dir = std::filesystem::is_directory(dragged.front(), ec);
  vemo_ui::icons::draw_icon(p, vemo_ui::icons::icon_for_path(dragged.front(), is_dir),
                            {chip.x0 + 10, chip.y0 + (h - 18) / 2, chip.x0 + 28, chip.y0 + (h + 18) / 2},
                            theme.text_secondary, 1.5);
  ctx.text.draw_text(p, label, {chip.x0 + 34, chip.y0 + (h - text_size.height) / 2}, theme.font_small,
                     theme.text_primary);
}

}  // namespace fe
