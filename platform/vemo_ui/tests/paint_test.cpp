// Painting checked on real pixels of an off-screen surface.

#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"
#include "vemo_ui/painter.h"
#include "vemo_ui/theme.h"

namespace vemo_ui {
namespace {

using testing::Canvas;
using testing::Pixel;

// Pure primaries, so a single channel test tells the colours apart.
constexpr Color red = Color::rgb(0xFF0000);
constexpr Color green = Color::rgb(0x00FF00);
constexpr Color blue = Color::rgb(0x0000FF);

// Rects are x0, y0, x1, y1 with the far edges exclusive: this fill covers columns 5 to 14 and rows
// 5 to 9, and the alpha probes sit one pixel past each edge. Integer edges leave no partial
// coverage, so the inside is fully opaque.
TEST(PaintFill, RectangleCoversExactlyItsPixels) {
  Canvas c(20, 20);
  c.painter().fill_rect(Rect{5, 5, 15, 10}, red);
  const Pixel inside = c.at(10, 7);
  EXPECT_EQ(inside.a, 255);
  EXPECT_EQ(inside.r, 255);
  EXPECT_EQ(inside.g, 0);
  EXPECT_EQ(c.alpha(4, 7), 0);
  EXPECT_EQ(c.alpha(15, 7), 0);
  EXPECT_EQ(c.alpha(10, 10), 0);
  EXPECT_EQ(c.alpha(10, 4), 0);
}

// Neither call may ink anything on the canvas: the first rect is empty, and the second has alpha 0
// over the whole 20 × 20 area.
TEST(PaintFill, EmptyRectangleAndTransparentColourDrawNothing) {
  Canvas c(20, 20);
  c.painter().fill_rect(Rect{10, 10, 5, 15}, red);  // x1 < x0
  c.painter().fill_rounded(Rect{0, 0, 20, 20}, 4, red.with_alpha(0));
  EXPECT_EQ(c.ink(Rect{0, 0, 20, 20}).inside, 0);
}

// Radius 10 puts each arc centre 10 in from two sides. Pixel (1, 1) has its centre at (1.5, 1.5),
// about 12 from (10, 10), so it stays clear; (5, 5) has its centre about 6.4 away and is fully
// covered, as are the edge midpoints.
TEST(PaintRounded, CornersStayClearAndEdgesFill) {
  Canvas c(40, 40);
  c.painter().fill_rounded(Rect{0, 0, 40, 40}, 10, blue);
  for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}, {1, 1}, {38, 38}}) {
    EXPECT_EQ(c.alpha(x, y), 0) << x << "," << y;
  }
  for (auto [x, y] : {std::pair{20, 0}, {0, 20}, {39, 20}, {20, 39}, {20, 20}, {5, 5}}) {
    EXPECT_EQ(c.alpha(x, y), 255) << x << "," << y;
  }
}

// The expectations fit a radius of 10, half the 20-pixel height: (2, 10) has its centre 7.5 from
// the left arc centre (10, 10) and is covered, while (0, 0) is about 13.4 away and clear.
TEST(PaintRounded, OversizedRadiusMakesAPill) {
  Canvas c(40, 20);
  c.painter().fill_rounded(Rect{0, 0, 40, 20}, 100, blue);
  EXPECT_EQ(c.alpha(0, 0), 0);
  EXPECT_EQ(c.alpha(39, 19), 0);
  EXPECT_EQ(c.alpha(2, 10), 255);   // inside the left half disc
  EXPECT_EQ(c.alpha(20, 0), 255);   // the straight top edge
  EXPECT_EQ(c.alpha(37, 10), 255);  // inside the right half disc
}

// The half-opacity group gives 255 × 0.5, about 128, at the two single-shape points and in the
// 10..20 overlap alike.
TEST(PaintGroup, GroupAlphaAppliesOnceToOverlappingShapes) {
  Canvas c(30, 10);
  Painter& p = c.painter();
  p.begin_group();
  p.fill_rect(Rect{0, 0, 20, 10}, red);
  p.fill_rect(Rect{10, 0, 30, 10}, red);
  p.end_group(0.5);
  // Shapes painted with alpha each would stack to 75 % where they overlap.
  EXPECT_NEAR(c.alpha(5, 5), 128, 1);
  EXPECT_NEAR(c.alpha(15, 5), 128, 1);
  EXPECT_NEAR(c.alpha(25, 5), 128, 1);
  // The painter draws normally after the group.
  p.fill_rect(Rect{0, 0, 2, 2}, green);
  EXPECT_EQ(c.at(0, 0).g, 255);
}

