/*
 * Drives one widget tree, turning input events, focus moves and timing into layout and paint work.
 * deliver counts multi-clicks, routes the event to the root, applies any focus requests, and moves
 * focus on an unconsumed Tab; it always marks layout pending. Focus is tracked by widget id, so it
 * survives rebuilds of the tree. idle_frame syncs the tree, then runs a full layout-and-paint when
 * anything is pending and only paints otherwise. paint collects damage into unshown_ and keeps
 * frame_ on the painter's current surface, and wake_deadline tells the caller when the next frame
 * is due.
 */
#include "runtime.h"

#include <cairo.h>

#include <cmath>

#include "vemo_ui/painter.h"
#include "vemo_ui/text.h"

namespace vemo_ui::detail {
namespace {

// About sixty frames per second while any widget animates.
constexpr auto kAnimationFrame = std::chrono::milliseconds(16);
// A second press counts as a double click within this time and distance of the first, as the
// desktop's own double-click settings do by default.
constexpr auto kDoubleClickInterval = std::chrono::milliseconds(500);
// Checked per axis, so the allowed area is a square, not a circle.
constexpr double kDoubleClickDistance = 4;

void collect_focusable(Widget& w, std::vector<Widget*>& out) {
  // Only focusable widgets with a non-empty id are listed, because focus is tracked by id.
  // Depth-first, parent-before-child order sets the Tab order.
  if (w.is_focusable() && !w.id().empty()) out.push_back(&w);
  for (Widget* child : w.children_mut()) collect_focusable(*child, out);
}

}  // namespace

Runtime::Runtime(Widget& root, Theme theme, Services& services, double text_scale, double scale_factor)
    : root_(root),
      theme_(std::move(theme)),
      services_(services),
      text_(std::make_unique<TextRenderer>(text_scale)),
      scale_factor_(scale_factor) {
  root_.set_interaction_environment(services_);
}

Runtime::~Runtime() = default;

void Runtime::set_viewport(Size logical) {
  // Layout is scheduled only when the size really changes.
  if (logical != viewport_) layout_pending_ = true;
  viewport_ = logical;
}
void Runtime::set_scale_factor(double scale) {
  // A zero or negative scale falls back to 1.0.
  const double s = scale > 0 ? scale : 1.0;
  if (s != scale_factor_) layout_pending_ = true;
  scale_factor_ = s;
}

Event Runtime::count_clicks(const Event& e) {
  if (e.type != Event::Type::PointerPress) return e;
  const auto now = Clock::now();
  Event counted = e;
  // Example: a press at t=0 at (10,10), then the same button at t=300 ms at (12,13), gives clicks
  // 2. The interval runs from the previous press, so a third press within 500 ms of the second
  // gives 3.
  const bool follows = last_press_ && last_press_->button == e.button &&
                       now - last_press_->at <= kDoubleClickInterval &&
                       std::abs(e.position.x - last_press_->position.x) <= kDoubleClickDistance &&
                       std::abs(e.position.y - last_press_->position.y) <= kDoubleClickDistance;
  counted.clicks = follows ? last_press_->clicks + 1 : 1;
  // Every press is recorded, even one that starts a new count at 1; non-press events pass through
  // unchanged.
  last_press_ = LastPress{now, e.button, e.position, counted.clicks};
  return counted;
}

EventResult Runtime::deliver(const Event& event) {
  const Event e = count_clicks(event);
  // Any event may change widget state, so the next idle_frame lays out again.
  layout_pending_ = true;
  EventContext ctx{*text_, theme_, services_, Clock::now(), std::nullopt};
  EventResult result = root_.handle_event(e, ctx);
  // The context request is applied first; a request the root holds is applied after it, so that
  // one ends with the focus.
  if (ctx.focus_request) move_focus(*ctx.focus_request);
  if (auto asked = root_.take_focus_request()) move_focus(*asked);
  // Tab moves focus only when no widget used it, and Ctrl or Alt combinations are left alone;
  // Shift reverses the direction.
  if (result == EventResult::Ignored && e.is_key(Key::Tab) && !e.mods.ctrl && !e.mods.alt) {
    traverse_focus(e.mods.shift);
    result = EventResult::Consumed;
  }
  return result;
}

void Runtime::move_focus(const std::string& id) {
  if (id == focused_id_) {
    if (Widget* w = find_widget(root_, id)) w->set_focus(true);
    return;
  }
  if (!focused_id_.empty()) {
    if (Widget* old = find_widget(root_, focused_id_)) old->set_focus(false);
  }
  focused_id_ = id;
  if (Widget* w = find_widget(root_, id)) w->set_focus(true);
}

// Widgets are rebuilt on structural changes; the focus follows the id into the new tree.
void Runtime::restore_focus() {
  if (focused_id_.empty()) return;
  if (Widget* w = find_widget(root_, focused_id_); w && !w->has_focus()) w->set_focus(true);
}

void Runtime::traverse_focus(bool backwards) {
  std::vector<Widget*> focusable;
  collect_focusable(root_, focusable);
  if (focusable.empty()) return;
  auto current = std::ranges::find_if(focusable, [&](Widget* w) { return w->id() == focused_id_; });
  std::size_t index = 0;
  if (current != focusable.end()) {
    auto pos = static_cast<std::size_t>(current - focusable.begin());
    // The index wraps: with three widgets, backwards from 0 gives (0+3-1)%3 = 2, and forwards from
    // 2 gives 0.
    index = backwards ? (pos + focusable.size() - 1) % focusable.size() : (pos + 1) % focusable.size();
  } else if (backwards) {
    index = focusable.size() - 1;
  }
  move_focus(std::string(focusable[index]->id()));
}

std::expected<bool, LayoutError> Runtime::idle_frame() {
  return idle_frame(Clock::now());
}

std::expected<bool, LayoutError> Runtime::idle_frame(Clock::time_point now) {
  SyncContext sync{services_, now};
  root_.sync(sync);
  // A structural change turns into a rebuild on the next run_frame.
  if (root_.take_structure_dirty()) rebuild_pending_ = true;
  if (first_frame_ || rebuild_pending_ || layout_pending_ || root_.needs_animation_frame(now)) {
    if (auto f = run_frame(now, SyncFirst::No); !f) return std::unexpected(f.error());
  } else if (auto painted = paint(now); !painted) {
    return std::unexpected(painted.error());
  }
  // True when the painter reported damage for this frame.
  return !painter_.damage().empty();
}

std::expected<void, LayoutError> Runtime::frame() {
  return frame(Clock::now());
}

std::expected<void, LayoutError> Runtime::frame(Clock::time_point now) {
  return run_frame(now, SyncFirst::Yes);
}

std::expected<void, LayoutError> Runtime::run_frame(Clock::time_point now, SyncFirst sync) {
  LayoutContext layout{*text_, theme_, services_, text_->text_scale(), scale_factor_, viewport_};
  if (auto laid_out = layout_frame(root_, layout, viewport_, now, first_frame_ || rebuild_pending_, sync); !laid_out) {
    return std::unexpected(laid_out.error());
  }
  first_frame_ = false;
  rebuild_pending_ = false;
  // Focus requests are applied after layout, when rebuilt widgets exist; restore_focus then
  // reapplies the current id to a new widget instance.
  if (auto asked = root_.take_focus_request()) move_focus(*asked);
  layout_pending_ = false;
  restore_focus();
  return paint(now);
}

std::expected<void, LayoutError> Runtime::paint(Clock::time_point now) {
  DrawContext draw{*text_, theme_, services_, now, std::nullopt};
  if (auto painted = painter_.paint(root_, draw, viewport_, scale_factor_); !painted) {
    return std::unexpected(painted.error());
  }
  // unshown_ gathers damage rectangles across paints, not only this one.
  for (const PixelRect& r : painter_.damage().rects()) unshown_.add(r);
  const FrameSurface* surface = painter_.surface();
  // frame_ is replaced only when the painter moved to another cairo surface.
  // cairo_surface_reference adds a reference, so the image holds the surface too.
  if (frame_.image.native() != surface->native()) {
    frame_ =
        RenderedFrame{Image::adopt(cairo_surface_reference(surface->native())), surface->width(), surface->height()};
  }
  return {};
}

std::optional<Clock::time_point> Runtime::wake_deadline(Clock::time_point now) const {
  std::optional<Clock::time_point> deadline = root_.next_wake_deadline();
  // While animating, the deadline is the earlier of the widgets' own wake time and the next frame.
  if (root_.needs_animation_frame(now)) {
    auto next_frame = now + kAnimationFrame;
    if (!deadline || next_frame < *deadline) deadline = next_frame;
  }
  return deadline;
}

}  // namespace vemo_ui::detail
