// The transfer engine against real faults of real file systems: a read-only mount, a full tmpfs,
// moves between two file systems (a tmpfs mounted inside the test's folder) including a publish
// that fails after the source was retired, a restoration that is refused, and a source that cannot
// be deleted. Mounts live in the test program's private mount namespace; where mounting is not
// allowed the tests say why and skip.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fileops/transfer.h"
#include "fileops/transfer_hooks.h"
#include "fs_fixtures.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

using test_support::TempDir;
using testing::Immutable;
using testing::Mount;
using testing::private_names;
using testing::read_file;
using testing::SequentialUuids;
using testing::snapshot;
using testing::write_file;
namespace fs = std::filesystem;

// Skips with the helper's reason when mounting is unavailable; the do/while(false) wrapper lets
// the macro stand as a single statement after an if.
#define REQUIRE_MOUNTS()                                                                     \
  do {                                                                                       \
    if (!testing::mount_unavailable().empty()) GTEST_SKIP() << testing::mount_unavailable(); \
  } while (false)

const char* mode_name(TransferMode mode) {
  return mode == TransferMode::Copy ? "copy" : "move";
}

// The staging folder's name for the nth sequential UUID, spelled as the engine spells it in the
// destination.
std::string staging_name(int n) {
  return ".vemo-transfer-" + SequentialUuids::nth(n);
}

// The source quarantine's name for the nth UUID, made beside the source.
std::string quarantine_name(int n) {
  return ".vemo-transfer-source-" + SequentialUuids::nth(n);
}

// The tree lets a snapshot check several modes (0640, 0755, 0600 and folder 0750), an empty
// subfolder, a relative link and a dangling absolute link; sub's mode is set last, after its
// contents have been written.
void make_tree(const fs::path& root) {
  fs::create_directories(root / "sub" / "empty");
  write_file(root / "a.txt", "alpha", 0640);
  write_file(root / "run.sh", "#!/bin/sh\n", 0755);
  write_file(root / "sub" / "b.txt", "beta", 0600);
  fs::create_symlink("../a.txt", root / "sub" / "link");
  fs::create_symlink("/nowhere", root / "dangling");
  fs::permissions(root / "sub", fs::perms(0750));
}

// The source in `source_folder`, the destination in `destination`: every pair of these lies on
// two different file systems.
struct TwoFileSystems {
  // Declared first because members initialise in declaration order and the two folders below are
  // made inside dir; in reverse order mount is destroyed before dir.
  TempDir dir;
  fs::path tmpfs_folder = dir.folder("tmpfs");
  fs::path disk_folder = dir.folder("disk");
  std::unique_ptr<Mount> mount;

  // mount stays null when the tmpfs cannot be mounted; each test asserts it before relying on it.
  TwoFileSystems() { mount = Mount::tmpfs(tmpfs_folder, "size=64m,mode=0755"); }
};

TEST(TransferFaults, AReadOnlyDestinationRefusesAndKeepsTheSource) {
  REQUIRE_MOUNTS();
  TempDir dir;
  make_tree(dir / "tree");
  write_file(dir / "a.txt", "alpha");
  const fs::path destination = dir.folder("destination");
  write_file(destination / "kept", "kept");
  const auto mount = Mount::read_only_bind(destination, destination);
  ASSERT_TRUE(mount);
  const auto before = snapshot(dir.path());
  for (const TransferMode mode : {TransferMode::Copy, TransferMode::Move}) {
    for (const char* name : {"a.txt", "tree"}) {
      // A fresh SequentialUuids for every try, so each failure names the first staging folder;
      // creating it fails with EROFS before the source is touched, for both modes and for both a
      // file and a tree.
      SequentialUuids uuids;
      ScopedTransferHooks hooks({.next_uuid = std::ref(uuids)});
      const auto result = transfer(dir / name, destination, mode);
      ASSERT_FALSE(result.has_value()) << mode_name(mode) << " " << name;
      EXPECT_EQ(result.error(), FileError::system(EROFS, destination / staging_name(1)))
          << mode_name(mode) << " " << name;
    }
  }
  // The snapshot covers the source and the destination alike.
  EXPECT_EQ(snapshot(dir.path()), before) << "nothing moved, nothing left behind";
}

