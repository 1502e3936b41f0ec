/*
 * Draws widgets in one of three ways: straight to a Cairo context, to Cairo limited to a damage
 * region, or into a PaintRecorder that only notes each operation's device pixels and key. In the
 * damage-limited way, an operation that misses every damaged rectangle is skipped, and whole-pixel
 * boxes are cut to the damage bounds. A clip counter and a stack of group-extent markers shadow
 * Cairo's own save stack so that grouped and clipped drawing restores correctly. Image wraps a
 * Cairo image surface with a process-unique id used in recorded keys. Shared helpers for card
 * edges, panel shadows, selection tiers and separators are built on these primitives.
 */
#include "vemo_ui/painter.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "damage.h"
#include "paint_record.h"

namespace vemo_ui {

namespace {

void set_color(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// A rounded-rectangle path; the radius is limited to half the shorter side so that narrow
// rectangles become pills instead of self-intersecting shapes.
void rounded_path(cairo_t* cr, const Rect& r, double radius) {
  const double w = r.width();
  const double h = r.height();
  // A 40 by 10 rectangle asked for radius 8 gets radius 5, making a pill; a negative radius
  // becomes 0.
  const double rad = std::clamp(radius, 0.0, std::max(0.0, std::min(w, h) / 2));
  cairo_new_sub_path(cr);
  if (rad <= 0) {
    cairo_rectangle(cr, r.x0, r.y0, w, h);
    return;
  }
  constexpr double pi = std::numbers::pi;
  // cairo_arc joins the current point to each arc's start with a line, so these four corner arcs
  // also produce the straight sides.
  cairo_arc(cr, r.x1 - rad, r.y0 + rad, rad, -pi / 2, 0);
  cairo_arc(cr, r.x1 - rad, r.y1 - rad, rad, 0, pi / 2);
  cairo_arc(cr, r.x0 + rad, r.y1 - rad, rad, pi / 2, pi);
  cairo_arc(cr, r.x0 + rad, r.y0 + rad, rad, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

// Linear interpolation of all four channels, alpha included: t = 0 gives a, t = 1 gives b.
Color mix(Color a, Color b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

double luminance(Color c) {
  // The Rec. 709 luma weights, applied to the channel values as given.
  return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// Kinds of recorded operations.
enum OpKind : std::uint64_t {
  // Each kind is the first value fed to an operation's key, so two kinds with equal parameters
  // still get different keys.
  kFillRect = 1,
  kFillRounded,
  kStrokeRounded,
  kLine,
  kFillCircle,
  kStrokeCircle,
  kImageCover,
};

// Each adopted surface gets a fresh id, so recorded keys tell images apart by identity rather than
// by pixels.
std::atomic<std::uint64_t> next_image_id{1};

}  // namespace

// ---- Image ---------------------------------------------------------------------------------

void Image::Release::operator()(cairo_surface_t* s) const {
  if (s) cairo_surface_destroy(s);
}

Image Image::from_rgba(const unsigned char* rgba, int width, int height, int stride) {
  // A null buffer, a non-positive size or a stride shorter than one row of four-byte pixels yields
  // an empty image.
  if (!rgba || width <= 0 || height <= 0 || stride < width * 4) return {};
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return {};
  }
  // The surface is flushed before its memory is written directly and marked dirty afterwards, as
  // Cairo requires for direct access.
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  const int dst_stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = rgba + static_cast<std::ptrdiff_t>(y) * stride;
    auto* out = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * dst_stride);
    for (int x = 0; x < width; ++x, in += 4) {
      // Cairo wants premultiplied alpha in native-endian 0xAARRGGBB words.
      const std::uint32_t a = in[3];
      // Rounded premultiplication: red 255 at alpha 128 becomes (255·128 + 127) / 255 = 128, and
      // green 128 becomes 64.
      const std::uint32_t r = (in[0] * a + 127) / 255;
      const std::uint32_t g = (in[1] * a + 127) / 255;
      const std::uint32_t b = (in[2] * a + 127) / 255;
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(s);
  return adopt(s);
}

// Ownership passes in even on failure: a surface in an error state, or one that is not an image
// surface, is destroyed and an empty image returned.
Image Image::adopt(cairo_surface_t* surface) {
  Image img;
  if (!surface) return img;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
    cairo_surface_destroy(surface);
    return img;
  }
  img.surface_ = std::shared_ptr<cairo_surface_t>(surface, Release{});
  // Relaxed ordering is enough because only the ids' uniqueness matters.
  img.id_ = next_image_id.fetch_add(1, std::memory_order_relaxed);
  return img;
}

int Image::width() const {
  return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0;
}
int Image::height() const {
  return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0;
}

// ---- Painter -------------------------------------------------------------------------------

Painter::Painter(cairo_t* cr, const Theme& theme) : cr_(cr), theme_(theme) {}

// A recording painter has no Cairo context; every call below returns into the recorder before
// touching cr_.
Painter::Painter(detail::PaintRecorder& recorder, const Theme& theme) : recorder_(&recorder), theme_(theme) {}

Painter::Painter(cairo_t* cr, const Theme& theme, const detail::DamageRegion& repaint)
    : cr_(cr), repaint_(&repaint), theme_(theme) {}

// Repainting part of a frame draws every operation that reaches into that part whole, never cut
// by an extra clip: Cairo rasterises a shape under a clip slightly differently, and the repainted
// pixels must equal those of a full repaint.
bool Painter::skips(const Rect& ink) const {
  if (!repaint_ || !cr_) return false;
  double x0 = ink.x0, y0 = ink.y0, x1 = ink.x1, y1 = ink.y1;
  // Both corners are mapped and then ordered, so a flipped transform still gives a proper
  // rectangle, grown by one pixel for antialiasing.
  cairo_user_to_device(cr_, &x0, &y0);
  cairo_user_to_device(cr_, &x1, &y1);
  const detail::PixelRect device =
      detail::enclosing_pixels(Rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}).grown(1);
  return std::ranges::none_of(repaint_->rects(), [&](const detail::PixelRect& r) { return r.intersects(device); });
}

void Painter::save() {
  if (recorder_) return recorder_->save();
  // The clip count is saved with Cairo's state, so restore also brings back how many clips are
  // active; the whole-pixel fill shortcut relies on it.
  saved_clips_.push_back(clips_);
  cairo_save(cr_);
}
void Painter::restore() {
  if (recorder_) return recorder_->restore();
  if (!saved_clips_.empty()) {
    clips_ = saved_clips_.back();
    saved_clips_.pop_back();
  }
  cairo_restore(cr_);
}

void Painter::clip(const Rect& r) {
  if (recorder_) return recorder_->clip(r, 0);
  ++clips_;
  cairo_new_path(cr_);
  cairo_rectangle(cr_, r.x0, r.y0, std::max(0.0, r.width()), std::max(0.0, r.height()));
  cairo_clip(cr_);
}

void Painter::clip_rounded(const Rect& r, double radius) {
  if (recorder_) return recorder_->clip(r, std::max(radius, 0.0));
  ++clips_;
  cairo_new_path(cr_);
  // An empty rectangle becomes a zero-sized clip that hides everything, matching the recorder's
  // empty clip.
  if (r.is_empty()) {
    cairo_rectangle(cr_, r.x0, r.y0, 0, 0);
  } else {
    rounded_path(cr_, r, radius);
  }
  cairo_clip(cr_);
}

void Painter::translate(double dx, double dy) {
  if (recorder_) return recorder_->translate(dx, dy);
  cairo_translate(cr_, dx, dy);
}

void Painter::begin_group() {
  // Markers are pushed on every path, so end_group knows whether a save must be undone even when
  // recording.
  group_extents_.push_back(false);
  if (recorder_) return recorder_->begin_group(nullptr);
  cairo_push_group(cr_);
}

void Painter::begin_group(const Rect& extent) {
  group_extents_.push_back(true);
  if (recorder_) return recorder_->begin_group(&extent);
  // The layer is made as large as the clip; clipping first keeps it to the extent.
  save();
  clip(extent);
  cairo_push_group(cr_);
}

void Painter::end_group(double alpha) {
  // An end_group with no matching begin is treated as a group without an extent.
  const bool extent = !group_extents_.empty() && group_extents_.back();
  if (!group_extents_.empty()) group_extents_.pop_back();
  if (recorder_) return recorder_->end_group(alpha);
  cairo_pop_group_to_source(cr_);
  cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.0, 1.0));
  // Leave no reference to the group pattern behind as the current source.
  cairo_set_source_rgba(cr_, 0, 0, 0, 0);
  if (extent) restore();
}

void Painter::fill_rect(const Rect& r, Color c) {
  // Empty or fully transparent boxes return before recording, so they leave no operation and cause
  // no damage.
  if (r.is_empty() || c.a <= 0) return;
  if (recorder_) return recorder_->add(r, detail::PaintKey(kFillRect).add(r).add(c));
  if (skips(r)) return;
  if (repaint_ && clips_ == 0) {
    // A box on whole device pixels covers each of them fully: cut to the repaint, it leaves the
    // same pixels there (the window's ground need not be filled whole for one changed row).
    double x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
    cairo_user_to_device(cr_, &x0, &y0);
    cairo_user_to_device(cr_, &x1, &y1);
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-7; };
    if (whole(x0) && whole(y0) && whole(x1) && whole(y1)) {
      const detail::PixelRect b = repaint_->bounds();
      // For a device box of 0,0 to 1280,800 and repaint bounds of 0,40 to 1280,60, only a 1280 by
      // 20 strip is filled. The bounds are the union of the damage, not each rectangle.
      const Rect cut = Rect{std::round(std::min(x0, x1)), std::round(std::min(y0, y1)), std::round(std::max(x0, x1)),
                            std::round(std::max(y0, y1))}
                           .intersection(Rect{double(b.x0), double(b.y0), double(b.x1), double(b.y1)});
      if (!cut.is_empty()) fill_device_box(cut, c);
      return;
    }
  }
  cairo_new_path(cr_);
  cairo_rectangle(cr_, r.x0, r.y0, r.width(), r.height());
  set_color(cr_, c);
  cairo_fill(cr_);
}

