// The menus' item lists, from described situations: which items, in which order, with which
// separators and commands.

#include "files_app/context_menu_items.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "collab_types/uuid.h"
#include "i18n/i18n.h"

namespace fe {
namespace {

// Checks the menu builders context_menu_items, view_options_items and sort_menu_items, which turn
// a MenuSituation (entries, selection, cursor, clipboard, Trash or archive location, favourites,
// templates, collaborative records, sharing people) into a list of MenuLine values. The tests
// first compare the lines as message ids, with kSep standing for a separator, then look up single
// lines with find() to check the commands, checked marks, labels and submenus they carry. Helpers
// build entries under /data/here, attach collaborative records and decode the JSON payloads that
// history and sharing commands carry.
constexpr char kSep[] = "—";

// The message ids of the lines, "—" for a separator.
std::vector<std::string> ids(const std::vector<MenuLine>& lines) {
  std::vector<std::string> out;
  for (const MenuLine& l : lines) out.push_back(l.separator ? kSep : l.message_id);
  return out;
}

// Returns the first top-level line with the id, or nullptr; submenu children are not searched.
const MenuLine* find(const std::vector<MenuLine>& lines, std::string_view id) {
  for (const MenuLine& l : lines) {
    if (l.message_id == id) return &l;
  }
  return nullptr;
}

// Every entry lives directly under /data/here, the folder the tests use as current.
FileEntry file(std::string name, bool is_dir = false) {
  FileEntry e;
  e.path = std::filesystem::path("/data/here") / name;
  e.name = std::move(name);
  e.is_dir = is_dir;
  return e;
}

// Attaches freshly built collaborative records; fill sets whichever record a test needs.
FileEntry with_records(FileEntry e, std::function<void(CollabRecords&)> fill) {
  auto records = std::make_shared<CollabRecords>();
  fill(*records);
  e.collab = std::move(records);
  return e;
}

// Builds an availability record with a fixed record id; residency.bytes is 0 when not resident and
// 100 otherwise, so partial and resident items both report some local bytes.
AvailabilityProjection availability(StoragePolicy policy, bool inherited, ResidencyState residency,
                                    TransferPhase phase = TransferPhase::Idle) {
  AvailabilityProjection a;
  a.record_id = "7f0c6a52-3b1e-4f7a-9d52-1c0d8e4b2a10";
  a.policy = policy;
  a.policy_inherited = inherited;
  a.residency.state = residency;
  a.residency.bytes = residency == ResidencyState::NotResident ? 0 : 100;
  a.transfer.phase = phase;
  return a;
}

// A text that does not parse is recorded as a failure, and a default Uuid is returned so the test
// can go on.
collab_types::Uuid uuid(std::string_view text) {
  auto id = collab_types::parse_uuid(text);
  EXPECT_TRUE(id.has_value()) << text;
  return id.value_or(collab_types::Uuid{});
}

// The lines shown on empty space in an ordinary folder with no clipboard, templates or favourites;
// cases without a selection compare against it whole.
const std::vector<std::string> kFolderTail = {"files-menu-new-folder",
                                              kSep,
                                              "files-menu-show-hidden",
                                              kSep,
                                              "files-menu-sort-name",
                                              "files-menu-sort-size",
                                              "files-menu-sort-type",
                                              "files-menu-sort-date",
                                              kSep,
                                              "files-menu-open-terminal"};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// a.txt and c.tar.gz are plain and compressed files, b.zip is an archive, and Docs is a folder.
TEST(ContextMenuItems, FolderArchiveAndTrashSituations) {
  const std::vector<FileEntry> entries = {file("Docs", true), file("a.txt"), file("b.zip"), file("c.tar.gz")};
  // Home is a favourite whose flag is true; /data/here is an ordinary folder favourite, so
  // right-clicking inside it offers its removal.
  const std::vector<Favourite> favourites = {{"/home/u", "Home", FavouriteKind::Home, true},
                                             {"/data/here", "here", FavouriteKind::Folder, false}};
  const std::vector<TemplateFile> templates = {{"/home/u/Templates/Note.txt", "Note"}};
  struct Case {
    const char* name;
    std::function<void(MenuSituation&)> setup;
    std::vector<std::string> expected;
  };
  // Each case names the situation it changes; the expected lists spell out every item and
  // separator in order.
  const Case cases[] = {
      {"empty space, nothing selected", [](MenuSituation&) {}, kFolderTail},
      {"clipboard, templates and a favourite folder",
       [&](MenuSituation& s) {
         s.clipboard_filled = true;
         s.templates = templates;
         s.favourites = favourites;
       },
       {"files-menu-paste", kSep, "files-menu-new-folder", "files-menu-new-file", "files-menu-remove-favourite", kSep,
        "files-menu-show-hidden", kSep, "files-menu-sort-name", "files-menu-sort-size", "files-menu-sort-type",
        "files-menu-sort-date", kSep, "files-menu-open-terminal"}},
      {"home is never removed from the favourites",
       [&](MenuSituation& s) {
         s.favourites = favourites;
         s.current = "/home/u";
       },
       kFolderTail},
      {"hidden files shown",
       [](MenuSituation& s) { s.show_hidden = true; },
       {"files-menu-new-folder", kSep, "files-menu-hide-hidden", kSep, "files-menu-sort-name", "files-menu-sort-size",
        "files-menu-sort-type", "files-menu-sort-date", kSep, "files-menu-open-terminal"}},
      {"one archive file",
       [](MenuSituation& s) {
         // A selected archive adds Extract Here and, being a single item, Send Nearby and
         // Properties.
         s.selected = {2};
         s.cursor = 2;
       },
       concat(
           {"files-menu-open", "files-menu-rename", kSep, "files-menu-cut", "files-menu-copy", "files-menu-send-nearby",
            "files-archive-extract-here", "files-archive-compress", "files-menu-properties", kSep,
            "files-menu-new-folder", kSep, "files-menu-move-trash", kSep, "files-menu-show-hidden"},
           {kSep, "files-menu-sort-name", "files-menu-sort-size", "files-menu-sort-type", "files-menu-sort-date", kSep,
            "files-menu-open-terminal"})},
      {"two files: no nearby, no properties",
       [](MenuSituation& s) {
         s.selected = {1, 3};
         s.cursor = 3;
         s.clipboard_filled = true;
       },
       concat({"files-menu-open", "files-menu-rename", kSep, "files-menu-cut", "files-menu-copy",
               "files-archive-extract-here", "files-archive-compress", "files-menu-paste", kSep,
               "files-menu-new-folder", kSep, "files-menu-move-trash", kSep, "files-menu-show-hidden"},
              {kSep, "files-menu-sort-name", "files-menu-sort-size", "files-menu-sort-type", "files-menu-sort-date",
               kSep, "files-menu-open-terminal"})},
      {"one folder: add to favourites, even inside a favourite",
       [&](MenuSituation& s) {
         s.selected = {0};
         s.cursor = 0;
         s.favourites = favourites;
       },
       concat(
           {"files-menu-open", "files-menu-rename", kSep, "files-menu-cut", "files-menu-copy", "files-menu-send-nearby",
            "files-archive-compress", "files-menu-properties", kSep, "files-menu-new-folder", kSep,
            "files-menu-move-trash", "files-menu-add-favourite", kSep, "files-menu-show-hidden"},
           {kSep, "files-menu-sort-name", "files-menu-sort-size", "files-menu-sort-type", "files-menu-sort-date", kSep,
            "files-menu-open-terminal"})},
      {"Trash with a selection: no cut, copy or paste",
       [](MenuSituation& s) {
         s.in_trash = true;
         s.selected = {1};
         s.cursor = 1;
         s.clipboard_filled = true;
       },
       {"files-menu-open", kSep, "files-menu-restore", "files-menu-delete-permanently", kSep,
        "files-menu-empty-trash"}},
      {"Trash, nothing selected", [](MenuSituation& s) { s.in_trash = true; }, {"files-menu-empty-trash"}},
      {"archive with a selection",
       [](MenuSituation& s) {
         s.in_archive = true;
         s.selected = {1};
         s.cursor = 1;
         s.clipboard_filled = true;
       },
       {"files-menu-open", kSep, "files-archive-extract"}},
      {"archive, nothing selected", [](MenuSituation& s) { s.in_archive = true; }, {"files-archive-extract"}},
  };
  // Every case starts from the same four entries in /data/here, then its setup changes the
  // situation.
  for (const Case& c : cases) {
    MenuSituation s;
    s.entries = entries;
    s.current = "/data/here";
    c.setup(s);
    EXPECT_EQ(ids(context_menu_items(s)), c.expected) << c.name;
  }
}

TEST(ContextMenuItems, ItemsCarryTheirCommands) {
  const std::vector<FileEntry> entries = {file("Docs", true), file("a.txt")};
  MenuSituation s;
  s.entries = entries;
  s.current = "/data/here";
  s.selected = {0};
  s.cursor = 0;
  // The size key is current, so only the size line should carry a check mark below.
  s.sort_key = SortKey::Size;
  s.templates = {{"/t/Note.txt", "Note"}, {"/t/Sheet.ods", "Sheet"}};
  const auto lines = context_menu_items(s);

  const MenuLine* open = find(lines, "files-menu-open");
  ASSERT_TRUE(open && open->command);
  // Open activates the cursor's entry, index 0.
  EXPECT_EQ(std::get<cmd::ActivateEntry>(*open->command).index, 0u);
  const MenuLine* add = find(lines, "files-menu-add-favourite");
  ASSERT_TRUE(add && add->command);
  // The favourite path is the entry's full path, built by file() under /data/here.
  EXPECT_EQ(std::get<cmd::AddFavourite>(*add->command).path, "/data/here/Docs");
  // The current sort key is checked, the others not.
  for (const auto& [id, key, checked] : {std::tuple{"files-menu-sort-name", SortKey::Name, false},
                                         std::tuple{"files-menu-sort-size", SortKey::Size, true},
                                         std::tuple{"files-menu-sort-date", SortKey::Modified, false}}) {
    const MenuLine* line = find(lines, id);
    ASSERT_TRUE(line && line->command) << id;
    EXPECT_EQ(std::get<cmd::SortBy>(*line->command).key, key) << id;
    EXPECT_EQ(line->checked, checked) << id;
  }
  // New File opens a submenu of the templates.
  const MenuLine* new_file = find(lines, "files-menu-new-file");
  ASSERT_TRUE(new_file);
  EXPECT_FALSE(new_file->command);
  // Two templates give two children, each labelled with the template's name and carrying its path.
  ASSERT_EQ(new_file->children.size(), 2u);
  EXPECT_EQ(new_file->children[1].label, tr_args("files-new-from-template", {{"name", std::string("Sheet")}}));
  EXPECT_EQ(std::get<cmd::NewFileFromTemplate>(*new_file->children[1].command).template_path, "/t/Sheet.ods");

  // Without a cursor "Open" is shown inactive.
  s.cursor.reset();
  const auto without_cursor = context_menu_items(s);
  const MenuLine* inactive_open = find(without_cursor, "files-menu-open");
  ASSERT_TRUE(inactive_open);
  // The line is still listed, but with no command it cannot be run.
  EXPECT_FALSE(inactive_open->command);

  // Inside the Trash, Empty Trash asks first; Delete Permanently is MoveToTrash, which asks there.
  s.in_trash = true;
  // Trash checks need a cursor again, after the line above cleared it.
  s.cursor = 0;
  const auto trash = context_menu_items(s);
  const MenuLine* empty = find(trash, "files-menu-empty-trash");
  ASSERT_TRUE(empty && empty->command);
  // Empty Trash does not empty at once: it asks for confirmation covering the whole Trash.
  EXPECT_EQ(std::get<cmd::ConfirmPermanentDelete>(*empty->command).scope, cmd::TrashScope::WholeTrash);
  EXPECT_TRUE(std::holds_alternative<cmd::MoveToTrash>(*find(trash, "files-menu-delete-permanently")->command));

  // Inside an archive the archive being browsed is extracted (Extract itself is refused there).
  s.in_trash = false;
  s.in_archive = true;
  const auto archive = context_menu_items(s);
  const MenuLine* extract = find(archive, "files-archive-extract");
  ASSERT_TRUE(extract && extract->command);
  EXPECT_TRUE(std::holds_alternative<cmd::ExtractBrowsedArchive>(*extract->command));
}

// The lines between the selection's items and Paste/New Folder, i.e. the collaborative groups.
std::vector<std::string> collab_ids(const std::vector<MenuLine>& lines) {
  std::vector<std::string> out;
  bool inside = false;
  for (const MenuLine& l : lines) {
    if (l.message_id == "files-archive-compress") {
      inside = true;
      continue;
    }
    if (l.message_id == "files-menu-paste" || l.message_id == "files-menu-new-folder") break;
    if (inside) out.push_back(l.separator ? kSep : l.message_id);
  }
  if (!out.empty() && out.back() == kSep) out.pop_back();  // the separator before New Folder
  return out;
}

// P, R and T shorten the availability record's enums in the case table.
TEST(ContextMenuItems, AvailabilityGroup) {
  using P = StoragePolicy;
  using R = ResidencyState;
  using T = TransferPhase;
  struct Case {
    const char* name;
    std::vector<FileEntry> selected;
    std::vector<std::string> expected;
  };
  // Wraps an entry with only an availability record, optionally as a folder.
  auto tracked = [](std::string name, AvailabilityProjection a, bool is_dir = false) {
    return with_records(file(std::move(name), is_dir), [a](CollabRecords& r) { r.availability = a; });
  };
  // The group starts with its own separator; items appear only when some selected entry is a
  // target, and a mixed selection offers the union of the items.
  const Case cases[] = {
      {"no records: no group", {file("a"), file("b")}, {}},
      {"automatic, resident file",
       {tracked("a", availability(P::Automatic, false, R::Resident))},
       {kSep, "files-keep-offline", "files-free-local-space"}},
      {"automatic, online only: retry",
       {tracked("a", availability(P::Automatic, false, R::NotResident))},
       {kSep, "files-keep-offline", "files-retry-download"}},
      {"automatic, partial and downloading: nothing to free or retry",
       {tracked("a", availability(P::Automatic, false, R::Partial, T::Downloading))},
       {kSep, "files-keep-offline"}},
      {"automatic folder: no free space",
       {tracked("d", availability(P::Automatic, false, R::Resident), true)},
       {kSep, "files-keep-offline"}},
      {"kept offline by itself",
       {tracked("a", availability(P::Pinned, false, R::Resident))},
       {kSep, "files-use-automatic-storage"}},
      {"kept offline by the parent only",
       {tracked("a", availability(P::Pinned, true, R::Partial))},
       {kSep, "files-pinned-by-parent", "files-retry-download"}},
      {"own pin wins over the parent's",
       {tracked("a", availability(P::Pinned, true, R::Resident)),
        tracked("b", availability(P::Pinned, false, R::Resident))},
       {kSep, "files-use-automatic-storage"}},
      {"mixed selection",
       {file("plain"), tracked("a", availability(P::Automatic, false, R::Partial)),
        tracked("b", availability(P::Pinned, false, R::Resident))},
       {kSep, "files-keep-offline", "files-use-automatic-storage", "files-free-local-space", "files-retry-download"}},
  };
  for (const Case& c : cases) {
    MenuSituation s;
    s.entries = c.selected;
    s.current = "/data/here";
    // Every entry of the case is selected, with the cursor on the first.
    for (std::size_t i = 0; i < c.selected.size(); ++i) s.selected.push_back(i);
    s.cursor = 0;
    auto got = collab_ids(context_menu_items(s));
    // A single selection adds its own group after the availability group.
    if (c.selected.size() == 1) {
      std::erase_if(got, [](const std::string& id) {
        return id == "files-menu-properties" || id == "files-availability-title-short";
      });
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
  // The availability commands are the storage requests.
  MenuSituation s;
  // A fresh situation with no cursor and no current folder; the availability items are still
  // present.
  const std::vector<FileEntry> one = {tracked("a", availability(P::Automatic, false, R::NotResident))};
  s.entries = one;
  s.selected = {0};
  const auto lines = context_menu_items(s);
  EXPECT_TRUE(std::holds_alternative<cmd::KeepOffline>(*find(lines, "files-keep-offline")->command));
  EXPECT_TRUE(std::holds_alternative<cmd::RetryTransfer>(*find(lines, "files-retry-download")->command));
  EXPECT_TRUE(std::holds_alternative<cmd::ShowAvailability>(*find(lines, "files-availability-title-short")->command));
  // A not-yet-stored automatic entry is not pinned, so the pinned-by-parent item is absent.
  EXPECT_FALSE(find(lines, "files-pinned-by-parent"));
}

constexpr char kRecord[] = "5b0e7d3a-1f2c-4b6d-8e9f-0a1b2c3d4e5f";
constexpr char kConflict[] = "c0ffee00-1111-4222-8333-444455556666";
constexpr char kV1[] = "00000000-0000-4000-8000-000000000001";
constexpr char kV2[] = "00000000-0000-4000-8000-000000000002";
constexpr char kV3[] = "00000000-0000-4000-8000-000000000003";

// Each version has a fixed record, an empty content hash, and an actor device key filled with one
// byte, which makes the device recognisable in labels.
HistoryVersion version(const char* id, std::uint64_t at, std::uint8_t device) {
  HistoryVersion v;
  v.id = id;
  v.record_id = kRecord;
  v.timestamp_ms = at;
  v.content_hash = Key32{};
  v.actor.device.fill(device);
  return v;
}

// Three versions newest first with two heads, v3 and v2. With a conflict there is one open
// conflict between v2 and v3 and a resolved copy that the menu must ignore. The local copy is
// marked as holding v3.
FileEntry history_file(std::string name, bool with_conflict) {
  return with_records(file(std::move(name)), [&](CollabRecords& r) {
    HistoryProjection h;
    h.record_id = uuid(kRecord);
    h.versions = {version(kV3, 300, 0x33), version(kV2, 200, 0x22), version(kV1, 100, 0x11)};
    h.total_versions = 3;
    h.heads = {kV3, kV2};
    if (with_conflict) {
      FileConflictV1 c;
      c.id = uuid(kConflict);
      c.record_id = h.record_id;
      c.versions = {uuid(kV2), uuid(kV3)};
      h.conflicts.push_back(c);
      FileConflictV1 resolved = c;
      resolved.id = uuid(kV1);
      resolved.status = ConflictStatus::Resolved;
      h.conflicts.push_back(resolved);
    }
    r.history = h;
    r.availability = availability(StoragePolicy::Pinned, false, ResidencyState::Resident);
    r.availability->current_version = kV3;
  });
}

// Returns the JSON payload of a history change, share change or share link command, and records a
// failure for any other command.
nlohmann::json command_json(const MenuLine& line) {
  if (const auto* h = std::get_if<cmd::HistoryChange>(&*line.command)) return nlohmann::json::parse(h->change);
  if (const auto* s = std::get_if<cmd::ChangeShare>(&*line.command)) return nlohmann::json::parse(s->change);
  if (const auto* l = std::get_if<cmd::CreateShareLink>(&*line.command)) return nlohmann::json::parse(l->options);
  ADD_FAILURE() << "no encoded command on " << line.message_id;
  return {};
}

// Separators are removed before comparing, so only the order of the collaborative items matters
// here.
TEST(ContextMenuItems, HistoryAndConflicts) {
  struct Case {
    const char* name;
    FileEntry entry;
    std::vector<std::string> expected;
  };
  // Conflict items appear only with an open conflict, and the merge review only for a text file;
  // the .png lacks it.
  const Case cases[] = {
      {"history without conflicts",
       history_file("notes.txt", false),
       {"files-use-automatic-storage", "files-menu-properties", "files-availability-title-short",
        "files-version-history", "files-restore-previous"}},
      {"an open conflict of a text file: keep, use other, review",
       history_file("notes.txt", true),
       {"files-use-automatic-storage", "files-menu-properties", "files-availability-title-short",
        "files-version-history", "files-restore-previous", "files-resolve-keep-current", "files-resolve-use-other",
        "files-merge-review-menu"}},
      {"no merge review for other files",
       history_file("photo.png", true),
       {"files-use-automatic-storage", "files-menu-properties", "files-availability-title-short",
        "files-version-history", "files-restore-previous", "files-resolve-keep-current", "files-resolve-use-other"}},
  };
  for (const Case& c : cases) {
    const std::vector<FileEntry> entries = {c.entry};
    MenuSituation s;
    s.entries = entries;
    s.selected = {0};
    s.cursor = 0;
    std::vector<std::string> got = collab_ids(context_menu_items(s));
    std::erase(got, std::string(kSep));
    EXPECT_EQ(got, c.expected) << c.name;
  }

  // A .mdoc file with an open conflict is used below for the merge review command too.
  const std::vector<FileEntry> entries = {history_file("notes.mdoc", true)};
  MenuSituation s;
  s.entries = entries;
  // No cursor is set; the collaborative commands do not depend on one.
  s.selected = {0};
  const auto lines = context_menu_items(s);
  // The previous version is the newest one that is not a head.
  EXPECT_EQ(command_json(*find(lines, "files-restore-previous")),
            (nlohmann::json{{"operation", "restore"}, {"version_id", kV1}}));
  // The local copy holds v3: keeping it keeps v3, the other version is v2 from device 0x22….
  EXPECT_EQ(command_json(*find(lines, "files-resolve-keep-current")), (nlohmann::json{{"operation", "resolve_conflict"},
                                                                                      {"conflict_id", kConflict},
                                                                                      {"strategy", "KeepCurrent"},
                                                                                      {"version_id", kV3}}));
  const MenuLine* other = find(lines, "files-resolve-use-other");
  EXPECT_EQ(command_json(*other), (nlohmann::json{{"operation", "resolve_conflict"},
                                                  {"conflict_id", kConflict},
                                                  {"strategy", "UseOther"},
                                                  {"version_id", kV2}}));
  // The conflict is named by the first eight characters of its id, and the device by
  // short_key_text of a key filled with 0x22: six bytes of hex, an ellipsis, six bytes of hex.
  EXPECT_EQ(other->label,
            tr_args("files-resolve-use-other", {{"conflict", std::string("c0ffee00")},
                                                {"device", std::string("222222222222\u2026222222222222")}}));
  // The merge review choice carries the conflict's id.
  EXPECT_EQ(std::get<cmd::MergeReview>(*find(lines, "files-merge-review-menu")->command).choice, kConflict);
}

TEST(ContextMenuItems, SharingNeedsTheServiceForPeopleLinksAndRevoking) {
  // Three grants: a link grant with no person subject, an active grant to the person whose key is
  // all 0xAA, and a revoked copy of it.
  FileEntry shared = with_records(file("plan.txt"), [](CollabRecords& r) {
    ShareProjection p;
    p.record_id = kRecord;
    ShareGrantProjection link;
    link.grant_id = "g-link";
    ShareGrantProjection person;
    person.grant_id = "g-ann";
    person.subject = {ShareSubjectKind::Person, Key32{}};
    person.subject.person.fill(0xAA);
    ShareGrantProjection revoked = person;
    revoked.grant_id = "g-old";
    revoked.status = GrantStatus::Revoked;
    p.grants = {link, person, revoked};
    r.share = p;
  });
  // The entry also gets the record id as bytes, alongside the share record.
  shared.record_id = uuid(kRecord).bytes;
  const std::vector<FileEntry> entries = {shared};
  MenuSituation s;
  s.entries = entries;
  s.selected = {0};

  // No sharing service: only the sharing sheet.
  auto without = collab_ids(context_menu_items(s));
  EXPECT_EQ(without, (std::vector<std::string>{"files-menu-properties", "files-sharing-access"}));

  // With it: one submenu per person (at most 16), the link submenu, and a revoke per active grant.
  std::vector<SharePerson> people(20);
  for (std::size_t i = 0; i < people.size(); ++i) {
    people[i].display_name = "P" + std::to_string(i);
    people[i].key.fill(static_cast<std::uint8_t>(i));
  }
  // Giving person 3 the grant's key makes that person's label read Ann.
  people[3].key.fill(0xAA);
  people[3].display_name = "Ann";
  s.sharing = people;
  const auto lines = context_menu_items(s);
  std::vector<std::string> expected = {"files-menu-properties"};
  // Sixteen share submenus, one link submenu, the sheet, and two revokes: the link and Ann, but
  // not the revoked grant.
  expected.insert(expected.end(), 16, "files-share-with");
  for (const char* id :
       {"files-copy-one-time-link", "files-sharing-access", "files-revoke-subject", "files-revoke-subject"}) {
    expected.push_back(id);
  }
  EXPECT_EQ(collab_ids(lines), expected);

  const MenuLine* ann = nullptr;
  std::vector<const MenuLine*> revokes;
  for (const MenuLine& l : lines) {
    if (l.message_id == "files-share-with" &&
        l.label == tr_args("files-share-with", {{"person", std::string("Ann")}})) {
      ann = &l;
    }
    if (l.message_id == "files-revoke-subject") revokes.push_back(&l);
  }
  ASSERT_TRUE(ann);
  // The last of the eight children is Edit with no expiry; the person is sent as the key's hex, 32
  // bytes of 0xAA giving 64 'a' characters.
  ASSERT_EQ(ann->children.size(), 8u);  // 2 permissions × 4 expiries
  EXPECT_EQ(
      command_json(ann->children[7]),
      (nlohmann::json{
          {"operation", "share"}, {"person", std::string(64, 'a')}, {"permission", "Edit"}, {"expiry", "never"}}));
  const MenuLine* link = find(lines, "files-copy-one-time-link");
  // Children run from View, a day, one use, up to Edit, a month, ten uses.
  ASSERT_EQ(link->children.size(), 12u);  // 2 permissions × 3 expiries × 2 use limits
  EXPECT_EQ(command_json(link->children[0]), (nlohmann::json{{"permission", "View"}, {"expiry", "day"}, {"uses", 1}}));
  EXPECT_EQ(command_json(link->children[11]),
            (nlohmann::json{{"permission", "Edit"}, {"expiry", "month"}, {"uses", 10}}));
  ASSERT_EQ(revokes.size(), 2u);
  // The link grant has no person, so its revoke is labelled with the translated shared-link text.
  EXPECT_EQ(revokes[0]->label, tr_args("files-revoke-subject", {{"subject", tr("files-shared-link")}}));
  EXPECT_EQ(revokes[1]->label, tr_args("files-revoke-subject", {{"subject", std::string("Ann")}}));
  EXPECT_EQ(command_json(*revokes[1]), (nlohmann::json{{"operation", "revoke"}, {"grant_id", "g-ann"}}));
}

TEST(ViewOptionsItems, CompactControlsArchiveTrashAndUndo) {
  struct Case {
    const char* name;
    std::function<void(MenuSituation&)> setup;
    std::vector<std::string> expected;
  };
  // Compact mode puts forward (when possible), view mode and sort controls first; in an archive,
  // Extract replaces the folder items.
  const Case cases[] = {
      {"plain",
       [](MenuSituation&) {},
       {"files-menu-new-folder", kSep, "files-menu-show-hidden", kSep, "files-menu-open-terminal", kSep,
        "files-shortcuts-title"}},
      {"templates, undo and the Trash",
       [](MenuSituation& s) {
         s.templates = {{"/t/a.txt", "a"}};
         s.undo_trash_available = true;
         s.in_trash = true;
       },
       {"files-menu-new-folder", "files-menu-new-file", kSep, "files-undo-move-trash", kSep, "files-menu-show-hidden",
        kSep, "files-menu-empty-trash", kSep, "files-menu-open-terminal", kSep, "files-shortcuts-title"}},
      {"archive", [](MenuSituation& s) { s.in_archive = true; }, {"files-archive-extract"}},
      {"compact, forward possible, in an archive",
       [](MenuSituation& s) {
         s.compact_toolbar = true;
         s.can_go_forward = true;
         s.in_archive = true;
       },
       {"files-forward", kSep, "files-view-list", "files-view-grid", kSep, "files-sort-by", kSep,
        "files-archive-extract"}},
      {"compact without forward",
       [](MenuSituation& s) { s.compact_toolbar = true; },
       {"files-view-list", "files-view-grid", kSep, "files-sort-by", kSep, "files-menu-new-folder", kSep,
        "files-menu-show-hidden", kSep, "files-menu-open-terminal", kSep, "files-shortcuts-title"}},
  };
  for (const Case& c : cases) {
    MenuSituation s;
    s.current = "/data/here";
    c.setup(s);
    EXPECT_EQ(ids(view_options_items(s)), c.expected) << c.name;
  }

  // Every option is set away from its default, so the check marks below show they follow the
  // situation.
  MenuSituation s;
  s.compact_toolbar = true;
  s.view_mode = ViewMode::Grid;
  s.show_hidden = true;
  s.sort_key = SortKey::Type;
  s.sort_order = SortOrder::Descending;
  const auto lines = view_options_items(s);
  EXPECT_FALSE(find(lines, "files-view-list")->checked);
  EXPECT_TRUE(find(lines, "files-view-grid")->checked);
  EXPECT_TRUE(find(lines, "files-menu-show-hidden")->checked);
  // "Sort by" holds the sort menu as its submenu.
  const MenuLine* sort = find(lines, "files-sort-by");
  ASSERT_TRUE(sort);
  // The Sort by submenu holds the same lines as sort_menu_items for the same situation.
  EXPECT_EQ(ids(sort->children), ids(sort_menu_items(s)));
}

TEST(SortMenuItems, KeysThenDirectionsWithTheCurrentOnesChecked) {
  MenuSituation s;
  s.sort_key = SortKey::Modified;
  s.sort_order = SortOrder::Descending;
  const auto lines = sort_menu_items(s);
  EXPECT_EQ(ids(lines), (std::vector<std::string>{"files-sort-name", "files-sort-size", "files-sort-type",
                                                  "files-sort-date", "files-sort-ascending", "files-sort-descending"}));
  std::vector<bool> checked;
  for (const MenuLine& l : lines) checked.push_back(l.checked);
  // The date key and the descending direction are checked, one mark in each group.
  EXPECT_EQ(checked, (std::vector<bool>{false, false, false, true, false, true}));
  EXPECT_EQ(std::get<cmd::SortBy>(*lines[2].command).key, SortKey::Type);
  EXPECT_EQ(std::get<cmd::SetSortDirection>(*lines[4].command).order, SortOrder::Ascending);
}

TEST(ShortKeyText, FirstAndLastSixBytes) {
  Key32 key{};
  // Bytes 0 to 31 in order, so the text shows bytes 0 to 5 and 26 to 31 (0x1a to 0x1f) in hex,
  // joined by an ellipsis.
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(short_key_text(key), "000102030405\u20261a1b1c1d1e1f");
}

}  // namespace
}  // namespace fe