TEST(TransferFaults, AMovedSourceOnAReadOnlyFileSystemStaysWhereItIs) {
  REQUIRE_MOUNTS();
  TempDir dir;
  const fs::path source_folder = dir.folder("source");
  make_tree(source_folder / "tree");
  const fs::path destination = dir.folder("destination");
  const auto mount = Mount::read_only_bind(source_folder, source_folder);
  ASSERT_TRUE(mount);
  const auto before = snapshot(dir.path());
  SequentialUuids uuids;
  ScopedTransferHooks hooks({.next_uuid = std::ref(uuids)});
  // The source is retired only after the staged copy exists, so the unchanged snapshot of the
  // whole folder shows that copy was removed again.
  const auto result = transfer(source_folder / "tree", destination, TransferMode::Move);
  ASSERT_FALSE(result.has_value());
  // The staged copy was made; retiring the source was refused, so the copy went again.
  EXPECT_EQ(result.error(), FileError::system(EROFS, source_folder / "tree"));
  EXPECT_EQ(snapshot(dir.path()), before);
}

TEST(TransferFaults, AFullFileSystemLeavesNoPartialCopy) {
  REQUIRE_MOUNTS();
  TempDir dir;
  // A 1 MiB tmpfs as the destination; the sources are larger.
  const fs::path destination = dir.folder("destination");
  const auto mount = Mount::tmpfs(destination, "size=1m,mode=0755");
  ASSERT_TRUE(mount);
  write_file(destination / "kept", "kept");
  // 4 << 20 is 4 MiB and each part is 256 << 10, that is 256 KiB, so six parts make 1.5 MiB; both
  // sources exceed the 1 MiB tmpfs, which also holds "kept".
  write_file(dir / "big.bin", std::string(4 << 20, 'x'));
  fs::create_directory(dir / "tree");
  for (int i = 0; i < 6; ++i) write_file(dir / "tree" / ("part " + std::to_string(i)), std::string(256 << 10, 'y'));
  const auto destination_before = snapshot(destination);
  const auto source_before = snapshot(dir.path());

  for (const TransferMode mode : {TransferMode::Copy, TransferMode::Move}) {
    // One SequentialUuids per mode: the file's staging draws nth(1) and the tree's draws nth(2).
    SequentialUuids uuids;
    ScopedTransferHooks hooks({.next_uuid = std::ref(uuids)});
    const auto file = transfer(dir / "big.bin", destination, mode);
    ASSERT_FALSE(file.has_value()) << mode_name(mode);
    // The write into the staged file hits ENOSPC and is named by the payload path.
    EXPECT_EQ(file.error(), FileError::system(ENOSPC, destination / staging_name(1) / "payload")) << mode_name(mode);

    const auto tree = transfer(dir / "tree", destination, mode);
    ASSERT_FALSE(tree.has_value()) << mode_name(mode);
    // Which part hits the limit depends on the listing's order.
    EXPECT_EQ(tree.error().code, FileErrc::System);
    EXPECT_EQ(tree.error().sys, ENOSPC);
    // The parent being the payload folder means the failing item is one of the tree's direct
    // parts, whichever was reached first.
    EXPECT_EQ(tree.error().path.parent_path(), destination / staging_name(2) / "payload");
    // No leftovers are reported because the staging was removed in full.
    EXPECT_TRUE(tree.error().leftovers.empty());

    EXPECT_EQ(snapshot(destination), destination_before) << mode_name(mode) << ": staging removed";
    EXPECT_EQ(snapshot(dir.path()), source_before) << mode_name(mode) << ": source kept";
  }
}

