// FileView: construction, layout, events, accessibility and identified rectangles. Drawing is in
// file_view_draw.cpp.

#include "views/file_view.h"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "vemo_ui/text.h"
#include "views/entry_description.h"

namespace fe {

// The list view takes the caller's sort; the grid is always built sorted by name, ascending.
std::unique_ptr<FileView> FileView::list(FileViewInputs inputs, SortKey sort_key, SortOrder sort_order) {
  return std::unique_ptr<FileView>(new FileView(std::move(inputs), false, sort_key, sort_order));
}

std::unique_ptr<FileView> FileView::grid(FileViewInputs inputs) {
  return std::unique_ptr<FileView>(new FileView(std::move(inputs), true, SortKey::Name, SortOrder::Ascending));
}

namespace {

// A shared empty selection is used when the inputs give none, so selection_ is never null.
const vemo_ui::SelectionModel kNothingSelected;

}  // namespace

// Missing entries become an empty shared vector, so entries_ is never null. The text scale is
// floored at 0.5, for example 0.3 becomes 0.5.
FileView::FileView(FileViewInputs in, bool grid, SortKey sort_key, SortOrder sort_order)
    : selection_(in.selection ? in.selection : &kNothingSelected),
      entries_(in.entries ? std::move(in.entries) : std::make_shared<const std::vector<FileEntry>>()),
      s_(item_scale_for_zoom(in.zoom_level)),
      t_(std::max(in.text_scale, 0.5)),
      renaming_(in.renaming),
      rename_slot_(std::move(in.rename_slot)),
      drop_targets_(std::move(in.drop_targets)),
      commands_(std::move(in.commands)),
      thumbnails_(std::move(in.thumbnails)),
      grid_(grid),
      sort_key_(sort_key),
      sort_order_(sort_order) {}

// ---- Layout -------------------------------------------------------------------------------------

void FileView::measure_fonts(vemo_ui::TextRenderer& text, const vemo_ui::Theme& theme) {
  // The body font grows with the zoom scale s_; the header font is the theme's small size,
  // unscaled.
  const double body = theme.font_body * s_;
  label_line_height_ = text.measure("Mg", body).height;
  name_text_height_ = text.measure("Ag", body).height;
  header_text_height_ = text.measure("Ag", theme.font_small).height;
  text_field_padding_ = theme.text_field_padding;
}

void FileView::build_layout(vemo_ui::LayoutContext& ctx) {
  // build_layout and measure both reread the text scale from the context, since it can change
  // after construction; the same 0.5 floor applies.
  t_ = std::max(ctx.text_scale, 0.5);
  measure_fonts(ctx.text, ctx.theme);
}

vemo_ui::Size FileView::measure(vemo_ui::LayoutContext& ctx, const vemo_ui::Constraints& c) {
  t_ = std::max(ctx.text_scale, 0.5);
  measure_fonts(ctx.text, ctx.theme);
  double width = c.width;
  // For a min-content pass the width is one nominal tile plus 20 * s_; with s_ = 1 that is one
  // tile width plus 20.
  if (c.mode == vemo_ui::Constraints::Mode::MinContent) width = GridGeometry::nominal_tile_width(s_, t_) + 20 * s_;
  width = std::max(width, 0.0);
  const vemo_ui::Rect box{0, 0, width, 0};
  if (grid_) {
    const GridGeometry g(box, s_, t_, label_line_height_);
    // measure records the column count that handle_key later uses for Up and Down.
    columns_ = g.columns();
    return {width, g.total_height(entries_->size())};
  }
  return {width, ListGeometry(box, s_, t_).total_height(entries_->size())};
}

void FileView::apply_layout(vemo_ui::LayoutContext& ctx, const vemo_ui::Rect& bounds) {
  bounds_ = bounds;
  measure_fonts(ctx.text, ctx.theme);
  // Held names remember the width they were fitted to, so a new width refits them as they are drawn.
  if (grid_) columns_ = grid_geometry().columns();
}

vemo_ui::Rect FileView::entry_rect(std::size_t index) const {
  return grid_ ? grid_geometry().tile_rect(index) : list_geometry().row_rect(index);
}

std::optional<std::size_t> FileView::hit_test(vemo_ui::Point p) const {
  if (grid_) return grid_geometry().hit_test(p, entries_->size());
  // The list hit test also takes the visible rectangle; the grid test does not.
  return list_geometry().hit_test(p, entries_->size(), visible_);
}

std::size_t FileView::page_items() const {
  // With no visible rectangle known yet, a page is a single item.
  if (!visible_) return 1;
  const double height = visible_->height();
  if (grid_) {
    const GridGeometry g = grid_geometry();
    const double step = g.tile_height() + g.gap();
    // The step is floored at 1 so a zero tile height cannot divide by zero. Example: height 500
    // with step 120 gives 4 rows; with 5 columns a page is 20 items.
    const auto rows = static_cast<std::size_t>(std::max(1.0, std::floor(height / std::max(step, 1.0))));
    return rows * std::max<std::size_t>(columns_, 1);
  }
  const ListGeometry g = list_geometry();
  // Example: (400 - 30 header) / 24 row height = 15.4, which gives 15 items, and never fewer than
  // 1.
  return static_cast<std::size_t>(std::max(1.0, std::floor((height - g.header_height()) / g.row_height())));
}

ItemRange FileView::visible_range() const {
  if (grid_) return grid_geometry().visible_range(entries_->size(), visible_);
  return list_geometry().visible_range(entries_->size(), visible_);
}

std::string FileView::display_name(std::size_t i) const {
  const FileEntry& e = entry(i);
  // An open conflict appends two spaces and a warning sign to the shown name only; entry(i).name
  // is unchanged.
  if (has_open_conflict(e)) return e.name + "  \u26a0";
  return e.name;
}

// ---- Events -------------------------------------------------------------------------------------

void FileView::push(Command c) {
  // Commands are dropped when the view has no command queue.
  if (commands_) commands_->push(std::move(c));
}

vemo_ui::EventResult FileView::handle_event(const vemo_ui::Event& e, vemo_ui::EventContext& ctx) {
  using vemo_ui::EventResult;
  using vemo_ui::PointerButton;
  using Type = vemo_ui::Event::Type;
  switch (e.type) {
    case Type::PointerMove: {
      last_pointer_ = e.position;
      hovered_ = hit_test(e.position);
      if (drag_) {
        const double dx = e.position.x - drag_->press.x;
        const double dy = e.position.y - drag_->press.y;
        // A drag starts only once the pointer is more than 6 units from the press. drag_ is then
        // reset, so each press sends at most one StartDrag.
        if (std::hypot(dx, dy) > 6) {
          push(cmd::StartDrag{cmd::ArmDrag{drag_->path, drag_->press, drag_->is_dir}});
          drag_.reset();
        }
      }
      // Moves are reported as Ignored even after a drag starts, so outer handlers still see them.
      return EventResult::Ignored;
    }
    case Type::PointerLeave:
      hovered_.reset();
      return EventResult::Ignored;
    case Type::PointerPress: {
      last_pointer_ = e.position;
      // A secondary press always sends SelectForContextMenu, even over empty space, where the
      // index is empty.
      if (e.button == PointerButton::Secondary) {
        const auto index = hit_test(last_pointer_);
        ctx.request_focus(kFileViewId);
        push(cmd::SelectForContextMenu{index});
        return EventResult::Consumed;
      }
      if (e.button != PointerButton::Primary) return EventResult::Ignored;
      if (!grid_) {
        const ListGeometry g = list_geometry();
        const vemo_ui::Rect header = g.header_rect(visible_);
        // A press in the list header that hits a column sorts by it. A press elsewhere in the
        // header falls through to the item hit test.
        if (header.contains(e.position)) {
          if (auto column = g.column_at(e.position.x)) {
            push(cmd::SortByColumn{static_cast<int>(*column)});
            return EventResult::Consumed;
          }
        }
      }
      const auto index = hit_test(e.position);
      if (!index) return EventResult::Ignored;
      const bool toggle = e.mods.ctrl || e.mods.meta;
      const bool range = e.mods.shift;
      // A plain press on an item inside a multiple selection keeps the selection, so the whole
      // group can be dragged; ArmDrag carries that flag.
      const bool keeps_selection =
          !toggle && !range && selection_->is_selected(*index) && selection_->selected_count() > 1;
      ctx.request_focus(kFileViewId);
      if (!keeps_selection) push(cmd::ClickEntry{*index, toggle, range});
      // A double click opens the item; it never starts a drag.
      if (e.clicks >= 2 && !toggle && !range) {
        drag_.reset();
        push(cmd::ActivateEntry{*index});
        return EventResult::Consumed;
      }
      if (!toggle && !range) {
        const FileEntry& item = entry(*index);
        // Only plain presses arm a drag; Ctrl, Meta or Shift presses change the selection only.
        drag_ = DragCandidate{item.path.fs(), e.position, item.is_dir};
        push(cmd::ArmDrag{drag_->path, drag_->press, drag_->is_dir, keeps_selection});
      }
      return EventResult::Consumed;
    }
    case Type::PointerRelease:
      // Releasing the primary button before the 6-unit threshold drops the pending drag.
      if (e.button == PointerButton::Primary) drag_.reset();
      return EventResult::Ignored;
    case Type::KeyPress:
      // Arrow keys are handled only by a focused grid; the list view returns Ignored for every
      // key.
      if (grid_ && focused_) return handle_key(e);
      return EventResult::Ignored;
    default:
      return EventResult::Ignored;
  }
}

vemo_ui::EventResult FileView::handle_key(const vemo_ui::Event& e) {
  using vemo_ui::Key;
  const std::size_t count = entries_->size();
  // Returning on an empty view also keeps last = count - 1 from wrapping below zero.
  if (count == 0) return vemo_ui::EventResult::Ignored;
  if (e.key != Key::Up && e.key != Key::Down && e.key != Key::Left && e.key != Key::Right) {
    return vemo_ui::EventResult::Ignored;
  }
  // Alt with an arrow walks the history; that belongs to the window.
  if (e.mods.alt) return vemo_ui::EventResult::Ignored;
  const std::size_t last = count - 1;
  // With no cursor the start is item 0, and a stale cursor is clamped to the last item.
  const std::size_t cursor = std::min(selection_->cursor().value_or(0), last);
  const std::size_t cols = std::max<std::size_t>(columns_, 1);
  std::size_t target = cursor;
  switch (e.key) {
    case Key::Down:
      // Example: 10 items in 4 columns with the cursor at 7: Down gives min(11, 9) = 9; Up from 2
      // gives 0 because 2 < 4.
      target = std::min(cursor + cols, last);
      break;
    case Key::Up:
      target = cursor < cols ? 0 : cursor - cols;
      break;
    case Key::Right:
      target = std::min(cursor + 1, last);
      break;
    case Key::Left:
      target = cursor == 0 ? 0 : cursor - 1;
      break;
    default:
      break;
  }
  // Shift extends the selection to the target instead of moving it.
  push(cmd::MoveSelection{target, e.mods.shift});
  return vemo_ui::EventResult::Consumed;
}

// ---- Accessibility and identified rectangles ------------------------------------------------------

std::optional<vemo_ui::a11y::AccessNode> FileView::accessibility() const {
  using vemo_ui::a11y::AccessNode;
  using vemo_ui::a11y::Role;
  const std::size_t count = entries_->size();
  const int set_size = static_cast<int>(count);
  AccessNode node(Role::List);
  node.with_name(tr("files-a11y-list"));
  // The list node's bounds are clipped to the visible rectangle when one is known.
  node.with_bounds(visible_ ? bounds_.intersection(*visible_) : bounds_);
  node.states.focusable = true;
  node.states.focused = focused_;
  // A cursor at or past the entry count sets neither value nor position.
  if (auto cursor = selection_->cursor(); cursor && *cursor < count) {
    node.value = entry(*cursor).name;
    node.with_position(static_cast<int>(*cursor) + 1, set_size);
  }
  node.children.reserve(count);
  // A folder of many entries repeats a few catalogue texts: each is looked up once.
  EntryDescriber describer;
  const bool grid = grid_;
  // Both geometries are built once, outside the loop, even though only one is used.
  const GridGeometry gg = grid_geometry();
  const ListGeometry lg = list_geometry();
  for (std::size_t i = 0; i < count; ++i) {
    const FileEntry& e = entry(i);
    AccessNode& item = node.children.emplace_back(Role::ListItem);
    item.name = e.name;
    item.bounds = grid ? gg.tile_rect(i) : lg.row_rect(i);
    // Positions are 1-based, e.g. the first item is 1 of set_size.
    item.position = {static_cast<int>(i) + 1, set_size};
    item.states.selected = selection_->is_selected(i);
    item.description = describer.describe(e);
  }
  return node;
}

std::optional<vemo_ui::a11y::AccessNode> FileView::column_headers_accessibility() const {
  using vemo_ui::a11y::AccessNode;
  using vemo_ui::a11y::Role;
  using vemo_ui::a11y::SortState;
  // The grid has no column headers.
  if (grid_) return std::nullopt;
  const ListGeometry g = list_geometry();
  const vemo_ui::Rect header = g.header_rect(visible_);
  struct Column {
    bool shown;
    const ColumnSpan& span;
    SortKey key;
    const char* label;
    const char* id;
  };
  const Column columns[] = {
      {true, g.name_column(), SortKey::Name, "files-column-name", "file_view.column:name"},
      {g.shows_size(), g.size_column(), SortKey::Size, "files-column-size", "file_view.column:size"},
      {g.shows_modified(), g.modified_column(), SortKey::Modified, "files-column-modified",
       "file_view.column:modified"},
  };
  // Positions count only shown columns; for example, with size hidden, name is 1 of 2 and modified
  // is 2 of 2.
  const int shown = static_cast<int>(std::ranges::count_if(columns, [](const Column& c) { return c.shown; }));
  AccessNode row(Role::Group);
  row.with_name(tr("files-a11y-column-headers")).with_bounds(header);
  int position = 0;
  for (const Column& c : columns) {
    if (!c.shown) continue;
    AccessNode& node = row.children.emplace_back(Role::ColumnHeader);
    node.with_name(tr(c.label))
        .with_bounds({c.span.x0, header.y0, c.span.x1, header.y1})
        .with_position(++position, shown)
        .with_id(c.id);
    // Only the column matching sort_key_ reports a direction; the others report None.
    node.sort = c.key != sort_key_                     ? SortState::None
                : sort_order_ == SortOrder::Descending ? SortState::Descending
                                                       : SortState::Ascending;
  }
  return row;
}

void FileView::identified_rects(std::vector<vemo_ui::IdentifiedRect>& out) const {
  const std::size_t count = entries_->size();
  out.reserve(out.size() + count);
  const GridGeometry gg = grid_geometry();
  const ListGeometry lg = list_geometry();
  for (std::size_t i = 0; i < count; ++i) {
    // Each id is "file_row:" followed by the entry name, so two entries with the same name get the
    // same id.
    out.push_back({"file_row:" + entry(i).name, grid_ ? gg.tile_rect(i) : lg.row_rect(i)});
  }
}

}  // namespace fe
