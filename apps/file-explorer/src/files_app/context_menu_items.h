#pragma once
// What the explorer's pop-up menus hold: the context menu, the view-options menu, the sort menu
// and the new-file submenu, as item lists computed from a plain description of the situation.
// Nothing here reads the file system or touches a widget; the root fills a MenuSituation from the
// core (menu_situation) and hands the items to the toolkit's menu.
//
// Requests whose subject module encodes its own choice carry compact JSON texts:
//   HistoryChange.change  {"operation":"resolve_conflict","conflict_id":C,"strategy":S,"version_id":V}
//                         or {"operation":"restore","version_id":V}   (S: "KeepCurrent", "UseOther")
//   MergeReview.choice    the conflict id
//   CreateShareLink       {"permission":"View"|"Edit","expiry":"day"|"week"|"month","uses":N}
//   ChangeShare.change    {"operation":"share","person":HEX64,"permission":P,"expiry":"day"|"week"|"month"|"never"}
//                         or {"operation":"revoke","grant_id":G}

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "command/command.h"
#include "favorites/favorites.h"
#include "fileops/templates.h"
#include "model/file_entry.h"
#include "model/sort_entries.h"

namespace fe {

class Explorer;

// One line of a menu: an item (inactive without a command), a submenu, or a separator.
struct MenuLine {
  std::string message_id;  // the catalogue id the label comes from; empty for a separator
  std::string label;
  std::optional<Command> command;
  std::vector<MenuLine> children;  // a submenu
  bool separator = false;
  bool checked = false;  // the current view mode, sort key, direction or hidden-files setting

  static MenuLine item(std::string id, std::string label, Command command, bool checked = false);
  static MenuLine inactive(std::string id, std::string label);
  static MenuLine submenu(std::string id, std::string label, std::vector<MenuLine> children);
  static MenuLine line();
};

// A person the sharing service can deliver to (known to the identity directory with certified
// devices).
struct SharePerson {
  std::string display_name;
  Key32 key{};
};

// Where the menus are opened and what they act on.
struct MenuSituation {
  std::span<const FileEntry> entries;
  std::vector<std::size_t> selected;  // indices into entries, in list order
  std::optional<std::size_t> cursor;  // the selection's cursor
  std::filesystem::path current;
  bool in_archive = false;
  bool in_trash = false;
  bool clipboard_filled = false;
  bool show_hidden = false;
  bool can_go_forward = false;
  bool undo_trash_available = false;
  bool compact_toolbar = false;
  ViewMode view_mode = ViewMode::List;
  SortKey sort_key = SortKey::Name;
  SortOrder sort_order = SortOrder::Ascending;
  std::span<const Favourite> favourites;
  std::vector<TemplateFile> templates;
  // Set when the shown workspace offers a sharing service: the people it can share with.
  std::optional<std::vector<SharePerson>> sharing;
};

// The situation as the core sees it now (templates read from the templates folder outside the
// Trash and archives; no sharing service yet).
MenuSituation menu_situation(const Explorer& core, bool compact_toolbar);

// The context menu: archive folders, the Trash and ordinary folders each have their own items.
// Separators never lead, trail or follow one another.
std::vector<MenuLine> context_menu_items(const MenuSituation& s);
// The view-options menu, with the controls a compact toolbar hides first.
std::vector<MenuLine> view_options_items(const MenuSituation& s);
// The four sort keys, then the two directions, the current ones checked.
std::vector<MenuLine> sort_menu_items(const MenuSituation& s);
// "New { $name }" for each template.
std::vector<MenuLine> new_file_items(std::span<const TemplateFile> templates);

// The people-free text of a person's key: its first and last six bytes as hex around "…".
std::string short_key_text(const Key32& key);

}  // namespace fe
