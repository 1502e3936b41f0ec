// Restoring and purging Trash items on real folders: collisions, original folders that changed,
// records that name unsafe places or none at all, stored files that vanished.

#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "process_support/run_to_end.h"
#include "trash/purge_items.h"
#include "trash/restore_items.h"
#include "trash/trash_undo.h"
#include "trash_fixture.h"

namespace fe {
namespace {

using namespace trash_testing;

// Each test works in the fixture's home folder and its home trash. files_dir_ holds the stored
// files, and the info folder beside it holds the records.
class RestorePurge : public TrashFixture {
 protected:
  // Trashes `relative` paths (made with their names as content) and returns their stored paths.
  std::vector<fs::path> trashed(const std::vector<std::string>& relative) {
    std::vector<fs::path> paths;
    for (const std::string& r : relative) paths.push_back(file(r, r));
    auto moved = xdg_trash::move_to_trash(paths, trash_.home_trash());
    EXPECT_TRUE(moved.has_value()) << moved.error();
    std::vector<fs::path> stored_paths;
    for (const xdg_trash::TrashedItem& item : moved.value_or(std::vector<xdg_trash::TrashedItem>{})) {
      stored_paths.push_back(item.stored_path);
    }
    return stored_paths;
  }
};

TEST_F(RestorePurge, RestoresSelectedItemsAndRemovesTheirRecords) {
  const auto paths = trashed({"a", "deep/er/b", "c"});
  // Removing deep also removes deep/er, so restoring b has to recreate both folders.
  fs::remove_all(home_ / "deep");  // the original folder and its parent are gone meanwhile
  auto restored = restore_paths(trash_, std::vector<fs::path>{paths[0], paths[1]});
  ASSERT_TRUE(restored.has_value()) << restored.error();
  EXPECT_EQ(*restored, 2u);
  EXPECT_EQ(read_file(home_ / "a"), "a");
  EXPECT_EQ(read_file(home_ / "deep/er/b"), "deep/er/b");
  // c was not requested, so its stored file and its record remain.
  EXPECT_EQ(names_in(files_dir_), std::vector<std::string>{"c"});
  EXPECT_EQ(names_in(files_dir_.parent_path() / "info"), std::vector<std::string>{"c.trashinfo"});
}

TEST_F(RestorePurge, AnOccupiedOriginalPathStopsTheRestoreAndKeepsTheItem) {
  // All three items share one original folder. Only the second one's place is occupied again.
  const auto paths = trashed({"x/first", "x/second", "x/third"});
  write_file(home_ / "x/second", "new content");
  auto restored = restore_paths(trash_, paths);
  ASSERT_FALSE(restored.has_value());
  EXPECT_EQ(restored.error(), FileError::named(FileErrc::RestoreCollision, {}, home_ / "x/second"));
  EXPECT_EQ(read_file(home_ / "x/first"), "x/first") << "items before the collision are restored";
  EXPECT_EQ(read_file(home_ / "x/second"), "new content");
  // The restore stops at second: first is back, second and third keep their files and records.
  EXPECT_EQ(names_in(files_dir_), (std::vector<std::string>{"second", "third"}));
  EXPECT_EQ(names_in(files_dir_.parent_path() / "info"),
            (std::vector<std::string>{"second.trashinfo", "third.trashinfo"}));
}

TEST_F(RestorePurge, AnOccupiedFolderTargetIsACollisionToo) {
  fs::create_directories(home_ / "dir" / "inside");
  auto moved = xdg_trash::move_to_trash(std::vector<fs::path>{home_ / "dir"}, trash_.home_trash());
  ASSERT_TRUE(moved.has_value());
  // An empty folder here fails both the no-replace rename and the placeholder mkdir with EEXIST,
  // so either route reports a collision.
  fs::create_directories(home_ / "dir");  // an empty folder is still something
  auto restored = restore_paths(trash_, std::vector<fs::path>{stored("dir")});
  ASSERT_FALSE(restored.has_value());
  EXPECT_EQ(restored.error(), FileError::named(FileErrc::RestoreCollision, {}, home_ / "dir"));
  // The stored tree is untouched by the failed restore.
  EXPECT_TRUE(fs::exists(stored("dir") / "inside"));
}

TEST_F(RestorePurge, AnOriginalFolderThatIsNowAFileStopsTheRestore) {
  const auto paths = trashed({"folder/sub/item"});
  fs::remove_all(home_ / "folder");
  write_file(home_ / "folder", "a file now");
  auto restored = restore_paths(trash_, paths);
  ASSERT_FALSE(restored.has_value());
  // make_folders finds home/folder is a file and reports ENOTDIR naming it. The stored file stays.
  EXPECT_EQ(restored.error(), FileError::system(ENOTDIR, home_ / "folder"));
  EXPECT_EQ(read_file(home_ / "folder"), "a file now");
  EXPECT_TRUE(fs::exists(paths[0]));
}

TEST_F(RestorePurge, RecordsThatNameNoPlainPlaceAreNeverRestored) {
  const fs::path victim_folder = home_ / "elsewhere";
  fs::create_directories(victim_folder);
  struct Case {
    const char* name;
    std::string path_value;
    FileError error;
  };
  // The dot and dotdot records are refused with RestoreRecordUnsafe by plain_absolute. The
  // relative and malformed records are left out by select_trash_items, so they surface as
  // TrashRecordMissing.
  const Case cases[] = {
      {"dotdot", (home_ / "a/../elsewhere/dotdot").string(),
       FileError::named(FileErrc::RestoreRecordUnsafe, {}, home_ / "a/../elsewhere/dotdot")},
      {"dot", (home_ / "./elsewhere/dot").string(),
       FileError::named(FileErrc::RestoreRecordUnsafe, {}, home_ / "./elsewhere/dot")},
      {"relative", "elsewhere/relative", FileError::named(FileErrc::TrashRecordMissing, {}, stored("relative"))},
      {"malformed", "%zz/elsewhere/malformed", FileError::named(FileErrc::TrashRecordMissing, {}, stored("malformed"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plant(c.name, c.path_value);
    auto restored = restore_paths(trash_, std::vector<fs::path>{stored(c.name)});
    ASSERT_FALSE(restored.has_value());
    EXPECT_EQ(restored.error(), c.error);
    EXPECT_TRUE(fs::exists(stored(c.name)));
    auto purged = purge_paths(trash_, std::vector<fs::path>{stored(c.name)});
    // Only the cases without a usable record carry a purge expectation. In those, purge_paths
    // refuses as well and the stored file survives.
    if (c.error.code == FileErrc::TrashRecordMissing) {
      ASSERT_FALSE(purged.has_value()) << "without a record nothing is deleted either";
      EXPECT_EQ(purged.error(), c.error);
      EXPECT_TRUE(fs::exists(stored(c.name)));
    }
  }
  // Neither the ".." path nor the "." path was normalised into elsewhere, and a was never created.
  EXPECT_TRUE(names_in(victim_folder).empty());
  EXPECT_FALSE(fs::exists(home_ / "a"));
}

TEST_F(RestorePurge, ARecordWhoseStoredFileIsGoneCannotBeRestoredButCanBePurged) {
  plant("gone", (home_ / "gone").string());
  // The stored file is gone and only its record remains.
  fs::remove(stored("gone"));
  auto restored = restore_paths(trash_, std::vector<fs::path>{stored("gone")});
  ASSERT_FALSE(restored.has_value());
  // lstat's ENOENT becomes TrashItemMissing, and the record is kept.
  EXPECT_EQ(restored.error(), FileError::named(FileErrc::TrashItemMissing, {}, stored("gone")));
  EXPECT_TRUE(fs::exists(record("gone")));

  // purge_one tolerates ENOENT on the stored path itself, so the record is removed and the item
  // counts as one.
  auto purged = purge_paths(trash_, std::vector<fs::path>{stored("gone")});
  ASSERT_TRUE(purged.has_value()) << purged.error();
  EXPECT_EQ(*purged, 1u);
  EXPECT_FALSE(fs::exists(record("gone")));
}

TEST_F(RestorePurge, ADanglingLinkIsAStoredItemLikeAnyOther) {
  fs::create_symlink("/nowhere/at/all", home_ / "link");
  auto moved = xdg_trash::move_to_trash(std::vector<fs::path>{home_ / "link"}, trash_.home_trash());
  ASSERT_TRUE(moved.has_value());
  auto restored = restore_paths(trash_, std::vector<fs::path>{stored("link")});
  ASSERT_TRUE(restored.has_value()) << restored.error();
  // The link itself was moved back with its text intact. It was not resolved.
  EXPECT_EQ(fs::read_symlink(home_ / "link"), "/nowhere/at/all");
}

TEST_F(RestorePurge, PurgingDeletesWholeTreesButNeverFollowsALink) {
  const fs::path outside = home_ / "outside";
  write_file(outside / "precious", "keep");
  fs::create_directories(home_ / "tree/a/b");
  write_file(home_ / "tree/a/b/file", "x");
  // The link inside the tree points at a folder outside the Trash.
  fs::create_directory_symlink(outside, home_ / "tree/a/link");
  const auto paths = trashed({"single"});
  auto moved = xdg_trash::move_to_trash(std::vector<fs::path>{home_ / "tree"}, trash_.home_trash());
  ASSERT_TRUE(moved.has_value());

  auto purged = purge_paths(trash_, std::vector<fs::path>{stored("tree"), paths[0]});
  ASSERT_TRUE(purged.has_value()) << purged.error();
  EXPECT_EQ(*purged, 2u);
  EXPECT_TRUE(names_in(files_dir_).empty());
  EXPECT_TRUE(names_in(files_dir_.parent_path() / "info").empty());
  // The link was unlinked, not entered, so the outside file survives.
  EXPECT_EQ(read_file(outside / "precious"), "keep");
}

TEST_F(RestorePurge, EmptyingAnEmptyTrashCountsNothing) {
  // The record starts out filled with a stale entry to show that empty_trash clears it even when
  // there is nothing to purge.
  std::optional<TrashUndoRecord> record = TrashUndoRecord{{stored("stale")}};
  auto emptied = empty_trash(trash_, record);
  ASSERT_TRUE(emptied.has_value()) << emptied.error();
  EXPECT_EQ(*emptied, 0);
  EXPECT_FALSE(record.has_value());
}

TEST_F(RestorePurge, EmptyingStopsAtTheFirstErrorAndCountsNothing) {
  trashed({"a", "b"});
  const fs::path info = files_dir_.parent_path() / "info";
  // An immutable record cannot be deleted, even by root.
  const auto chattr = [&](const char* flag) {
    return process_support::run_to_end({"/usr/bin/chattr", flag, record("a").string()}, {}, "",
                                       std::chrono::seconds(10));
  };
  // Tests that rely on chattr are skipped where it is missing or fails.
  if (auto locked = chattr("+i"); !locked || locked->exit_code != 0) {
    GTEST_SKIP() << "cannot make a file immutable here: " << (locked ? locked->err : locked.error());
  }
  std::optional<TrashUndoRecord> record_slot;
  auto emptied = empty_trash(trash_, record_slot);
  // The record is unlocked before any assertion can end the test, so it can still be deleted
  // afterwards.
  chattr("-i");
  ASSERT_FALSE(emptied.has_value());
  // a's stored file is deleted, but unlinking its record fails with EPERM, naming item.id.
  EXPECT_EQ(emptied.error(), FileError::system(EPERM, record("a")));
  EXPECT_EQ(names_in(files_dir_), std::vector<std::string>{"b"}) << "the item after the error is untouched";
  EXPECT_EQ(names_in(info), (std::vector<std::string>{"a.trashinfo", "b.trashinfo"}));
}

}  // namespace
}  // namespace fe
