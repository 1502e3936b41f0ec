#pragma once
// The frame driver shared by the window and the automation backends: event delivery with keyboard
// focus, then one frame (sync, rebuild when dirty, layout, draw) into an offscreen image.

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frame.h"
#include "vemo_ui/offscreen.h"
#include "vemo_ui/widget.h"

namespace vemo_ui::detail {

class Runtime {
 public:
  Runtime(Widget& root, Theme theme, Services& services, double text_scale, double scale_factor);
  ~Runtime();

  Widget& root() { return root_; }
  TextRenderer& text() { return *text_; }
  const Theme& theme() const { return theme_; }
  Size viewport() const { return viewport_; }
  void set_viewport(Size logical);
  void set_scale_factor(double scale);
  double scale_factor() const { return scale_factor_; }

  // Delivers one event to the root; focus requests and Tab traversal are applied afterwards.
  EventResult deliver(const Event& e);
  // A wake-up without input: runs sync; when the structure changed, the layout must follow a new
  // size or an event, or something animates, a whole frame follows. Otherwise there is no layout,
  // and the frame is only recorded to catch what changed without telling (a thumbnail that became
  // ready): an unchanged window paints nothing. Answers whether any pixel changed.
  std::expected<bool, LayoutError> idle_frame();
  std::expected<bool, LayoutError> idle_frame(Clock::time_point now);
  // One frame: sync, layout, and the pixels that changed painted again. The picture stays
  // available until the next frame.
  std::expected<void, LayoutError> frame();
  std::expected<void, LayoutError> frame(Clock::time_point now);
  // The last frame's pixels: the whole picture, whatever part of it the frame repainted.
  const RenderedFrame& last_frame() const { return frame_; }
  // The surface the frames are painted into (for uploading to a window texture).
  const FrameSurface* surface() const { return painter_.surface(); }
  // The device pixels the last frame (or idle frame) changed.
  const DamageRegion& last_damage() const { return painter_.damage(); }
  // The device pixels changed by every frame since the last call (for a window that uploads only
  // those: automation requests run frames of their own between the window's).
  DamageRegion take_unshown_damage() { return std::exchange(unshown_, DamageRegion{}); }

  // When the loop must wake next: a widget deadline, or the next animation frame.
  std::optional<Clock::time_point> wake_deadline(Clock::time_point now) const;

 private:
  void move_focus(const std::string& id);
  void restore_focus();
  void traverse_focus(bool backwards);
  // Counts a press as part of a multiple click when it follows the last one closely enough.
  Event count_clicks(const Event& e);

  Widget& root_;
  Theme theme_;
  Services& services_;
  std::unique_ptr<TextRenderer> text_;
  double scale_factor_;
  Size viewport_{1280, 800};
  std::expected<void, LayoutError> paint(Clock::time_point now);
  std::expected<void, LayoutError> run_frame(Clock::time_point now, SyncFirst sync);

  bool first_frame_ = true;
  bool rebuild_pending_ = false;
  bool layout_pending_ = true;  // an event, a new size or scale: the next wake lays out
  std::string focused_id_;
  // The last press, to count double clicks.
  struct LastPress {
    Clock::time_point at;
    PointerButton button = PointerButton::Primary;
    Point position;
    int clicks = 0;
  };
  std::optional<LastPress> last_press_;
  FramePainter painter_;
  DamageRegion unshown_;
  RenderedFrame frame_;
};

}  // namespace vemo_ui::detail