// The rectangle is in device pixels: the identity matrix applies only inside this save and
// restore, and the current clip still applies.
void Painter::fill_device_box(const Rect& r, Color c) {
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, r.x0, r.y0, r.width(), r.height());
  set_color(cr_, c);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void Painter::fill_rounded(const Rect& r, double radius, Color c) {
  if (r.is_empty() || c.a <= 0) return;
  if (recorder_) return recorder_->add(r, detail::PaintKey(kFillRounded).add(r).add(radius).add(c));
  if (skips(r)) return;
  cairo_new_path(cr_);
  rounded_path(cr_, r, radius);
  set_color(cr_, c);
  cairo_fill(cr_);
}

void Painter::stroke_rounded(const Rect& r, double radius, Color c, double width) {
  if (r.is_empty() || c.a <= 0 || width <= 0) return;
  if (recorder_) {
    // A stroke is centred on its path, so its ink reaches half the width beyond r on every side.
    return recorder_->add(r.inset(-width / 2), detail::PaintKey(kStrokeRounded).add(r).add(radius).add(c).add(width));
  }
  if (skips(r.inset(-width / 2))) return;
  cairo_new_path(cr_);
  rounded_path(cr_, r, radius);
  set_color(cr_, c);
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

void Painter::stroke_rect(const Rect& r, Color c, double width) {
  stroke_rounded(r, 0, c, width);
}

void Painter::line(Point a, Point b, Color c, double width) {
  if (c.a <= 0 || width <= 0) return;
  // A horizontal line has a zero-height span, and the inset by half the width gives its ink
  // height. Butt caps add nothing past the end points.
  const Rect span{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  if (recorder_) {
    return recorder_->add(span.inset(-width / 2),
                          detail::PaintKey(kLine).add(a.x).add(a.y).add(b.x).add(b.y).add(c).add(width));
  }
  if (skips(span.inset(-width / 2))) return;
  cairo_new_path(cr_);
  cairo_move_to(cr_, a.x, a.y);
  cairo_line_to(cr_, b.x, b.y);
  set_color(cr_, c);
  cairo_set_line_width(cr_, width);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr_);
}

void Painter::fill_circle(Point center, double radius, Color c) {
  if (radius <= 0 || c.a <= 0) return;
  const Rect box{center.x - radius, center.y - radius, center.x + radius, center.y + radius};
  if (recorder_) return recorder_->add(box, detail::PaintKey(kFillCircle).add(box).add(c));
  if (skips(box)) return;
  cairo_new_path(cr_);
  cairo_arc(cr_, center.x, center.y, radius, 0, 2 * std::numbers::pi);
  set_color(cr_, c);
  cairo_fill(cr_);
}

void Painter::stroke_circle(Point center, double radius, Color c, double width) {
  if (radius <= 0 || c.a <= 0 || width <= 0) return;
  const Rect box{center.x - radius, center.y - radius, center.x + radius, center.y + radius};
  if (recorder_)
    return recorder_->add(box.inset(-width / 2), detail::PaintKey(kStrokeCircle).add(box).add(c).add(width));
  if (skips(box.inset(-width / 2))) return;
  cairo_new_path(cr_);
  cairo_arc(cr_, center.x, center.y, radius, 0, 2 * std::numbers::pi);
  set_color(cr_, c);
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

void Painter::draw_image_cover(const Image& image, const Rect& dst, double radius) {
  if (image.empty() || dst.is_empty() || image.width() <= 0 || image.height() <= 0) return;
  // The key uses the image's id, not its pixels, so a new Image with identical pixels still counts
  // as a change.
  if (recorder_) return recorder_->add(dst, detail::PaintKey(kImageCover).add(image.id()).add(dst).add(radius));
  if (skips(dst)) return;
  const double iw = image.width();
  const double ih = image.height();
  // The larger of the two ratios fills both sides; the overflow is cropped evenly.
  const double scale = std::max(dst.width() / iw, dst.height() / ih);
  const double ox = dst.x0 + (dst.width() - iw * scale) / 2;
  const double oy = dst.y0 + (dst.height() - ih * scale) / 2;

  cairo_save(cr_);
  cairo_new_path(cr_);
  rounded_path(cr_, dst, radius);
  cairo_clip(cr_);
  cairo_translate(cr_, ox, oy);
  cairo_scale(cr_, scale, scale);
  cairo_set_source_surface(cr_, image.native(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr_);
  // Pad so that the edge pixels do not fade into transparency under the filter.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  // The GOOD filter is used when shrinking and bilinear when enlarging.
  cairo_pattern_set_filter(pattern, scale < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

// Returns the rectangle actually covered, or an empty one when nothing is drawn.
Rect Painter::draw_image_contain(const Image& image, const Rect& dst, double radius) {
  if (image.empty()) return {};
  const Rect fitted = contained_rect(image.width(), image.height(), dst);
  if (fitted.is_empty()) return {};
  // Covering a rectangle of the image's own shape crops nothing.
  draw_image_cover(image, fitted, std::min(radius, std::min(fitted.width(), fitted.height()) / 2));
  return fitted;
}

// A 400 by 300 image in a 200 by 200 box gets scale 0.5 and becomes 200 by 150, placed 25 below
// the top. Non-positive or NaN sizes give an empty rectangle.
Rect contained_rect(double width, double height, const Rect& dst) {
  if (!(width > 0) || !(height > 0) || dst.is_empty()) return {};
  const double scale = std::min(dst.width() / width, dst.height() / height);
  const double w = width * scale;
  const double h = height * scale;
  const double x = dst.x0 + (dst.width() - w) / 2;
  const double y = dst.y0 + (dst.height() - h) / 2;
  return {x, y, x + w, y + h};
}

// ---- Shared painters -----------------------------------------------------------------------

namespace surface {

Color edge_on(const Theme& theme, Color ground) {
  // Light grounds get a darker edge, dark grounds a lighter one, at the same contrast step.
  const Color toward = luminance(ground) > 0.5 ? theme.text_primary : theme.panel_ground;
  // Moves 13 percent from the ground toward text_primary on grounds brighter than 0.5 luminance,
  // otherwise toward panel_ground. The result is made opaque.
  Color edge = mix(ground, toward, 0.13);
  edge.a = 1;
  return edge;
}

void card(Painter& p, const Rect& r, Color ground, double radius) {
  p.fill_rounded(r, radius, ground);
  // The hairline sits inside the card so that neighbouring cards never overlap their edges.
  p.stroke_rounded(r.inset(0.5), std::max(0.0, radius - 0.5), edge_on(p.theme(), ground), 1);
}

}  // namespace surface

namespace chrome::shell {

void panel_shadow(Painter& p, const Rect& r, double radius) {
  if (r.is_empty()) return;
  // Stacked translucent rings approximate a blur: each layer is larger and fainter, and the
  // whole shadow drops slightly so that the panel reads as lifted towards the viewer.
  constexpr int layers = 8;
  constexpr double drop = 3;
  const Color base = Color::rgb(0x000000);
  // Drawn from the largest, faintest ring inward. At i = 8 the ring grows 12 with alpha 0.00275,
  // and at i = 1 it grows 1.5 with alpha 0.022.
  for (int i = layers; i >= 1; --i) {
    const double grow = 1.5 * i;
    const double alpha = 0.022 * (1.0 - (i - 1) / double(layers));
    p.fill_rounded(r.inset(-grow).translated(0, drop), radius + grow, base.with_alpha(alpha));
  }
}

SelectionTier selection_tier(const Theme& theme, bool selected, bool hovered) {
  if (selected && hovered) {
    Color fill = theme.selection_fill;
    // Selected and hovered together strengthens the fill alpha by 1.45, capped at 1, and adds an
    // inner ring.
    fill.a = std::min(1.0, fill.a * 1.45);
    return {fill, theme.selection_outline, theme.panel_ground.with_alpha(0.45)};
  }
  if (selected) return {theme.selection_fill, theme.selection_outline, std::nullopt};
  if (hovered) return {theme.hover_fill, std::nullopt, std::nullopt};
  // The idle tier's fill is fully transparent, so paint_selection draws and records nothing for
  // it.
  return {theme.hover_fill.with_alpha(0), std::nullopt, std::nullopt};
}

void paint_selection(Painter& p, const Rect& r, double radius, const SelectionTier& tier) {
  p.fill_rounded(r, radius, tier.fill);
  if (tier.outline) p.stroke_rounded(r, radius, *tier.outline, 1);
  // The inner ring sits one pixel inside the outline, with its radius reduced to match.
  if (tier.inner) p.stroke_rounded(r.inset(1), std::max(0.0, radius - 1), *tier.inner, 1);
}

}  // namespace chrome::shell

void draw_separator(Painter& p, double x0, double x1, double y) {
  // Nothing is drawn when x1 is not greater than x0, NaN included; otherwise one logical pixel in
  // the theme's border colour.
  if (!(x1 > x0)) return;
  p.line({x0, y}, {x1, y}, p.theme().border, 1);
}

}  // namespace vemo_ui
