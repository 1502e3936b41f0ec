#pragma once
// Painting on a Cairo context. Only the painting sources include Cairo; widgets see this API.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "vemo_ui/geometry.h"
#include "vemo_ui/theme.h"

using cairo_t = struct _cairo;
using cairo_surface_t = struct _cairo_surface;

namespace vemo_ui {

namespace detail {
class PaintRecorder;
class DamageRegion;
}  // namespace detail

// A decoded raster image that can be painted (premultiplied ARGB32). Owns its Cairo surface.
class Image {
 public:
  Image() = default;
  // Copies straight (not premultiplied) RGBA rows.
  static Image from_rgba(const unsigned char* rgba, int width, int height, int stride);
  // Takes ownership of one reference of an existing image surface.
  static Image adopt(cairo_surface_t* surface);

  int width() const;
  int height() const;
  bool empty() const { return !surface_; }
  cairo_surface_t* native() const { return surface_.get(); }
  // Distinct for every image made in this process (copies share it): what a frame painted from it
  // is known to be unchanged while the id is.
  std::uint64_t id() const { return id_; }

 private:
  struct Release {
    void operator()(cairo_surface_t* s) const;
  };
  std::shared_ptr<cairo_surface_t> surface_;
  std::uint64_t id_ = 0;
};

// Draws on a Cairo context, or, made for a recorder, records what it would draw without drawing:
// the toolkit compares one frame's record with the last to repaint only what changed. Widgets draw
// through this class, TextRenderer and icons only, so that a record misses nothing.
class Painter {
 public:
  explicit Painter(cairo_t* cr, const Theme& theme);
  Painter(detail::PaintRecorder& recorder, const Theme& theme);
  // Repainting part of a frame (device pixels `repaint`): what lies wholly outside is skipped.
  Painter(cairo_t* cr, const Theme& theme, const detail::DamageRegion& repaint);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  const Theme& theme() const { return theme_; }
  // The Cairo context; null while recording.
  cairo_t* native() const { return cr_; }
  detail::PaintRecorder* recorder() const { return recorder_; }
  // True while repainting part of a frame when `ink` (where an operation may paint, user space)
  // lies wholly outside that part.
  bool skips(const Rect& ink) const;

  void save();
  void restore();
  void clip(const Rect& r);
  void clip_rounded(const Rect& r, double radius);
  void translate(double dx, double dy);
  // Everything drawn between begin_group and end_group is composited with `alpha`. The layer is
  // as large as the clip; give the group's extent to keep it small (nothing outside is painted).
  void begin_group();
  void begin_group(const Rect& extent);
  void end_group(double alpha);

  void fill_rect(const Rect& r, Color c);
  void fill_rounded(const Rect& r, double radius, Color c);
  void stroke_rounded(const Rect& r, double radius, Color c, double width);
  void stroke_rect(const Rect& r, Color c, double width);
  void line(Point a, Point b, Color c, double width);
  void fill_circle(Point center, double radius, Color c);
  void stroke_circle(Point center, double radius, Color c, double width);
  // Paints `image` to cover `dst` (cropped, not letter-boxed) with rounded corners.
  void draw_image_cover(const Image& image, const Rect& dst, double radius);
  // Paints the whole of `image` inside `dst`, keeping its aspect ratio (centred, nothing cropped),
  // with rounded corners on the image itself; answers where it went (empty when nothing was drawn).
  Rect draw_image_contain(const Image& image, const Rect& dst, double radius);

 private:
  void fill_device_box(const Rect& r, Color c);

  cairo_t* cr_ = nullptr;
  detail::PaintRecorder* recorder_ = nullptr;
  const detail::DamageRegion* repaint_ = nullptr;
  const Theme& theme_;
  // Per open group: whether begin_group(extent) saved a clip to drop at its end.
  std::vector<bool> group_extents_;
  // Clips in force, and their number at each save: only unclipped boxes may be cut to the repaint.
  int clips_ = 0;
  std::vector<int> saved_clips_;
};

// The largest rectangle of `width` × `height`'s aspect ratio inside `dst`, centred; empty when
// either is empty.
Rect contained_rect(double width, double height, const Rect& dst);

// Shared painters named by the toolkit.
namespace surface {
// The 1 px edge colour drawn on a given surface colour.
Color edge_on(const Theme& theme, Color surface);
// A card: filled rounded rectangle with a hairline border.
void card(Painter& p, const Rect& r, Color ground, double radius);
}  // namespace surface

namespace chrome::shell {
void panel_shadow(Painter& p, const Rect& r, double radius);
SelectionTier selection_tier(const Theme& theme, bool selected, bool hovered);
// Paints a highlight: the tier's fill on the rounded rectangle, its outline 1 px on it and its inner
// ring 1 px on the rectangle inset by 1 px with the radius less 1.
void paint_selection(Painter& p, const Rect& r, double radius, const SelectionTier& tier);
}  // namespace chrome::shell

// Toolkit separator: a hairline at y from x0 to x1.
void draw_separator(Painter& p, double x0, double x1, double y);

}  // namespace vemo_ui
