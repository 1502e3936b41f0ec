/*
 * A clickable control that counts its activations and, when it has a queue, pushes a request
 * carrying its id and binding on each one. It activates on a primary press and release that both
 * land inside its bounds, on Space or Enter while focused, on an accessibility default action, or
 * on an automation request for its id. measure takes the fixed size if one is set, and otherwise
 * builds the size from padding, icon and label. draw chooses colours by style, dims a disabled
 * button inside a group and centres the icon and label. The with_ setters return the button for
 * chaining.
 */
#include "vemo_ui/widgets/button.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vemo_ui/painter.h"
#include "vemo_ui/text.h"

namespace vemo_ui {

namespace {
constexpr double kIconSize = 18;
constexpr double kIconGap = 6;
constexpr double kMinHeight = 32;
constexpr double kDisabledAlpha = 0.45;
}  // namespace

Button::Button(std::string id, std::string label, vemo_actions::SharedControlQueue queue,
               vemo_actions::ActionBinding binding)
    : id_(std::move(id)), label_(std::move(label)), queue_(std::move(queue)), binding_(std::move(binding)) {}

Button& Button::with_icon(icons::Icon icon) {
  icon_ = icon;
  return *this;
}
Button& Button::with_size(Size size) {
  size_ = size;
  return *this;
}
Button& Button::with_style(ButtonStyle style) {
  style_ = style;
  return *this;
}
Button& Button::with_accessible_name(std::string name) {
  accessible_name_ = std::move(name);
  return *this;
}
Button& Button::with_font_size(double points) {
  font_size_ = points;
  return *this;
}

Button& Button::with_font(ButtonFont font) {
  font_ = font;
  return *this;
}

Button& Button::with_min_size(Size size) {
  min_size_ = size;
  return *this;
}

double Button::font_for(const Theme& theme) const {
  // An explicit font size outranks the font choice.
  if (font_size_) return *font_size_;
  return font_ == ButtonFont::Small ? theme.font_small : theme.font_body;
}

// Returns the activations since the last call and resets the count, so each one is seen once.
int Button::take_activated() {
  return std::exchange(activations_, 0);
}

void Button::activate() {
  ++activations_;
  // The count goes up even when there is no queue to push to.
  if (queue_) queue_->push({id_, binding_.unit_for(), ""});
}

Size Button::measure(LayoutContext& ctx, const Constraints&) {
  if (size_) return *size_;
  const double font = font_for(ctx.theme);
  // The padding is 1.5 times the theme's on each side. With padding 8, an icon and a label 40.2
  // wide: 24 + 18 + 40.2 + 6 = 88.2, rounded up to 89. The height is at least 32.
  double width = 2 * ctx.theme.padding * 1.5;
  double height = kMinHeight;
  if (icon_) width += kIconSize;
  if (!label_.empty()) {
    const Size t = ctx.text.measure(label_, font, FontWeight::Medium);
    width += t.width + (icon_ ? kIconGap : 0);
    height = std::max(height, std::ceil(t.height + ctx.theme.padding));
  }
  // min_size can only enlarge the measured size, never shrink it.
  if (min_size_) return {std::max(min_size_->width, std::ceil(width)), std::max(min_size_->height, height)};
  return {std::ceil(width), height};
}

void Button::draw(Painter& p, DrawContext& ctx) {
  const Theme& theme = ctx.theme;
  const Rect r = bounds_;
  if (!r.is_valid()) return;
  // Capping the radius at half the height gives short buttons fully round ends.
  const double radius = std::min(theme.radius, r.height() / 2);

  Color ground{0, 0, 0, 0};
  Color ink = theme.text_primary;
  bool outline = false;
  switch (style_) {
    case ButtonStyle::Primary:
      ground = theme.accent;
      ink = theme.text_on_accent;
      break;
    case ButtonStyle::Destructive:
      ground = theme.destructive;
      ink = theme.text_on_accent;
      break;
    case ButtonStyle::Secondary:
      ground = theme.surface;
      outline = true;
      break;
    case ButtonStyle::Plain:
      break;
  }

  // The dimmed layer covers the button only (its hairline and icon keep inside the bounds).
  if (!enabled_) p.begin_group(r.inset(-2));
  if (ground.a > 0) p.fill_rounded(r, radius, ground);
  if (enabled_ && (hovered_ || pressed_)) {
    Color overlay = theme.hover_fill;
    // Pressing doubles the hover overlay's alpha, capped at 1, so 0.3 becomes 0.6.
    if (pressed_) overlay = overlay.with_alpha(std::min(1.0, overlay.a * 2));
    p.fill_rounded(r, radius, overlay);
  }
  // The 0.5 inset centres the 1 px outline on the pixel grid, inside the bounds.
  if (outline) p.stroke_rounded(r.inset(0.5), radius, surface::edge_on(theme, ground), 1);

  const double font = font_for(theme);
  double content_width = 0;
  Size text_size;
  if (!label_.empty()) {
    text_size = ctx.text.measure(label_, font, FontWeight::Medium);
    content_width += text_size.width;
  }
  if (icon_) content_width += kIconSize + (label_.empty() ? 0 : kIconGap);
  // When the content is wider than the button it starts at the left edge, and the clip below cuts
  // the label off at the right.
  double x = r.x0 + std::max(0.0, (r.width() - content_width) / 2);
  const double mid_y = (r.y0 + r.y1) / 2;
  if (icon_) {
    icons::draw_icon(p, *icon_, Rect{x, mid_y - kIconSize / 2, x + kIconSize, mid_y + kIconSize / 2}, ink);
    x += kIconSize + kIconGap;
  }
  if (!label_.empty()) {
    p.save();
    p.clip(r);
    ctx.text.draw_text(p, label_, {x, mid_y - text_size.height / 2}, font, ink, FontWeight::Medium);
    p.restore();
  }
  if (!enabled_) p.end_group(kDisabledAlpha);

  // The focus ring is drawn after the group ends, 2 px outside the bounds, and only while the
  // button is enabled.
  if (focused_ && enabled_) p.stroke_rounded(r.inset(-2), radius + 2, theme.focus_ring, 2);
}

Button& Button::with_focus_on_press(FocusOnPress focus) {
  focus_on_press_ = focus;
  return *this;
}

EventResult Button::handle_event(const Event& e, EventContext& ctx) {
  switch (e.type) {
    case Event::Type::PointerMove:
      hovered_ = bounds_.contains(e.position);
      // While pressed, moves are consumed so that a drag stays with the button.
      return pressed_ ? EventResult::Consumed : EventResult::Ignored;
    case Event::Type::PointerLeave:
      hovered_ = false;
      return EventResult::Ignored;
    case Event::Type::PointerPress:
      if (e.button != PointerButton::Primary || !bounds_.contains(e.position)) return EventResult::Ignored;
      if (!enabled_) return EventResult::Consumed;  // a disabled button still swallows the click
      pressed_ = true;
      // Focus is requested by id, so a button without an id never takes focus on a press.
      if (!id_.empty() && focus_on_press_ == FocusOnPress::Take) ctx.request_focus(id_);
      return EventResult::Consumed;
    case Event::Type::PointerRelease:
      // Any primary release ends the press, but it activates only if it lands inside, so dragging
      // off cancels the click.
      if (e.button != PointerButton::Primary || !pressed_) return EventResult::Ignored;
      pressed_ = false;
      if (enabled_ && bounds_.contains(e.position)) activate();
      return EventResult::Consumed;
    case Event::Type::KeyPress:
      // Keys with command or alt modifiers pass on to shortcuts.
      if (!focused_ || !enabled_ || e.mods.any_command() || e.mods.alt) return EventResult::Ignored;
      if (e.key == Key::Space || e.key == Key::Enter) {
        // A held key activates once, and its repeats are swallowed.
        if (!e.repeat) activate();
        return EventResult::Consumed;
      }
      return EventResult::Ignored;
    default:
      return EventResult::Ignored;
  }
}

std::optional<a11y::AccessNode> Button::accessibility() const {
  a11y::AccessNode node(a11y::Role::Button);
  node.with_name(accessible_name()).with_bounds(bounds_);
  if (!id_.empty()) node.with_id(id_);
  node.states.focusable = enabled_;
  node.states.focused = focused_;
  node.states.disabled = !enabled_;
  return node;
}

bool Button::perform_action(a11y::ActionRequest request) {
  if (request != a11y::ActionRequest::Default || !enabled_) return false;
  activate();
  return true;
}

void Button::identified_rects(std::vector<IdentifiedRect>& out) const {
  if (!id_.empty()) out.push_back({id_, bounds_});
}

vemo_actions::ControlAnswer Button::invoke_control(const ControlRequest& request) {
  // A request for another id, or any request to a button without an id, gets an empty answer.
  if (request.control_id != id_ || id_.empty()) return {};
  if (!enabled_) return {vemo_actions::ControlResult::Error, "control is disabled"};
  activate();
  return {vemo_actions::ControlResult::Handled, {}};
}

}  // namespace vemo_ui