TEST(TransferFaults, AMoveBetweenFileSystemsCopiesRetiresAndPublishes) {
  REQUIRE_MOUNTS();
  TwoFileSystems fs2;
  ASSERT_TRUE(fs2.mount);
  struct Case {
    const char* what;
    fs::path from;
    fs::path to;
  };
  const Case cases[] = {
      {"disk to tmpfs", fs2.disk_folder / "out", fs2.tmpfs_folder / "in"},
      {"tmpfs to disk", fs2.tmpfs_folder / "out", fs2.disk_folder / "in"},
  };
  for (const Case& c : cases) {
    fs::create_directory(c.from);
    fs::create_directory(c.to);
    make_tree(c.from / "tree");
    write_file(c.from / "a.txt", "alpha", 0604);
    fs::create_symlink("nowhere", c.from / "dangling");
    for (const char* name : {"tree", "a.txt", "dangling"}) {
      const auto source = c.from / name;
      const auto tree_before =
          fs::is_directory(fs::symlink_status(source)) ? snapshot(source) : testing::TreeSnapshot{};
      const auto item_before = testing::describe_item(source);
      bool checked_at_publish = false;
      ScopedTransferHooks hooks({.before_rename = [&](const fs::path& target) {
        // The publish, not the direct rename that the file systems refused before the staging.
        if (target.parent_path() != c.to || private_names(c.to).empty()) return;
        // The source is deleted, through its quarantine, before the copy is published.
        checked_at_publish = true;
        EXPECT_FALSE(fs::exists(fs::symlink_status(source))) << c.what << " " << name;
        EXPECT_TRUE(private_names(c.from).empty()) << c.what << " " << name;
      }});
      const auto result = transfer(source, c.to, TransferMode::Move);
      ASSERT_TRUE(result.has_value()) << c.what << " " << name << ": " << result.error();
      // checked_at_publish shows the hook did reach the publish rename into c.to while the staging
      // existed.
      EXPECT_TRUE(checked_at_publish);
      // The item keeps its own name, since nothing in c.to clashes with it.
      EXPECT_EQ(*result, c.to / name);
      EXPECT_EQ(testing::describe_item(*result), item_before) << c.what << " " << name;
      if (!tree_before.empty()) {
        EXPECT_EQ(snapshot(*result), tree_before) << c.what;
      }
      EXPECT_FALSE(fs::exists(fs::symlink_status(source))) << c.what << " " << name;
    }
    // After all three items, neither side holds a private staging or quarantine entry.
    EXPECT_TRUE(private_names(c.from).empty()) << c.what;
    EXPECT_TRUE(private_names(c.to).empty()) << c.what;
  }
}

TEST(TransferFaults, AMoveBetweenFileSystemsThatCannotCopyKeepsTheSource) {
  REQUIRE_MOUNTS();
  struct Case {
    const char* what;
    std::function<void(const fs::path& tree)> spoil;  // before the move
    std::function<FileError(const fs::path& tree)> expected;
    fs::path trigger;  // relative to the tree: when the copy reaches it, the item goes away
  };
  // Two ways a copy between file systems fails: a pipe in the tree, refused as SourceTypeChanged
  // at its path, and a regular file that the before_open hook deletes just as the copy is about to
  // open it, giving ENOENT at that path.
  const Case cases[] = {
      {"a pipe in the tree",
       [](const fs::path& tree) { ASSERT_EQ(::mkfifo((tree / "sub" / "pipe").c_str(), 0644), 0); },
       [](const fs::path& tree) {
         FileError e(FileErrc::SourceTypeChanged);
         e.path = tree / "sub" / "pipe";
         return e;
       },
       {}},
      {"an item that vanishes mid-copy", [](const fs::path&) {},
       [](const fs::path& tree) { return FileError::system(ENOENT, tree / "sub" / "b.txt"); }, "sub/b.txt"},
  };
  for (const Case& c : cases) {
    // A fresh pair of file systems per case, so each case starts clean.
    TwoFileSystems fs2;
    ASSERT_TRUE(fs2.mount);
    const fs::path tree = fs2.tmpfs_folder / "tree";
    make_tree(tree);
    c.spoil(tree);
    ScopedTransferHooks hooks({.before_open = [&](const fs::path& item) {
      // Only a case with a trigger removes anything; the pipe case's empty trigger leaves the hook
      // idle.
      if (!c.trigger.empty() && item == tree / c.trigger) fs::remove(item);
    }});
    auto before = snapshot(tree);
    // The vanished file is really gone, so its entry is dropped from the expected snapshot, keyed
    // by its relative path; everything else must match exactly.
    if (!c.trigger.empty()) before.erase(c.trigger.native());
    const auto result = transfer(tree, fs2.disk_folder, TransferMode::Move);
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error(), c.expected(tree)) << c.what;
    EXPECT_EQ(snapshot(tree), before) << c.what << ": the source stays as it was";
    // The disk folder started empty, so an empty folder means neither a published item nor a
    // staging folder remained.
    EXPECT_TRUE(fs::is_empty(fs2.disk_folder)) << c.what << ": no partial copy, no staging";
    EXPECT_TRUE(private_names(fs2.tmpfs_folder).empty()) << c.what;
  }
}

