// Recording what a painter would draw: every pixel an operation inks lies inside the bounds it
// records, at every scale and offset, and its key changes with every parameter that changes pixels.

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../src/paint_record.h"
#include "vemo_ui/icons.h"
#include "vemo_ui/painter.h"
#include "vemo_ui/text.h"
#include "vemo_ui/theme.h"

namespace vemo_ui {
namespace {

using detail::PaintOp;
using detail::PaintRecorder;
using detail::PixelRect;

// One light theme, built on first call and shared by every recording and every real paint, so both
// paths in a case draw with the same theme values.
const Theme& theme() {
  static const Theme t = Theme::light();
  return t;
}

// A single renderer for all text cases; being static, it outlives the case lambdas that call it
// long after ink_cases has returned.
TextRenderer& text() {
  static TextRenderer renderer;
  return renderer;
}

using Draw = std::function<void(Painter&)>;

// Runs draw against a PaintRecorder instead of a cairo context and returns the operations it
// collected, each with device-pixel bounds and a key; scale is the factor from logical units to
// device pixels, as BoundsFollowScaleAndTranslation checks.
std::vector<PaintOp> record(const Draw& draw, double scale) {
  PaintRecorder recorder(scale);
  Painter p(recorder, theme());
  draw(p);
  return recorder.take_ops();
}

// Paints `draw` at `scale` on a transparent surface; counts inked pixels inside and outside the
// union of what recording it reports.
struct InkCheck {
  // Pixels whose alpha is non-zero after the real paint.
  int inked = 0;
  // Inked pixels that no recorded op's bounds contain; zero means the recorded bounds covered
  // every drawn pixel.
  int outside = 0;
  // Number of recorded ops, checked apart from the pixel counts so a case cannot pass by recording
  // nothing.
  std::size_t ops = 0;
};

// Records draw, then paints the same draw for real on a transparent size_px square ARGB32 surface
// and compares the two. The 240-pixel default holds the cases' logical extents of about 100 units
// even at scale 2; anything drawn past the surface edge is not counted.
InkCheck check_ink(const Draw& draw, double scale, int size_px = 240) {
  const auto ops = record(draw, scale);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size_px, size_px);
  cairo_t* cr = cairo_create(surface);
  // Scaling the context before the Painter is built makes the real paint use logical units,
  // matching the recorder's scale.
  cairo_scale(cr, scale, scale);
  {
    // The Painter sits in its own block so it ends before the context it draws on is destroyed
    // below.
    Painter p(cr, theme());
    draw(p);
  }
  cairo_destroy(cr);
  // Flushing before reading the surface memory directly makes sure all drawing has reached it.
  cairo_surface_flush(surface);
  InkCheck out;
  out.ops = ops.size();
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size_px; ++y) {
    for (int x = 0; x < size_px; ++x) {
      // Cairo's ARGB32 stores each pixel as one native-endian 32-bit word with alpha in the top
      // byte, so shifting by 24 reads alpha on any byte order; x * 4 steps one pixel and stride
      // one row.
      const auto word = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
      if ((word >> 24) == 0) continue;
      ++out.inked;
      // Bounds are half-open device-pixel rectangles, x0 <= x < x1 and likewise for y; testing
      // each op in turn is the same as testing the union of all of them.
      const bool covered = std::ranges::any_of(ops, [&](const PaintOp& op) {
        return x >= op.bounds.x0 && x < op.bounds.x1 && y >= op.bounds.y0 && y < op.bounds.y1;
      });
      if (!covered) ++out.outside;
    }
  }
  cairo_surface_destroy(surface);
  return out;
}

// A 16 × 16 opaque image of 4 × 4 tiles: i % 16 is the column, i / 16 the row, and the parity of
// the two tile indices picks the red value. For i = 20, column 4 and row 1 give tiles 1 and 0,
// odd, so light. Rows are 64 bytes, 16 pixels of 4 bytes.
Image checker_image() {
  std::vector<unsigned char> rgba(16 * 16 * 4);
  for (int i = 0; i < 16 * 16; ++i) {
    const bool dark = ((i % 16) / 4 + (i / 16) / 4) % 2 == 0;
    rgba[i * 4 + 0] = dark ? 20 : 240;
    rgba[i * 4 + 1] = 80;
    rgba[i * 4 + 2] = 160;
    rgba[i * 4 + 3] = 255;
  }
  return Image::from_rgba(rgba.data(), 16, 16, 64);
}

// A named drawing; the name labels failure messages.
struct InkCase {
  const char* name;
  Draw draw;
};

