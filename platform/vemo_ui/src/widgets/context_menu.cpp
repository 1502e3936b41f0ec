/*
 * A popup menu with a main level and at most one open submenu. Items are pushed while it is
 * closed; open_at or open_below fixes where it opens, and measure_levels sizes and places the main
 * level near a point or under an anchor rect inside the window, builds its rows and rebuilds any
 * open submenu. Until a TextRenderer has measured it, widths are estimated from label length, and
 * the first event or draw measures again. Pointer and key events move the highlights held in each
 * Level, and choosing an active item that has a command stores that command in chosen_ and closes
 * the menu. Drawing, hit testing and the accessibility tree all read the same Level rects and
 * rows.
 */
#include "vemo_ui/widgets/context_menu.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "vemo_ui/icons.h"
#include "vemo_ui/painter.h"
#include "vemo_ui/text.h"
#include "vemo_ui/widgets/elide.h"

namespace vemo_ui {

namespace {
constexpr double kGutter = 30;       // room for the check mark on the left
constexpr double kChevronRoom = 30;  // room for the submenu chevron on the right
// Used only when no TextRenderer is at hand: each UTF-8 code point of a label counts as this many
// pixels.
constexpr double kEstimatedCharWidth = 7.5;
// A release chooses nothing until the pointer has moved more than this from opened_at_ or a press
// has landed inside the menu.
constexpr double kArmDistance = 4;  // pointer travel after which a release chooses
constexpr double kFontSize = 14;

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte letter counts
// once and "ab" counts 2.
std::size_t code_points(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}
}  // namespace

// ───────────────────────────── items ─────────────────────────────

MenuItem MenuItem::action(std::string label, MenuCommand command, bool checked) {
  MenuItem item;
  item.label = std::move(label);
  item.command = std::move(command);
  item.checked = checked;
  return item;
}

MenuItem MenuItem::inactive(std::string label) {
  MenuItem item;
  item.label = std::move(label);
  item.enabled = false;
  return item;
}

MenuItem MenuItem::submenu(std::string label, std::vector<MenuItem> children) {
  MenuItem item;
  item.label = std::move(label);
  item.children = std::move(children);
  return item;
}

MenuItem MenuItem::separator_line() {
  MenuItem item;
  item.separator = true;
  return item;
}

// ───────────────────────────── geometry ─────────────────────────────

void ContextMenu::push(MenuItem item) {
  // Ignored while open, so the rows, highlights and submenu parent index built at open time keep
  // matching items_.
  if (open_) return;
  items_.push_back(std::move(item));
}

void ContextMenu::clear() {
  // Closes first so that no Level keeps a highlight or parent index into the removed items.
  close();
  items_.clear();
}

// The size is first capped to the window. The menu flips to the left of or above the point when it
// would overflow, and is pinned to the far edge when the flipped side does not fit either.
// Example: window 0..800, w 200, at.x 700 gives 900 > 800, so x = 500.
Rect ContextMenu::place(Size size, Point at, const Rect& window) {
  const double w = std::min(size.width, std::max(0.0, window.width()));
  const double h = std::min(size.height, std::max(0.0, window.height()));
  double x = at.x;
  if (x + w > window.x1) x = at.x - w >= window.x0 ? at.x - w : window.x1 - w;
  double y = at.y;
  if (y + h > window.y1) y = at.y - h >= window.y0 ? at.y - h : window.y1 - h;
  x = std::max(x, window.x0);
  y = std::max(y, window.y0);
  return {x, y, x + w, y + h};
}

// Opens under the anchor, left-aligned with it. When that overflows on the right it aligns its
// right edge with the anchor's, then clamps into the window. Vertically it tries below, then above
// the anchor, then pins to the window bottom.
Rect ContextMenu::place_below(Size size, const Rect& anchor, const Rect& window) {
  const double w = std::min(size.width, std::max(0.0, window.width()));
  const double h = std::min(size.height, std::max(0.0, window.height()));
  double x = anchor.x0;
  if (x + w > window.x1) x = anchor.x1 - w;
  x = std::clamp(x, window.x0, std::max(window.x0, window.x1 - w));
  double y = anchor.y1;
  if (y + h > window.y1) y = anchor.y0 - h >= window.y0 ? anchor.y0 - h : window.y1 - h;
  y = std::max(y, window.y0);
  return {x, y, x + w, y + h};
}

const std::vector<MenuItem>& ContextMenu::level_items(const Level& level) const {
  // Any level other than main_ is the submenu. A parent index out of range falls back to the main
  // items instead of indexing past them.
  if (&level == &main_ || !sub_ || sub_->parent >= items_.size()) return items_;
  return items_[sub_->parent].children;
}

// Widest label plus room for the check mark and the chevron, at least kMinWidth, rounded up.
// Example without a renderer: "Copy" is 4 × 7.5 = 30, so 30 + 30 + 30 = 90 before the kMinWidth
// floor.
double ContextMenu::level_width(const std::vector<MenuItem>& items, TextRenderer* text) const {
  double widest = 0;
  for (const MenuItem& item : items) {
    if (item.separator) continue;
    const double w = text ? text->measure(item.label, kFontSize).width
                          : static_cast<double>(code_points(item.label)) * kEstimatedCharWidth;
    widest = std::max(widest, w);
  }
  return std::ceil(std::max(kMinWidth, widest + kGutter + kChevronRoom));
}

void ContextMenu::lay_out_rows(Level& level) {
  const auto& items = level_items(level);
  level.rows.clear();
  // Rows start one padding below the top and move up by the scroll offset, so scrolled-out rows
  // keep rects outside level.rect. Drawing skips them, and row_at rejects them.
  double y = level.rect.y0 + kPadding - level.scroll;
  for (const MenuItem& item : items) {
    const double h = item.separator ? kSeparatorHeight : kRowHeight;
    level.rows.push_back({level.rect.x0 + kPadding / 2, y, level.rect.x1 - kPadding / 2, y + h});
    y += h;
  }
}

// Content height is two paddings plus each row's height. When the level is clipped to a short
// window, this can exceed the rect height, and the difference is the scroll range.
static double content_height_of(const std::vector<MenuItem>& items) {
  double h = 2 * ContextMenu::kPadding;
  for (const MenuItem& item : items) h += item.separator ? ContextMenu::kSeparatorHeight : ContextMenu::kRowHeight;
  return h;
}

void ContextMenu::measure_levels(TextRenderer* text) {
  main_.content_height = content_height_of(items_);
  const Size size{level_width(items_, text), main_.content_height};
  // The rect's height may be smaller than content_height when the window is short, because both
  // placers cap the size to the window.
  main_.rect = anchor_ ? place_below(size, *anchor_, window_) : place(size, opened_at_, window_);
  main_.scroll = std::clamp(main_.scroll, 0.0, std::max(0.0, main_.content_height - main_.rect.height()));
  lay_out_rows(main_);
  // Rebuilt after the main rows, since the submenu is placed against its parent row's new
  // position.
  if (sub_) open_submenu(sub_->parent, text);
  // Only a real measurement counts; with estimated widths, handle_event and draw measure again
  // with their renderer.
  measured_ = text != nullptr;
}

void ContextMenu::open_submenu(std::size_t parent, TextRenderer* text) {
  if (parent >= items_.size() || !items_[parent].has_submenu()) return;
  const auto& children = items_[parent].children;
  std::optional<std::size_t> keep;
  // When the same submenu is rebuilt after a scroll or a new measurement, its highlight is kept; a
  // different parent starts with none.
  if (sub_ && sub_->parent == parent) keep = sub_->highlighted;
  Level level;
  level.parent = parent;
  level.highlighted = keep;
  level.content_height = content_height_of(children);
  const Size size{level_width(children, text), level.content_height};
  const Rect& row = main_.rows[parent];
  // Beside the main menu, on the right when it fits, else on the left.
  Rect r = place(size, {main_.rect.x1 - 2, row.y0 - kPadding}, window_);
  // place moved the submenu left of the main menu's right edge, so the right side did not fit. It
  // mirrors to the left side only when that lies wholly inside the window; otherwise place's
  // result stands, even if it covers the main level.
  if (r.x0 < main_.rect.x1 - 2) {
    const double left = main_.rect.x0 + 2 - size.width;
    if (left >= window_.x0) r = Rect::from_size(left, r.y0, r.width(), r.height());
  }
  level.rect = r;
  sub_ = std::move(level);
  lay_out_rows(*sub_);
}

void ContextMenu::open_at(Point at, const Rect& window) {
  opened_at_ = at;
  anchor_.reset();
  window_ = window;
  open_ = true;
  chosen_.reset();
  sub_.reset();
  keyboard_in_sub_ = false;
  release_armed_ = false;
  // Resetting main_ also resets its scroll and highlight from the last opening.
  main_ = Level{};
  measure_levels(nullptr);
}

void ContextMenu::open_at(Point at, const Rect& window, TextRenderer& text) {
  // Measures with estimated widths first, then again with the renderer, which also sets measured_.
  open_at(at, window);
  measure_levels(&text);
}

void ContextMenu::open_below(const Rect& anchor, const Rect& window) {
  // open_at clears anchor_ and records the anchor's bottom-left corner as the arm origin. The
  // anchor is set only afterwards, so the second measurement places the menu with place_below.
  open_at({anchor.x0, anchor.y1}, window);
  anchor_ = anchor;
  measure_levels(nullptr);
}

void ContextMenu::highlight_first() {
  if (!open_) return;
  // With no highlight, a forward step starts from the last index and wraps to the first active
  // item.
  main_.highlighted.reset();
  step(main_, +1);
}

void ContextMenu::close() {
  // chosen_ survives closing, so the caller can still read the chosen command afterwards.
  open_ = false;
  sub_.reset();
  keyboard_in_sub_ = false;
  main_.highlighted.reset();
}

std::optional<std::size_t> ContextMenu::row_at(const Level& level, Point p) {
  // The rect test comes first, so rows scrolled outside the visible level cannot be hit.
  if (!level.rect.contains(p)) return std::nullopt;
  for (std::size_t i = 0; i < level.rows.size(); ++i) {
    if (level.rows[i].contains(p)) return i;
  }
  return std::nullopt;
}

std::optional<MenuHit> ContextMenu::item_at(Point p) const {
  if (!open_) return std::nullopt;
  // The submenu is tested first because it may overlap the main level.
  if (sub_) {
    if (auto i = row_at(*sub_, p)) return MenuHit{*i, true};
  }
  if (auto i = row_at(main_, p)) return MenuHit{*i, false};
  return std::nullopt;
}

bool ContextMenu::contains(Point p) const {
  return open_ && (main_.rect.contains(p) || (sub_ && sub_->rect.contains(p)));
}

// ───────────────────────────── behaviour ─────────────────────────────

void ContextMenu::reveal(Level& level, std::size_t index) {
  if (index >= level.rows.size()) return;
  const double top = level.rows[index].y0;
  const double bottom = level.rows[index].y1;
  if (top < level.rect.y0 + kPadding) {
    level.scroll -= level.rect.y0 + kPadding - top;
  } else if (bottom > level.rect.y1 - kPadding) {
    level.scroll += bottom - (level.rect.y1 - kPadding);
  }
  level.scroll = std::clamp(level.scroll, 0.0, std::max(0.0, level.content_height - level.rect.height()));
  lay_out_rows(level);
}

void ContextMenu::scroll(Level& level, double dy) {
  level.scroll = std::clamp(level.scroll + dy, 0.0, std::max(0.0, level.content_height - level.rect.height()));
  lay_out_rows(level);
}

void ContextMenu::step(Level& level, int direction) {
  const auto& items = level_items(level);
  const std::size_t n = items.size();
  if (n == 0) return;
  // n is at least 1 here. With no highlight the start is just past the end in the step direction,
  // so Down picks the first active item and Up the last.
  std::size_t i = level.highlighted.value_or(direction > 0 ? n - 1 : 0);
  // At most n tries, so a level with no active item keeps its highlight and the loop cannot spin.
  // Example: n 3, highlight 2, step +1 tests 0 first.
  for (std::size_t tries = 0; tries < n; ++tries) {
    i = direction > 0 ? (i + 1) % n : (i + n - 1) % n;
    if (items[i].is_active()) {
      level.highlighted = i;
      reveal(level, i);
      return;
    }
  }
}

void ContextMenu::jump_to_letter(Level& level, char32_t letter) {
  const auto& items = level_items(level);
  const std::size_t n = items.size();
  // Only ASCII letters are matched, and only against the label's first byte, case-insensitively.
  if (n == 0 || letter == 0 || letter > 0x7F) return;
  const auto wanted = static_cast<unsigned char>(std::tolower(static_cast<int>(letter)));
  // From the item after the highlighted one, round to it, so that pressing the letter again walks
  // through every item that starts with it.
  const std::size_t start = level.highlighted ? *level.highlighted + 1 : 0;
  // Example: with "Copy", "Cut" and "Paste" and Copy highlighted, 'c' starts at index 1 and lands
  // on Cut; pressing it again wraps back to Copy.
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = (start + k) % n;
    const std::string& label = items[i].label;
    if (!items[i].is_active() || label.empty()) continue;
    if (std::tolower(static_cast<unsigned char>(label.front())) == wanted) {
      level.highlighted = i;
      reveal(level, i);
      return;
    }
  }
}

