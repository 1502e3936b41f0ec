/*
 * Shows a label in a rounded pill that stays fully opaque for kHold after poke, then fades
 * linearly to nothing over kFade, unless the pointer holds it by hovering. alpha gives the opacity
 * at a given time. needs_frame asks for frames only while the fade runs, and next_deadline gives
 * the fade start so a loop can sleep until then. pill_size and draw_pill give the pill's box and
 * paint it, with its shadow and text faded together as one group.
 */
#include "vemo_ui/status_bubble.h"

#include <algorithm>
#include <cmath>

#include "vemo_ui/painter.h"
#include "vemo_ui/text.h"

namespace vemo_ui {

namespace {
constexpr double kPadX = 14;
constexpr double kPadY = 6;
// How far the panel shadow reaches beyond the pill: its widest ring and its drop.
constexpr double kShadowReach = 16;
}  // namespace

// Poking while the pointer is already over the pill keeps it held, so it does not start fading
// under the cursor.
void StatusBubble::poke(Clock::time_point now) {
  shown_at_ = now;
  held_by_hover_ = hovered_;
}

void StatusBubble::hide() {
  shown_at_.reset();
  held_by_hover_ = false;
}

void StatusBubble::set_hover(bool hovered, Clock::time_point now) {
  if (hovered == hovered_) return;
  if (hovered) {
    // Hovering where a hidden pill would be does not bring it back.
    held_by_hover_ = is_visible(now);
  } else if (held_by_hover_) {
    shown_at_ = now;
    held_by_hover_ = false;
  }
  hovered_ = hovered;
}

double StatusBubble::alpha(Clock::time_point now) const {
  if (!shown_at_) return 0;
  if (held_by_hover_) return 1;
  const auto elapsed = now - *shown_at_;
  if (elapsed < kHold) return 1;
  if (elapsed >= kHold + kFade) return 0;
  // Halfway through the fade into_fade is half of kFade, so alpha is 0.5; the clamp guards the
  // ends against rounding.
  const double into_fade = std::chrono::duration<double>(elapsed - kHold).count();
  return std::clamp(1.0 - into_fade / std::chrono::duration<double>(kFade).count(), 0.0, 1.0);
}

bool StatusBubble::needs_frame(Clock::time_point now) const {
  if (!shown_at_ || held_by_hover_) return false;
  const auto elapsed = now - *shown_at_;
  return elapsed >= kHold && elapsed < kHold + kFade;
}

std::optional<StatusBubble::Clock::time_point> StatusBubble::next_deadline(Clock::time_point now) const {
  if (!shown_at_ || held_by_hover_) return std::nullopt;
  const auto fade_start = *shown_at_ + kHold;
  // Once the fade has begun there is no deadline left; needs_frame drives the frames from then on.
  if (now >= fade_start) return std::nullopt;
  return fade_start;
}

Size StatusBubble::pill_size(TextRenderer& text, std::string_view label, double font_size) {
  const Size t = text.measure(label, font_size, FontWeight::Medium);
  // Both sides are rounded up to whole pixels: text 40.3 by 15.2 gives ceil(40.3 + 28) = 69 by
  // ceil(15.2 + 12) = 28.
  const double height = std::ceil(t.height + 2 * kPadY);
  return {std::ceil(t.width + 2 * kPadX), height};
}

void StatusBubble::draw_pill(Painter& p, TextRenderer& text, const Rect& rect, std::string_view label, double alpha) {
  if (alpha <= 0 || !rect.is_valid()) return;
  const Theme& theme = p.theme();
  const double radius = rect.height() / 2;
  // The group's bounds grow by kShadowReach so the shadow is inside the faded layer, and end_group
  // applies alpha to shadow, pill and text at once.
  p.begin_group(rect.inset(-kShadowReach));
  chrome::shell::panel_shadow(p, rect, radius);
  surface::card(p, rect, theme.panel_ground, radius);
  // The text is measured with theme.font_small, so pill_size yields a matching box only when it is
  // given that same size.
  const double font = theme.font_small;
  const Size t = text.measure(label, font, FontWeight::Medium);
  const Point origin{rect.x0 + (rect.width() - t.width) / 2, rect.y0 + (rect.height() - t.height) / 2};
  p.save();
  p.clip(rect);
  text.draw_text(p, label, origin, font, theme.text_primary, FontWeight::Medium);
  p.restore();
  p.end_group(alpha);
}

}  // namespace vemo_ui
