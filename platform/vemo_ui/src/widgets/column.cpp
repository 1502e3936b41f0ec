/*
 * Stacks children from top to bottom inside the padding, with spacing between them. measure adds
 * up the children's heights plus spacing; its width is the widest child in min-content mode and
 * the given width otherwise. apply_layout measures only natural children at the inner width, lets
 * main_extents share the remaining height with the filling ones, and gives each child the full
 * inner width.
 */
#include "vemo_ui/widgets/column.h"

#include <algorithm>

namespace vemo_ui {

Size Column::measure(LayoutContext& ctx, const Constraints& c) {
  const double inner = std::max(0.0, c.width - 2 * padding_);
  double width = 0;
  double height = total_spacing();
  for (auto& e : entries_) {
    Size s = e.widget->measure(ctx, {c.mode, inner});
    width = std::max(width, s.width);
    height += s.height;
  }
  // In min-content mode the padding is added to the widest child; in any other mode the column
  // takes the width it was offered.
  width = c.mode == Constraints::Mode::MinContent ? width + 2 * padding_ : c.width;
  return {width, height + 2 * padding_};
}

void Column::apply_layout(LayoutContext& ctx, const Rect& bounds) {
  bounds_ = bounds;
  // The far edges are clamped so the inner rect never turns inside out when the bounds are smaller
  // than twice the padding.
  const Rect inner{bounds.x0 + padding_, bounds.y0 + padding_, std::max(bounds.x0 + padding_, bounds.x1 - padding_),
                   std::max(bounds.y0 + padding_, bounds.y1 - padding_)};
  const Constraints c{Constraints::Mode::Definite, inner.width()};
  // Filling children are not measured: they take what the others leave.
  std::vector<double> natural(entries_.size(), 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].sizing == Sizing::Natural) natural[i] = entries_[i].widget->measure(ctx, c).height;
  }
  const auto heights = main_extents(natural, inner.height());
  double y = inner.y0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    entries_[i].widget->apply_layout(ctx, {inner.x0, y, inner.x1, y + heights[i]});
    y += heights[i] + spacing_;
  }
}

}  // namespace vemo_ui