void ContextMenu::choose(const MenuItem& item) {
  // An inactive item or one with no command leaves the menu open.
  if (!item.is_active() || !item.command) return;
  chosen_ = item.command;
  close();
}

EventResult ContextMenu::handle_event(const Event& e, EventContext& ctx) {
  if (!open_) return EventResult::Ignored;
  // Lazily measures with the event's renderer when opening had no renderer.
  if (!measured_) measure_levels(&ctx.text);

  if (e.is_pointer() || e.type == Event::Type::PointerLeave) {
    if (e.type != Event::Type::PointerLeave && !release_armed_ &&
        std::hypot(e.position.x - opened_at_.x, e.position.y - opened_at_.y) > kArmDistance) {
      release_armed_ = true;
    }
    // A pointer leave hits nothing, so no highlight or submenu changes on it.
    const auto hit = e.type == Event::Type::PointerLeave ? std::nullopt : item_at(e.position);
    switch (e.type) {
      case Event::Type::PointerMove:
        // Hovering a submenu row moves keyboard focus into the submenu. Hovering a main row opens
        // that row's submenu unless it is already open, or drops the open submenu. A pointer
        // outside both levels leaves every highlight unchanged.
        if (hit && hit->in_submenu) {
          const auto& items = level_items(*sub_);
          sub_->highlighted = items[hit->index].is_active() ? std::optional(hit->index) : std::nullopt;
          keyboard_in_sub_ = true;
        } else if (hit) {
          const MenuItem& item = items_[hit->index];
          main_.highlighted = item.is_active() ? std::optional(hit->index) : std::nullopt;
          keyboard_in_sub_ = false;
          if (item.is_active() && item.has_submenu()) {
            if (!sub_ || sub_->parent != hit->index) open_submenu(hit->index, &ctx.text);
          } else {
            sub_.reset();
          }
        }
        break;
      case Event::Type::PointerPress:
        // Any press inside either level, even on padding or a separator, arms the next release.
        if (!hit && !contains(e.position)) {
          close();
        } else {
          release_armed_ = true;
        }
        break;
      case Event::Type::PointerRelease:
        // A middle-button release never chooses. A release on an active main row with a submenu
        // opens that submenu instead of choosing it.
        if (hit && release_armed_ && e.button != PointerButton::Middle) {
          const MenuItem& item = hit->in_submenu ? level_items(*sub_)[hit->index] : items_[hit->index];
          if (item.is_active() && item.has_submenu() && !hit->in_submenu) {
            open_submenu(hit->index, &ctx.text);
          } else {
            choose(item);
          }
        }
        break;
      case Event::Type::Scroll:
        if (sub_ && sub_->rect.contains(e.position)) {
          scroll(*sub_, e.scroll_dy);
        } else if (main_.rect.contains(e.position)) {
          scroll(main_, e.scroll_dy);
          // Scrolling the main level moves the parent row, so the submenu is rebuilt to stay
          // beside it.
          if (sub_) open_submenu(sub_->parent, &ctx.text);
        }
        break;
      default:
        break;
    }
    return EventResult::Consumed;
  }

  // The open menu is modal: every event reaches no other widget, even kinds it does nothing with.
  if (e.type != Event::Type::KeyPress) return EventResult::Consumed;
  // Keys act on the submenu only while the keyboard is in it, and fall back to the main level if
  // it has closed.
  Level& level = keyboard_in_sub_ && sub_ ? *sub_ : main_;
  const auto& items = level_items(level);
  switch (e.key) {
    case Key::Down:
      step(level, +1);
      break;
    case Key::Up:
      step(level, -1);
      break;
    case Key::Home:
      level.highlighted.reset();
      step(level, +1);
      break;
    case Key::End:
      level.highlighted.reset();
      step(level, -1);
      break;
    case Key::Right:
      // Right opens the highlighted active submenu, moves the keyboard into it and highlights its
      // first active item.
      if (&level == &main_ && main_.highlighted && items_[*main_.highlighted].has_submenu() &&
          items_[*main_.highlighted].is_active()) {
        open_submenu(*main_.highlighted, &ctx.text);
        keyboard_in_sub_ = true;
        sub_->highlighted.reset();
        step(*sub_, +1);
      }
      break;
    case Key::Left:
      // Left only closes a submenu that has the keyboard; the main highlight stays.
      if (&level != &main_) {
        sub_.reset();
        keyboard_in_sub_ = false;
      }
      break;
    case Key::Escape:
      // Escape backs out one level: first the submenu, then the whole menu.
      if (&level != &main_) {
        sub_.reset();
        keyboard_in_sub_ = false;
      } else {
        close();
      }
      break;
    case Key::Character:
      // Letters typed with a command, Alt or Meta modifier do nothing, but they are still
      // consumed.
      if (!e.mods.primary() && !e.mods.alt && !e.mods.meta) jump_to_letter(level, e.character);
      break;
    case Key::Enter:
    case Key::Space:
      // Auto-repeat is ignored, so holding Enter cannot choose twice.
      if (e.repeat || !level.highlighted) break;
      if (&level == &main_ && items[*level.highlighted].has_submenu()) {
        open_submenu(*level.highlighted, &ctx.text);
        keyboard_in_sub_ = true;
        sub_->highlighted.reset();
        step(*sub_, +1);
      } else {
        choose(items[*level.highlighted]);
      }
      break;
    default:
      break;
  }
  return EventResult::Consumed;
}

