// The transfer engine while others change the source or the destination under it: items swapped
// between the copy's check and its open (provoked at that exact moment through the transfer hooks),
// items that vanish, private names that are already taken, and a publish that is refused. The copy
// must never follow a swapped-in link, and what stays on disk must be exactly what the error names.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <regex>
#include <string>

#include "fileops/transfer.h"
#include "fileops/transfer_hooks.h"
#include "fs_fixtures.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

using test_support::TempDir;
using testing::Immutable;
using testing::private_names;
using testing::read_file;
using testing::SequentialUuids;
using testing::snapshot;
using testing::write_file;
namespace fs = std::filesystem;

FileError type_changed(const fs::path& path) {
  FileError error(FileErrc::SourceTypeChanged);
  error.path = path;
  return error;
}

// tree/{a.txt, sub/{b.txt}, link -> a.txt}, and an outside folder a redirected copy would reach.
struct Scene {
  TempDir dir;
  fs::path tree = dir / "tree";
  fs::path outside = dir / "outside";
  fs::path destination = dir / "destination";

  Scene() {
    fs::create_directories(tree / "sub");
    write_file(tree / "a.txt", "alpha");
    write_file(tree / "sub" / "b.txt", "beta");
    fs::create_symlink("a.txt", tree / "link");
    fs::create_directory(outside);
    write_file(outside / "secret.txt", "outside the tree");
    fs::create_directory(destination);
    write_file(destination / "kept", "kept");
  }
};

TEST(TransferRaces, ItemsSwappedBetweenCheckAndOpenAreNeverFollowed) {
  struct Case {
    const char* what;
    fs::path item;                           // relative to the tree
    std::function<void(const Scene&)> swap;  // runs once, between the item's stat and its open
  };
  const Case cases[] = {
      {"folder swapped for a link to a folder outside", "sub",
       [](const Scene& s) {
         fs::rename(s.tree / "sub", s.dir / "sub, set aside");
         fs::create_directory_symlink(s.outside, s.tree / "sub");
       }},
      {"file swapped for a link to a file outside", "a.txt",
       [](const Scene& s) {
         fs::remove(s.tree / "a.txt");
         fs::create_symlink(s.outside / "secret.txt", s.tree / "a.txt");
       }},
      {"link swapped for a folder", "link",
       [](const Scene& s) {
         fs::remove(s.tree / "link");
         fs::create_directory(s.tree / "link");
         write_file(s.tree / "link" / "inside", "x");
       }},
      {"file swapped for a pipe (the open must not wait for a writer)", "a.txt",
       [](const Scene& s) {
         fs::remove(s.tree / "a.txt");
         ASSERT_EQ(::mkfifo((s.tree / "a.txt").c_str(), 0644), 0);
       }},
      {"folder swapped for a file", "sub",
       [](const Scene& s) {
         fs::rename(s.tree / "sub", s.dir / "sub, set aside");
         write_file(s.tree / "sub", "now a file");
       }},
  };
  for (const Case& c : cases) {
    Scene scene;
    const auto destination_before = snapshot(scene.destination);
    const auto outside_before = snapshot(scene.outside);
    bool swapped = false;
    ScopedTransferHooks hooks({.before_open = [&](const fs::path& item) {
      if (item != scene.tree / c.item || swapped) return;
      swapped = true;
      c.swap(scene);
    }});
    const auto result = transfer(scene.tree, scene.destination, TransferMode::Copy);
    ASSERT_TRUE(swapped) << c.what;
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error(), type_changed(scene.tree / c.item)) << c.what;
    EXPECT_EQ(snapshot(scene.destination), destination_before) << c.what << ": no partial copy, no staging";
    EXPECT_EQ(snapshot(scene.outside), outside_before) << c.what;
  }
}

