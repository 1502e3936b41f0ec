// The Trash operations beyond the home trash: items on another mount (a tmpfs of the test's own),
// and items that GLib's `gio trash` put into the Trash.

#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "process_support/environment.h"
#include "process_support/run_to_end.h"
#include "process_support/scratch_mount.h"
#include "trash/purge_items.h"
#include "trash/restore_items.h"
#include "trash/trash_undo.h"
#include "trash_fixture.h"

namespace fe {
namespace {

using namespace trash_testing;
using process_support::ScratchMount;

class OtherMount : public TrashFixture {
 protected:
  void SetUp() override {
    TrashFixture::SetUp();
    fs::create_directories(root_.path() / "mnt");
    // The scratch file system is a tmpfs capped at 4 << 20 bytes (4 MiB), mounted on the "mnt"
    // folder inside the test's temporary root.
    auto mounted = ScratchMount::tmpfs(root_.path() / "mnt", 4 << 20);
    // GTEST_SKIP in SetUp skips the test body, so the tests never reach mount_ while it is empty.
    if (!mounted) GTEST_SKIP() << "a second file system is needed and cannot be mounted here: " << mounted.error();
    mount_.emplace(std::move(*mounted));
    // The fixture's trash is replaced so that the scratch mount is the only mount whose trash
    // folder is read besides the home trash.
    trash_ = TrashLocation(files_dir_, std::vector<fs::path>{mount_->path()});
  }
  // The per-user trash folder at the top of the mount carries the user's uid, for example
  // ".Trash-1000" for uid 1000.
  fs::path mount_trash() const { return mount_->path() / (".Trash-" + std::to_string(::getuid())); }

  std::optional<ScratchMount> mount_;
};

TEST_F(OtherMount, ItemsOnAnotherMountAreTrashedThereRestoredAndEmptied) {
  const fs::path item = mount_->path() / "docs" / "m.txt";
  write_file(item, "on the mount");
  auto moved = move_to_trash(trash_, std::vector<fs::path>{item});
  ASSERT_TRUE(moved.has_value()) << moved.error();
  // The outer expected holds a value because the move succeeded. The inner optional is empty
  // because move_to_trash found 0 new stored files in the home folder, which differs from the 1
  // path given.
  EXPECT_FALSE(moved->has_value()) << "the home Trash did not change, so undo cannot be offered";
  EXPECT_EQ(names_in(mount_trash() / "files"), std::vector<std::string>{"m.txt"});

  // Restoring is asked by the stored path inside the mount's own trash, not the home trash.
  auto restored = restore_paths(trash_, std::vector<fs::path>{mount_trash() / "files" / "m.txt"});
  ASSERT_TRUE(restored.has_value()) << restored.error();
  EXPECT_EQ(read_file(item), "on the mount");

  // One item goes to the mount's trash and one to the home trash. empty_trash then counts items
  // from both, giving 2.
  ASSERT_TRUE(move_to_trash(trash_, std::vector<fs::path>{item, file("h")}).has_value());
  std::optional<TrashUndoRecord> record;
  auto emptied = empty_trash(trash_, record);
  ASSERT_TRUE(emptied.has_value()) << emptied.error();
  EXPECT_EQ(*emptied, 2);
  EXPECT_TRUE(names_in(mount_trash() / "files").empty());
  EXPECT_TRUE(names_in(files_dir_).empty());
}

TEST_F(OtherMount, AReadOnlyMountReportsThatItsDriveHasNoTrash) {
  const fs::path item = mount_->path() / "ro.txt";
  write_file(item, "kept");
  // Once the mount is read-only its trash folder cannot be created, so the move must fail without
  // touching the item.
  ASSERT_TRUE(mount_->make_read_only().has_value());
  auto moved = move_to_trash(trash_, std::vector<fs::path>{item});
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error().code, FileErrc::TrashUnavailableOnDrive);
  EXPECT_EQ(moved.error().path, item);
  EXPECT_EQ(read_file(item), "kept");
  // The home files folder is never created, which shows the failed move did not start on the home
  // trash either.
  EXPECT_FALSE(fs::exists(files_dir_));
}

class GioTrashed : public TrashFixture {
 protected:
  void SetUp() override {
    TrashFixture::SetUp();
    gio_ = process_support::find_on_path("gio");
    if (!gio_) GTEST_SKIP() << "needs `gio` (Debian libglib2.0-bin)";
  }
  void gio_trash(const fs::path& path) const {
    auto env = process_support::child_environment(process_support::home_variables(home_));
    // gio runs with the fixture's home variables so it trashes into the test's home trash rather
    // than the real one; it gets no input and at most 30 seconds.
    auto run = process_support::run_to_end({gio_->string(), "trash", path.string()}, env, "", std::chrono::seconds(30));
    ASSERT_TRUE(run.has_value()) << run.error();
    ASSERT_EQ(run->exit_code, 0) << run->err;
  }
  std::optional<fs::path> gio_;
};

TEST_F(GioTrashed, ItemsGioTrashedAreRestoredWhereTheyCameFrom) {
  // A space, a percent sign and a non-ASCII name check that the record gio writes for each item
  // leads back to the exact original path.
  const fs::path a = file("gio docs/a b%.txt", "from gio");
  const fs::path b = file("gio docs/caf\xc3\xa9", "second");
  gio_trash(a);
  gio_trash(b);
  ASSERT_FALSE(fs::exists(a));
  // The original folder is removed so that restoring has to recreate it.
  fs::remove_all(home_ / "gio docs");
  auto restored = restore_paths(trash_, std::vector<fs::path>{stored("a b%.txt"), stored("caf\xc3\xa9")});
  ASSERT_TRUE(restored.has_value()) << restored.error();
  EXPECT_EQ(*restored, 2u);
  EXPECT_EQ(read_file(a), "from gio");
  EXPECT_EQ(read_file(b), "second");
  // An empty info folder shows that restoring removed each item's record as well as its stored
  // file.
  EXPECT_TRUE(names_in(files_dir_.parent_path() / "info").empty());
}

TEST_F(GioTrashed, AGioItemWhoseOriginalIsTakenStaysInTheTrash) {
  const fs::path a = file("a.txt", "old");
  gio_trash(a);
  // A new file now takes the original path, so the restore must refuse, leaving both the stored
  // copy and the new file as they are.
  write_file(a, "new");
  auto restored = restore_paths(trash_, std::vector<fs::path>{stored("a.txt")});
  ASSERT_FALSE(restored.has_value());
  EXPECT_EQ(restored.error(), FileError::named(FileErrc::RestoreCollision, {}, a));
  EXPECT_EQ(read_file(stored("a.txt")), "old");
  EXPECT_EQ(read_file(a), "new");
}

}  // namespace
}  // namespace fe
