// The menus' item lists.
//
//   1. Lines and the separator rule
//   2. Context menu: archive, Trash, ordinary folder (with its collaborative groups)
//   3. View-options, sort and new-file menus
//   4. The situation from the core

#include "files_app/context_menu_items.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "collab_types/uuid.h"
#include "files_app/availability_menu.h"
#include "files_app/explorer.h"
#include "i18n/i18n.h"
#include "model/archive_kind.h"
#include "model/path_compare.h"
#include "places/locations.h"

namespace fe {

// ==== 1. Lines and the separator rule ============================================================

MenuLine MenuLine::item(std::string id, std::string label, Command command, bool checked) {
  // Sets the label and the command together, so a line built here is active; inactive and submenu
  // lines leave command empty.
  MenuLine l;
  l.message_id = std::move(id);
  l.label = std::move(label);
  l.command = std::move(command);
  l.checked = checked;
  return l;
}

// Keeps message_id, so a greyed line still names its catalogue entry while having no command to
// run.
MenuLine MenuLine::inactive(std::string id, std::string label) {
  MenuLine l;
  l.message_id = std::move(id);
  l.label = std::move(label);
  return l;
}

// A submenu carries children but no command; its label is what the parent line shows.
MenuLine MenuLine::submenu(std::string id, std::string label, std::vector<MenuLine> children) {
  MenuLine l;
  l.message_id = std::move(id);
  l.label = std::move(label);
  l.children = std::move(children);
  return l;
}

// A separator has an empty message_id and label; Lines inserts these itself, only between two
// pushed lines.
MenuLine MenuLine::line() {
  MenuLine l;
  l.separator = true;
  return l;
}

namespace {

// Builds a menu group by group; a separator is kept only between two items.
class Lines {
 public:
  // Looks the label up by the same id it stores, so message_id and label always agree for lines
  // added this way.
  void add(std::string id, Command command, bool checked = false) {
    std::string label = tr(id);
    push(MenuLine::item(std::move(id), std::move(label), std::move(command), checked));
  }
  void push(MenuLine line) {
    // The separator request is honoured only with a line before and a line after it: a request
    // before the first line is dropped because lines_ is empty, a request with no later push never
    // reaches lines_, and repeated requests collapse into the one flag. Example: separator, add A,
    // separator, separator, add B, separator gives A, rule, B.
    if (pending_separator_ && !lines_.empty()) lines_.push_back(MenuLine::line());
    pending_separator_ = false;
    lines_.push_back(std::move(line));
  }
  // Only records the wish; push decides whether a rule is actually emitted.
  void separator() { pending_separator_ = true; }
  // Moves the lines out, leaving the builder's vector valid but unspecified, so each Lines is
  // taken once.
  std::vector<MenuLine> take() { return std::move(lines_); }

