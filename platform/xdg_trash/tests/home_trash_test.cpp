// Moving items into the home trash and listing them back, on real folders: records written before
// the rename, names that clash, bytes that need escaping, failures that must leave nothing behind,
// and records that other writers (or damage) left in the trash.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <gtest/gtest.h>

#include "process_support/run_to_end.h"
#include "process_support/temp_folder.h"
#include "trash_test_support.h"
#include "xdg_trash/trash.h"

namespace xdg_trash {
namespace {

namespace fs = std::filesystem;
using namespace xdg_trash::testing;

class HomeTrash : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(root_.ok()); }

  // All test items live under work/ in the temporary root; the trash lives separately under data/.
  fs::path work(const std::string& relative) const { return root_.path() / "work" / relative; }
  // Creates the missing parents, writes `bytes` and returns the path, ready to pass to a trash
  // call.
  fs::path file(const std::string& relative, const std::string& bytes = "x") const {
    const fs::path path = work(relative);
    fs::create_directories(path.parent_path());
    write_file(path, bytes);
    return path;
  }
  std::expected<std::vector<TrashedItem>, TrashError> trash(std::vector<fs::path> paths) const {
    // home_ is given as the home trash, so the tests never touch the running user's own trash.
    return move_to_trash(paths, home_);
  }
  std::vector<TrashItem> list() const {
    // A failed listing is recorded and turned into an empty vector, so the test goes on and its
    // size checks fail instead.
    auto items = list_trash(TrashScope{home_, std::vector<fs::path>{}});
    EXPECT_TRUE(items.has_value()) << items.error();
    return items.value_or(std::vector<TrashItem>{});
  }
  // Writes a record and a stored file directly, without move_to_trash, to reproduce what another
  // writer or damage can leave in the trash.
  void plant_record(const std::string& stored, const std::string& text) const {
    fs::create_directories(home_ / "info");
    fs::create_directories(home_ / "files");
    write_file(home_ / "info" / (stored + ".trashinfo"), text);
    write_file(home_ / "files" / stored, "stored");
  }

  fe::process_support::TempFolder root_{"trash-home-"};
  // The data/ parent is not created in SetUp; CreatesAMissingDataFolderPrivately depends on it
  // being absent.
  fs::path home_ = root_.path() / "data" / "Trash";
};

TEST_F(HomeTrash, MovesItemsAfterWritingTheirRecordsAndListsThemBack) {
  const fs::path a = file("a.txt", "alpha");
  const fs::path folder = work("folder");
  fs::create_directories(folder / "inner");
  write_file(folder / "inner" / "b", "beta");
  // A dangling link has to be moved as the link itself, because its target does not exist.
  fs::create_symlink("/nowhere", work("dangling"));

  // The times bracket the call, so the recorded local date must fall between them.
  const std::time_t before = std::time(nullptr);
  auto moved = trash({a, folder, work("dangling")});
  const std::time_t after = std::time(nullptr);
  ASSERT_TRUE(moved.has_value()) << moved.error();
  ASSERT_EQ(moved->size(), 3u);

  EXPECT_FALSE(exists_no_follow(a));
  EXPECT_FALSE(exists_no_follow(folder));
  // The expected names are in byte order: a.txt, dangling, folder.
  EXPECT_EQ(names_in(home_ / "files"), (std::vector<std::string>{"a.txt", "dangling", "folder"}));
  EXPECT_EQ(read_file(home_ / "files" / "folder" / "inner" / "b"), "beta");
  EXPECT_TRUE(fs::is_symlink(home_ / "files" / "dangling"));
  // Folders at 0700 and a record at 0600 keep other users from reading what was trashed or where
  // it came from.
  for (const char* dir : {"", "files", "info"}) EXPECT_EQ(mode_of(home_ / dir), 0700u) << dir;
  EXPECT_EQ(mode_of(home_ / "info" / "a.txt.trashinfo"), 0600u);

  const std::string record = read_file(home_ / "info" / "a.txt.trashinfo");
  const auto parsed = parse_trash_info(record);
  ASSERT_TRUE(parsed.has_value()) << record;
  // This path needs no escaping, so the record holds it byte for byte, and the date follows on the
  // next line.
  EXPECT_TRUE(record.starts_with("[Trash Info]\nPath=" + a.native() + "\nDeletionDate="));
  EXPECT_GE(parsed->deleted, local_deletion_date(before));
  EXPECT_LE(parsed->deleted, local_deletion_date(after));

  const auto items = list();
  ASSERT_EQ(items.size(), 3u);
  // Items come back in stored-name order: a.txt, dangling, folder. Index 2 is therefore the
  // folder, which was the second item moved.
  EXPECT_EQ(items[0].id, home_ / "info" / "a.txt.trashinfo");
  EXPECT_EQ(items[0].name, "a.txt");
  EXPECT_EQ(items[0].original_path, a);
  EXPECT_EQ(items[0].original_parent(), a.parent_path());
  EXPECT_EQ(items[0].stored_path, home_ / "files" / "a.txt");
  EXPECT_EQ(items[0].deleted, parsed->deleted);
  EXPECT_EQ(items[2].stored_path, home_ / "files" / "folder");
  EXPECT_EQ(moved->at(1).stored_path, items[2].stored_path);
  EXPECT_EQ(moved->at(1).info_path, items[2].id);
}