// Inner and outer groups each halve the alpha: 255 × 0.5 × 0.5 is about 64.
TEST(PaintGroup, NestedGroupsMultiply) {
  Canvas c(10, 10);
  Painter& p = c.painter();
  p.begin_group();
  p.begin_group();
  p.fill_rect(Rect{0, 0, 10, 10}, red);
  p.end_group(0.5);
  p.end_group(0.5);
  EXPECT_NEAR(c.alpha(5, 5), 64, 1);
}

// A 30 × 10 image of three 10-pixel bands: red, green, blue.
Image three_bands() {
  // Tightly packed rows: the stride passed below is 30 pixels of 4 bytes, 120.
  std::vector<unsigned char> rgba(30 * 10 * 4);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 30; ++x) {
      unsigned char* px = &rgba[(y * 30 + x) * 4];
      px[0] = x < 10 ? 255 : 0;
      px[1] = x >= 10 && x < 20 ? 255 : 0;
      px[2] = x >= 20 ? 255 : 0;
      px[3] = 255;
    }
  }
  return Image::from_rgba(rgba.data(), 30, 10, 30 * 4);
}

// Cover scales by the larger of 20/30 and 20/10, so the 30 × 10 image becomes 60 × 20; centred on
// the 20-wide square it overhangs 20 on each side, leaving image columns 10 to 19, the green band,
// in view.
TEST(PaintImage, CoverCropsTheOverflowInsteadOfLetterboxing) {
  const Image img = three_bands();
  ASSERT_FALSE(img.empty());
  ASSERT_EQ(img.width(), 30);
  ASSERT_EQ(img.height(), 10);
  Canvas c(20, 20);
  c.painter().draw_image_cover(img, Rect{0, 0, 20, 20}, 0);
  // Scaled ×2 to fill the height, the middle band fills the square; top and bottom are covered.
  for (auto [x, y] : {std::pair{1, 10}, {18, 10}, {10, 0}, {10, 19}, {1, 1}, {18, 18}}) {
    const Pixel px = c.at(x, y);
    EXPECT_EQ(px.a, 255) << x << "," << y;
    EXPECT_GT(px.g, 240) << x << "," << y;
    EXPECT_LT(px.r, 15) << x << "," << y;
    EXPECT_LT(px.b, 15) << x << "," << y;
  }
}

// A 10 × 30 image of three 10-pixel bands from the top: red, green, blue.
Image three_stacked_bands() {
  // Rows 10 pixels wide; the band colour depends on y only.
  std::vector<unsigned char> rgba(10 * 30 * 4);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 10; ++x) {
      unsigned char* px = &rgba[(y * 10 + x) * 4];
      px[0] = y < 10 ? 255 : 0;
      px[1] = y >= 10 && y < 20 ? 255 : 0;
      px[2] = y >= 20 ? 255 : 0;
      px[3] = 255;
    }
  }
  return Image::from_rgba(rgba.data(), 10, 30, 10 * 4);
}

