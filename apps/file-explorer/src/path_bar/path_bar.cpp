/*
 * Shows the current folder as clickable breadcrumb chips, and turns into a text field for typing a
 * path. refresh stores the folder, home and roots, and rebuilds the segments unless the field is
 * open. Layout and drawing turn the segments into chips. Pointer and key events either push
 * navigation commands onto the shared queue or set edit_request_. handle_event and perform_action
 * act on that flag only after the event has been handled. While editing, events, drawing and rects
 * go to the field, and a submitted or cancelled field returns to breadcrumbs and hands focus back
 * to the file view.
 */
#include "path_bar/path_bar.h"

#include <algorithm>
#include <utility>

#include "i18n/i18n.h"
#include "model/utf8.h"
#include "places/places.h"
#include "vemo_ui/icons.h"
#include "vemo_ui/painter.h"
#include "vemo_ui/text.h"

namespace fe {
namespace {

using vemo_ui::Event;
using vemo_ui::EventResult;
using vemo_ui::Key;

// Breadcrumb text sits slightly above the geometric centre so that it lines up with the glyph.
constexpr double kBaselineShift = -0.2;

// The Home case breaks out of the switch, so it ends at the home icon below.
vemo_ui::icons::Icon glyph_icon(PlaceGlyph glyph) {
  switch (glyph) {
    case PlaceGlyph::Workspace:
      return vemo_ui::icons::Icon::Workspace;
    case PlaceGlyph::Root:
      return vemo_ui::icons::Icon::Root;
    case PlaceGlyph::Home:
      break;
  }
  return vemo_ui::icons::Icon::Home;
}

}  // namespace

// The completion lambda reads home_ when it is called, so completions follow the latest refresh.
PathBar::PathBar(SharedCommandQueue commands)
    : commands_(std::move(commands)), field_(kInputId, tr("files-path-placeholder"), [this](const std::string& text) {
        // A completion keeps the typed folder part as it was written ("~/Mu" completes to "~/Music"),
        // so accepting one with Tab does not turn the text into another spelling.
        const auto slash = text.rfind('/');
        // Example: "docs/Re" splits at the last slash into "docs/", so a completion named
        // "Reports" becomes "docs/Reports". With no slash, the completion's full path is used.
        const std::string typed_folder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
        std::vector<vemo_ui::Completion> out;
        for (auto& c : path_completions(text, home_)) {
          std::string value = typed_folder.empty() ? c.path.native() : typed_folder + c.name;
          out.push_back({std::move(c.name), std::move(value), c.is_dir});
        }
        return out;
      }) {
  field_.with_accessible_name(tr("files-path-placeholder"));
}

void PathBar::refresh(const std::filesystem::path& current, const std::optional<std::filesystem::path>& home,
                      std::vector<std::filesystem::path> roots) {
  current_ = current;
  home_ = home;
  roots_ = std::move(roots);
  // While the field is open the segments are not rebuilt; end_editing rebuilds them from the
  // latest folder.
  if (!editing_) rebuild_segments();
}

void PathBar::rebuild_segments() {
  segments_ = breadcrumb_segments(current_, home_, roots_);
  // Chips and hover point into the old segments by index, so both are dropped. A focus index past
  // the new end is cleared; for example, focus 4 with 3 segments becomes 2 on a focused bar.
  chips_.clear();
  hovered_.reset();
  if (focused_segment_ && *focused_segment_ >= segments_.size()) focused_segment_.reset();
  if (focused_ && !focused_segment_ && !segments_.empty()) focused_segment_ = segments_.size() - 1;
}

void PathBar::begin_editing() {
  // The request flag is cleared even when editing is already open, so an old request cannot start
  // editing again later.
  edit_request_ = false;
  if (editing_) return;
  editing_ = true;
  // The folder at the start is kept for resolving the submitted text, even if refresh changes
  // current_ while editing.
  path_before_editing_ = current_;
  hovered_.reset();
  field_.set_text(path_display_form(current_, home_));
  field_.begin_editing();
}

void PathBar::end_editing() {
  edit_request_ = false;
  if (!editing_) return;
  editing_ = false;
  field_.end_editing();
  field_.set_text({});
  rebuild_segments();
}

std::vector<vemo_ui::Widget*> PathBar::children_mut() {
  // Only the open field is a child widget; the breadcrumbs are drawn by the bar itself.
  if (editing_) return {&field_};
  return {};
}

vemo_ui::Size PathBar::measure(vemo_ui::LayoutContext&, const vemo_ui::Constraints& c) {
  return {c.width, kHeight};
}

void PathBar::apply_layout(vemo_ui::LayoutContext& ctx, const vemo_ui::Rect& bounds) {
  bounds_ = bounds;
  // The field leaves the bottom edge line visible.
  field_.apply_layout(ctx, {bounds.x0, bounds.y0, bounds.x1, std::max(bounds.y0, bounds.y1 - 1)});
  lay_out_chips(ctx.text);
}

void PathBar::lay_out_chips(vemo_ui::TextRenderer& text) {
  // Chips are measured with the real text widths, and a hover index past the new chip count is
  // dropped.
  chips_ = layout_chips(segments_, bounds_, [&text](std::string_view s) { return text.measure(s, kFontSize).width; });
  if (hovered_ && *hovered_ >= chips_.size()) hovered_.reset();
}

// Falls back to the last segment, the current folder, when no valid segment is focused; an empty
// bar gives 0.
std::size_t PathBar::effective_focus() const {
  if (focused_segment_ && *focused_segment_ < segments_.size()) return *focused_segment_;
  return segments_.empty() ? 0 : segments_.size() - 1;
}

void PathBar::draw(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx) {
  const auto& theme = ctx.theme;
  if (!bounds_.is_valid()) return;
  if (editing_) {
    field_.draw(p, ctx);
  } else {
    // rebuild_segments clears chips_, so drawing lays them out again rather than waiting for the
    // next layout pass.
    lay_out_chips(ctx.text);
    const double separator_width = ctx.text.measure(ChipMetrics::kSeparator, kFontSize).width;
    // The shift scales with the drawn font size: a 12-unit font at scale 1 moves the text 2.4
    // units up.
    const double shift = kBaselineShift * kFontSize * ctx.text.text_scale();
    const double mid = (bounds_.y0 + bounds_.y1) / 2;
    // The glyph chip's icon comes from the first segment's path; an empty bar shows the root icon.
    const PlaceGlyph glyph = segments_.empty() ? PlaceGlyph::Root : place_glyph(segments_.front().path, roots_);
    p.save();
    p.clip(bounds_);
    for (std::size_t i = 0; i < chips_.size(); ++i) {
      const auto& chip = chips_[i];
      if (chip.hidden) continue;
      const bool hovered = hovered_ == i;
      if (chip.separator_before) {
        const auto size = ctx.text.measure(ChipMetrics::kSeparator, kFontSize);
        ctx.text.draw_text(p, ChipMetrics::kSeparator,
                           {separator_x(chip, separator_width), mid - size.height / 2 + shift}, kFontSize,
                           theme.text_secondary);
      }
      switch (chip.kind) {
        case ChipKind::Glyph: {
          const double half = ChipMetrics::kGlyphSize / 2;
          vemo_ui::icons::draw_icon(p, glyph_icon(glyph), {chip.rect.x0, mid - half, chip.rect.x1, mid + half},
                                    hovered ? theme.text_primary : theme.text_secondary);
          break;
        }
        case ChipKind::Text:
        case ChipKind::Ellipsis: {
          std::string_view label = ChipMetrics::kEllipsis;
          // An Ellipsis chip, or a chip whose segment index is out of range, shows the ellipsis
          // text.
          if (chip.segment && *chip.segment < segments_.size()) label = segments_[*chip.segment].label;
          vemo_ui::Color color = theme.text_secondary;
          // Hover wins over focus, and the focused segment is accented only while the bar has
          // keyboard focus.
          if (hovered) {
            color = theme.text_primary;
          } else if (focused_ && chip.segment && *chip.segment == effective_focus()) {
            color = theme.accent;
          }
          const auto size = ctx.text.measure(label, kFontSize);
          ctx.text.draw_text(p, label, {chip.rect.x0, mid - size.height / 2 + shift}, kFontSize, color);
          break;
        }
      }
    }
    p.restore();
  }
  // The edge line is drawn in both modes; the half-unit offset puts the 1-wide line on the last
  // row inside the bounds.
  const double y = bounds_.y1 - 0.5;
  p.line({bounds_.x0, y}, {bounds_.x1, y}, vemo_ui::surface::edge_on(theme, theme.window), 1);
}

void PathBar::draw_overlay(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx) {
  if (editing_) field_.draw_overlay(p, ctx);
}

vemo_ui::EventResult PathBar::handle_event(const vemo_ui::Event& e, vemo_ui::EventContext& ctx) {
  const EventResult result = editing_ ? handle_editing_event(e, ctx) : handle_breadcrumb_event(e, ctx);
  // Editing starts after the handler returns, and focus then moves to the field through kInputId.
  if (edit_request_) {
    begin_editing();
    ctx.request_focus(kInputId);
  }
  return result;
}

vemo_ui::EventResult PathBar::handle_editing_event(const vemo_ui::Event& e, vemo_ui::EventContext& ctx) {
  EventResult result = field_.handle_event(e, ctx);
  if (auto submitted = field_.take_submitted()) {
    // The typed text is resolved with home and the folder saved at begin_editing, then tidied and
    // pushed as an OpenPath command; the bar does not navigate by itself.
    commands_->push(cmd::OpenPath{tidy_location(resolve_typed_path(*submitted, home_, path_before_editing_))});
    end_editing();
    // The keyboard goes back to the entries, as in every desktop file manager.
    ctx.request_focus(kFileViewId);
    return EventResult::Consumed;
  }
  if (field_.take_cancelled()) {
    end_editing();
    ctx.request_focus(kFileViewId);
    return EventResult::Consumed;
  }
  return result;
}

vemo_ui::EventResult PathBar::handle_breadcrumb_event(const vemo_ui::Event& e, vemo_ui::EventContext&) {
  switch (e.type) {
    case Event::Type::PointerMove:
      // Outside the bar no chip is hovered, whatever chip_at would say.
      hovered_ = bounds_.contains(e.position) ? chip_at(chips_, e.position) : std::nullopt;
      return EventResult::Ignored;
    case Event::Type::PointerLeave:
      hovered_.reset();
      return EventResult::Ignored;
    case Event::Type::PointerPress: {
      // Only a primary press inside the bar is handled; anything else passes on.
      if (e.button != vemo_ui::PointerButton::Primary || !bounds_.contains(e.position)) return EventResult::Ignored;
      hovered_ = chip_at(chips_, e.position);
      if (hovered_) {
        const auto& chip = chips_[*hovered_];
        if (chip.segment && *chip.segment < segments_.size()) {
          commands_->push(cmd::NavigateTo{segments_[*chip.segment].path});
        }
      } else if (!std::ranges::any_of(chips_, [&](const BreadcrumbChip& c) {
                   return c.kind == ChipKind::Ellipsis && c.rect.contains(e.position);
                 })) {
        // Beside the chips the bar turns into the field; the "…" chip itself does nothing.
        edit_request_ = true;
      }
      return EventResult::Consumed;
    }
    case Event::Type::KeyPress: {
      // Keys act only while the bar is focused and hold no command or Alt modifier, so shortcuts
      // pass through.
      if (!focused_ || segments_.empty() || e.mods.any_command() || e.mods.alt) return EventResult::Ignored;
      const std::size_t last = segments_.size() - 1;
      const std::size_t at = effective_focus();
      switch (e.key) {
        case Key::Left:
          // Left stops at 0 and Right stops at the last segment instead of wrapping: with 4
          // segments and focus 3, Right stays at 3.
          focused_segment_ = at == 0 ? 0 : at - 1;
          return EventResult::Consumed;
        case Key::Right:
          focused_segment_ = std::min(at + 1, last);
          return EventResult::Consumed;
        case Key::Home:
          focused_segment_ = 0;
          return EventResult::Consumed;
        case Key::End:
          focused_segment_ = last;
          return EventResult::Consumed;
        case Key::Enter:
          // Held-key repeats are consumed but do nothing, so one press activates once.
          if (!e.repeat) activate_segment(at);
          return EventResult::Consumed;
        default:
          return EventResult::Ignored;
      }
    }
    default:
      return EventResult::Ignored;
  }
}

void PathBar::activate_segment(std::size_t index) {
  if (index >= segments_.size()) return;
  // A segment before the last navigates to its folder. The last one is the current folder, so
  // activating it opens the field instead.
  if (index + 1 < segments_.size()) {
    commands_->push(cmd::NavigateTo{segments_[index].path});
  } else {
    edit_request_ = true;
  }
}

void PathBar::set_focus(bool focused) {
  focused_ = focused;
  // Gaining focus with no segment chosen selects the last one, the current folder.
  if (focused && !focused_segment_ && !segments_.empty()) focused_segment_ = segments_.size() - 1;
}

bool PathBar::perform_action(vemo_ui::a11y::ActionRequest request) {
  if (editing_) return field_.perform_action(request);
  switch (request) {
    case vemo_ui::a11y::ActionRequest::Default:
      if (segments_.empty()) return false;
      activate_segment(effective_focus());
      // No event follows an accessibility action, so the edit request is acted on here instead of
      // in handle_event.
      if (edit_request_) begin_editing();
      return true;
    case vemo_ui::a11y::ActionRequest::Focus:
      set_focus(true);
      return true;
    case vemo_ui::a11y::ActionRequest::ContextMenu:
      // A context menu is not offered, so the request reports false.
      break;
  }
  return false;
}

std::optional<vemo_ui::a11y::AccessNode> PathBar::accessibility() const {
  using vemo_ui::a11y::AccessNode;
  using vemo_ui::a11y::Role;
  // While editing, the bar exposes no breadcrumb node.
  if (editing_) return std::nullopt;
  AccessNode node(Role::Group);
  node.with_name(tr("files-a11y-breadcrumbs")).with_bounds(bounds_).with_id(kId);
  if (focused_segment_ && *focused_segment_ < segments_.size()) node.value = segments_[*focused_segment_].label;
  node.states.focusable = true;
  node.states.focused = focused_;
  const int count = static_cast<int>(segments_.size());
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const auto& segment = segments_[i];
    const std::string path = utf8_lossy(segment.path.native());
    // The last segment is the current folder: it is exposed as a selected label, not a link.
    const bool current = i + 1 == segments_.size();
    AccessNode child(current ? Role::Label : Role::Link);
    child.with_name(segment.label).with_position(static_cast<int>(i) + 1, count);
    if (current) {
      child.with_description(tr_args("files-a11y-current-breadcrumb", {{"path", path}}));
      child.states.selected = true;
    } else {
      child.with_description(tr_args("files-a11y-open-folder", {{"path", path}}));
    }
    for (const auto& chip : chips_) {
      // Bounds come from the segment's visible text chip, so a segment folded into the ellipsis
      // gets none.
      if (chip.kind == ChipKind::Text && chip.segment == i && !chip.hidden) child.with_bounds(chip.rect);
    }
    child.states.focusable = true;
    child.states.focused = focused_ && focused_segment_ == i;
    node.children.push_back(std::move(child));
  }
  return node;
}

void PathBar::identified_rects(std::vector<vemo_ui::IdentifiedRect>& out) const {
  out.push_back({kId, bounds_});
  // The field's rects are added only while it is open.
  if (editing_) field_.identified_rects(out);
}

}  // namespace fe
