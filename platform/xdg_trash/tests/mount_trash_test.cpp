// Items on another mount: they go to that mount's top-folder trash (never copied to the home trash),
// the shared ".Trash" is used only when it is a sticky real folder, an unsafe ".Trash-$uid" is
// refused, and a mount that cannot hold a trash fails cleanly. Each test mounts its own small tmpfs.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "process_support/scratch_mount.h"
#include "process_support/temp_folder.h"
#include "trash_test_support.h"
#include "xdg_trash/trash.h"

namespace xdg_trash {
namespace {

namespace fs = std::filesystem;
using fe::process_support::ScratchMount;
using fe::process_support::TempFolder;
using namespace xdg_trash::testing;

// Fixture giving each test a fresh temporary root with a small tmpfs (4 << 20 bytes, i.e. 4 MiB)
// mounted at root/mnt. The home trash path home_ lies inside root_ but is never created here, so
// tests can check that nothing made it.
class MountTrash : public ::testing::Test {
 protected:
  // A failed root folder is a hard failure. A failed mount only skips the test, because the
  // message expects hosts where a second file system cannot be mounted.
  void SetUp() override {
    ASSERT_TRUE(root_.ok());
    fs::create_directories(root_.path() / "mnt");
    auto mounted = ScratchMount::tmpfs(root_.path() / "mnt", 4 << 20);
    if (!mounted) GTEST_SKIP() << "a second file system is needed and cannot be mounted here: " << mounted.error();
    mount_.emplace(std::move(*mounted));
  }

  const fs::path& mnt() const { return mount_->path(); }
  // The per-user top-folder trash is named from the real uid, so uid 1000 gives mnt/.Trash-1000.
  fs::path own_trash() const { return mnt() / (".Trash-" + std::to_string(::getuid())); }
  // Parent folders are created first, so nested names like "sub dir/f.txt" work. The path is
  // returned so a call can be used inline as an argument.
  fs::path file(const fs::path& path, const std::string& bytes = "x") const {
    fs::create_directories(path.parent_path());
    write_file(path, bytes);
    return path;
  }
  // home_ is given as the home trash, so items outside the mount are expected to go there and
  // items on the mount are expected not to.
  std::expected<std::vector<TrashedItem>, TrashError> trash(std::vector<fs::path> paths) const {
    return move_to_trash(paths, home_);
  }
  // A failed listing is recorded as a non-fatal failure and becomes an empty vector, so callers
  // can go on checking sizes without crashing.
  std::vector<TrashItem> list(std::vector<fs::path> topdirs) const {
    auto items = list_trash(TrashScope{home_, std::move(topdirs)});
    EXPECT_TRUE(items.has_value()) << items.error();
    return items.value_or(std::vector<TrashItem>{});
  }

  TempFolder root_{"trash-mount-"};
  // This is valid only because root_ is declared first and members are initialised in declaration
  // order.
  fs::path home_ = root_.path() / "data" / "Trash";
  std::optional<ScratchMount> mount_;  // after root_: detached before the folder is removed
};

// The info record must hold a Path relative to the mount's top folder, percent-encoded (the space
// becomes %20). The trash and both of its subfolders must be created 0700, and listing must turn
// the relative Path back into the absolute original.
TEST_F(MountTrash, AnItemGoesToItsMountsOwnTrashWithARelativePath) {
  const fs::path item = file(mnt() / "sub dir" / "f.txt", "payload");
  auto moved = trash({item});
  ASSERT_TRUE(moved.has_value()) << moved.error();
  EXPECT_FALSE(fs::exists(item));
  EXPECT_EQ(moved->front().stored_path, own_trash() / "files" / "f.txt");
  EXPECT_EQ(read_file(own_trash() / "files" / "f.txt"), "payload");
  // The empty name checks the mode of the trash folder itself.
  for (const char* dir : {"", "files", "info"}) EXPECT_EQ(mode_of(own_trash() / dir), 0700u) << dir;
  EXPECT_TRUE(read_file(own_trash() / "info" / "f.txt.trashinfo")
                  .starts_with("[Trash Info]\nPath=sub%20dir/f.txt\nDeletionDate="));
  EXPECT_FALSE(fs::exists(home_)) << "nothing may land in (or create) the home trash";

  const auto items = list({mnt()});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].original_path, item);
  EXPECT_EQ(items[0].stored_path, own_trash() / "files" / "f.txt");
  // An item's id is expected to be the path of its .trashinfo file.
  EXPECT_EQ(items[0].id, own_trash() / "info" / "f.txt.trashinfo");
}