// Shapes with fractional coordinates so their edges fall between pixels, then each text string in
// two weights, then every icon value from the first up to Icon::Local in three boxes.
std::vector<InkCase> ink_cases() {
  const Color ink = Color::rgb(0x202020);
  // Static storage lets the capture-less image lambda refer to it and keeps it alive after this
  // function returns, when the cases actually run.
  static const Image image = checker_image();
  std::vector<InkCase> cases = {
      {"fill_rect",
       [=](Painter& p) {
         p.fill_rect({10.3, 12.7, 60.2, 33.9}, ink);
       }},
      {"fill_rounded",
       [=](Painter& p) {
         p.fill_rounded({10.5, 10.5, 70.25, 40.75}, 8, ink);
       }},
      {"stroke_rounded thin",
       [=](Painter& p) {
         p.stroke_rounded({10.5, 10.5, 70.25, 40.75}, 8, ink, 1);
       }},
      {"stroke_rounded wide",
       [=](Painter& p) {
         p.stroke_rounded({20.2, 20.2, 60, 60}, 3, ink, 4.5);
       }},
      {"stroke_rect",
       [=](Painter& p) {
         p.stroke_rect({20.5, 20.5, 50, 70}, ink, 2);
       }},
      {"line diagonal",
       [=](Painter& p) {
         p.line({12, 14}, {80.5, 61.25}, ink, 3);
       }},
      {"line hairline",
       [=](Painter& p) {
         p.line({10, 30.5}, {90, 30.5}, ink, 1);
       }},
      {"fill_circle",
       [=](Painter& p) {
         p.fill_circle({40.3, 40.6}, 11.2, ink);
       }},
      {"stroke_circle",
       [=](Painter& p) {
         p.stroke_circle({40.3, 40.6}, 11.2, ink, 2.5);
       }},
      {"image cover",
       [](Painter& p) {
         p.draw_image_cover(image, {12.5, 14.25, 70.5, 50}, 6);
       }},
      {"translated and clipped",
       [=](Painter& p) {
         // The clip is set after translating, so it moves with the fill; the clip, not the 80-unit
         // rounded rect, limits the ink, and the recorded bounds must shrink with it.
         p.save();
         p.translate(13.4, 7.7);
         p.clip({5, 5, 40, 30});
         p.fill_rounded({0, 0, 80, 80}, 10, ink);
         p.restore();
       }},
      {"rounded clip",
       [=](Painter& p) {
         p.save();
         p.clip_rounded({10, 10, 60, 50}, 12);
         p.fill_rect({0, 0, 100, 100}, ink);
         p.restore();
       }},
      {"group",
       [=](Painter& p) {
         // A group given explicit bounds and composited at half opacity; both member shapes must
         // still fall inside what is recorded.
         p.begin_group({5, 5, 95, 95});
         p.fill_rounded({10, 10, 50, 40}, 4, ink);
         p.stroke_circle({60, 60}, 20, ink, 2);
         p.end_group(0.5);
       }},
  };
  // Short and long strings, escaped characters and a string opening with raw bytes, so the bounds
  // are checked over varied input.
  const char* const texts[] = {"Ag",
                               "Quarterly budget final version.ods",
                               "\u26a0",
                               "\u25be \u25b4",
                               "Wjy\u00c5\u00c9 g\u0303",
                               "\xff\xfe broken"};
  for (const char* t : texts) {
    for (FontWeight w : {FontWeight::Regular, FontWeight::Bold}) {
      // [=] copies the pointer and weight into each lambda; the literals they point at have static
      // storage, so the pointers stay valid after the loop.
      cases.push_back({"text", [=](Painter& p) { text().draw_text(p, t, {7.3, 9.6}, 17.5, ink, w); }});
    }
  }
  // Casts each integer from 0 through Icon::Local to an icon and draws it in a small square box, a
  // large box with a thick stroke, and a wide, short box.
  for (int i = 0; i <= static_cast<int>(icons::Icon::Local); ++i) {
    const auto icon = static_cast<icons::Icon>(i);
    cases.push_back({"icon small", [=](Painter& p) { icons::draw_icon(p, icon, {10.5, 10.5, 19.5, 19.5}, ink, 1.5); }});
    cases.push_back({"icon large thick", [=](Painter& p) {
                       icons::draw_icon(p, icon, {20.2, 30.1, 79.9, 89.9}, ink, 2.85);
                     }});
    cases.push_back({"icon in a wide box", [=](Painter& p) { icons::draw_icon(p, icon, {10, 10, 90, 30.5}, ink, 2); }});
  }
  return cases;
}