 private:
  std::vector<MenuLine> lines_;
  bool pending_separator_ = false;
};

std::string compact_json(const nlohmann::ordered_json& value) {
  // dump() with no indent gives a one-line text, and ordered_json keeps keys in insertion order,
  // so each request text lists its keys in the order they are built below.
  return value.dump();
}

// "Open" on the cursor entry; inactive without a cursor.
void add_open(Lines& out, const MenuSituation& s) {
  // Checks the cursor against the entry count, so a cursor past the list leaves the item greyed
  // instead of activating an entry that is not there.
  if (s.cursor && *s.cursor < s.entries.size()) {
    out.add("files-menu-open", cmd::ActivateEntry{*s.cursor});
  } else {
    out.push(MenuLine::inactive("files-menu-open", tr("files-menu-open")));
  }
}

// Skips selected indices that fall outside entries, so callers can dereference every pointer; the
// pointers view s.entries and are valid only as long as that storage.
std::vector<const FileEntry*> selected_entries(const MenuSituation& s) {
  std::vector<const FileEntry*> out;
  for (std::size_t i : s.selected) {
    if (i < s.entries.size()) out.push_back(&s.entries[i]);
  }
  return out;
}

// ==== 2. Context menu ==============================================================================

// The rules are the ones the availability commands pick their targets by, so an offered item always
// has something to act on.
void add_availability_group(Lines& out, const MenuSituation& s) {
  // availability_menu decides both whether the group shows and which items it holds; the separator
  // is requested only when it shows, so a hidden group leaves no stray rule.
  const AvailabilityMenu menu = availability_menu(s.entries, s.selected);
  if (!menu.shown) return;
  out.separator();
  if (menu.keep_offline) out.add("files-keep-offline", cmd::KeepOffline{});
  // PinnedByParent gives a greyed line instead of an action, and Hidden adds nothing.
  switch (menu.automatic_storage) {
    case AutomaticStorageItem::UseAutomaticStorage:
      out.add("files-use-automatic-storage", cmd::AutomaticStorage{});
      break;
    case AutomaticStorageItem::PinnedByParent:
      out.push(MenuLine::inactive("files-pinned-by-parent", tr("files-pinned-by-parent")));
      break;
    case AutomaticStorageItem::Hidden:
      break;
  }
  if (menu.free_local_space) out.add("files-free-local-space", cmd::FreeLocalSpace{});
  if (menu.retry_download) out.add("files-retry-download", cmd::RetryTransfer{});
}

// Pairs the code written into the request JSON with the catalogue id of its label.
struct Choice {
  const char* code;
  const char* message_id;
};
constexpr std::array<Choice, 2> kPermissions{
    {{"View", "files-share-choice-view"}, {"Edit", "files-share-choice-edit"}}};
constexpr std::array<Choice, 4> kExpiries{{{"day", "files-share-choice-day"},
                                           {"week", "files-share-choice-week"},
                                           {"month", "files-share-choice-month"},
                                           {"never", "files-share-choice-never"}}};
// At most this many people get a share submenu; the loop below stops on the seventeenth.
constexpr std::size_t kMaxSharePeople = 16;
// The larger of the two use limits a link can carry; the other is a single use.
constexpr std::uint32_t kBoundedLinkUses = 10;

// Each byte becomes two lowercase hex digits; the three-byte buffer holds the two digits plus
// snprintf's terminator, and the reserve of 64 fits a 32-byte key without regrowth.
std::string key_hex(const Key32& key) {
  std::string out;
  out.reserve(64);
  for (std::uint8_t b : key) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

void add_share_submenus(Lines& out, const std::vector<SharePerson>& people) {
  std::size_t shown = 0;
  for (const SharePerson& person : people) {
    // shown is compared before it is incremented, so with 20 people the break comes when shown is
    // 16, after 16 submenus.
    if (shown++ == kMaxSharePeople) break;
    // Each person gets every permission with every expiry: 2 times 4, so 8 items per submenu.
    std::vector<MenuLine> choices;
    for (const Choice& permission : kPermissions) {
      for (const Choice& expiry : kExpiries) {
        nlohmann::ordered_json change{{"operation", "share"},
                                      {"person", key_hex(person.key)},
                                      {"permission", permission.code},
                                      {"expiry", expiry.code}};
        choices.push_back(
            MenuLine::item("files-share-composer-named",
                           tr_args("files-share-composer-named", {{"person", person.display_name},
                                                                  {"permission", tr(permission.message_id)},
                                                                  {"expiry", tr(expiry.message_id)}}),
                           cmd::ChangeShare{compact_json(change)}));
      }
    }
    out.push(MenuLine::submenu("files-share-with", tr_args("files-share-with", {{"person", person.display_name}}),
                               std::move(choices)));
  }
  // Links get 2 permissions times 3 expiries (never is skipped) times 2 use limits, so 12 items,
  // under one submenu that is added even when people is empty.
  std::vector<MenuLine> links;
  for (const Choice& permission : kPermissions) {
    for (const Choice& expiry : kExpiries) {
      if (std::string_view(expiry.code) == "never") continue;  // a link always expires
      for (const std::uint32_t uses : {1u, kBoundedLinkUses}) {
        // A single use has its own phrase; the bounded count is passed to the catalogue text as a
        // number argument.
        const std::string uses_text =
            uses == 1 ? tr("files-share-choice-one-use")
                      : tr_args("files-share-choice-bounded-uses", {{"count", static_cast<double>(uses)}});
        nlohmann::ordered_json options{{"permission", permission.code}, {"expiry", expiry.code}, {"uses", uses}};
        links.push_back(MenuLine::item("files-share-composer-link",
                                       tr_args("files-share-composer-link", {{"permission", tr(permission.message_id)},
                                                                             {"expiry", tr(expiry.message_id)},
                                                                             {"uses", uses_text}}),
                                       cmd::CreateShareLink{compact_json(options)}));
      }
    }
  }
  out.push(MenuLine::submenu("files-copy-one-time-link", tr("files-copy-one-time-link"), std::move(links)));
}

// Falls back to the key's short hex text when the key is not among the people the service offers.
std::string person_name(const Key32& key, const std::vector<SharePerson>& people) {
  for (const SharePerson& p : people) {
    if (p.key == key) return p.display_name;
  }
  return short_key_text(key);
}

// Keeps the first eight characters of the formatted UUID as a compact label.
std::string short_id(const collab_types::Uuid& id) {
  return collab_types::format_uuid(id).substr(0, 8);
}

// The conflict's version this device holds: the local copy's version when it is one of them, else
// a current head among them, else the first.
collab_types::Uuid current_version_of(const FileConflictV1& conflict, const FileEntry& entry,
                                      const HistoryProjection& history) {
  // Accepts an id only when it parses and is one of this conflict's versions, so neither an
  // unparsable text nor a version outside the conflict is picked.
  auto listed = [&](std::string_view text) -> std::optional<collab_types::Uuid> {
    auto id = collab_types::parse_uuid(text);
    if (id && std::ranges::find(conflict.versions, *id) != conflict.versions.end()) return id;
    return std::nullopt;
  };
  if (const auto* a = entry.availability(); a && a->current_version) {
    if (auto id = listed(*a->current_version)) return *id;
  }
  for (const std::string& head : history.heads) {
    if (auto id = listed(head)) return *id;
  }
  // Relies on versions being non-empty; the only caller skips conflicts that list no versions.
  return conflict.versions.front();
}

// The device that made a version, when the history lists it; else the version's short id.
std::string device_of(const collab_types::Uuid& version, const HistoryProjection& history) {
  // An id that fails to parse yields an empty optional, which never equals the version, so such
  // entries are passed over.
  for (const HistoryVersion& v : history.versions) {
    if (collab_types::parse_uuid(v.id) == version) return short_key_text(v.actor.device);
  }
  return short_id(version);
}

// The newest listed version that is not a current head: what "Restore Previous Version" restores.
std::optional<std::string> previous_version(const HistoryProjection& history) {
  // Only a strictly newer version replaces best, so ties keep the one listed first. Example: A at
  // 5 is a head, B at 3 has content, C at 4 has no content hash; A and C are skipped and B's id is
  // returned.
  const HistoryVersion* best = nullptr;
  for (const HistoryVersion& v : history.versions) {
    if (std::ranges::find(history.heads, v.id) != history.heads.end()) continue;
    if (!v.content_hash) continue;  // a deletion has nothing to restore
    if (!best || v.timestamp_ms > best->timestamp_ms) best = &v;
  }
  if (!best) return std::nullopt;
  return best->id;
}

void add_single_selection_group(Lines& out, const MenuSituation& s, const FileEntry& entry) {
  // Order within the group: properties, share submenus, the sharing and availability panels, one
  // revoke per active grant, then the history items.
  out.add("files-menu-properties", cmd::ShowProperties{});
  // Share submenus need a file rather than a folder, a record id and a sharing service; with no
  // service s.sharing is empty and nothing is offered.
  if (!entry.is_dir && entry.record_id && s.sharing) add_share_submenus(out, *s.sharing);
  if (entry.share()) out.add("files-sharing-access", cmd::ShowSharing{});
  if (entry.availability()) out.add("files-availability-title-short", cmd::ShowAvailability{});
  if (const ShareProjection* share = entry.share(); share && s.sharing) {
    for (const ShareGrantProjection& grant : share->grants) {
      // Only active grants can be revoked; grants in any other status get no item.
      if (grant.status != GrantStatus::Active) continue;
      // A bearer link has no person, so it gets the generic link label; a person unknown to the
      // service falls back to the short key text.
      const std::string subject = grant.subject.kind == ShareSubjectKind::BearerLink
                                      ? tr("files-shared-link")
                                      : person_name(grant.subject.person, *s.sharing);
      nlohmann::ordered_json change{{"operation", "revoke"}, {"grant_id", grant.grant_id}};
      out.push(MenuLine::item("files-revoke-subject", tr_args("files-revoke-subject", {{"subject", subject}}),
                              cmd::ChangeShare{compact_json(change)}));
    }
  }
  const HistoryProjection* history = entry.history();
  // Without history there are no version or conflict items, so the group ends here.
  if (!history) return;
  out.add("files-version-history", cmd::ShowHistory{});
  if (auto previous = previous_version(*history)) {
    nlohmann::ordered_json change{{"operation", "restore"}, {"version_id", *previous}};
    out.add("files-restore-previous", cmd::HistoryChange{compact_json(change)});
  }
  const auto ext = entry.path.extension().string();
  // The extension test is an exact, case-sensitive match: "notes.txt" is mergeable, while
  // "NOTES.TXT" and a folder named "x.txt" are not.
  const bool mergeable = !entry.is_dir && (ext == ".txt" || ext == ".mdoc");
  for (const FileConflictV1& conflict : history->conflicts) {
    // Resolved conflicts and conflicts listing no versions are skipped; the latter also keeps
    // current_version_of from reading front() of an empty list.
    if (conflict.status != ConflictStatus::Open || conflict.versions.empty()) continue;
    const std::string conflict_id = collab_types::format_uuid(conflict.id);
    const std::string label = short_id(conflict.id);
    const collab_types::Uuid current = current_version_of(conflict, entry, *history);
    auto resolve = [&](const char* strategy, const collab_types::Uuid& version) {
      nlohmann::ordered_json change{{"operation", "resolve_conflict"},
                                    {"conflict_id", conflict_id},
                                    {"strategy", strategy},
                                    {"version_id", collab_types::format_uuid(version)}};
      return cmd::HistoryChange{compact_json(change)};
    };
    out.push(MenuLine::item("files-resolve-keep-current", tr_args("files-resolve-keep-current", {{"conflict", label}}),
                            resolve("KeepCurrent", current)));
    // current is always one of the listed versions, so a conflict with three distinct versions
    // yields one keep item and two use items, each naming the device that made its version.
    for (const collab_types::Uuid& other : conflict.versions) {
      if (other == current) continue;
      out.push(MenuLine::item(
          "files-resolve-use-other",
          tr_args("files-resolve-use-other", {{"conflict", label}, {"device", device_of(other, *history)}}),
          resolve("UseOther", other)));
    }
    if (mergeable) out.add("files-merge-review-menu", cmd::MergeReview{conflict_id});
  }
}

std::vector<MenuLine> archive_context_menu(const MenuSituation& s) {
  Lines out;
  // Open appears only with a selection; otherwise the menu holds just the extract item.
  if (!s.selected.empty()) {
    add_open(out, s);
    out.separator();
  }
  // Extract takes the selected archives, which the read-only guard refuses in here; the archive
  // being browsed is what this item extracts.
  out.add("files-archive-extract", cmd::ExtractBrowsedArchive{});
  return out.take();
}

// Restore and delete need a selection while Empty Trash is always offered; with nothing selected
// the separator requested before it is dropped because no line precedes it.
std::vector<MenuLine> trash_context_menu(const MenuSituation& s) {
  Lines out;
  if (!s.selected.empty()) {
    add_open(out, s);
    out.separator();
    out.add("files-menu-restore", cmd::Restore{});
    out.add("files-menu-delete-permanently", cmd::MoveToTrash{});
  }
  out.separator();
  out.add("files-menu-empty-trash", cmd::ConfirmPermanentDelete{cmd::TrashScope::WholeTrash});
  return out.take();
}

void add_new_file(Lines& out, const MenuSituation& s) {
  // Without templates the New File submenu is left out instead of shown empty.
  if (s.templates.empty()) return;
  out.push(MenuLine::submenu("files-menu-new-file", tr("files-menu-new-file"), new_file_items(s.templates)));
}

// The same four keys as sort_menu_items, labelled with the context menu's own catalogue ids.
constexpr std::array<std::pair<SortKey, const char*>, 4> kContextSorts{{{SortKey::Name, "files-menu-sort-name"},
                                                                        {SortKey::Size, "files-menu-sort-size"},
                                                                        {SortKey::Type, "files-menu-sort-type"},
                                                                        {SortKey::Modified, "files-menu-sort-date"}}};

std::vector<MenuLine> folder_context_menu(const MenuSituation& s) {
  Lines out;
  // Out-of-range indices are already dropped, so any and the size checks below count only entries
  // that exist.
  const auto selected = selected_entries(s);
  const bool any = !selected.empty();
  // 1. The selection.
  if (any) {
    add_open(out, s);
    out.add("files-menu-rename", cmd::BeginRename{});
    out.separator();
    out.add("files-menu-cut", cmd::Cut{});
    out.add("files-menu-copy", cmd::Copy{});
    // Sending nearby is offered only for exactly one selected entry.
    if (selected.size() == 1) out.add("files-menu-send-nearby", cmd::SendNearby{});
    // Extract Here needs at least one selected file whose name archive_kind recognises; folders
    // never count.
    if (std::ranges::any_of(selected, [](const FileEntry* e) { return !e->is_dir && archive_kind(e->name); })) {
      out.add("files-archive-extract-here", cmd::Extract{});
    }
    out.add("files-archive-compress", cmd::CompressSelection{});
  }
  // 2. Availability.
  add_availability_group(out, s);
  // 3. One entry.
  if (selected.size() == 1) add_single_selection_group(out, s, *selected.front());
  // 4. Always.
  if (s.clipboard_filled) out.add("files-menu-paste", cmd::Paste{});
  // Paste has no rule of its own, so it joins the group above it; this rule then opens the
  // new-folder group.
  out.separator();
  out.add("files-menu-new-folder", cmd::NewFolder{});
  add_new_file(out, s);
  if (any) {
    out.separator();
    out.add("files-menu-move-trash", cmd::MoveToTrash{});
  }
  // 5. Favourites.
  if (selected.size() == 1 && selected.front()->is_dir) {
    // A single selected folder can be added; the removal branch is considered only when that is
    // not the case.
    out.add("files-menu-add-favourite", cmd::AddFavourite{selected.front()->path.fs()});
  } else if (std::ranges::any_of(s.favourites,
                                 [&](const Favourite& f) { return !f.is_home && same_path(f.path, s.current); }) &&
             std::ranges::none_of(s.favourites,
                                  [&](const Favourite& f) { return f.is_home && same_path(f.path, s.current); })) {
    // Removal is offered when the current folder is a non-home favourite and no home favourite
    // points at it too, so the home entry is never removed this way.
    out.add("files-menu-remove-favourite", cmd::RemoveFavourite{s.current});
  }
  // 6. Hidden files.
  out.separator();
  // The label flips with the setting while the command stays the same toggle.
  out.add(s.show_hidden ? "files-menu-hide-hidden" : "files-menu-show-hidden", cmd::ToggleHidden{});
  // 7. Sorting.
  out.separator();
  // The line of the current key is checked; the sort direction is not offered in this menu.
  for (const auto& [key, id] : kContextSorts) out.add(id, cmd::SortBy{key}, s.sort_key == key);
  // 8. Terminal.
  out.separator();
  out.add("files-menu-open-terminal", cmd::OpenTerminal{});
  return out.take();
}

}  // namespace

std::vector<MenuLine> context_menu_items(const MenuSituation& s) {
  // Archive is tested first, so a folder that counts as both gets the archive menu.
  if (s.in_archive) return archive_context_menu(s);
  if (s.in_trash) return trash_context_menu(s);
  return folder_context_menu(s);
}

// ==== 3. View-options, sort and new-file menus ===================================================

std::vector<MenuLine> new_file_items(std::span<const TemplateFile> templates) {
  // One item per template in the given order, each creating a file from that template's path.
  std::vector<MenuLine> out;
  for (const TemplateFile& t : templates) {
    out.push_back(MenuLine::item("files-new-from-template",
                                 tr_args("files-new-from-template", {{"name", t.display_name}}),
                                 cmd::NewFileFromTemplate{t.path}));
  }
  return out;
}

// No separators are requested, so the result is exactly six lines: four keys, then two directions.
std::vector<MenuLine> sort_menu_items(const MenuSituation& s) {
  constexpr std::array<std::pair<SortKey, const char*>, 4> keys{{{SortKey::Name, "files-sort-name"},
                                                                 {SortKey::Size, "files-sort-size"},
                                                                 {SortKey::Type, "files-sort-type"},
                                                                 {SortKey::Modified, "files-sort-date"}}};
  Lines out;
  for (const auto& [key, id] : keys) out.add(id, cmd::SortBy{key}, s.sort_key == key);
  out.add("files-sort-ascending", cmd::SetSortDirection{SortOrder::Ascending}, s.sort_order == SortOrder::Ascending);
  out.add("files-sort-descending", cmd::SetSortDirection{SortOrder::Descending}, s.sort_order == SortOrder::Descending);
  return out.take();
}

std::vector<MenuLine> view_options_items(const MenuSituation& s) {
  Lines out;
  // The controls a compact toolbar hides come first, in their own groups.
  if (s.compact_toolbar) {
    if (s.can_go_forward) out.add("files-forward", cmd::GoForward{});
    // Requested even when Forward is absent; Lines drops it if it would lead the menu.
    out.separator();
    out.add("files-view-list", cmd::SetViewMode{ViewMode::List}, s.view_mode == ViewMode::List);
    out.add("files-view-grid", cmd::SetViewMode{ViewMode::Grid}, s.view_mode == ViewMode::Grid);
    out.separator();
    out.push(MenuLine::submenu("files-sort-by", tr("files-sort-by"), sort_menu_items(s)));
    out.separator();
  }
  // Inside an archive only the extract item follows; the creating, undo, hidden-files, terminal
  // and shortcut items are left out.
  if (s.in_archive) {
    out.add("files-archive-extract", cmd::ExtractBrowsedArchive{});
    return out.take();
  }
  out.add("files-menu-new-folder", cmd::NewFolder{});
  add_new_file(out, s);
  // Undo appears only while a move to the Trash can still be undone.
  if (s.undo_trash_available) {
    out.separator();
    out.add("files-undo-move-trash", cmd::UndoTrash{});
  }
  out.separator();
  // Here hidden files is a checked toggle, where the context menu switches the label instead.
  out.add("files-menu-show-hidden", cmd::ToggleHidden{}, s.show_hidden);
  // Empty Trash appears only while the Trash is shown.
  if (s.in_trash) {
    out.separator();
    out.add("files-menu-empty-trash", cmd::ConfirmPermanentDelete{cmd::TrashScope::WholeTrash});
  }
  out.separator();
  out.add("files-menu-open-terminal", cmd::OpenTerminal{});
  out.separator();
  out.add("files-shortcuts-title", cmd::ShowShortcuts{});
  return out.take();
}

// With 64 hex digits this keeps characters 0 to 11 and 52 to 63, the first and last six bytes,
// around the ellipsis.
std::string short_key_text(const Key32& key) {
  const std::string hex = key_hex(key);
  return hex.substr(0, 12) + "\u2026" + hex.substr(hex.size() - 12);
}

// ==== 4. The situation from the core =============================================================

MenuSituation menu_situation(const Explorer& core, bool compact_toolbar) {
  // entries and favourites are spans, so the situation views storage it does not own.
  const ExplorerState& state = core.state();
  MenuSituation s;
  s.entries = state.entry_list();
  s.selected = state.selection.selected();
  s.cursor = state.selection.cursor();
  s.current = state.current_path;
  s.in_archive = core.current_in_archive();
  s.in_trash = core.current_is_trash();
  // The clipboard counts as filled when it holds any path.
  s.clipboard_filled = !state.clipboard.paths.empty();
  s.show_hidden = state.show_hidden;
  s.can_go_forward = state.history.can_go_forward();
  s.undo_trash_available = state.trash_undo.has_value();
  s.compact_toolbar = compact_toolbar;
  s.view_mode = state.view_mode;
  s.sort_key = state.sort_key;
  s.sort_order = state.sort_order;
  s.favourites = core.favourites();
  // New files go neither into the Trash nor into an archive.
  if (!s.in_archive && !s.in_trash) {
    // templates_dir may give nothing, in which case templates stays empty and the New File submenu
    // is omitted.
    if (auto folder = templates_dir()) s.templates = list_templates(*folder);
  }
  // sharing is never set here, so menus built from this situation offer no share or revoke items.
  return s;
}

}  // namespace fe
