/*
 * Draws and drives a sidebar of three stacked sections (favourites, system places and remote
 * accounts), each a header band followed by fixed-height rows scaled by the text scale. The
 * geometry helpers derive every band from the bounds and section sizes, and drawing, hit-testing
 * and accessibility all reuse them, so a change to one band's height must be matched in measure,
 * the *_top helpers and row_in_section. Keyboard focus, the pending click and the reorder drag
 * live in the shared SidebarState so they outlive each rebuild, and apply_layout publishes the
 * favourites' row geometry there for the drag code. Navigation, reordering and menus are never
 * performed here; they are pushed as commands onto the shared queue.
 */
#include "places_sidebar/places_sidebar.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "model/path_compare.h"
#include "model/utf8.h"
#include "places/places.h"
#include "vemo_ui/painter.h"
#include "vemo_ui/text.h"

namespace fe {
namespace {

using vemo_ui::EventResult;
using vemo_ui::icons::Icon;

// Padding is not scaled; header and row heights are multiplied by t_, the text scale, everywhere
// they are used.
constexpr double kPad = 12;
constexpr double kHeader = 26;
constexpr double kRow = 34;

std::string upper_case(const std::string& text) {
  // g_utf8_strup allocates a new string that must be freed; if it returns null the original text
  // is kept rather than an empty title.
  gchar* up = g_utf8_strup(text.c_str(), static_cast<gssize>(text.size()));
  std::string out = up ? up : text;
  g_free(up);
  return out;
}

}  // namespace

std::vector<SystemPlace> system_places(const std::vector<std::filesystem::path>& workspace_roots,
                                       const std::optional<std::filesystem::path>& trash) {
  std::vector<SystemPlace> places;
  // One place per workspace root, in the given order, ahead of Root and the optional Trash.
  for (const auto& root : workspace_roots) places.push_back({workspace_place_label(root), Icon::Workspace, root});
  places.push_back({tr("files-place-root"), Icon::Root, "/"});
  if (trash) places.push_back({tr("files-place-trash"), Icon::Trash, *trash});
  return places;
}

Icon favourite_icon(FavouriteKind kind) {
  switch (kind) {
    case FavouriteKind::Home:
      return Icon::Home;
    case FavouriteKind::Desktop:
      return Icon::Desktop;
    case FavouriteKind::Documents:
      return Icon::Documents;
    case FavouriteKind::Downloads:
      return Icon::Downloads;
    case FavouriteKind::Pictures:
      return Icon::Pictures;
    case FavouriteKind::Music:
      return Icon::Music;
    case FavouriteKind::Videos:
      return Icon::Videos;
    case FavouriteKind::Folder:
      return Icon::Folder;
  }
  // Reached only for a value outside the enumerators the switch handles.
  return Icon::Folder;
}

PlacesSidebar::PlacesSidebar(std::filesystem::path current_path, std::vector<Favourite> favourites,
                             std::vector<SystemPlace> places, SharedSidebarState state, SharedCommandQueue commands)
    : current_path_(std::move(current_path)),
      favourites_(std::move(favourites)),
      places_(std::move(places)),
      state_(std::move(state)),
      commands_(std::move(commands)) {}

// ---------------------------------------------------------------------------------------------
// Geometry

std::size_t PlacesSidebar::row_count() const {
  // Counts the keyboard rows: favourites then system places. Remote rows are excluded, so keyboard
  // focus, row_path and row_label never reach them.
  return favourite_count() + places_.size();
}

double PlacesSidebar::favourites_first_row_top() const {
  // There is no check for an empty favourites list; with none, no favourite rows exist to place
  // here.
  return bounds_.y0 + kPad + kHeader * t_;
}

double PlacesSidebar::system_header_top() const {
  const std::size_t n = favourite_count();
  // With no favourites their header and trailing pad are omitted, so the system header starts
  // right after the top pad. Otherwise, at t_ = 1 with one favourite: 12 + 26 + 34 + 12 = 84.
  if (n == 0) return bounds_.y0 + kPad;
  return bounds_.y0 + kPad + kHeader * t_ + kRow * t_ * static_cast<double>(n) + kPad;
}

vemo_ui::Rect PlacesSidebar::favourite_row_rect(std::size_t i) const {
  const double top = favourites_first_row_top() + kRow * t_ * static_cast<double>(i);
  return {bounds_.x0 + kPad, top, bounds_.x1 - kPad, top + kRow * t_};
}

vemo_ui::Rect PlacesSidebar::system_row_rect(std::size_t j) const {
  const double top = system_header_top() + kHeader * t_ + kRow * t_ * static_cast<double>(j);
  return {bounds_.x0 + kPad, top, bounds_.x1 - kPad, top + kRow * t_};
}

double PlacesSidebar::remote_header_top() const {
  // The remote header follows the system rows and one more pad; it is computed even with no remote
  // rows, and callers skip that case.
  return system_header_top() + kHeader * t_ + kRow * t_ * static_cast<double>(places_.size()) + kPad;
}

vemo_ui::Rect PlacesSidebar::remote_row_rect(std::size_t k) const {
  const double top = remote_header_top() + kHeader * t_ + kRow * t_ * static_cast<double>(k);
  return {bounds_.x0 + kPad, top, bounds_.x1 - kPad, top + kRow * t_};
}

namespace {
std::optional<std::size_t> row_in_section(vemo_ui::Point p, const vemo_ui::Rect& bounds, double first_top,
                                          double row_height, std::size_t count) {
  // Rejects points outside the padded column or above the section's first row, then divides by the
  // row height. Example: first_top 38, row height 34, y 80 gives floor(42 / 34) = 1; a y past the
  // last row gives an index >= count and no hit.
  if (p.x < bounds.x0 + kPad || p.x > bounds.x1 - kPad || p.y < first_top) return std::nullopt;
  const double index = std::floor((p.y - first_top) / row_height);
  if (index < 0 || index >= static_cast<double>(count)) return std::nullopt;
  return static_cast<std::size_t>(index);
}
}  // namespace

std::optional<std::size_t> PlacesSidebar::favourite_at(vemo_ui::Point p) const {
  // With no favourites their header isn't drawn, so nothing may be hit where it would have been.
  if (favourite_count() == 0) return std::nullopt;
  return row_in_section(p, bounds_, favourites_first_row_top(), kRow * t_, favourite_count());
}

std::optional<std::size_t> PlacesSidebar::system_at(vemo_ui::Point p) const {
  // No empty check is needed: a zero count makes every index fail the range test.
  return row_in_section(p, bounds_, system_header_top() + kHeader * t_, kRow * t_, places_.size());
}

std::optional<std::size_t> PlacesSidebar::remote_at(vemo_ui::Point p) const {
  // remote_header_top still yields a position when the list is empty, so the empty case must be
  // rejected here.
  if (remote_.empty()) return std::nullopt;
  return row_in_section(p, bounds_, remote_header_top() + kHeader * t_, kRow * t_, remote_.size());
}

const std::filesystem::path& PlacesSidebar::row_path(std::size_t row) const {
  const std::size_t n = favourite_count();
  // Keyboard rows run through favourites first, then system places offset by the favourite count;
  // row must be below row_count().
  return row < n ? favourites_[row].path : places_[row - n].path;
}

std::string PlacesSidebar::row_label(std::size_t row) const {
  const std::size_t n = favourite_count();
  return row < n ? favourites_[row].label : places_[row - n].label;
}

std::optional<std::size_t> PlacesSidebar::current_row() const {
  // The first match wins, so a favourite with the same path as a system place is reported instead
  // of it.
  for (std::size_t row = 0; row < row_count(); ++row) {
    if (same_path(row_path(row), current_path_)) return row;
  }
  return std::nullopt;
}

std::optional<std::size_t> PlacesSidebar::active_row() const {
  const std::size_t n = row_count();
  // An empty list has no active row at all.
  if (n == 0) return std::nullopt;
  // The focused row counts only while the sidebar has the keyboard; otherwise the current place.
  if (state_->keyboard_active && state_->focused_row && *state_->focused_row < n) return state_->focused_row;
  if (auto current = current_row()) return current;
  // With no focus and no current place, row 0 stands in, so keyboard and accessibility always have
  // a row when any exist.
  return 0;
}

void PlacesSidebar::focus_row(std::size_t row) {
  const std::size_t n = row_count();
  // Clamps to the last row; with no rows the focus is cleared instead of set.
  if (n == 0) {
    state_->focused_row.reset();
    return;
  }
  state_->focused_row = std::min(row, n - 1);
}

// ---------------------------------------------------------------------------------------------
// Layout

void PlacesSidebar::build_layout(vemo_ui::LayoutContext& ctx) {
  // Only the text scale is taken; it must be set before measure or any geometry call, since every
  // height depends on it.
  t_ = ctx.text_scale;
}

vemo_ui::Size PlacesSidebar::measure(vemo_ui::LayoutContext&, const vemo_ui::Constraints& c) {
  const double n = static_cast<double>(favourite_count());
  // Mirrors the bands of the *_top helpers. Example at t_ = 1 with 2 favourites, 3 system places
  // and no remote rows: 12 + (26 + 68 + 12) + 26 + 102 + 12 = 258. The width is whatever the
  // constraints offer.
  double height = kPad + (n > 0 ? kHeader * t_ + kRow * t_ * n + kPad : 0) + kHeader * t_ +
                  kRow * t_ * static_cast<double>(places_.size()) + kPad;
  // The remote section adds its header, rows and pad only when rows exist.
  if (!remote_.empty()) height += kHeader * t_ + kRow * t_ * static_cast<double>(remote_.size()) + kPad;
  return {c.width, height};
}

void PlacesSidebar::apply_layout(vemo_ui::LayoutContext&, const vemo_ui::Rect& bounds) {
  bounds_ = bounds;
  // Publishes the favourite rows' geometry to the shared state: first row below the favourites
  // header, no gap, the padded column's edges and the favourite count. update_reorder and
  // stage_reorder read this copy, not bounds_.
  state_->list = SidebarListGeometry{
      true, bounds.y0 + kPad + kHeader * t_, kRow * t_, 0, bounds.x0 + kPad, bounds.x1 - kPad, favourite_count()};
}

// ---------------------------------------------------------------------------------------------
// Drawing

void PlacesSidebar::draw_header(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx, const std::string& title,
                                double top) const {
  const auto& theme = ctx.theme;
  const std::string text = upper_case(title);
  const auto size = ctx.text.measure(text, theme.font_caption);
  // The title is centred in the header band and indented 24 px, further in than the row cards' 12
  // px pad.
  ctx.text.draw_text(p, text, {bounds_.x0 + 24, top + (kHeader * t_ - size.height) / 2}, theme.font_caption,
                     theme.text_secondary);
}

void PlacesSidebar::draw_row(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx, const vemo_ui::Rect& r, Icon icon,
                             const std::string& label, bool current, bool hovered, bool floating) const {
  const auto& theme = ctx.theme;
  // Inset 2 px top and bottom so adjacent highlighted rows show a gap.
  const vemo_ui::Rect card{r.x0, r.y0 + 2, r.x1, r.y1 - 2};
  // The floating row being dragged gets a shadowed card; otherwise only current or hovered rows
  // get a background, whose fill and outlines come from the selection tier.
  if (floating) {
    vemo_ui::chrome::shell::panel_shadow(p, card, theme.radius);
    vemo_ui::surface::card(p, card, theme.panel_ground, theme.radius);
  } else if (current || hovered) {
    const auto tier = vemo_ui::chrome::shell::selection_tier(theme, current, hovered);
    p.fill_rounded(card, theme.radius, tier.fill);
    if (tier.outline) p.stroke_rounded(card, theme.radius, *tier.outline, 1);
    // The inner outline sits 1 px inside the card, with its radius reduced by 1 and kept
    // non-negative.
    if (tier.inner) p.stroke_rounded(card.inset(1), std::max(theme.radius - 1, 0.0), *tier.inner, 1);
  }
  const bool strong = current || floating;
  // A 17 px icon is centred vertically 12 px inside the row; the label starts 8 px after it, at x0
  // + 37.
  const double icon_top = r.y0 + (r.height() - 17) / 2;
  vemo_ui::icons::draw_icon(p, icon, {r.x0 + 12, icon_top, r.x0 + 29, icon_top + 17},
                            strong ? theme.text_primary : theme.text_secondary, 1.5);
  const auto size = ctx.text.measure(label, theme.font_body);
  ctx.text.draw_text(p, label, {r.x0 + 29 + 8, r.y0 + (r.height() - size.height) / 2}, theme.font_body,
                     theme.text_primary);
}

void PlacesSidebar::draw(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx) {
  const auto& theme = ctx.theme;
  p.fill_rect(bounds_, theme.surface);
  // A 1 px strip on the right edge separates the sidebar from its neighbour.
  p.fill_rect({bounds_.x1 - 1, bounds_.y0, bounds_.x1, bounds_.y1}, vemo_ui::surface::edge_on(theme, theme.surface));

  const auto& favourites = favourites_;
  const std::size_t n = favourites.size();
  const auto& drag = state_->drag;
  // A drag counts only once past the start distance and with a source still inside the favourites;
  // while it lasts no row is marked current.
  const bool dragging = drag.phase == ReorderDrag::Phase::Dragging && drag.from < n;
  if (n > 0) draw_header(p, ctx, tr("files-place-favourites"), bounds_.y0 + kPad);
  for (std::size_t i = 0; i < n; ++i) {
    vemo_ui::Rect r = favourite_row_rect(i);
    bool current = false;
    if (dragging) {
      // The dragged row leaves its slot here and is drawn last, floating, so it sits above the
      // others.
      if (i == drag.from) continue;
      // The other rows close the dragged row's slot and open one at the target.
      std::size_t k = i < drag.from ? i : i - 1;
      // k is the row's slot once the dragged row is removed, bumped past the target. Example: from
      // 0, target 2, four rows: row 1 moves to slot 0, row 2 to 1, row 3 stays at 3, leaving slot
      // 2 open.
      if (k >= drag.target) k += 1;
      const double shift = (static_cast<double>(k) - static_cast<double>(i)) * kRow * t_;
      r = r.translated(0, shift);
    } else {
      current = same_path(favourites[i].path, current_path_);
    }
    // Hover isn't drawn on the current row, which already has the stronger highlight.
    const bool hovered = favourite_hover_ == i && !current;
    draw_row(p, ctx, r, favourite_icon(favourites[i].kind), favourites[i].label, current, hovered, false);
  }
  draw_header(p, ctx, tr("files-place-system"), system_header_top());
  for (std::size_t j = 0; j < places_.size(); ++j) {
    const bool current = !dragging && same_path(places_[j].path, current_path_);
    const bool hovered = system_hover_ == j && !current;
    draw_row(p, ctx, system_row_rect(j), places_[j].icon, places_[j].label, current, hovered, false);
  }
  if (!remote_.empty()) {
    draw_header(p, ctx, tr("files-place-remote"), remote_header_top());
    for (std::size_t k = 0; k < remote_.size(); ++k) {
      const vemo_ui::Rect r = remote_row_rect(k);
      // Remote rows are never drawn as current and always use the workspace icon.
      draw_row(p, ctx, r, Icon::Workspace, remote_[k].label, false, remote_hover_ == k, false);
      // The connection state sits at the row's right end, quieter than the label.
      const auto size = ctx.text.measure(remote_[k].state_label, theme.font_caption);
      // Right-aligned 8 px from the row's right edge and centred vertically.
      ctx.text.draw_text(p, remote_[k].state_label, {r.x1 - 8 - size.width, r.y0 + (r.height() - size.height) / 2},
                         theme.font_caption, theme.text_secondary);
    }
  }
  if (dragging) {
    // The floating row keeps the pointer at the same offset from its top as at press time.
    const double top = drag.current.y - drag.grab_offset;
    const vemo_ui::Rect r{bounds_.x0 + kPad, top, bounds_.x1 - kPad, top + kRow * t_};
    draw_row(p, ctx, r, favourite_icon(favourites[drag.from].kind), favourites[drag.from].label, false, false, true);
  }
}

// ---------------------------------------------------------------------------------------------
// Input

void PlacesSidebar::update_reorder(vemo_ui::Point pointer) {
  auto& drag = state_->drag;
  // The pointer is recorded in every phase so draw can place the floating row.
  drag.current = pointer;
  if (drag.phase == ReorderDrag::Phase::Pressed) {
    // Under kStartDistance (5 px) from the press the gesture stays a click and target is
    // unchanged; at exactly 5 px dragging starts.
    if (std::hypot(pointer.x - drag.press.x, pointer.y - drag.press.y) < ReorderDrag::kStartDistance) return;
    drag.phase = ReorderDrag::Phase::Dragging;
  }
  const auto& list = state_->list;
  // An empty list or non-positive pitch leaves target untouched, avoiding a division by zero and
  // an underflowing row_count - 1.
  if (list.row_count == 0) return;
  const double pitch = list.row_height + list.gap;
  if (pitch <= 0) return;
  // The floating row's top minus the dragged row's original top, in rows, rounded to the nearest
  // slot. Example with pitch 34: 2.6 rows down from row 0 gives round(2.6) = 3; 2.4 gives 2.
  const double slots =
      std::round((pointer.y - drag.grab_offset - (list.rows_top + static_cast<double>(drag.from) * pitch)) / pitch);
  // Clamped into the favourites: 10 rows down in a four-row list targets 3, and 3 rows up from row
  // 1 targets 0.
  const double target =
      std::clamp(static_cast<double>(drag.from) + slots, 0.0, static_cast<double>(list.row_count - 1));
  drag.target = static_cast<std::size_t>(target);
}

bool PlacesSidebar::wants_pointer_capture() const {
  // Any pressed or dragging gesture asks for capture so its release still arrives when the pointer
  // leaves the sidebar.
  return state_->drag.phase != ReorderDrag::Phase::Idle;
}

void PlacesSidebar::set_focus(bool focused) {
  state_->keyboard_active = focused;
  // Coming back, the keyboard starts at the current place, not where it was left.
  if (!focused) state_->focused_row.reset();
  // On gaining focus with no remembered row, the current place is chosen, or row 0 when nothing
  // matches; with no rows focus stays empty.
  if (focused && !state_->focused_row) {
    if (auto current = current_row()) {
      state_->focused_row = current;
    } else if (row_count() > 0) {
      state_->focused_row = 0;
    }
  }
}

EventResult PlacesSidebar::handle_event(const vemo_ui::Event& e, vemo_ui::EventContext& ctx) {
  using Type = vemo_ui::Event::Type;
  auto& drag = state_->drag;
  const std::size_t n = favourite_count();

  if (e.type == Type::PointerMove) {
    last_pointer_ = e.position;
    // Hover is recomputed for all three sections on every move.
    favourite_hover_ = favourite_at(e.position);
    system_hover_ = system_at(e.position);
    remote_hover_ = remote_at(e.position);
    // During a gesture the move is consumed and drives the reorder target.
    if (drag.phase != ReorderDrag::Phase::Idle) {
      update_reorder(e.position);
      return EventResult::Consumed;
    }
    return EventResult::Ignored;
  }
  if (e.is_press(vemo_ui::PointerButton::Primary)) {
    last_pointer_ = e.position;
    // A primary press on a favourite only arms the gesture: it opens or reorders on release,
    // decided by how far the pointer moved.
    if (auto i = favourite_at(last_pointer_)) {
      focus_row(*i);
      state_->keyboard_active = true;
      ctx.request_focus(kPlacesSidebarId);
      state_->pending_click = *i;
      // The drag is reset wholesale so no field from an earlier gesture survives.
      drag = ReorderDrag{};
      drag.from = drag.target = *i;
      drag.press = drag.current = last_pointer_;
      // grab_offset records where in the row it was taken, so the floating row doesn't jump to the
      // pointer.
      drag.grab_offset = last_pointer_.y - favourite_row_rect(*i).y0;
      drag.phase = ReorderDrag::Phase::Pressed;
      return EventResult::Consumed;
    }
    if (auto j = system_at(last_pointer_)) {
      // System rows follow the favourites in keyboard order, hence the offset by n; they navigate
      // on press with no drag.
      focus_row(n + *j);
      state_->keyboard_active = true;
      ctx.request_focus(kPlacesSidebarId);
      commands_->push(cmd::NavigateTo{places_[*j].path});
      return EventResult::Consumed;
    }
    if (auto k = remote_at(last_pointer_)) {
      // Remote rows neither take focus nor join the keyboard rows.
      commands_->push(cmd::ShowRemoteAccount{remote_[*k].account_id});
      return EventResult::Consumed;
    }
    return EventResult::Ignored;
  }
  // Only a release that ends a gesture is handled; other releases reach the key checks below and
  // are ignored.
  if (e.is_release(vemo_ui::PointerButton::Primary) && drag.phase != ReorderDrag::Phase::Idle) {
    auto pending = state_->pending_click;
    state_->pending_click.reset();
    const auto phase = drag.phase;
    // The drag is copied and set Idle before any command is pushed, so the gesture ends whatever
    // the outcome.
    const ReorderDrag ended = drag;
    drag.phase = ReorderDrag::Phase::Idle;
    if (phase == ReorderDrag::Phase::Dragging) {
      // Both indices are rechecked against the current favourites, and a drop back on its own slot
      // issues nothing.
      if (ended.target != ended.from && ended.from < n && ended.target < n) {
        commands_->push(cmd::ReorderFavourite{ended.from, ended.target});
      }
    } else if (pending && *pending < n) {
      commands_->push(cmd::NavigateTo{favourites_[*pending].path});
    }
    return EventResult::Consumed;
  }
  // The secondary button opens menus on favourites only; system and remote rows ignore it.
  if (e.is_press(vemo_ui::PointerButton::Secondary)) {
    last_pointer_ = e.position;
    if (auto i = favourite_at(last_pointer_)) {
      commands_->push(cmd::OpenFavouriteMenu{favourites_[*i].path});
      return EventResult::Consumed;
    }
    return EventResult::Ignored;
  }

  // Keys count only while the sidebar is keyboard active; auto-repeats, text being composed and
  // plain characters are not handled, so holding an arrow moves one row.
  if (e.type != Type::KeyPress || !state_->keyboard_active || e.repeat || e.composing ||
      e.key == vemo_ui::Key::Character) {
    return EventResult::Ignored;
  }
  const std::size_t rows = row_count();
  auto c = active_row();
  switch (e.key) {
    case vemo_ui::Key::Enter:
      if (!c) return EventResult::Ignored;
      commands_->push(cmd::NavigateTo{row_path(*c)});
      return EventResult::Consumed;
    case vemo_ui::Key::Down:
      if (!c) return EventResult::Ignored;
      // c exists only when rows > 0, so rows - 1 cannot underflow; Down stops at the last row and
      // Up at row 0.
      focus_row(std::min(*c + 1, rows - 1));
      return EventResult::Consumed;
    case vemo_ui::Key::Up:
      if (!c) return EventResult::Ignored;
      focus_row(*c == 0 ? 0 : *c - 1);
      return EventResult::Consumed;
    case vemo_ui::Key::Home:
      if (rows == 0) return EventResult::Ignored;
      focus_row(0);
      return EventResult::Consumed;
    case vemo_ui::Key::End:
      if (rows == 0) return EventResult::Ignored;
      focus_row(rows - 1);
      return EventResult::Consumed;
    case vemo_ui::Key::Menu:
      // The context menu exists only for favourite rows, indices below n.
      if (!c || *c >= n) return EventResult::Ignored;
      commands_->push(cmd::OpenFavouriteMenu{row_path(*c)});
      return EventResult::Consumed;
    default:
      return EventResult::Ignored;
  }
}

bool PlacesSidebar::perform_action(vemo_ui::a11y::ActionRequest request) {
  // The accessibility actions mirror Enter and Menu on the active row, returning false when
  // nothing applies.
  auto c = active_row();
  if (!c) return false;
  if (request == vemo_ui::a11y::ActionRequest::Default) {
    commands_->push(cmd::NavigateTo{row_path(*c)});
    return true;
  }
  if (request == vemo_ui::a11y::ActionRequest::ContextMenu && *c < favourite_count()) {
    commands_->push(cmd::OpenFavouriteMenu{row_path(*c)});
    return true;
  }
  return false;
}

bool PlacesSidebar::stage_reorder(std::size_t from, std::size_t to) {
  const auto& list = state_->list;
  // Fails when the favourites' geometry was never published or from is not a favourite.
  if (!list.valid || from >= list.row_count) return false;
  const double pitch = list.row_height + list.gap;
  const double x = (list.left + list.right) / 2;
  // Synthesises a press at the centre of row from and a move to the centre of row to; the half-row
  // offsets cancel, so the slots come to to - from and target becomes to, clamped. When from
  // equals to the move is 0 px and the gesture stays Pressed, where a release would open the
  // favourite.
  const double y = list.rows_top + static_cast<double>(from) * pitch + list.row_height / 2;
  state_->pending_click = from;
  auto& drag = state_->drag;
  drag = ReorderDrag{};
  drag.from = drag.target = from;
  drag.press = drag.current = {x, y};
  drag.grab_offset = list.row_height / 2;
  drag.phase = ReorderDrag::Phase::Pressed;
  update_reorder({x, list.rows_top + static_cast<double>(to) * pitch + list.row_height / 2});
  return true;
}

// ---------------------------------------------------------------------------------------------
// Accessibility

std::optional<vemo_ui::a11y::AccessNode> PlacesSidebar::accessibility() const {
  using vemo_ui::a11y::AccessNode;
  using vemo_ui::a11y::Role;
  // The list's value is the active row's label: the focused row while the keyboard is active, else
  // the current place.
  const auto c = active_row();
  const std::size_t rows = row_count();
  const std::size_t n = favourite_count();
  AccessNode node(Role::List);
  node.with_name(tr("files-a11y-places")).with_bounds(bounds_);
  if (c) node.value = row_label(*c);
  node.states.focusable = true;
  node.states.focused = state_->keyboard_active;
  // Items cover only the keyboard rows, so positions count favourites and system places and end
  // before the remote rows.
  for (std::size_t row = 0; row < rows; ++row) {
    AccessNode item(Role::ListItem);
    const auto& path = row_path(row);
    item.with_name(row_label(row))
        .with_description(tr_args("files-a11y-place-description",
                                  {{"section", tr(row < n ? "files-a11y-favourite" : "files-a11y-system-location")},
                                   {"path", utf8_lossy(path.native())}}))
        .with_position(static_cast<int>(row + 1), static_cast<int>(rows))
        .with_bounds(row < n ? favourite_row_rect(row) : system_row_rect(row - n));
    // selected marks the current place; focused marks the active row only while the keyboard is
    // active.
    item.states.selected = same_path(path, current_path_);
    item.states.focused = state_->keyboard_active && c == row;
    node.children.push_back(std::move(item));
  }
  // Remote items carry an id built from the account id and no list position.
  for (std::size_t k = 0; k < remote_.size(); ++k) {
    AccessNode item(Role::ListItem);
    item.with_name(remote_[k].label)
        .with_description(
            tr_args("files-a11y-remote-place", {{"state", remote_[k].state_label}, {"host", remote_[k].host}}))
        .with_id("remote_place:" + remote_[k].account_id)
        .with_bounds(remote_row_rect(k));
    node.children.push_back(std::move(item));
  }
  return node;
}

}  // namespace fe