// With no top folders given, listing must find the mount itself. Counting exactly one match for
// mnt/a shows the mount's trash is not read twice.
TEST_F(MountTrash, TheMountTableFindsTheMountsTrashAndEachFolderIsReadOnce) {
  ASSERT_TRUE(trash({file(mnt() / "a")}).has_value());
  const auto all = list_trash(TrashScope{home_, std::nullopt});
  ASSERT_TRUE(all.has_value()) << all.error();
  EXPECT_EQ(std::count_if(all->begin(), all->end(), [&](const TrashItem& i) { return i.original_path == mnt() / "a"; }),
            1);
  // Three spellings of one folder (a "." suffix, the plain path and a trailing slash) must
  // collapse into a single read, giving one item rather than three.
  const auto twice = list({mnt() / ".", mnt(), mnt().string() + "/"});
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_EQ(twice[0].original_path, mnt() / "a") << "a top folder given unevenly still yields plain paths";
}

// In one batch, the home item lands under home_/files and the mount item under the mount's own
// trash. Listing with the mount sees both the home trash and the mount trash, hence two items.
TEST_F(MountTrash, ABatchAcrossMountsUsesEachItemsOwnTrash) {
  const fs::path home_item = file(root_.path() / "work" / "h.txt");
  const fs::path mount_item = file(mnt() / "m.txt");
  auto moved = trash({home_item, mount_item});
  ASSERT_TRUE(moved.has_value()) << moved.error();
  EXPECT_EQ(names_in(home_ / "files"), std::vector<std::string>{"h.txt"});
  EXPECT_EQ(names_in(own_trash() / "files"), std::vector<std::string>{"m.txt"});
  const auto items = list({mnt()});
  ASSERT_EQ(items.size(), 2u);
}

// Each case plants something at mnt/.Trash. Only a real folder with mode 01777 (sticky and
// world-writable) makes .Trash/<uid> the target. A plain 0777 folder, a symbolic link to a sticky
// folder, or a file must fall back to .Trash-<uid>.
TEST_F(MountTrash, TheSharedTrashIsUsedOnlyWhenItIsAStickyRealFolder) {
  const std::string uid = std::to_string(::getuid());
  struct Case {
    const char* name;
    // A plain function pointer is enough because the case lambdas capture nothing and so convert
    // to it.
    void (*plant)(const fs::path& shared, const fs::path& elsewhere);
    bool shared_used;
  };
  const Case cases[] = {
      {"sticky folder",
       [](const fs::path& s, const fs::path&) {
         fs::create_directory(s);
         ::chmod(s.c_str(), 01777);
       },
       true},
      {"without sticky bit",
       [](const fs::path& s, const fs::path&) {
         fs::create_directory(s);
         ::chmod(s.c_str(), 0777);
       },
       false},
      {"symbolic link to a sticky folder",
       [](const fs::path& s, const fs::path& elsewhere) {
         fs::create_directory(elsewhere);
         ::chmod(elsewhere.c_str(), 01777);
         fs::create_directory_symlink(elsewhere, s);
       },
       false},
      {"a file", [](const fs::path& s, const fs::path&) { write_file(s, "no"); }, false},
  };
  // The previous case's leftovers are cleared first, so each case starts from a mount holding
  // neither trash nor link target.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(mnt() / ".Trash");
    fs::remove_all(own_trash());
    fs::remove_all(mnt() / "elsewhere");
    c.plant(mnt() / ".Trash", mnt() / "elsewhere");
    auto moved = trash({file(mnt() / "item")});
    ASSERT_TRUE(moved.has_value()) << moved.error();
    // For the sticky case the stored path is mnt/.Trash/<uid>/files/item; otherwise it is
    // mnt/.Trash-<uid>/files/item.
    const fs::path expected = c.shared_used ? mnt() / ".Trash" / uid : own_trash();
    EXPECT_EQ(moved->front().stored_path, expected / "files" / "item");
    if (c.shared_used) {
      EXPECT_EQ(mode_of(mnt() / ".Trash" / uid), 0700u);
    }
    // In the link case "elsewhere" is the link's target and must stay empty. In the other cases it
    // does not exist, and names_in returns an empty list.
    EXPECT_TRUE(names_in(mnt() / "elsewhere").empty()) << "the link's target must stay untouched";
    const auto items = list({mnt()});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].original_path, mnt() / "item");
    // The trash folder used by this case is removed, so the next case's listing can only see its
    // own item.
    fs::remove_all(expected);
  }
}

