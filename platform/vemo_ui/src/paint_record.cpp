#include "paint_record.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

namespace vemo_ui::detail {

namespace {

// Far beyond any surface, yet far from overflowing an int when rounded.
constexpr double kFar = 1 << 28;
constexpr PixelRect kUnclipped{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};

// Antialiasing and the flattening of curves may touch one pixel beyond the exact geometry.
constexpr double kInkMarginPx = 1;

// Folded into the key of every operation inside a group, with the group's opacity.
constexpr std::uint64_t kGroupMark = 0x67726f7570ULL;

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

}  // namespace

PixelRect PixelRect::intersection(const PixelRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelRect PixelRect::united(const PixelRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect enclosing_pixels(const Rect& d) {
  if (!(d.x1 > d.x0 && d.y1 > d.y0) || std::isnan(d.x0) || std::isnan(d.y0) || std::isnan(d.x1) || std::isnan(d.y1)) {
    return {};
  }
  auto lo = [](double v) { return static_cast<int>(std::floor(std::clamp(v, -kFar, kFar))); };
  auto hi = [](double v) { return static_cast<int>(std::ceil(std::clamp(v, -kFar, kFar))); };
  return {lo(d.x0), lo(d.y0), hi(d.x1), hi(d.y1)};
}

// ---- PaintKey ----------------------------------------------------------------------------------

PaintKey& PaintKey::add(std::uint64_t v) {
  h_ = mix(h_ ^ (v + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2)));
  return *this;
}

PaintKey& PaintKey::add(double v) {
  // −0 and +0 paint alike.
  return add(std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v));
}

PaintKey& PaintKey::add(std::string_view bytes) {
  add(static_cast<std::uint64_t>(bytes.size()));
  return add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(bytes)));
}

PaintKey& PaintKey::add(const Rect& r) {
  return add(r.x0).add(r.y0).add(r.x1).add(r.y1);
}

PaintKey& PaintKey::add(const Color& c) {
  return add(c.r).add(c.g).add(c.b).add(c.a);
}

// ---- PaintRecorder -----------------------------------------------------------------------------

PaintRecorder::PaintRecorder(double scale) : scale_(scale) {
  state_.clip = kUnclipped;
}

Rect PaintRecorder::to_device(const Rect& r) const {
  return {(r.x0 + state_.tx) * scale_, (r.y0 + state_.ty) * scale_, (r.x1 + state_.tx) * scale_,
          (r.y1 + state_.ty) * scale_};
}

void PaintRecorder::save() {
  saved_.push_back(state_);
}

void PaintRecorder::restore() {
  if (saved_.empty()) return;
  state_ = saved_.back();
  saved_.pop_back();
}

void PaintRecorder::translate(double dx, double dy) {
  state_.tx += dx;
  state_.ty += dy;
}

void PaintRecorder::clip(const Rect& r, double radius) {
  const Rect device = to_device(r);
  // An empty clip rectangle clips everything away.
  state_.clip = r.is_empty() ? PixelRect{} : state_.clip.intersection(enclosing_pixels(device));
  state_.clip_key = PaintKey(state_.clip_key).add(device).add(radius * scale_).value();
}

void PaintRecorder::begin_group(const Rect* extent) {
  groups_.push_back({ops_.size(), state_});
  if (extent) clip(*extent, 0);
}

void PaintRecorder::end_group(double alpha) {
  if (groups_.empty()) return;
  const Group group = groups_.back();
  groups_.pop_back();
  // Whatever a group holds is composited with its opacity: each of its operations paints
  // differently when the opacity changes, or when it moves into another group (the group is known
  // by its first operation).
  if (group.first_op < ops_.size()) {
    const std::uint64_t first = ops_[group.first_op].key;
    for (std::size_t i = group.first_op; i < ops_.size(); ++i) {
      ops_[i].key = PaintKey(ops_[i].key).add(kGroupMark).add(first).add(std::clamp(alpha, 0.0, 1.0)).value();
    }
  }
  state_ = group.saved;
}

void PaintRecorder::add(const Rect& ink, const PaintKey& key) {
  Rect device = to_device(ink);
  device = device.inset(-kInkMarginPx);
  const PixelRect bounds = enclosing_pixels(device).intersection(state_.clip);
  if (bounds.empty()) return;
  const std::uint64_t full =
      PaintKey(key.value()).add(scale_).add(state_.tx).add(state_.ty).add(state_.clip_key).value();
  ops_.push_back({bounds, full});
}

}  // namespace vemo_ui::detail
