/*
 * Lays children out left to right, using the entries, spacing and main_extents split defined in
 * stack.cpp. Fill children are measured against the available width and the rest at min-content.
 * measure adds up the fixed widths, and apply_layout gives each child its width from main_extents
 * and centres it vertically within the padded height.
 */
#include "vemo_ui/widgets/row.h"

#include <algorithm>

namespace vemo_ui {

// Natural widths of the fixed children (measured for their content), heights of all.
std::vector<Size> Row::natural_sizes(LayoutContext& ctx, double available) {
  std::vector<Size> sizes(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const bool fill = entries_[i].sizing == Sizing::Fill;
    sizes[i] = entries_[i].widget->measure(
        ctx, {fill ? Constraints::Mode::Available : Constraints::Mode::MinContent, available});
  }
  return sizes;
}

Size Row::measure(LayoutContext& ctx, const Constraints& c) {
  // Children are measured against the width left inside the horizontal padding.
  const auto sizes = natural_sizes(ctx, std::max(0.0, c.width - 2 * pad_x_));
  double width = total_spacing();
  double height = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (entries_[i].sizing == Sizing::Natural) width += sizes[i].width;
    height = std::max(height, sizes[i].height);
  }
  // Min-content reports fixed widths, gaps and padding; other modes take the offered width.
  // Example: Natural children 40 and 60, spacing 8, pad_x 4 give 40 + 60 + 8 + 8 = 116.
  width = c.mode == Constraints::Mode::MinContent ? width + 2 * pad_x_ : c.width;
  return {width, height + 2 * pad_y_};
}

void Row::apply_layout(LayoutContext& ctx, const Rect& bounds) {
  bounds_ = bounds;
  const double inner_width = std::max(0.0, bounds.width() - 2 * pad_x_);
  const auto sizes = natural_sizes(ctx, inner_width);
  std::vector<double> natural(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) natural[i] = sizes[i].width;
  const auto widths = main_extents(natural, inner_width);
  const double mid_y = (bounds.y0 + bounds.y1) / 2;
  const double max_height = std::max(0.0, bounds.height() - 2 * pad_y_);
  double x = bounds.x0 + pad_x_;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // A child taller than the padded row is squeezed to fit, and each child is centred on the
    // row's midline.
    const double h = std::min(sizes[i].height, max_height);
    entries_[i].widget->apply_layout(ctx, {x, mid_y - h / 2, x + widths[i], mid_y + h / 2});
    x += widths[i] + spacing_;
  }
}

}  // namespace vemo_ui
