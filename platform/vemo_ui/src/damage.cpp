#include "damage.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace vemo_ui::detail {

namespace {

// Two rectangles are merged when their union wastes at most this many pixels beyond their own.
constexpr long long kMergeSlackPx = 64 * 64;
// Operations are binned into square cells of this many pixels to find those they lie over.
constexpr int kCellPx = 128;

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

long long waste(const PixelRect& a, const PixelRect& b) {
  return a.united(b).area() - a.area() - b.area();
}

struct KeyedOp {
  PixelRect bounds;
  std::uint64_t key = 0;
  bool matched = false;  // the other frame paints the same operation too
  std::uint64_t order = 0;
};

std::vector<KeyedOp> inside(const std::vector<PaintOp>& ops, const PixelRect& frame) {
  std::vector<KeyedOp> out;
  out.reserve(ops.size());
  for (const PaintOp& op : ops) {
    const PixelRect b = op.bounds.intersection(frame);
    if (!b.empty()) out.push_back({b, op.key});
  }
  return out;
}

// Marks the operations both lists hold (as many of each key as both have, the first ones).
void match(std::vector<KeyedOp>& a, std::vector<KeyedOp>& b) {
  std::unordered_map<std::uint64_t, int> in_b;
  in_b.reserve(b.size());
  for (const KeyedOp& op : b) ++in_b[op.key];
  std::unordered_map<std::uint64_t, int> common;
  common.reserve(a.size());
  for (KeyedOp& op : a) {
    auto it = in_b.find(op.key);
    if (it != in_b.end() && it->second > 0) {
      --it->second;
      ++common[op.key];
      op.matched = true;
    }
  }
  for (KeyedOp& op : b) {
    auto it = common.find(op.key);
    if (it != common.end() && it->second > 0) {
      --it->second;
      op.matched = true;
    }
  }
}

// For each operation both frames paint: its key summed with the keys of the common operations
// painted before it that it overlaps. Equal sums in both frames mean the same operations lie under
// it, so a pixel covered only by common operations sees them in the same order.
void order_keys(std::vector<KeyedOp>& ops, const PixelRect& frame) {
  if (frame.empty()) return;
  const int cols = (frame.x1 - frame.x0 + kCellPx - 1) / kCellPx;
  const int rows = (frame.y1 - frame.y0 + kCellPx - 1) / kCellPx;
  std::vector<std::vector<std::uint32_t>> cells(static_cast<std::size_t>(cols) * rows);
  std::vector<std::uint32_t> seen(ops.size(), std::numeric_limits<std::uint32_t>::max());
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (!ops[i].matched) continue;
    const PixelRect& b = ops[i].bounds;
    const int c0 = (b.x0 - frame.x0) / kCellPx;
    const int c1 = (b.x1 - 1 - frame.x0) / kCellPx;
    const int r0 = (b.y0 - frame.y0) / kCellPx;
    const int r1 = (b.y1 - 1 - frame.y0) / kCellPx;
    std::uint64_t below = 0;
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        for (std::uint32_t j : cells[static_cast<std::size_t>(r) * cols + c]) {
          if (seen[j] == i) continue;
          seen[j] = static_cast<std::uint32_t>(i);
          if (ops[j].bounds.intersects(b)) below += mix(ops[j].key + 0x51ed27ULL);
        }
      }
    }
    ops[i].order = mix(ops[i].key ^ mix(below));
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) cells[static_cast<std::size_t>(r) * cols + c].push_back(std::uint32_t(i));
    }
  }
}

}  // namespace

void DamageRegion::add(const PixelRect& added) {
  if (added.empty()) return;
  PixelRect r = added;
  // Absorb every rectangle that merges cheaply with the growing one.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      if (waste(rects_[i], r) <= kMergeSlackPx) {
        r = r.united(rects_[i]);
        rects_[i] = rects_.back();
        rects_.pop_back();
        merged = true;
        break;
      }
    }
  }
  if (rects_.size() < kMaxRects) {
    rects_.push_back(r);
    return;
  }
  // Too many: grow the one that wastes least.
  std::size_t best = 0;
  for (std::size_t i = 1; i < rects_.size(); ++i) {
    if (waste(rects_[i], r) < waste(rects_[best], r)) best = i;
  }
  const PixelRect grown = rects_[best].united(r);
  rects_[best] = rects_.back();
  rects_.pop_back();
  add(grown);
}

PixelRect DamageRegion::bounds() const {
  PixelRect out;
  for (const PixelRect& r : rects_) out = out.united(r);
  return out;
}

long long DamageRegion::area() const {
  long long total = 0;
  for (const PixelRect& r : rects_) total += r.area();
  return total;
}

DamageRegion changed_pixels(const std::vector<PaintOp>& before, const std::vector<PaintOp>& after,
                            const PixelRect& frame) {
  std::vector<KeyedOp> old_ops = inside(before, frame);
  std::vector<KeyedOp> new_ops = inside(after, frame);
  DamageRegion damage;
  // 1. What only one of the frames paints.
  match(old_ops, new_ops);
  for (const auto* ops : {&old_ops, &new_ops}) {
    for (const KeyedOp& op : *ops) {
      if (!op.matched) damage.add(op.bounds);
    }
  }
  // 2. Common operations painted over others than before: they swapped places.
  order_keys(old_ops, frame);
  order_keys(new_ops, frame);
  std::unordered_map<std::uint64_t, int> old_orders;
  old_orders.reserve(old_ops.size());
  for (const KeyedOp& op : old_ops) {
    if (op.matched) ++old_orders[op.order];
  }
  for (const KeyedOp& op : new_ops) {
    if (!op.matched) continue;
    auto it = old_orders.find(op.order);
    if (it != old_orders.end() && it->second > 0) {
      --it->second;
    } else {
      damage.add(op.bounds);
    }
  }
  return damage;
}

}  // namespace vemo_ui::detail