TEST(TransferRaces, ASourceThatVanishesDuringTheCopyLeavesNothingBehind) {
  struct Case {
    const char* what;
    fs::path trigger;  // the item being copied when it happens, relative to the tree
    fs::path removed;  // what another program removes then, relative to the tree
    fs::path failed;   // the item the copy then fails on, relative to the tree
  };
  const Case cases[] = {
      {"the file being copied", "sub/b.txt", "sub/b.txt", "sub/b.txt"},
      {"the whole tree, while the copy is inside it", "sub", ".", "sub"},
  };
  for (const Case& c : cases) {
    Scene scene;
    const auto destination_before = snapshot(scene.destination);
    bool removed = false;
    ScopedTransferHooks hooks({.before_open = [&](const fs::path& item) {
      if (item != scene.tree / c.trigger || removed) return;
      removed = true;
      fs::remove_all((scene.tree / c.removed).lexically_normal());
    }});
    const auto result = transfer(scene.tree, scene.destination, TransferMode::Copy);
    ASSERT_TRUE(removed) << c.what;
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error(), FileError::system(ENOENT, scene.tree / c.failed)) << c.what;
    EXPECT_EQ(snapshot(scene.destination), destination_before) << c.what;
  }
}

TEST(TransferRaces, StagingIsAPrivateFolderNamedByARandomUuid) {
  Scene scene;
  std::vector<std::string> seen;
  mode_t bits = 0;
  ScopedTransferHooks hooks({.before_open = [&](const fs::path& item) {
    if (item != scene.tree) return;
    seen = private_names(scene.destination);
    struct stat st;
    if (seen.size() == 1 && ::lstat((scene.destination / seen[0]).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      bits = st.st_mode & 07777;
    }
  }});
  const auto result = transfer(scene.tree, scene.destination, TransferMode::Copy);
  ASSERT_TRUE(result.has_value()) << result.error();
  ASSERT_EQ(seen.size(), 1u);
  const std::regex uuid_v4(R"(\.vemo-transfer-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})");
  EXPECT_TRUE(std::regex_match(seen[0], uuid_v4)) << seen[0];
  EXPECT_EQ(bits, 0700u);
  EXPECT_TRUE(private_names(scene.destination).empty()) << "removed once published";
}

TEST(TransferRaces, StagingNamesTakenThirtyTwoTimesGiveUp) {
  Scene scene;
  const std::string uuid = SequentialUuids::nth(7);
  write_file(scene.destination / (".vemo-transfer-" + uuid), "someone else's");
  const auto destination_before = snapshot(scene.destination);
  const auto tree_before = snapshot(scene.tree);
  int drawn = 0;
  ScopedTransferHooks hooks({.next_uuid = [&] {
    ++drawn;
    return uuid;
  }});
  const auto result = transfer(scene.tree, scene.destination, TransferMode::Copy);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), FileError(FileErrc::StagingExhausted));
  EXPECT_EQ(drawn, 32);
  EXPECT_EQ(snapshot(scene.destination), destination_before);
  EXPECT_EQ(snapshot(scene.tree), tree_before);
}

TEST(TransferRaces, AStagingFolderThatCannotBeRemovedIsNamedInTheError) {
  // The publish rename is refused (the staged payload became immutable just before it), and the
  // clean-up is refused for the same reason: the error names the staging folder left behind.
  Scene scene;
  write_file(scene.dir / "a.txt", "alpha");
  SequentialUuids uuids;
  const fs::path staging = scene.destination / (".vemo-transfer-" + SequentialUuids::nth(1));
  std::optional<Immutable> locked;
  ScopedTransferHooks hooks({.next_uuid = std::ref(uuids), .before_rename = [&](const fs::path&) {
                               if (!locked) locked.emplace(staging / "payload");
                             }});
  const auto result = transfer(scene.dir / "a.txt", scene.destination, TransferMode::Copy);
  if (!locked->ok()) GTEST_SKIP() << "the temporary folder's file system has no immutable flag";
  ASSERT_FALSE(result.has_value());
  FileError expected = FileError::system(EPERM, scene.destination);
  expected.leftovers.push_back(
      {LeftoverKind::StagingRetained, staging, FileError::system(EPERM, staging / "payload").cause()});
  EXPECT_EQ(result.error(), expected);
  EXPECT_EQ(describe(result.error()),
            "Operation not permitted; private staging retained at " + staging.native() + ": Operation not permitted");
  EXPECT_EQ(private_names(scene.destination), std::vector<std::string>{staging.filename().native()});
  EXPECT_EQ(read_file(staging / "payload"), "alpha") << "exactly what the error names is left";
  EXPECT_EQ(read_file(scene.dir / "a.txt"), "alpha");
  EXPECT_EQ(read_file(scene.destination / "kept"), "kept");
  EXPECT_FALSE(fs::exists(scene.destination / "a.txt"));
}

}  // namespace
}  // namespace fe
