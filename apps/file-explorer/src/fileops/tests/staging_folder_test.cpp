// The private pieces of a transfer: random UUIDs for private names, the staging folder's guard, and
// removing a tree without following its links.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "fileops/remove_tree.h"
#include "fileops/staging_folder.h"
#include "fileops/transfer_hooks.h"
#include "fileops/uuid_v4.h"
#include "fs_fixtures.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

using test_support::TempDir;
using testing::Immutable;
using testing::LogCapture;
using testing::private_names;
using testing::read_file;
using testing::SequentialUuids;
using testing::snapshot;
using testing::write_file;
namespace fs = std::filesystem;

// The exact text the guard logs when it cannot remove its folder while being destroyed; tests
// compare the whole log against it, trailing newline included.
constexpr char kUnwindWarning[] = "warning: Files transfer staging cleanup failed during unwinding\n";

TEST(RandomUuid, IsVersionFourLowerCaseHyphenatedAndFresh) {
  // Only lowercase hex matches, with the version digit fixed at 4 and the variant digit one of 8,
  // 9, a or b, so an uppercase or unhyphenated value fails.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string uuid = random_uuid_v4();
    ASSERT_TRUE(std::regex_match(uuid, form)) << uuid;
    seen.insert(uuid);
  }
  // A thousand draws that fill a set with a thousand entries means no value came back twice.
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(StagingFolder, IsAPrivateFolderInTheDestination) {
  TempDir dir;
  SequentialUuids uuids;
  // With this hook, create draws its names from SequentialUuids, so the expected path can be
  // spelled out; nth(1) is occupied just below, which forces the second draw.
  ScopedTransferHooks hooks({.next_uuid = std::ref(uuids)});
  // An item that holds the first name makes the next one be used.
  write_file(dir / (".vemo-transfer-" + SequentialUuids::nth(1)), "taken");
  auto staging = StagingFolder::create(dir.path());
  ASSERT_TRUE(staging.has_value()) << staging.error();
  EXPECT_EQ(staging->path(), dir / (".vemo-transfer-" + SequentialUuids::nth(2)));
  EXPECT_EQ(staging->payload(), staging->path() / "payload");
  struct stat st;
  // lstat rather than stat, so a symlink standing at the staging path would fail the S_ISDIR check
  // instead of being followed.
  ASSERT_EQ(::lstat(staging->path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Masking with 07777 keeps the setuid, setgid and sticky bits, so exactly 0700 with none of
  // those set is required.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST(StagingFolder, DroppedWhileArmedItIsRemovedWithAllItHolds) {
  TempDir dir;
  LogCapture log;
  {
    auto staging = StagingFolder::create(dir.path());
    ASSERT_TRUE(staging.has_value()) << staging.error();
    fs::create_directory(staging->payload());
    write_file(staging->payload() / "part", "half done");
    // The link points back at the destination that holds the staging folder, so removal has to
    // delete the link itself and not descend through it.
    fs::create_symlink(dir.path(), staging->payload() / "link to the destination");
    // Deleting the payload's entries needs write permission on it, so at 0500 the guard's removal
    // has to get past that and still log nothing.
    fs::permissions(staging->payload(), fs::perms(0500));
    // Both objects are destroyed at the closing brace; the folder being gone and the log being
    // empty show the armed state went with `moved` and the original reported no failure.
    auto moved = std::move(*staging);  // the guard travels with the folder
  }
  EXPECT_TRUE(private_names(dir.path()).empty());
  EXPECT_EQ(log.text(), "");
}

TEST(StagingFolder, KeptWhenRetainedOrFinished) {
  TempDir dir;
  fs::path retained;
  {
    auto staging = StagingFolder::create(dir.path());
    ASSERT_TRUE(staging.has_value());
    write_file(staging->path() / "kept", "data");
    retained = staging->path();
    // retain disarms the guard, so the folder and its file outlive it; the folder is removed by
    // hand below so the next part starts clean.
    staging->retain();
  }
  EXPECT_EQ(read_file(retained / "kept"), "data");
  fs::remove_all(retained);

  LogCapture log;
  auto staging = StagingFolder::create(dir.path());
  ASSERT_TRUE(staging.has_value());
  // finish on a folder that holds nothing removes it without a warning.
  staging->finish();
  EXPECT_TRUE(private_names(dir.path()).empty()) << "an empty staging folder goes when finished";
  EXPECT_EQ(log.text(), "");
}

TEST(StagingFolder, ACleanUpThatFailsIsLoggedOrReported) {
  TempDir dir;
  std::optional<Immutable> locked;
  fs::path path;
  {
    LogCapture log;
    {
      auto staging = StagingFolder::create(dir.path());
      ASSERT_TRUE(staging.has_value());
      path = staging->path();
      write_file(staging->path() / "locked", "x");
      // Emplaced into the optional declared at the top, so the flag is still set when the guard is
      // destroyed at the inner brace and while the file is read afterwards.
      locked.emplace(staging->path() / "locked");
      if (!locked->ok()) GTEST_SKIP() << "the temporary folder's file system has no immutable flag";
    }
    // The armed guard's destructor could not delete the flagged file, so it logs this warning and
    // the file stays where it was.
    EXPECT_EQ(log.text(), kUnwindWarning);
    EXPECT_EQ(read_file(path / "locked"), "x");
  }
  {
    LogCapture log;
    auto staging = StagingFolder::create(dir.path());
    ASSERT_TRUE(staging.has_value());
    write_file(staging->path() / "payload", "y");
    // Here the payload path is itself a flagged file, so removal fails on exactly that item.
    Immutable payload(staging->payload());
    const auto removed = staging->remove();
    ASSERT_FALSE(removed.has_value());
    EXPECT_EQ(removed.error(), FileError::system(EPERM, staging->payload()));
    EXPECT_EQ(log.text(), "") << "an explicit removal reports instead of logging";
  }
  {
    LogCapture log;
    auto staging = StagingFolder::create(dir.path());
    ASSERT_TRUE(staging.has_value());
    write_file(staging->path() / "not empty", "z");
    // finish removes only an empty folder; one that still holds a file gets this warning, which
    // differs from the unwinding one.
    staging->finish();
    EXPECT_EQ(log.text(), "warning: empty Files transfer staging container could not be removed\n");
  }
}

TEST(RemoveTree, RemovesEverythingBelowWithoutFollowingLinks) {
  TempDir dir;
  fs::create_directories(dir / "tree" / "a" / "b" / "c");
  write_file(dir / "tree" / "a" / "b" / "c" / "deep", "deep");
  write_file(dir / "outside", "outside");
  fs::create_directory(dir / "outside folder");
  write_file(dir / "outside folder" / "kept", "kept");
  fs::create_symlink(dir / "outside", dir / "tree" / "file link");
  fs::create_directory_symlink(dir / "outside folder", dir / "tree" / "a" / "folder link");
  fs::create_symlink("nowhere", dir / "tree" / "dangling");
  ASSERT_EQ(::mkfifo((dir / "tree" / "pipe").c_str(), 0644), 0);
  // Deleting c needs write permission on its parent b, so with b at 0555 remove_tree must handle a
  // read-only folder inside the tree.
  fs::permissions(dir / "tree" / "a" / "b", fs::perms(0555));
  for (const TreeOwner owner : {TreeOwner::User, TreeOwner::Transfer}) {
    // After the first owner has removed everything, only a bare "tree" folder is recreated, so
    // TreeOwner::Transfer is tried on an empty folder.
    if (!fs::exists(dir / "tree")) fs::create_directory(dir / "tree");
    const auto removed = remove_tree(dir / "tree", owner);
    ASSERT_TRUE(removed.has_value()) << removed.error();
    // symlink_status is used so that a link left behind at the path would still count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "tree")));
  }
  // The file and the folder that the links pointed at keep their contents, so no link was
  // followed.
  EXPECT_EQ(read_file(dir / "outside"), "outside");
  EXPECT_EQ(read_file(dir / "outside folder" / "kept"), "kept");

  fs::create_symlink(dir / "outside folder", dir / "link itself");
  ASSERT_TRUE(remove_tree(dir / "link itself", TreeOwner::User).has_value());
  EXPECT_EQ(read_file(dir / "outside folder" / "kept"), "kept") << "a link is removed, never its target";
  // A missing path, and a path under a missing parent, both count as success.
  EXPECT_TRUE(remove_tree(dir / "missing", TreeOwner::User).has_value()) << "nothing there is success";
  EXPECT_TRUE(remove_tree(dir / "missing" / "below", TreeOwner::User).has_value());
}

TEST(RemoveTree, StopsAtTheFirstRefusalAndSaysWhich) {
  TempDir dir;
  fs::create_directories(dir / "tree" / "sub");
  write_file(dir / "tree" / "sub" / "locked", "locked");
  Immutable locked(dir / "tree" / "sub" / "locked");
  if (!locked.ok()) GTEST_SKIP() << "the temporary folder's file system has no immutable flag";
  // The removal fails with EPERM naming the flagged file two levels down, and that file keeps its
  // contents.
  const auto removed = remove_tree(dir / "tree", TreeOwner::Transfer);
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(removed.error(), FileError::system(EPERM, dir / "tree" / "sub" / "locked"));
  EXPECT_EQ(read_file(dir / "tree" / "sub" / "locked"), "locked");
}

}  // namespace
}  // namespace fe
