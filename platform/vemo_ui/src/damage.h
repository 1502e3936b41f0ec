#pragma once
// Which device pixels of a frame must be painted again: the difference between the operations the
// last frame painted and those the next frame paints. Internal to the toolkit.

#include <vector>

#include "paint_record.h"

namespace vemo_ui::detail {

// A few pixel rectangles covering everything to repaint. Nearby rectangles are merged, and their
// number stays small, so that clipping to them stays cheap; they may cover more than was added,
// never less.
class DamageRegion {
 public:
  static constexpr std::size_t kMaxRects = 24;

  void add(const PixelRect& r);
  void clear() { rects_.clear(); }
  bool empty() const { return rects_.empty(); }
  const std::vector<PixelRect>& rects() const { return rects_; }
  // The rectangle around every damaged pixel.
  PixelRect bounds() const;
  // The pixels covered, counting overlaps once per rectangle.
  long long area() const;

 private:
  std::vector<PixelRect> rects_;
};

// The pixels inside `frame` that differ between two frames painted by `before` and `after`: those
// of every operation one list holds and the other does not. An operation counts as the same only
// when it has the same key and lies over the same earlier operations, so operations that swap
// places in the painting order are repainted too.
DamageRegion changed_pixels(const std::vector<PaintOp>& before, const std::vector<PaintOp>& after,
                            const PixelRect& frame);

}  // namespace vemo_ui::detail