// ───────────────────────────── drawing ─────────────────────────────

void ContextMenu::draw_level(Painter& p, DrawContext& ctx, const Level& level) {
  const Theme& theme = ctx.theme;
  const auto& items = level_items(level);
  chrome::shell::panel_shadow(p, level.rect, theme.radius);
  surface::card(p, level.rect, theme.panel_ground, theme.radius);
  p.save();
  p.clip(level.rect.inset(1));
  const bool has_sub = sub_.has_value();
  for (std::size_t i = 0; i < items.size() && i < level.rows.size(); ++i) {
    const MenuItem& item = items[i];
    const Rect& row = level.rows[i];
    if (!row.intersects(level.rect)) continue;
    if (item.separator) {
      // Rounding the midpoint and adding 0.5 centres the line on a pixel row, keeping a 1 px line
      // sharp.
      draw_separator(p, row.x0 + kPadding, row.x1 - kPadding, std::round((row.y0 + row.y1) / 2) + 0.5);
      continue;
    }
    // A main row stays lit while its submenu is open, even after the highlight has moved into the
    // submenu.
    const bool lit = level.highlighted == i || (&level == &main_ && has_sub && sub_->parent == i);
    if (lit) p.fill_rounded(row, std::max(0.0, theme.radius - 3), theme.selection_fill);
    const Color ink = item.is_active() ? theme.text_primary : theme.text_secondary;
    const double mid = (row.y0 + row.y1) / 2;
    if (item.checked) {
      icons::draw_icon(p, icons::Icon::Check, {row.x0 + 8, mid - 7, row.x0 + 22, mid + 7}, ink);
    }
    if (item.has_submenu()) {
      icons::draw_icon(p, icons::Icon::ChevronRight, {row.x1 - 22, mid - 6, row.x1 - 10, mid + 6}, ink);
    }
    const double text_x = row.x0 + kGutter - kPadding / 2;
    // The label is cut with an ellipsis to fit between the check-mark gutter and the chevron room.
    const std::string label = elide_end(ctx.text, item.label, kFontSize, row.x1 - kChevronRoom - text_x);
    const Size t = ctx.text.measure(label, kFontSize);
    ctx.text.draw_text(p, label, {text_x, mid - t.height / 2}, kFontSize, ink);
  }
  p.restore();
}