TEST(TransferFaults, APublishThatFailsAfterTheSourceWasRetiredPutsTheSourceBack) {
  // Every numbered name is taken in the destination: the direct rename has no name to try, the
  // staged copy is made, the source is deleted through its quarantine, and publishing finds no free
  // name either. The source comes back from the staged copy.
  REQUIRE_MOUNTS();
  TwoFileSystems fs2;
  ASSERT_TRUE(fs2.mount);
  const fs::path destination = fs2.disk_folder;
  // Once the destination holds 9999 numbered names for each source, the engine ends with
  // NamesExhausted, naming the original name and the destination.
  testing::take_numbered_names(destination, "a.txt", 9999);
  testing::take_numbered_names(destination, "tree", 9999);
  make_tree(fs2.tmpfs_folder / "tree");
  write_file(fs2.tmpfs_folder / "a.txt", "alpha", 0600);
  const auto source_before = snapshot(fs2.tmpfs_folder);
  // Counted beforehand, so any staging left behind by the failed publish would raise the count.
  const auto destination_count = std::distance(fs::directory_iterator(destination), fs::directory_iterator());

  for (const char* name : {"a.txt", "tree"}) {
    bool retired = false;
    ScopedTransferHooks hooks({.before_rename = [&](const fs::path& target) {
      // Only renames back to the source's own path count here; retired records whether the source
      // was absent at that moment, which is the restoring rename.
      if (target == fs2.tmpfs_folder / name) retired = !fs::exists(fs::symlink_status(target));
    }});
    const auto result = transfer(fs2.tmpfs_folder / name, destination, TransferMode::Move);
    ASSERT_FALSE(result.has_value()) << name;
    EXPECT_TRUE(retired) << name << ": the source was gone before it was restored";
    EXPECT_EQ(result.error(), FileError::named(FileErrc::NamesExhausted, name, destination)) << name;
  }
  // The tmpfs folder equals its first snapshot, so the restored items are exact and no quarantine
  // is left.
  EXPECT_EQ(snapshot(fs2.tmpfs_folder), source_before) << "restored in full, nothing else left";
  EXPECT_EQ(std::distance(fs::directory_iterator(destination), fs::directory_iterator()), destination_count)
      << "no staging left in the destination";
}

TEST(TransferFaults, ARefusedRestorationKeepsTheStagedCopyAndSaysWhere) {
  REQUIRE_MOUNTS();
  TwoFileSystems fs2;
  ASSERT_TRUE(fs2.mount);
  const fs::path destination = fs2.disk_folder;
  testing::take_numbered_names(destination, "a.txt", 9999);
  const fs::path source = fs2.tmpfs_folder / "a.txt";
  write_file(source, "alpha");
  SequentialUuids uuids;
  // Someone creates an item at the source's place while the source is retired.
  ScopedTransferHooks hooks({.next_uuid = std::ref(uuids), .before_rename = [&](const fs::path& target) {
                               // This matches only the restoring rename, when the source path is
                               // empty; the file written there makes that rename fail with EEXIST.
                               if (target == source && !fs::exists(fs::symlink_status(source))) {
                                 write_file(source, "someone else's");
                               }
                             }});
  const auto result = transfer(source, destination, TransferMode::Move);
  ASSERT_FALSE(result.has_value());
  // The staging folder draws the first UUID, so its name is known in advance.
  const fs::path staging = destination / staging_name(1);
  FileError expected = FileError::named(FileErrc::NamesExhausted, "a.txt", destination);
  // The error keeps NamesExhausted as its main cause and adds a RestorationFailed leftover that
  // points at the staging folder, with EEXIST as the leftover's cause.
  expected.leftovers.push_back({LeftoverKind::RestorationFailed, staging, FileError::system(EEXIST, source).cause()});
  EXPECT_EQ(result.error(), expected);
  EXPECT_EQ(read_file(staging / "payload"), "alpha") << "the only copy is kept where the error says";
  EXPECT_EQ(read_file(source), "someone else's") << "never overwritten";
  // Among the destination's private names, only that staging folder remains.
  EXPECT_EQ(private_names(destination), std::vector<std::string>{staging_name(1)});
  EXPECT_TRUE(private_names(fs2.tmpfs_folder).empty()) << "the restoration's own staging is gone";
}

