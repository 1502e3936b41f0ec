#pragma once
// What a frame paints, as a list of operations: for each one the device pixels it may touch and a
// key that covers everything deciding those pixels (its parameters, the transformation, the clip
// and the opacity of the groups around it). Two frames whose lists hold the same operation with the
// same key paint the same pixels there, so comparing lists tells which parts of a frame changed.
// Internal to the toolkit: the painter records in this form when it is made for recording.

#include <cstdint>
#include <string_view>
#include <vector>

#include "vemo_ui/geometry.h"
#include "vemo_ui/theme.h"

namespace vemo_ui::detail {

// A rectangle of whole device pixels, [x0, x1) × [y0, y1).
struct PixelRect {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  PixelRect intersection(const PixelRect& o) const;
  PixelRect united(const PixelRect& o) const;
  PixelRect grown(int by) const { return empty() ? *this : PixelRect{x0 - by, y0 - by, x1 + by, y1 + by}; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The smallest pixel rectangle holding every pixel `r` touches; empty for an invalid rectangle.
PixelRect enclosing_pixels(const Rect& device);

// A 64-bit key built from the values fed to it, in order.
class PaintKey {
 public:
  explicit PaintKey(std::uint64_t kind) { add(kind); }
  PaintKey& add(std::uint64_t v);
  PaintKey& add(double v);
  PaintKey& add(std::string_view bytes);
  PaintKey& add(const Rect& r);
  PaintKey& add(const Color& c);
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0x6a09e667f3bcc909ULL;
};

struct PaintOp {
  PixelRect bounds;
  std::uint64_t key = 0;
};

// Receives what a painter in recording mode would draw. Geometry arrives in user space; the
// recorder applies the scale and translation, intersects with the clip and keeps device pixels.
class PaintRecorder {
 public:
  // `scale`: device pixels per logical pixel.
  explicit PaintRecorder(double scale);

  void save();
  void restore();
  void translate(double dx, double dy);
  // Intersects the clip with `r` (a rounded rectangle when radius > 0).
  void clip(const Rect& r, double radius);
  void begin_group(const Rect* extent);
  void end_group(double alpha);

  // One drawing operation whose ink lies inside `ink` (user space), described by `key`.
  void add(const Rect& ink, const PaintKey& key);

  // The operations so far, in painting order.
  const std::vector<PaintOp>& ops() const { return ops_; }
  std::vector<PaintOp> take_ops() { return std::move(ops_); }

 private:
  struct State {
    double tx = 0;
    double ty = 0;
    PixelRect clip;
    std::uint64_t clip_key = 0;
  };
  struct Group {
    std::size_t first_op = 0;
    State saved;
  };

  Rect to_device(const Rect& r) const;

  double scale_;
  State state_;
  std::vector<State> saved_;
  std::vector<Group> groups_;
  std::vector<PaintOp> ops_;
};

}  // namespace vemo_ui::detail