TEST(PaintRecord, EveryInkedPixelLiesInsideTheRecordedBounds) {
  // Scale 1.5 maps many of the fractional edges onto partial device pixels, where the bounds must
  // still cover the partly inked ones.
  for (double scale : {1.0, 1.5, 2.0}) {
    for (const InkCase& c : ink_cases()) {
      const InkCheck r = check_ink(c.draw, scale);
      // Requiring both ink and at least one op keeps a case from passing by drawing nothing at
      // all.
      EXPECT_GT(r.inked, 0) << c.name << " at " << scale << " paints nothing";
      EXPECT_GT(r.ops, 0u) << c.name << " at " << scale << " records nothing";
      EXPECT_EQ(r.outside, 0) << c.name << " at " << scale << ": pixels inked outside the recorded bounds";
    }
  }
}

// Each case draws something that inks no pixel: alpha 0, a rect whose x0 and x1 are both 10, a
// fill entirely outside its clip, and empty text; each must leave the recording empty.
TEST(PaintRecord, WhatPaintsNothingRecordsNothing) {
  const Color ink = Color::rgb(0x202020);
  const InkCase cases[] = {
      {"transparent",
       [=](Painter& p) {
         p.fill_rect({0, 0, 10, 10}, ink.with_alpha(0));
       }},
      {"empty rect",
       [=](Painter& p) {
         p.fill_rect({10, 10, 10, 20}, ink);
       }},
      {"clipped away",
       [=](Painter& p) {
         p.save();
         p.clip({0, 0, 10, 10});
         p.fill_rect({20, 20, 30, 30}, ink);
         p.restore();
       }},
      {"empty text",
       [=](Painter& p) {
         text().draw_text(p, "", {0, 0}, 14, ink);
       }},
  };
  for (const InkCase& c : cases) EXPECT_TRUE(record(c.draw, 1).empty()) << c.name;
}

TEST(PaintRecord, BoundsFollowScaleAndTranslation) {
  const auto ops = record(
      [](Painter& p) {
        // The translation is in logical units and scaled with the rect: x 10..20 becomes device
        // 20..40 and y 20..25 becomes 40..50 before the margin widens each side.
        p.translate(10, 20);
        p.fill_rect({0, 0, 10, 5}, Color::rgb(0));
      },
      2);
  ASSERT_EQ(ops.size(), 1u);
  // (10..20, 20..25) logical at scale 2, grown by the one-pixel margin.
  EXPECT_EQ(ops[0].bounds, (PixelRect{19, 39, 41, 51}));
}

// Records at scale 1 and returns the key of the single op; an empty recording has already failed
// the EXPECT, and 0 is returned only so the caller can go on.
std::uint64_t key_of(const Draw& draw) {
  const auto ops = record(draw, 1);
  EXPECT_EQ(ops.size(), 1u);
  return ops.empty() ? 0 : ops.front().key;
}