TEST_F(HomeTrash, CreatesAMissingDataFolderPrivately) {
  ASSERT_FALSE(fs::exists(home_.parent_path()));
  // The first move creates the missing data folder, and it must end up 0700 like the trash itself.
  ASSERT_TRUE(trash({file("a")}).has_value());
  EXPECT_EQ(mode_of(home_.parent_path()), 0700u);
  EXPECT_EQ(mode_of(home_), 0700u);
}

TEST_F(HomeTrash, ClashingNamesGetNumberedStoredNames) {
  struct Case {
    std::string name;
    std::vector<std::string> stored;
  };
  // The number goes before the last extension, so archive.tar.gz becomes "archive.tar 2.gz". A
  // leading dot does not start an extension, so .profile becomes ".profile 2".
  const Case cases[] = {
      {"report.pdf", {"report.pdf", "report 2.pdf", "report 3.pdf"}},
      {".profile", {".profile", ".profile 2", ".profile 3"}},
      {"archive.tar.gz", {"archive.tar.gz", "archive.tar 2.gz", "archive.tar 3.gz"}},
      {"notes", {"notes", "notes 2", "notes 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> stored;
    for (int round = 0; round < 3; ++round) {
      // Each round uses its own source folder, so the same name can be trashed three times.
      auto moved = trash({file("round" + std::to_string(round) + "/" + c.name)});
      ASSERT_TRUE(moved.has_value()) << moved.error();
      stored.push_back(moved->front().stored_path.filename());
    }
    EXPECT_EQ(stored, c.stored);
  }
}

TEST_F(HomeTrash, AStoredFileWithoutRecordIsNeverReplaced) {
  fs::create_directories(home_ / "files");
  fs::create_directories(home_ / "info");
  write_file(home_ / "files" / "x.txt", "orphan");
  auto moved = trash({file("x.txt", "new")});
  ASSERT_TRUE(moved.has_value()) << moved.error();
  // An orphan stored file still claims its name, so the new item takes x 2.txt, and only that
  // item's record appears.
  EXPECT_EQ(moved->front().stored_path, home_ / "files" / "x 2.txt");
  EXPECT_EQ(read_file(home_ / "files" / "x.txt"), "orphan");
  EXPECT_EQ(names_in(home_ / "info"), std::vector<std::string>{"x 2.txt.trashinfo"});
}

TEST_F(HomeTrash, LongNamesKeepTheirRecordWithinOneFileName) {
  // 248 bytes plus ".trashinfo" (10) makes 258, above the usual 255-byte name limit. The stored
  // name must therefore be shortened, while the record keeps the full original path.
  const std::string name = std::string(240, 'n') + "\xc3\xa9\xc3\xa9.txt";  // 248 bytes
  const fs::path first = file("one/" + name);
  const fs::path second = file("two/" + name);
  auto moved = trash({first, second});
  ASSERT_TRUE(moved.has_value()) << moved.error();
  for (const TrashedItem& item : *moved) {
    EXPECT_LE(item.info_path.filename().native().size(), 255u);
    EXPECT_TRUE(item.stored_path.filename().native().ends_with(".txt"));
  }
  const auto items = list();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, name);  // the original name survives in the record
}

TEST_F(HomeTrash, AnyNameSurvivesTheRecordRoundTrip) {
  const std::string names[] = {"with space.txt",   "100%.txt",    "new\nline",
                               "bad\xff\xfe utf8", "caf\xc3\xa9", "#hash?&=+"};
  std::vector<fs::path> paths;
  for (const std::string& name : names) paths.push_back(file("odd/" + name));
  ASSERT_TRUE(trash(paths).has_value());
  const std::string record = read_file(home_ / "info" / "new\nline.trashinfo");
  // The newline is written as %0A, so every key in the record stays on one line.
  EXPECT_NE(record.find("Path=" + work("odd").native() + "/new%0Aline\n"), std::string::npos) << record;
  const auto items = list();
  ASSERT_EQ(items.size(), std::size(names));
  for (const TrashItem& item : items) {
    SCOPED_TRACE(item.id);
    EXPECT_EQ(item.original_path.parent_path(), work("odd"));
    EXPECT_NE(std::find(std::begin(names), std::end(names), item.name.native()), std::end(names));
    // None of these names clash, so each stored name equals the original name.
    EXPECT_EQ(item.stored_path.filename(), item.name);
  }
}

TEST_F(HomeTrash, RefusesWhatCannotOrMustNotBeTrashed) {
  // Seeded first, so the IsTrashFolder cases run against a trash that exists.
  ASSERT_TRUE(trash({file("seed")}).has_value());  // the home trash exists now
  struct Case {
    const char* name;
    fs::path path;
    TrashError error;
  };
  // A missing parent is reported at the first missing component, so work/gone/a gives work/gone.
  // Both / and /tmp/.. end without a name to store.
  const Case cases[] = {
      {"relative", "work/a", TrashError::of(TrashErrc::NotAbsolute, "work/a")},
      {"root", "/", TrashError::of(TrashErrc::NoName, "/")},
      {"dot-dot", "/tmp/..", TrashError::of(TrashErrc::NoName, "/tmp/..")},
      {"missing", work("missing"), TrashError::system(ENOENT, work("missing"))},
      {"missing parent", work("gone/a"), TrashError::system(ENOENT, work("gone"))},
      {"the trash", home_, TrashError::of(TrashErrc::IsTrashFolder, home_)},
      {"inside the trash", home_ / "files" / "seed", TrashError::of(TrashErrc::IsTrashFolder, home_ / "files/seed")},
      {"holds the trash", home_.parent_path(), TrashError::of(TrashErrc::IsTrashFolder, home_.parent_path())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto moved = trash({c.path});
    ASSERT_FALSE(moved.has_value());
    EXPECT_EQ(moved.error(), c.error);
  }
  // Every refusal leaves the trash exactly as seeded.
  EXPECT_EQ(names_in(home_ / "info"), std::vector<std::string>{"seed.trashinfo"});
  EXPECT_EQ(names_in(home_ / "files"), std::vector<std::string>{"seed"});
}

TEST_F(HomeTrash, WithoutAHomeTrashNothingMoves) {
  const fs::path a = file("a");
  // With an empty home trash path the move fails with HomeTrashUnknown, and the item stays where
  // it is.
  auto moved = move_to_trash(std::vector<fs::path>{a}, fs::path());
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error().code, TrashErrc::HomeTrashUnknown);
  EXPECT_TRUE(fs::exists(a));
}

TEST_F(HomeTrash, AFailedRenameTakesItsRecordBack) {
  const fs::path locked = work("locked");
  const fs::path a = file("locked/a");
  // An immutable folder refuses to let its items go, even for root.
  auto chattr =
      fe::process_support::run_to_end({"/usr/bin/chattr", "+i", locked.native()}, {}, "", std::chrono::seconds(10));
  // chattr needs privilege and a file system that supports the flag; otherwise the test is skipped
  // and chattr's output is shown.
  if (!chattr || chattr->exit_code != 0) {
    GTEST_SKIP() << "cannot make a folder immutable here: " << (chattr ? chattr->err : chattr.error());
  }
  auto moved = trash({a});
  // The flag is cleared before any assertion, so the temporary folder can still be removed when
  // the test fails.
  fe::process_support::run_to_end({"/usr/bin/chattr", "-i", locked.native()}, {}, "", std::chrono::seconds(10));
  ASSERT_FALSE(moved.has_value());
  // The error names the item. Its record, written before the rename, must be gone again.
  EXPECT_EQ(moved.error(), TrashError::system(EPERM, a));
  EXPECT_TRUE(fs::exists(a));
  EXPECT_EQ(names_in(home_ / "info"), std::vector<std::string>{});
  EXPECT_EQ(names_in(home_ / "files"), std::vector<std::string>{});
}

TEST_F(HomeTrash, AllOrNothingPutsBackWhatTheCallMoved) {
  const fs::path a = file("a", "A");
  const fs::path b = file("sub/b", "B");
  // The third path is missing, so a and b, already handled in this call, must end up back in place
  // with the trash empty.
  auto moved = trash({a, b, work("missing")});
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error(), TrashError::system(ENOENT, work("missing")));
  EXPECT_EQ(read_file(a), "A");
  EXPECT_EQ(read_file(b), "B");
  EXPECT_EQ(names_in(home_ / "info"), std::vector<std::string>{});
  EXPECT_EQ(names_in(home_ / "files"), std::vector<std::string>{});
}