// Each case makes .Trash-<uid> unusable: a symbolic link, a folder owned by another uid, or a
// plain file. The move must fail with UnsafeTrashFolder naming that folder, leave the item in
// place, and write nothing through the link.
TEST_F(MountTrash, AnUnsafeOwnTrashIsRefusedAndNothingMoves) {
  struct Case {
    const char* name;
    void (*plant)(const fs::path& own, const fs::path& elsewhere);
  };
  const Case cases[] = {
      {"symbolic link",
       [](const fs::path& own, const fs::path& elsewhere) {
         fs::create_directories(elsewhere);
         fs::create_directory_symlink(elsewhere, own);
       }},
      {"someone else's",
       [](const fs::path& own, const fs::path&) {
         fs::create_directory(own);
         ::chmod(own.c_str(), 0700);
         (void)::chown(own.c_str(), ::getuid() + 4242, -1);
       }},
      {"a file", [](const fs::path& own, const fs::path&) { write_file(own, "no"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(own_trash());
    fs::remove_all(mnt() / "elsewhere");
    c.plant(own_trash(), mnt() / "elsewhere");
    const fs::path item = file(mnt() / "keep");
    auto moved = trash({item});
    ASSERT_FALSE(moved.has_value());
    EXPECT_EQ(moved.error(), TrashError::of(TrashErrc::UnsafeTrashFolder, own_trash()));
    EXPECT_TRUE(fs::exists(item));
    EXPECT_TRUE(names_in(mnt() / "elsewhere").empty());
    // Listing must report nothing from the refused folder, not even from the link's target.
    EXPECT_TRUE(list({mnt()}).empty());
  }
}

// The home item comes first in the batch and the mount item fails. The whole batch must be put
// back: the home item exists again, the home trash's files and info folders are empty, and the
// mount holds only its original file. The error carries EROFS.
TEST_F(MountTrash, AReadOnlyMountFailsCleanlyLeavingNothingBehind) {
  const fs::path item = file(mnt() / "ro.txt", "kept");
  // The mount is made read-only only after the item is written, so the item exists but no trash
  // folder can be created beside it.
  ASSERT_TRUE(mount_->make_read_only().has_value());
  const fs::path home_item = file(root_.path() / "work" / "first.txt");
  auto moved = trash({home_item, item});
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error(), TrashError::of(TrashErrc::NoTrashOnMount, item, EROFS));
  EXPECT_EQ(read_file(item), "kept");
  EXPECT_TRUE(fs::exists(home_item)) << "the batch is put back";
  EXPECT_EQ(names_in(mnt()), std::vector<std::string>{"ro.txt"});
  EXPECT_TRUE(names_in(home_ / "files").empty());
  EXPECT_TRUE(names_in(home_ / "info").empty());
}

// A read-only bind shows a folder of the home file system at another path. Trashing through that
// path must fail with NoTrashOnMount rather than copying into the home trash, and the source
// folder must keep its single file.
TEST_F(MountTrash, AReadOnlyBindOfTheHomeFileSystemIsNotCopiedAcross) {
  const fs::path source = root_.path() / "source";
  const fs::path item = file(source / "doc.txt", "kept");
  fs::create_directories(root_.path() / "bound");
  auto bound = ScratchMount::read_only_bind(source, root_.path() / "bound");
  // As with the tmpfs mount, an impossible bind skips the test instead of failing it.
  if (!bound) GTEST_SKIP() << "cannot bind a folder read-only here: " << bound.error();
  const fs::path seen = bound->path() / "doc.txt";
  auto moved = trash({seen});
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error(), TrashError::of(TrashErrc::NoTrashOnMount, seen, EROFS));
  EXPECT_EQ(read_file(item), "kept");
  EXPECT_EQ(names_in(source), std::vector<std::string>{"doc.txt"});
  EXPECT_TRUE(names_in(home_ / "info").empty());
}

// Hand-written info records give four Path forms. A relative path below the top is resolved
// against the mount, and an absolute path is kept as it is. A path that climbs above the top with
// "..", whether at the start or after a normal component, must be dropped.
TEST_F(MountTrash, RelativePathsMustStayBelowTheTopFolder) {
  const std::string date = "DeletionDate=2024-03-04T05:06:07\n";
  fs::create_directories(own_trash() / "info");
  fs::create_directories(own_trash() / "files");
  struct Case {
    const char* stored;
    std::string path;
    std::optional<fs::path> original;
  };
  // No stored files are written, so the test expects listing to report these records from their
  // info files alone.
  const Case cases[] = {
      {"relative", "dir/a", mnt() / "dir" / "a"},
      {"absolute", "/elsewhere/b", fs::path("/elsewhere/b")},
      {"escaping", "../../etc/c", std::nullopt},
      {"inner-dotdot", "dir/../../d", std::nullopt},
  };
  for (const Case& c : cases) {
    write_file(own_trash() / "info" / (std::string(c.stored) + ".trashinfo"),
               "[Trash Info]\nPath=" + c.path + "\n" + date);
  }
  const auto items = list({mnt()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Items are matched by the stored file's name, which the test expects to equal the info file's
    // name without ".trashinfo", for example "escaping".
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const TrashItem& i) { return i.stored_path.filename() == c.stored; });
    EXPECT_EQ(found != items.end(), c.original.has_value());
    if (found != items.end() && c.original) {
      EXPECT_EQ(found->original_path, *c.original);
    }
  }
}

}  // namespace
}  // namespace xdg_trash