// Each case paints like the reference except in one respect; every one must change the key.
TEST(PaintRecord, KeysChangeWithEveryParameterThatChangesPixels) {
  const Color ink = Color::rgb(0x336699);
  const Draw reference = [=](Painter& p) { p.fill_rounded({10, 10, 50, 30}, 6, ink); };
  const InkCase variants[] = {
      {"colour",
       [=](Painter& p) {
         p.fill_rounded({10, 10, 50, 30}, 6, ink.with_alpha(0.5));
       }},
      {"rectangle",
       [=](Painter& p) {
         p.fill_rounded({10, 10, 50.5, 30}, 6, ink);
       }},
      {"radius",
       [=](Painter& p) {
         p.fill_rounded({10, 10, 50, 30}, 7, ink);
       }},
      {"kind",
       [=](Painter& p) {
         p.stroke_rounded({10, 10, 50, 30}, 6, ink, 1);
       }},
      {"translation",
       [=](Painter& p) {
         p.translate(0, 1);
         p.fill_rounded({10, 10, 50, 30}, 6, ink);
       }},
      {"clip",
       [=](Painter& p) {
         // The clip ends at x 40, cutting the 40..50 strip off the shape.
         p.clip({0, 0, 40, 40});
         p.fill_rounded({10, 10, 50, 30}, 6, ink);
       }},
      {"rounded clip",
       [=](Painter& p) {
         // A circle of radius 50 around (50, 50): the shape's corner at (10, 10) is about 56.6
         // away, so the clip trims it even though the square holds the whole rect.
         p.clip_rounded({0, 0, 100, 100}, 50);
         p.fill_rounded({10, 10, 50, 30}, 6, ink);
       }},
      {"group opacity",
       [=](Painter& p) {
         // The same shape inside a half-opacity group; the group alone must change the key.
         p.begin_group();
         p.fill_rounded({10, 10, 50, 30}, 6, ink);
         p.end_group(0.5);
       }},
  };
  // Recording the reference twice must give the same key, so the key depends on what is drawn and
  // not on when.
  const std::uint64_t base = key_of(reference);
  EXPECT_EQ(key_of(reference), base) << "the same operation keeps its key";
  for (const InkCase& v : variants) EXPECT_NE(key_of(v.draw), base) << v.name;

  const Color c = Color::rgb(0x101010);
  // Each text variant changes one argument of draw_text: one letter, the size by 0.5, the weight,
  // the origin by 0.25, or the alpha.
  const Draw text_ref = [=](Painter& p) { text().draw_text(p, "Report.pdf", {5, 5}, 14, c); };
  const InkCase text_variants[] = {
      {"text",
       [=](Painter& p) {
         text().draw_text(p, "Report.odf", {5, 5}, 14, c);
       }},
      {"size",
       [=](Painter& p) {
         text().draw_text(p, "Report.pdf", {5, 5}, 14.5, c);
       }},
      {"weight",
       [=](Painter& p) {
         text().draw_text(p, "Report.pdf", {5, 5}, 14, c, FontWeight::Medium);
       }},
      {"origin",
       [=](Painter& p) {
         text().draw_text(p, "Report.pdf", {5.25, 5}, 14, c);
       }},
      {"colour",
       [=](Painter& p) {
         text().draw_text(p, "Report.pdf", {5, 5}, 14, c.with_alpha(0.9));
       }},
  };
  const std::uint64_t text_base = key_of(text_ref);
  for (const InkCase& v : text_variants) EXPECT_NE(key_of(v.draw), text_base) << v.name;

  // Icon variants change the icon, the stroke width, or the box, shifted down by one unit.
  const Draw icon_ref = [=](Painter& p) { icons::draw_icon(p, icons::Icon::Folder, {0, 0, 18, 18}, c, 1.5); };
  const InkCase icon_variants[] = {
      {"role",
       [=](Painter& p) {
         icons::draw_icon(p, icons::Icon::File, {0, 0, 18, 18}, c, 1.5);
       }},
      {"stroke",
       [=](Painter& p) {
         icons::draw_icon(p, icons::Icon::Folder, {0, 0, 18, 18}, c, 2);
       }},
      {"box",
       [=](Painter& p) {
         icons::draw_icon(p, icons::Icon::Folder, {0, 1, 18, 19}, c, 1.5);
       }},
  };
  const std::uint64_t icon_base = key_of(icon_ref);
  for (const InkCase& v : icon_variants) EXPECT_NE(key_of(v.draw), icon_base) << v.name;

  // a and b are built from identical pixels, yet their keys must differ, so the key is not derived
  // from size and content alone.
  const Image a = checker_image();
  const Image b = checker_image();
  EXPECT_NE(key_of([&](Painter& p) {
              p.draw_image_cover(a, {0, 0, 20, 20}, 2);
            }),
            key_of([&](Painter& p) {
              p.draw_image_cover(b, {0, 0, 20, 20}, 2);
            }))
      << "another image with the same size";
}

// Two shapes in one group composite differently from the same shapes in two groups.
TEST(PaintRecord, GroupMembershipIsPartOfTheKey) {
  const Color ink = Color::rgb(0xcc0000);
  const auto together = record(
      [=](Painter& p) {
        p.begin_group();
        p.fill_rect({0, 0, 20, 10}, ink);
        p.fill_rect({10, 0, 30, 10}, ink);
        p.end_group(0.5);
      },
      1);
  const auto apart = record(
      [=](Painter& p) {
        p.begin_group();
        p.fill_rect({0, 0, 20, 10}, ink);
        p.end_group(0.5);
        p.begin_group();
        p.fill_rect({10, 0, 30, 10}, ink);
        p.end_group(0.5);
      },
      1);
  ASSERT_EQ(together.size(), 2u);
  ASSERT_EQ(apart.size(), 2u);
  // In both recordings the first rect is the first shape of a fresh group, and its key must match.
  EXPECT_EQ(together[0].key, apart[0].key);
  // The second rect differs only in whether it shares the first rect's group, and that alone must
  // change its key.
  EXPECT_NE(together[1].key, apart[1].key);
}

}  // namespace
}  // namespace vemo_ui