void ContextMenu::draw(Painter& p, DrawContext& ctx) {
  if (!open_) return;
  if (!measured_) measure_levels(&ctx.text);
  // Reported bounds cover only the main level, not the submenu.
  bounds_ = main_.rect;
  draw_level(p, ctx, main_);
  if (sub_) draw_level(p, ctx, *sub_);
}

// ───────────────────────────── accessibility ─────────────────────────────

a11y::AccessNode ContextMenu::level_node(const Level& level, const std::vector<MenuItem>& items) {
  a11y::AccessNode node(a11y::Role::Menu);
  node.with_bounds(level.rect);
  int count = 0;
  // Separators get no node, so positions count only real items. Example: A, separator, B gives A
  // "1 of 2" and B "2 of 2".
  for (const MenuItem& item : items) count += item.separator ? 0 : 1;
  int position = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].separator) continue;
    a11y::AccessNode child(a11y::Role::MenuItem);
    child.with_name(items[i].label).with_position(++position, count);
    if (i < level.rows.size()) child.with_bounds(level.rows[i]);
    child.states.focusable = items[i].is_active();
    child.states.focused = level.highlighted == i;
    child.states.selected = items[i].checked;
    node.children.push_back(std::move(child));
  }
  return node;
}

std::optional<a11y::AccessNode> ContextMenu::accessibility() const {
  if (!open_) return std::nullopt;
  a11y::AccessNode node = level_node(main_, items_);
  if (!id_.empty()) node.with_id(id_);
  if (!accessible_name_.empty()) node.with_name(accessible_name_);
  // The menu node always reports focus while open; the submenu node reports focus only while the
  // keyboard is in it.
  node.states.focused = true;
  if (sub_) {
    // The submenu hangs under its item (separators have no node, so count the ones before it).
    std::size_t node_index = 0;
    // Example: parent index 3 with one separator before it maps to child node 2.
    for (std::size_t i = 0; i < sub_->parent; ++i) node_index += items_[i].separator ? 0 : 1;
    if (node_index < node.children.size()) {
      a11y::AccessNode sub = level_node(*sub_, items_[sub_->parent].children);
      sub.with_name(items_[sub_->parent].label);
      sub.states.focused = keyboard_in_sub_;
      node.children[node_index].children.push_back(std::move(sub));
    }
  }
  return node;
}

void ContextMenu::identified_rects(std::vector<IdentifiedRect>& out) const {
  if (!open_ || id_.empty()) return;
  out.push_back({id_, main_.rect});
  // The submenu rect is reported under the menu's id with ":submenu" appended.
  if (sub_) out.push_back({id_ + ":submenu", sub_->rect});
}

}  // namespace vemo_ui