// Contain scales by the smaller ratio: for the wide image min(30/30, 30/10) is 1, so it stays 30 ×
// 10 and is centred at y 10..20; the tall image likewise lands at x 10..20. The returned rect must
// match, and no ink may fall outside it.
TEST(PaintImage, ContainKeepsTheWholeImageAndItsShape) {
  struct Probe {
    int x, y;
    char colour;  // 'r', 'g', 'b', or '-' for untouched
  };
  struct Case {
    const char* name;
    Image image;
    Rect fitted;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      // 30 × 10 into a 30 × 30 square: all three bands, empty above and below.
      {"wide",
       three_bands(),
       {0, 10, 30, 20},
       {{2, 15, 'r'}, {15, 15, 'g'}, {27, 15, 'b'}, {15, 4, '-'}, {15, 25, '-'}}},
      // 10 × 30 into the same square: all three bands, empty left and right.
      {"tall",
       three_stacked_bands(),
       {10, 0, 20, 30},
       {{15, 2, 'r'}, {15, 15, 'g'}, {15, 27, 'b'}, {4, 15, '-'}, {25, 15, '-'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(30, 30);
    const Rect fitted = canvas.painter().draw_image_contain(c.image, Rect{0, 0, 30, 30}, 0);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_EQ(canvas.ink(c.fitted).outside, 0);
    for (const Probe& probe : c.probes) {
      const Pixel px = canvas.at(probe.x, probe.y);
      SCOPED_TRACE(::testing::Message() << probe.x << "," << probe.y);
      if (probe.colour == '-') {
        EXPECT_EQ(px.a, 0);
        continue;
      }
      EXPECT_EQ(px.a, 255);
      // Picks the channel named by the probe's letter and requires it near full.
      EXPECT_GT(probe.colour == 'r' ? px.r : probe.colour == 'g' ? px.g : px.b, 240);
    }
  }
}

// An empty image and a target whose x0 and x1 are both 5 each return an empty rect; checking ink
// outside a zero rect then confirms the whole canvas was left blank.
TEST(PaintImage, ContainOfNothingDrawsNothing) {
  Canvas c(20, 20);
  EXPECT_TRUE(c.painter().draw_image_contain(Image{}, Rect{0, 0, 20, 20}, 4).is_empty());
  EXPECT_TRUE(c.painter().draw_image_contain(three_bands(), Rect{5, 5, 5, 20}, 4).is_empty());
  EXPECT_EQ(c.ink(Rect{0, 0, 0, 0}).outside, 0);
}

// The 30 × 10 image is scaled to 60 × 20 to cover the 20 × 20 target, overflowing it sideways; the
// rounded clip must hide that overflow and the corners at (10, 10) and (29, 29).
TEST(PaintImage, CoverClipsToTheRoundedRectangle) {
  const Image img = three_bands();
  Canvas c(40, 40);
  c.painter().draw_image_cover(img, Rect{10, 10, 30, 30}, 6);
  EXPECT_EQ(c.alpha(10, 10), 0);
  EXPECT_EQ(c.alpha(29, 29), 0);
  EXPECT_EQ(c.alpha(20, 20), 255);
  EXPECT_EQ(c.ink(Rect{10, 10, 30, 30}).outside, 0);
}

// The input is straight RGBA: the first pixel is red at alpha 128. The SOURCE operator replaces
// canvas pixels with the image surface's without blending, so the canvas reads back the
// premultiplied red, 255 × 128 / 255 = 128.
TEST(PaintImage, FromRgbaPremultipliesAlpha) {
  const unsigned char rgba[] = {255, 0, 0, 128, 0, 0, 0, 0};
  const Image img = Image::from_rgba(rgba, 2, 1, 8);
  ASSERT_FALSE(img.empty());
  Canvas c(2, 1);
  cairo_set_operator(c.cr(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(c.cr(), img.native(), 0, 0);
  cairo_paint(c.cr());
  EXPECT_EQ(c.at(0, 0).a, 128);
  EXPECT_EQ(c.at(0, 0).r, 128);
  EXPECT_EQ(c.at(1, 0).a, 0);
}

TEST(PaintImage, RejectsBadInputs) {
  // All-zero bytes, exactly 2 × 2 pixels of 4 bytes; the bad cases fail on their arguments, not
  // the content.
  const unsigned char rgba[16] = {};
  struct Case {
    const char* name;
    const unsigned char* data;
    int width, height, stride;
  };
  // A 2-pixel row needs 8 bytes, so a stride of 7 is one short.
  const Case cases[] = {
      {"no data", nullptr, 2, 2, 8},
      {"zero width", rgba, 0, 2, 8},
      {"negative height", rgba, 2, -1, 8},
      {"stride shorter than a row", rgba, 2, 2, 7},
  };
  for (const Case& c : cases) EXPECT_TRUE(Image::from_rgba(c.data, c.width, c.height, c.stride).empty()) << c.name;

  // Only image surfaces can be painted as images; others are released at once.
  EXPECT_TRUE(Image::adopt(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)).empty());
  // Adopting null and default construction both give an empty image of width 0.
  EXPECT_TRUE(Image::adopt(nullptr).empty());
  EXPECT_EQ(Image().width(), 0);
}

// Copying shares the surface rather than duplicating it, and b stays usable after a is reassigned,
// so the surface lives as long as any copy.
TEST(PaintImage, CopiesShareOneSurface) {
  Image a = three_bands();
  Image b = a;
  EXPECT_EQ(a.native(), b.native());
  a = Image();
  EXPECT_FALSE(b.empty());
  EXPECT_EQ(b.width(), 30);
}

// A 1-wide line along y 5.5 spans 5.0 to 6.0, exactly row 5, so that row is opaque and rows 4 and
// 6 stay untouched.
TEST(PaintShapes, LinesAndCirclesLandWhereAsked) {
  Canvas c(30, 30);
  Painter& p = c.painter();
  p.line({0, 5.5}, {30, 5.5}, red, 1);
  EXPECT_EQ(c.alpha(15, 5), 255);
  EXPECT_EQ(c.alpha(15, 4), 0);
  EXPECT_EQ(c.alpha(15, 6), 0);

  // (15, 15) has its centre about 6.4 from (20, 20), outside the radius of 5.
  p.fill_circle({20, 20}, 5, blue);
  EXPECT_EQ(c.alpha(20, 20), 255);
  EXPECT_EQ(c.alpha(15, 15), 0);

  // The 1-wide ring spans radius 4.5 to 5.5; pixel (8, 15) has its centre about 4.53 from (8, 20),
  // inside the ring, while the centre pixel is not.
  p.stroke_circle({8, 20}, 5, green, 1);
  EXPECT_EQ(c.alpha(8, 20), 0);  // a ring, not a disc
  EXPECT_GT(c.alpha(8, 15), 0);
}

// Half-pixel edges put each 1-wide side on whole columns: x 2.5 covers column 2 and x 17.5 column
// 17, both opaque, while the middle stays empty.
TEST(PaintShapes, StrokeRectOutlinesWithoutFilling) {
  Canvas c(20, 20);
  c.painter().stroke_rect(Rect{2.5, 2.5, 17.5, 17.5}, red, 1);
  EXPECT_EQ(c.alpha(2, 10), 255);
  EXPECT_EQ(c.alpha(17, 10), 255);
  EXPECT_EQ(c.alpha(10, 10), 0);
}

// restore drops the clip: the fill beyond x 10 is cut while the clip holds, and a later fill at x
// 15..20 lands.
TEST(PaintClip, ClipAndRestore) {
  Canvas c(20, 20);
  Painter& p = c.painter();
  p.save();
  p.clip(Rect{0, 0, 10, 20});
  p.fill_rect(Rect{0, 0, 20, 20}, red);
  p.restore();
  EXPECT_EQ(c.alpha(5, 5), 255);
  EXPECT_EQ(c.alpha(15, 5), 0);
  p.fill_rect(Rect{15, 0, 20, 2}, red);
  EXPECT_EQ(c.alpha(17, 1), 255);
}

// The clip is set after translating, so it lies at device 10..30 with a radius-10 disc centred on
// (20, 20). The fill covers all 40 × 40 after translation, so only the clip shapes the ink: (11,
// 11) has its centre about 12 from (20, 20) and stays clear.
TEST(PaintClip, RoundedClipAndTranslate) {
  Canvas c(40, 40);
  Painter& p = c.painter();
  p.save();
  p.translate(10, 10);
  p.clip_rounded(Rect{0, 0, 20, 20}, 10);
  p.fill_rect(Rect{-10, -10, 30, 30}, red);
  p.restore();
  EXPECT_EQ(c.alpha(20, 20), 255);
  EXPECT_EQ(c.alpha(11, 11), 0);  // outside the disc's corner
  EXPECT_EQ(c.alpha(5, 5), 0);
}

// lum weights the channels by the Rec. 709 coefficients; channels here run 0..1, as the alpha of 1
// shows. The edge must be at least 0.05 darker than a light surface, 0.05 lighter than a dark
// ground, and fully opaque.
TEST(PaintSurface, EdgeContrastsWithItsGround) {
  const Theme theme = Theme::light();
  auto lum = [](Color c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; };
  const Color on_light = surface::edge_on(theme, theme.surface);
  EXPECT_LT(lum(on_light), lum(theme.surface) - 0.05);
  EXPECT_EQ(on_light.a, 1);
  const Color dark = Color::rgb(0x202020);
  EXPECT_GT(lum(surface::edge_on(theme, dark)), lum(dark) + 0.05);
}

// A white card with radius 8: the corner pixel stays clear, the middle is pure white, and the top
// edge row is opaque but darker, the hairline; nothing spills past the card.
TEST(PaintSurface, CardHasAHairlineEdgeAndClearCorners) {
  const Theme theme = Theme::light();
  Canvas c(40, 40, theme);
  surface::card(c.painter(), Rect{0, 0, 40, 40}, Color::rgb(0xFFFFFF), 8);
  EXPECT_EQ(c.alpha(0, 0), 0);
  const Pixel edge = c.at(20, 0);
  const Pixel middle = c.at(20, 20);
  EXPECT_EQ(middle.r, 255);
  EXPECT_EQ(edge.a, 255);
  EXPECT_LT(edge.r, 240);
  EXPECT_EQ(c.ink(Rect{0, 0, 40, 40}).outside, 0);
}

// Shadow for the panel at 30..70: stronger just below (y 72) than just above (y 28), weaker
// further down, and nothing at y 95 or in the far corner.
TEST(PaintShell, ShadowIsSoftAndDropsBelow) {
  Canvas c(100, 100);
  chrome::shell::panel_shadow(c.painter(), Rect{30, 30, 70, 70}, 8);
  const int below = c.alpha(50, 72);
  const int above = c.alpha(50, 28);
  EXPECT_GT(below, 0);
  EXPECT_GT(below, above);
  // Translucent even under the panel, and nothing far away.
  EXPECT_LT(c.alpha(50, 50), 80);
  EXPECT_EQ(c.alpha(50, 95), 0);
  EXPECT_EQ(c.alpha(2, 2), 0);
  // The shadow fades outward.
  EXPECT_GT(c.alpha(50, 74), c.alpha(50, 82));
}

// The four combinations of the two flags: with neither, a fully transparent fill and no outline;
// hover alone adds a fill; both selected cases get an outline, and adding hover raises the fill
// alpha and adds an inner ring.
TEST(PaintShell, SelectionTiersAreOrderedByEmphasis) {
  const Theme theme = Theme::light();
  const SelectionTier none = chrome::shell::selection_tier(theme, false, false);
  const SelectionTier hover = chrome::shell::selection_tier(theme, false, true);
  const SelectionTier selected = chrome::shell::selection_tier(theme, true, false);
  const SelectionTier both = chrome::shell::selection_tier(theme, true, true);
  EXPECT_EQ(none.fill.a, 0);
  EXPECT_FALSE(none.outline);
  EXPECT_GT(hover.fill.a, 0);
  EXPECT_FALSE(hover.outline);
  ASSERT_TRUE(selected.outline);
  ASSERT_TRUE(both.outline);
  EXPECT_GT(both.fill.a, selected.fill.a);
  EXPECT_TRUE(both.inner);
  EXPECT_FALSE(selected.inner);
}

// The rect sits on half-pixel lines and the test expects the top outline on row 10 and the inner
// ring on row 11, both more opaque than the fill at (30, 20), with (30, 5) above left clear. The
// all-false tier must paint nothing.
TEST(PaintShell, SelectionPaintsFillOutlineAndInnerRing) {
  const Theme theme = Theme::light();
  Canvas c(60, 40, theme);
  const SelectionTier tier = chrome::shell::selection_tier(theme, true, true);
  chrome::shell::paint_selection(c.painter(), Rect{10.5, 10.5, 50.5, 30.5}, 8, tier);
  const int fill_alpha = c.alpha(30, 20);
  EXPECT_GT(fill_alpha, 0);
  EXPECT_GT(c.alpha(30, 10), fill_alpha);  // the outline on the top edge
  EXPECT_GT(c.alpha(30, 11), fill_alpha);  // the inner ring just inside it
  EXPECT_EQ(c.alpha(30, 5), 0);

  Canvas plain(60, 40, theme);
  chrome::shell::paint_selection(plain.painter(), Rect{10, 10, 50, 30}, 8,
                                 chrome::shell::selection_tier(theme, false, false));
  EXPECT_EQ(plain.ink(Rect{0, 0, 60, 40}).inside, 0);
}

// From x 5 to 25 at y 10.5, the hairline fills row 10 only and starts no earlier than x 5; its red
// equals the theme border scaled to a byte and rounded, by adding 0.5 and truncating.
TEST(PaintSeparator, HairlineOnOnePixelRow) {
  const Theme theme = Theme::light();
  Canvas c(30, 20, theme);
  draw_separator(c.painter(), 5, 25, 10.5);
  EXPECT_EQ(c.alpha(15, 10), 255);
  EXPECT_EQ(c.alpha(15, 9), 0);
  EXPECT_EQ(c.alpha(15, 11), 0);
  EXPECT_EQ(c.alpha(3, 10), 0);
  EXPECT_EQ(c.at(15, 10).r, static_cast<int>(theme.border.r * 255 + 0.5));
}

}  // namespace
}  // namespace vemo_ui