TEST(TransferFaults, ASourceThatCannotBeDeletedIsRestoredAndItsRemainsNamed) {
  REQUIRE_MOUNTS();
  TwoFileSystems fs2;
  ASSERT_TRUE(fs2.mount);
  const fs::path tree = fs2.disk_folder / "tree";
  make_tree(tree);
  write_file(tree / "locked.txt", "locked");
  const auto before = snapshot(tree);
  Immutable locked(tree / "locked.txt");
  if (!locked.ok()) GTEST_SKIP() << "the temporary folder's file system has no immutable flag";
  SequentialUuids uuids;
  ScopedTransferHooks hooks({.next_uuid = std::ref(uuids)});

  const auto result = transfer(tree, fs2.tmpfs_folder, TransferMode::Move);
  // The quarantine draws the second UUID, and deleting it stops at the flagged file.
  const fs::path quarantine = fs2.disk_folder / quarantine_name(2);
  // Tells the fixture where the flagged file now is, since it was renamed along with the
  // quarantine.
  locked.moved_to(quarantine / "locked.txt");
  ASSERT_FALSE(result.has_value());
  const FileError refused = FileError::system(EPERM, quarantine / "locked.txt");
  FileError expected = refused;
  expected.leftovers.push_back({LeftoverKind::QuarantineRetained, quarantine, refused.cause()});
  EXPECT_EQ(result.error(), expected);
  // describe puts the main error first, then the leftover with its path and its own cause.
  EXPECT_EQ(describe(result.error()), "Operation not permitted; partial source quarantine retained at " +
                                          quarantine.native() + ": Operation not permitted");
  // The tree comes back in full even though the flagged file still sits in the quarantine.
  EXPECT_EQ(snapshot(tree), before) << "the source is back in full";
  EXPECT_EQ(read_file(quarantine / "locked.txt"), "locked") << "what is left is where the error says";
  EXPECT_EQ(private_names(fs2.disk_folder), std::vector<std::string>{quarantine_name(2)});
  EXPECT_TRUE(fs::is_empty(fs2.tmpfs_folder)) << "nothing published, no staging";
}

TEST(TransferFaults, QuarantineNamesTakenThirtyTwoTimesGiveUpWithTheSourceInPlace) {
  REQUIRE_MOUNTS();
  TwoFileSystems fs2;
  ASSERT_TRUE(fs2.mount);
  make_tree(fs2.tmpfs_folder / "tree");
  const std::string uuid = SequentialUuids::nth(5);
  write_file(fs2.tmpfs_folder / (".vemo-transfer-source-" + uuid), "someone else's");
  const auto before = snapshot(fs2.tmpfs_folder);
  // next_uuid returns the same UUID on every call, and a file already holds the quarantine name it
  // gives, so every quarantine attempt collides until the engine gives up with
  // QuarantineExhausted.
  ScopedTransferHooks hooks({.next_uuid = [&] { return uuid; }});
  const auto result = transfer(fs2.tmpfs_folder / "tree", fs2.disk_folder, TransferMode::Move);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), FileError(FileErrc::QuarantineExhausted));
  // The source side is unchanged, including the other file, and the disk folder is empty, so no
  // staging remains.
  EXPECT_EQ(snapshot(fs2.tmpfs_folder), before);
  EXPECT_TRUE(fs::is_empty(fs2.disk_folder));
}

}  // namespace
}  // namespace fe
