/*
 * Builds and runs the window's root menus, one open at a time: each open call rebuilds a
 * ContextMenu from MenuLine trees, keeping each line's command in commands_ and giving the toolkit
 * item its index. route forwards events to the menu; when an item is chosen it looks the index up,
 * closes the menu, marks the structure dirty and only then runs the command. Opening another menu
 * replaces the previous one.
 */
#include "files_app/root_menus.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "model/path_compare.h"
#include "model/utf8.h"
#include "vemo_ui/widgets/context_menu.h"

namespace fe {
namespace {

constexpr char kContextMenuId[] = "files.context_menu";
constexpr char kViewOptionsMenuId[] = "files.view_options_menu";
constexpr char kSortMenuId[] = "files.sort_by_menu";

// Walks the MenuLine tree depth first, and only lines with a command get an index, in order: e.g.
// Open, separator, Remove gives indices 0 and 1. Labels and commands are moved out of the lines.
vemo_ui::MenuItem to_toolkit(MenuLine& line, std::vector<Command>& commands) {
  if (line.separator) return vemo_ui::MenuItem::separator_line();
  if (!line.children.empty()) {
    std::vector<vemo_ui::MenuItem> children;
    for (MenuLine& child : line.children) children.push_back(to_toolkit(child, commands));
    return vemo_ui::MenuItem::submenu(std::move(line.label), std::move(children));
  }
  if (!line.command) return vemo_ui::MenuItem::inactive(std::move(line.label));
  // The index is the command's position in commands, which route uses to find it again.
  const auto index = static_cast<std::int64_t>(commands.size());
  commands.push_back(std::move(*line.command));
  return vemo_ui::MenuItem::action(std::move(line.label), index, line.checked);
}

}  // namespace

RootMenus::RootMenus() = default;
RootMenus::~RootMenus() = default;

bool RootMenus::is_open() const {
  return menu_ && menu_->is_open();
}

void RootMenus::fill(std::string id, std::string accessible_name, std::vector<MenuLine> lines) {
  menu_ = std::make_unique<vemo_ui::ContextMenu>(std::move(id));
  menu_->set_accessible_name(std::move(accessible_name));
  // Indices restart at zero for the new menu, so the commands of an earlier menu are dropped.
  commands_.clear();
  for (MenuLine& line : lines) menu_->push(to_toolkit(line, commands_));
}

void RootMenus::close() {
  menu_.reset();
  commands_.clear();
}

void RootMenus::open_favourite_menu(const Explorer& core, const std::filesystem::path& path, vemo_ui::Point at,
                                    const vemo_ui::Rect& window) {
  std::vector<MenuLine> lines;
  lines.push_back(MenuLine::item("files-menu-open", tr("files-menu-open"), cmd::NavigateTo{path}));
  std::string name = utf8_lossy(path.filename().native());
  bool is_home = false;
  // A matching favourite's label replaces the file name; if any matching favourite is home, the
  // remove line is left out.
  for (const Favourite& f : core.favourites()) {
    if (!same_path(f.path, path)) continue;
    name = f.label;
    is_home = is_home || f.is_home;
  }
  if (!is_home) {
    lines.push_back(MenuLine::line());
    lines.push_back(
        MenuLine::item("files-menu-remove-favourite", tr("files-menu-remove-favourite"), cmd::RemoveFavourite{path}));
  }
  fill(kContextMenuId, std::move(name), std::move(lines));
  menu_->open_at(at, window);
}

void RootMenus::open_context_menu(const MenuSituation& s, vemo_ui::Point at, const vemo_ui::Rect& window, OpenedBy by) {
  // The menu's name is the cursor entry's name when something is selected, else the current
  // folder's name; a path with an empty filename, such as "/", falls back to the full path.
  std::string name = s.cursor && *s.cursor < s.entries.size() && !s.selected.empty()
                         ? s.entries[*s.cursor].name
                         : utf8_lossy(s.current.filename().native());
  if (name.empty()) name = utf8_lossy(s.current.native());
  fill(kContextMenuId, std::move(name), context_menu_items(s));
  menu_->open_at(at, window);
  // Opened from the keyboard, the first item is highlighted so arrow keys and Enter work at once.
  if (by == OpenedBy::Keyboard) menu_->highlight_first();
}

void RootMenus::open_view_options(const MenuSituation& s, const vemo_ui::Rect& button, const vemo_ui::Rect& window,
                                  OpenedBy by) {
  fill(kViewOptionsMenuId, tr("files-view-options"), view_options_items(s));
  menu_->open_below(button, window);
  if (by == OpenedBy::Keyboard) menu_->highlight_first();
}

void RootMenus::open_sort_menu(const MenuSituation& s, const vemo_ui::Rect& button, const vemo_ui::Rect& window,
                               OpenedBy by) {
  fill(kSortMenuId, tr("files-sort-by"), sort_menu_items(s));
  menu_->open_below(button, window);
  if (by == OpenedBy::Keyboard) menu_->highlight_first();
}

vemo_ui::EventResult RootMenus::route(const vemo_ui::Event& e, Explorer& core, vemo_ui::EventContext& ctx) {
  auto result = menu_->handle_event(e, ctx);
  if (auto chosen = menu_->take_chosen()) {
    const auto* index = std::get_if<std::int64_t>(&*chosen);
    std::optional<Command> command;
    // A chosen value that is not an integer or is out of range runs nothing, but the menu still
    // closes.
    if (index && *index >= 0 && static_cast<std::size_t>(*index) < commands_.size()) {
      command = commands_[static_cast<std::size_t>(*index)];
    }
    // The command is copied out before close clears commands_, and it runs after close, so a
    // command that opens another menu is not undone by this close.
    close();
    core.mark_structure_dirty();
    if (command) core.run(*command);
  } else if (!menu_->is_open()) {
    close();
    core.mark_structure_dirty();
  }
  return result;
}

void RootMenus::draw(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx) {
  if (is_open()) menu_->draw(p, ctx);
}

std::optional<vemo_ui::a11y::AccessNode> RootMenus::accessibility() const {
  if (!is_open()) return std::nullopt;
  return menu_->accessibility();
}

void RootMenus::identified_rects(std::vector<vemo_ui::IdentifiedRect>& out) const {
  if (is_open()) menu_->identified_rects(out);
}

}  // namespace fe
