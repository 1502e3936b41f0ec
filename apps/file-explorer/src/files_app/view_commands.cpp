/*
 * Carries out the view commands by writing view settings into the shared state and asking the
 * explorer to re-sort, refresh or apply a zoom level. Sort changes go through set_key and
 * set_order, and both of those re-sort. Setting the view mode only writes the state.
 */
#include "files_app/view_commands.h"

#include "files_app/command_context.h"
#include "i18n/i18n.h"

namespace fe {
namespace {

const char* sort_status_id(SortKey key) {
  switch (key) {
    case SortKey::Name:
      return "files-sort-name";
    case SortKey::Size:
      return "files-sort-size";
    case SortKey::Type:
      return "files-sort-type";
    case SortKey::Modified:
      return "files-sort-date";
  }
  // Reached only for a value outside the four enumerated keys.
  return "files-sort-name";
}

SortOrder flipped(SortOrder order) {
  return order == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
}

// Re-sorts even when the key is unchanged, unlike set_order.
void set_key(CommandContext& ctx, SortKey key) {
  ctx.state.sort_key = key;
  ctx.explorer.resort();
}

// When the order is unchanged, the explorer is not re-sorted.
void set_order(CommandContext& ctx, SortOrder order) {
  if (ctx.state.sort_order == order) return;
  ctx.state.sort_order = order;
  ctx.explorer.resort();
}

}  // namespace

bool ViewCommands::operator()(const cmd::SortByColumn& c) const {
  // Only columns 1 to 3 are accepted: 1 is name, 2 is size and 3 is modified. Choosing the current
  // column flips the order; choosing another column changes the key and keeps the order.
  if (c.column < 1 || c.column > 3) return false;
  const SortKey key = c.column == 2 ? SortKey::Size : c.column == 3 ? SortKey::Modified : SortKey::Name;
  if (ctx.state.sort_key == key) {
    set_order(ctx, flipped(ctx.state.sort_order));
  } else {
    set_key(ctx, key);
  }
  return true;
}

bool ViewCommands::operator()(const cmd::SetViewMode& c) const {
  ctx.state.view_mode = c.mode;
  return true;
}

bool ViewCommands::operator()(const cmd::SortBy& c) const {
  set_key(ctx, c.key);
  ctx.explorer.set_status(tr(sort_status_id(c.key)));
  return true;
}

bool ViewCommands::operator()(const cmd::SetSortKey& c) const {
  set_key(ctx, c.key);
  return true;
}

bool ViewCommands::operator()(const cmd::ToggleSortDirection&) const {
  set_order(ctx, flipped(ctx.state.sort_order));
  return true;
}

bool ViewCommands::operator()(const cmd::SetSortDirection& c) const {
  set_order(ctx, c.order);
  return true;
}

bool ViewCommands::operator()(const cmd::ZoomIn&) const {
  // Zoom steps by one level relative to the level in the state.
  ctx.explorer.set_zoom_level(ctx.state.zoom_level + 1);
  return true;
}

bool ViewCommands::operator()(const cmd::ZoomOut&) const {
  ctx.explorer.set_zoom_level(ctx.state.zoom_level - 1);
  return true;
}

bool ViewCommands::operator()(const cmd::SetZoom& c) const {
  ctx.explorer.set_zoom_level(c.level);
  return true;
}

bool ViewCommands::operator()(const cmd::ToggleHidden&) const {
  ctx.state.show_hidden = !ctx.state.show_hidden;
  // Uses refresh rather than resort when hidden entries are toggled.
  ctx.explorer.refresh();
  return true;
}

}  // namespace fe
