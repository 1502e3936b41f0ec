// Which pixels two frames' operation lists differ in, and how the damaged rectangles are kept few.

#include <gtest/gtest.h>

#include <vector>

#include "../src/damage.h"

namespace vemo_ui::detail {
namespace {

const PixelRect kFrame{0, 0, 1000, 800};

// Whether every pixel of `r` is covered by the region.
bool covers(const DamageRegion& d, const PixelRect& r) {
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      const bool in = std::ranges::any_of(
          d.rects(), [&](const PixelRect& q) { return x >= q.x0 && x < q.x1 && y >= q.y0 && y < q.y1; });
      if (!in) return false;
    }
  }
  return true;
}

PaintOp op(PixelRect r, std::uint64_t key) {
  return {r, key};
}

// A window: a background, a list of rows and a scroll thumb painted over the rows' right edge.
std::vector<PaintOp> window(std::uint64_t selected_row_key) {
  std::vector<PaintOp> ops{op({0, 0, 1000, 800}, 1)};
  for (int i = 0; i < 10; ++i) ops.push_back(op({0, 40 * i, 1000, 40 * i + 40}, i == 3 ? selected_row_key : 100 + i));
  ops.push_back(op({990, 0, 1000, 500}, 7));
  return ops;
}

TEST(ChangedPixels, FramesThatPaintTheSameChangeNothing) {
  EXPECT_TRUE(changed_pixels(window(5), window(5), kFrame).empty());
  EXPECT_TRUE(changed_pixels({}, {}, kFrame).empty());
}

TEST(ChangedPixels, AChangedOperationDamagesItsOwnPixelsOnly) {
  const DamageRegion d = changed_pixels(window(5), window(6), kFrame);
  // The row, not the scroll thumb painted over it, nor the background under it.
  EXPECT_TRUE(covers(d, {0, 120, 1000, 160}));
  EXPECT_EQ(d.bounds(), (PixelRect{0, 120, 1000, 160}));
}

TEST(ChangedPixels, CasesOfAddedRemovedMovedAndReorderedOperations) {
  struct Case {
    const char* name;
    std::vector<PaintOp> before;
    std::vector<PaintOp> after;
    std::vector<PixelRect> must_cover;
    PixelRect must_not_reach;  // a pixel rectangle the damage keeps out of (empty: no check)
  };
  const Case cases[] = {
      {"added",
       {op({0, 0, 100, 100}, 1)},
       {op({0, 0, 100, 100}, 1), op({200, 200, 300, 260}, 2)},
       {{200, 200, 300, 260}},
       {0, 0, 100, 100}},
      {"removed",
       {op({0, 0, 100, 100}, 1), op({200, 200, 300, 260}, 2)},
       {op({0, 0, 100, 100}, 1)},
       {{200, 200, 300, 260}},
       {0, 0, 100, 100}},
      {"moved",
       {op({0, 0, 100, 100}, 1)},
       {op({500, 500, 600, 600}, 2)},
       {{0, 0, 100, 100}, {500, 500, 600, 600}},
       {200, 200, 400, 400}},
      {"overlapping pair swapped",
       {op({0, 0, 100, 100}, 1), op({50, 50, 150, 150}, 2)},
       {op({50, 50, 150, 150}, 2), op({0, 0, 100, 100}, 1)},
       {{50, 50, 100, 100}},
       {}},
      {"disjoint pair swapped",
       {op({0, 0, 100, 100}, 1), op({200, 200, 300, 300}, 2)},
       {op({200, 200, 300, 300}, 2), op({0, 0, 100, 100}, 1)},
       {},
       {0, 0, 1000, 800}},
      {"one of two identical copies gone",
       {op({0, 0, 100, 100}, 1), op({0, 0, 100, 100}, 1)},
       {op({0, 0, 100, 100}, 1)},
       {{0, 0, 100, 100}},
       {}},
      {"an operation slid between two others",
       {op({0, 0, 100, 100}, 1), op({0, 0, 100, 100}, 3)},
       {op({0, 0, 100, 100}, 1), op({20, 20, 40, 40}, 2), op({0, 0, 100, 100}, 3)},
       {{20, 20, 40, 40}},
       {}},
      {"outside the frame", {op({2000, 0, 2100, 100}, 1)}, {}, {}, {0, 0, 1000, 800}},
  };
  for (const Case& c : cases) {
    const DamageRegion d = changed_pixels(c.before, c.after, kFrame);
    for (const PixelRect& r : c.must_cover) EXPECT_TRUE(covers(d, r)) << c.name;
    if (!c.must_not_reach.empty()) {
      for (const PixelRect& r : d.rects()) EXPECT_FALSE(r.intersects(c.must_not_reach)) << c.name;
    }
    for (const PixelRect& r : d.rects()) {
      EXPECT_EQ(r.intersection(kFrame), r) << c.name << ": damage outside the frame";
    }
  }
}

TEST(DamageRegion, KeepsFewRectanglesAndLosesNoPixel) {
  DamageRegion d;
  std::vector<PixelRect> added;
  // Scattered small rectangles, more than the region keeps apart.
  for (int i = 0; i < 200; ++i) {
    const PixelRect r{(i * 137) % 950, (i * 71) % 760, (i * 137) % 950 + 5 + i % 40, (i * 71) % 760 + 3 + i % 30};
    added.push_back(r);
    d.add(r);
  }
  EXPECT_LE(d.rects().size(), DamageRegion::kMaxRects);
  for (const PixelRect& r : added) EXPECT_TRUE(covers(d, r));
}

TEST(DamageRegion, MergesNeighboursButNotFarApartRectangles) {
  DamageRegion near;
  near.add({0, 0, 100, 20});
  near.add({0, 22, 100, 40});
  EXPECT_EQ(near.rects().size(), 1u);
  EXPECT_EQ(near.bounds(), (PixelRect{0, 0, 100, 40}));

  DamageRegion far;
  far.add({0, 0, 100, 20});
  far.add({0, 700, 100, 720});
  EXPECT_EQ(far.rects().size(), 2u);
  EXPECT_EQ(far.area(), 4000);

  // A tall thin rectangle across a wide short one stays apart: their union would waste most of it.
  DamageRegion cross;
  cross.add({0, 100, 1000, 140});
  cross.add({990, 0, 1000, 800});
  EXPECT_EQ(cross.rects().size(), 2u);
}

}  // namespace
}  // namespace vemo_ui::detail