TEST_F(HomeTrash, AMissingHomeTrashListsEmptyAndABrokenOneIsAnError) {
  EXPECT_TRUE(list().empty());
  fs::create_directories(home_ / "files");
  // A file where the info folder should be makes listing fail as unsafe, whereas a missing trash
  // simply lists as empty.
  write_file(home_ / "info", "not a folder");
  auto items = list_trash(TrashScope{home_, std::vector<fs::path>{}});
  ASSERT_FALSE(items.has_value());
  EXPECT_EQ(items.error(), TrashError::of(TrashErrc::UnsafeTrashFolder, home_ / "info"));
}

TEST_F(HomeTrash, ListingSkipsRecordsItCannotUse) {
  const std::string date = "DeletionDate=2024-03-04T05:06:07\n";
  struct Case {
    std::string stored;
    std::string text;
    bool listed;
  };
  // Only good, dotdot and vanished are expected to list. The rest fail parsing, are relative or
  // nameless, or exceed kMaxTrashInfoBytes through the padded comment. dotdot is absolute and has
  // a last name, so it is listed as recorded.
  const Case cases[] = {
      {"good", "[Trash Info]\nPath=/home/ana/good\n" + date, true},
      {"dotdot", "[Trash Info]\nPath=/home/ana/../../etc/passwd\n" + date, true},
      {"no-group", "Path=/home/ana/x\n" + date, false},
      {"no-path", "[Trash Info]\n" + date, false},
      {"no-date", "[Trash Info]\nPath=/home/ana/x\n", false},
      {"bad-escape", "[Trash Info]\nPath=/home/ana/%zz\n" + date, false},
      {"relative", "[Trash Info]\nPath=ana/x\n" + date, false},
      {"relative-dotdot", "[Trash Info]\nPath=../x\n" + date, false},
      {"bad-date", "[Trash Info]\nPath=/home/ana/x\nDeletionDate=2024-02-30T05:06:07\n", false},
      {"no-name", "[Trash Info]\nPath=/home/ana/..\n" + date, false},
      {"root", "[Trash Info]\nPath=/\n" + date, false},
      {"over-long", "[Trash Info]\nPath=/x\n" + date + "# " + std::string(kMaxTrashInfoBytes, 'p') + "\n", false},
  };
  for (const Case& c : cases) plant_record(c.stored, c.text);
  // Not regular files: a folder, a link to a good record, and a pipe nobody writes to.
  fs::create_directories(home_ / "info" / "folder.trashinfo");
  fs::create_symlink(home_ / "info" / "good.trashinfo", home_ / "info" / "link.trashinfo");
  // With no writer attached, a read of this FIFO would block, so listing must pass over it.
  ASSERT_EQ(::mkfifo((home_ / "info" / "pipe.trashinfo").c_str(), 0600), 0);
  write_file(home_ / "info" / ".trashinfo", "[Trash Info]\nPath=/home/ana/nameless\n" + date);
  write_file(home_ / "info" / "notes.txt", "[Trash Info]\nPath=/home/ana/notes\n" + date);
  // A record whose stored file is gone is still an item.
  write_file(home_ / "info" / "vanished.trashinfo", "[Trash Info]\nPath=/home/ana/vanished\n" + date);

  std::vector<std::string> listed;
  for (const TrashItem& item : list()) listed.push_back(item.stored_path.filename());
  // Listed in stored-name order.
  EXPECT_EQ(listed, (std::vector<std::string>{"dotdot", "good", "vanished"}));
  const auto items = list();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].original_path, "/home/ana/../../etc/passwd");  // as recorded; restoring is the caller's call
  EXPECT_EQ(items[0].name, "passwd");
  EXPECT_EQ(items[1].deleted, (DeletionDate{2024, 3, 4, 5, 6, 7}));
}

// XDG_DATA_HOME is used only when absolute, and a trailing slash does not change the result. A
// relative or unset value falls back to HOME/.local/share.
TEST(DefaultHomeTrash, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* data_home;
    const char* home;
    std::optional<fs::path> trash;
  };
  const Case cases[] = {
      {"/x/data", "/x/home", fs::path("/x/data/Trash")},
      {"/x/data/", "/x/home", fs::path("/x/data/Trash")},
      {"relative", "/x/home", fs::path("/x/home/.local/share/Trash")},
      {nullptr, "/x/home", fs::path("/x/home/.local/share/Trash")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data_home ? c.data_home : "(unset)");
    // Each case sets both variables, so no case inherits values from an earlier one; the test
    // changes the process environment itself.
    if (c.data_home)
      ::setenv("XDG_DATA_HOME", c.data_home, 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(default_home_trash(), c.trash);
  }
}

}  // namespace
}  // namespace xdg_trash
