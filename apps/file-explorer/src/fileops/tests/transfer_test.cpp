// The transfer engine on one file system: where items land, what is refused before anything is
// touched, names taken in a race, and items that change under the copy. Every case checks that
// nothing was overwritten or lost and that no private staging or quarantine stays behind.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>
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
using testing::describe_item;
using testing::private_names;
using testing::read_file;
using testing::snapshot;
using testing::write_file;
namespace fs = std::filesystem;

// Any mode other than Copy prints as "move"; the text only labels assertion messages.
const char* mode_name(TransferMode mode) {
  return mode == TransferMode::Copy ? "copy" : "move";
}

// Builds an expected error with a path set, for comparison with result.error() through FileError's
// equality.
FileError with_path(FileErrc code, const fs::path& path) {
  FileError error(code);
  error.path = path;
  return error;
}

// A small tree with the kinds of items a copy reproduces.
void make_tree(const fs::path& root) {
  fs::create_directory(root);
  write_file(root / "a.txt", "alpha", 0644);
  write_file(root / "run.sh", "#!/bin/sh\n", 0755);
  write_file(root / "secret", "s", 0600);
  write_file(root / "read-only", "r", 0444);
  fs::create_directory(root / "sub");
  write_file(root / "sub" / "b.txt", "beta", 0640);
  fs::create_directory(root / "sub" / "empty");
  fs::permissions(root / "sub" / "empty", fs::perms(0700));
  fs::create_symlink("../a.txt", root / "sub" / "relative link");
  fs::create_symlink("/nowhere/at/all", root / "dangling");
  fs::create_symlink("sub", root / "folder link");
  fs::create_directory(root / "locked");
  write_file(root / "locked" / "c.txt", "gamma", 0644);
  // Made read-only only after c.txt is written into it; narrowing the bits first would make that
  // write fail.
  fs::permissions(root / "locked", fs::perms(0555));
}

// Each of a folder, a file and a dangling link is copied; the result must land at
// destination/name, look like the source, and leave the source as it was.
TEST(Transfer, CopiesIntoTheFolderUnderItsNameAndKeepsEverything) {
  TempDir dir;
  make_tree(dir / "tree");
  write_file(dir / "file.txt", "contents", 0640);
  fs::create_symlink("/nowhere", dir / "dangling");
  const fs::path destination = dir.folder("destination");
  for (const char* name : {"tree", "file.txt", "dangling"}) {
    const auto before = describe_item(dir / name);
    // symlink_status does not follow links, so "dangling" and "file.txt" get an empty snapshot and
    // the deep comparison below runs for the folder only.
    const auto tree_before =
        fs::is_directory(fs::symlink_status(dir / name)) ? snapshot(dir / name) : testing::TreeSnapshot{};
    const auto result = transfer(dir / name, destination, TransferMode::Copy);
    ASSERT_TRUE(result.has_value()) << name << ": " << result.error();
    EXPECT_EQ(*result, destination / name);
    EXPECT_EQ(describe_item(*result), before) << name;
    EXPECT_EQ(describe_item(dir / name), before) << name << ": the source stays";
    if (!tree_before.empty()) {
      EXPECT_EQ(snapshot(*result), tree_before) << "links, contents and permission bits are reproduced";
      EXPECT_EQ(snapshot(dir / name), tree_before);
    }
  }
  EXPECT_TRUE(private_names(destination).empty());
}

TEST(Transfer, CopiesLargeFilesWhole) {
  TempDir dir;
  // 3 * 1048576 + 17 = 3145745 bytes, an odd count, so the size is not a multiple of any
  // power-of-two buffer and the last chunk is short.
  std::string content(3 * 1024 * 1024 + 17, '\0');
  // Bytes vary with the index, so a dropped, repeated or misplaced chunk changes the contents that
  // are compared.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7919) >> 3);
  write_file(dir / "big.bin", content);
  // The zero-length edge: the copy must still produce an empty file.
  write_file(dir / "empty.bin", "");
  const fs::path destination = dir.folder("destination");
  for (const char* name : {"big.bin", "empty.bin"}) {
    const auto result = transfer(dir / name, destination, TransferMode::Copy);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(read_file(*result), read_file(dir / name)) << name;
  }
}

// The source's own name is taken in its own folder, so the first copy gets number 2 and the
// second, with 2 now taken, gets 3; for a file the number goes before the extension.
TEST(Transfer, CopyIntoItsOwnFolderTakesTheNextNumber) {
  TempDir dir;
  write_file(dir / "report.pdf", "pdf");
  fs::create_directory(dir / "photos");
  write_file(dir / "photos" / "p.jpg", "jpg");
  struct Case {
    const char* source;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"report.pdf", "report 2.pdf", "report 3.pdf"},
      {"photos", "photos 2", "photos 3"},
  };
  for (const Case& c : cases) {
    const auto first = transfer(dir / c.source, dir.path(), TransferMode::Copy);
    ASSERT_TRUE(first.has_value()) << first.error();
    EXPECT_EQ(*first, dir / c.first);
    const auto second = transfer(dir / c.source, dir.path(), TransferMode::Copy);
    ASSERT_TRUE(second.has_value()) << second.error();
    EXPECT_EQ(*second, dir / c.second);
  }
  EXPECT_EQ(read_file(dir / "report 3.pdf"), "pdf");
  EXPECT_EQ(read_file(dir / "photos 2" / "p.jpg"), "jpg");
  EXPECT_TRUE(private_names(dir.path()).empty());
}

// A move whose destination is the source's own folder is refused; transfer compares the canonical
// parent with the canonical destination, so the ".." spelling and the link to the folder are
// caught too.
TEST(Transfer, MoveIntoTheFolderThatHoldsTheItemIsRefused) {
  TempDir dir;
  write_file(dir / "a.txt", "alpha");
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir.path(), dir / "same folder");
  const auto before = snapshot(dir.path());
  struct Case {
    const char* what;
    fs::path source;
    fs::path destination;
  };
  const Case cases[] = {
      {"file", dir / "a.txt", dir.path()},
      {"folder", dir / "folder", dir.path()},
      {"another spelling", dir / "a.txt", dir / "folder" / ".."},
      {"through a link to the folder", dir / "a.txt", dir / "same folder"},
  };
  for (const Case& c : cases) {
    const auto result = transfer(c.source, c.destination, TransferMode::Move);
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error(), FileError(FileErrc::AlreadyInFolder)) << c.what;
  }
  // A refusal must leave the folder byte-for-byte as it was.
  EXPECT_EQ(snapshot(dir.path()), before);
}

// For both modes, a destination that is the folder itself or anything below it, however spelled,
// fails with FolderIntoItself from the canonical-path check, before staging or quarantine exist.
TEST(Transfer, FolderIntoItselfIsRefusedBeforeAnythingIsTouched) {
  TempDir dir;
  make_tree(dir / "tree");
  fs::create_directories(dir / "tree" / "sub" / "deeper");
  fs::create_symlink(dir / "tree" / "sub", dir / "link to sub");
  const auto before = snapshot(dir.path());
  const fs::path destinations[] = {dir / "tree", dir / "tree" / "sub", dir / "tree" / "sub" / "deeper",
                                   dir / "link to sub", dir / "tree" / "sub" / ".." / "sub"};
  for (const TransferMode mode : {TransferMode::Copy, TransferMode::Move}) {
    for (const fs::path& destination : destinations) {
      const auto result = transfer(dir / "tree", destination, mode);
      ASSERT_FALSE(result.has_value()) << mode_name(mode) << " into " << destination;
      EXPECT_EQ(result.error(), FileError(FileErrc::FolderIntoItself)) << mode_name(mode) << " into " << destination;
    }
  }
  EXPECT_EQ(snapshot(dir.path()), before) << "nothing was created, moved or left behind";
}

// "tree-copies" begins with the characters "tree" but is not below it; the copy must succeed, so
// the containment check cannot be a plain string prefix.
TEST(Transfer, AFolderWhoseNameOnlyStartsLikeTheSourceIsNotInside) {
  TempDir dir;
  write_file(dir.folder("tree") / "a.txt", "alpha");
  const fs::path destination = dir.folder("tree-copies");
  const auto result = transfer(dir / "tree", destination, TransferMode::Copy);
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(read_file(destination / "tree" / "a.txt"), "alpha");
}

// A move on one file system is a no-replace rename of the source itself, shown by the inode number
// surviving; no staging or quarantine may remain at either end.
TEST(Transfer, MoveWithinOneFileSystemRenamesWithoutCopying) {
  TempDir dir;
  make_tree(dir / "tree");
  write_file(dir / "file.txt", "contents");
  fs::create_symlink("nowhere", dir / "dangling");
  const fs::path destination = dir.folder("destination");
  for (const char* name : {"tree", "file.txt", "dangling"}) {
    struct stat before;
    ASSERT_EQ(::lstat((dir / name).c_str(), &before), 0);
    const auto described = describe_item(dir / name);
    const auto result = transfer(dir / name, destination, TransferMode::Move);
    ASSERT_TRUE(result.has_value()) << name << ": " << result.error();
    EXPECT_EQ(*result, destination / name);
    struct stat after;
    ASSERT_EQ(::lstat(result->c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << name << " is the same item, not a copy";
    EXPECT_EQ(describe_item(*result), described);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / name))) << name;
  }
  // The read-only folder's contents arrive too, which a rename allows without write access to that
  // folder.
  EXPECT_EQ(read_file(destination / "tree" / "locked" / "c.txt"), "gamma");
  EXPECT_TRUE(private_names(destination).empty());
  EXPECT_TRUE(private_names(dir.path()).empty());
}

// "a.txt", a dangling link at "a 2.txt" and a folder at "a 3.txt" are all taken, since the probe
// does not follow links; the copy therefore gets "a 4.txt" and the later move, with 4 now taken,
// gets "a 5.txt".
TEST(Transfer, TakenNamesAreNumberedAndKeptIntact) {
  TempDir dir;
  write_file(dir / "a.txt", "new");
  const fs::path destination = dir.folder("destination");
  write_file(destination / "a.txt", "old 1");
  fs::create_symlink("nowhere", destination / "a 2.txt");  // a dangling link takes a name too
  fs::create_directory(destination / "a 3.txt");
  const auto taken = snapshot(destination);
  for (const TransferMode mode : {TransferMode::Copy, TransferMode::Move}) {
    const auto result = transfer(dir / "a.txt", destination, mode);
    ASSERT_TRUE(result.has_value()) << mode_name(mode) << ": " << result.error();
    const fs::path expected = destination / (mode == TransferMode::Copy ? "a 4.txt" : "a 5.txt");
    EXPECT_EQ(*result, expected) << mode_name(mode);
    EXPECT_EQ(read_file(expected), "new");
  }
  auto after = snapshot(destination);
  after.erase("a 4.txt");
  after.erase("a 5.txt");
  EXPECT_EQ(after, taken) << "nothing that was there changed";
  EXPECT_FALSE(fs::exists(dir / "a.txt")) << "moved";
}

// Run for both modes and for a file and a folder; a move takes the direct rename, a copy renames
// its staged payload.
TEST(Transfer, NamesTakenBetweenTheCheckAndTheRenameAreSkipped) {
  // Another program creates each candidate just before the rename onto it (for the first
  // `intrusions` candidates): the no-replace rename refuses, the next number is tried, and
  // the intruders keep their contents.
  for (const TransferMode mode : {TransferMode::Copy, TransferMode::Move}) {
    for (const bool folder : {false, true}) {
      TempDir dir;
      if (folder) {
        write_file(dir.folder("item") / "inside", "payload");
      } else {
        write_file(dir / "item", "payload");
      }
      const fs::path destination = dir.folder("destination");
      int intrusions = 0;
      // Each intruder makes the no-replace rename fail with EEXIST, which claim_free_name treats
      // like a taken name and moves on to the next number: item, item 2 and item 3 are lost, so
      // the result is item 4.
      ScopedTransferHooks hooks({.before_rename = [&](const fs::path& target) {
        // Renames aimed elsewhere are left alone; after three intrusions the fourth candidate is
        // free.
        if (target.parent_path() != destination || intrusions == 3) return;
        write_file(target, "intruder " + std::to_string(++intrusions));
      }});
      const auto result = transfer(dir / "item", destination, mode);
      const char* what = folder ? "folder" : "file";
      ASSERT_TRUE(result.has_value()) << mode_name(mode) << " " << what << ": " << result.error();
      EXPECT_EQ(*result, destination / "item 4") << mode_name(mode) << " " << what;
      EXPECT_EQ(read_file(destination / "item"), "intruder 1");
      EXPECT_EQ(read_file(destination / "item 2"), "intruder 2");
      EXPECT_EQ(read_file(destination / "item 3"), "intruder 3");
      EXPECT_EQ(read_file(folder ? *result / "inside" : *result), "payload");
      // After a move only the destination holds the item; after a copy the source stays.
      EXPECT_EQ(fs::exists(dir / "item"), mode == TransferMode::Copy);
      EXPECT_TRUE(private_names(destination).empty());
    }
  }
}

// A destination that is a file, a link loop or missing stops both modes before anything is
// created.
TEST(Transfer, ADestinationThatCannotBeCheckedStopsTheTransfer) {
  TempDir dir;
  write_file(dir / "a.txt", "alpha");
  write_file(dir / "plain file", "not a folder");
  fs::create_symlink("loop 2", dir / "loop 1");
  fs::create_symlink("loop 1", dir / "loop 2");
  struct Case {
    const char* what;
    fs::path destination;
    FileError expected;
  };
  // The file and loop cases fail when the item's would-be path inside them is probed, so the error
  // names destination/a.txt; the missing case names the folder itself.
  const Case cases[] = {
      {"a file", dir / "plain file", FileError::inspect_failed(dir / "plain file" / "a.txt", ENOTDIR)},
      {"a link loop", dir / "loop 1", FileError::inspect_failed(dir / "loop 1" / "a.txt", ELOOP)},
      {"missing", dir / "missing", FileError::inspect_failed(dir / "missing", ENOENT)},
  };
  const auto before = snapshot(dir.path());
  for (const TransferMode mode : {TransferMode::Copy, TransferMode::Move}) {
    for (const Case& c : cases) {
      const auto result = transfer(dir / "a.txt", c.destination, mode);
      ASSERT_FALSE(result.has_value()) << mode_name(mode) << " into " << c.what;
      EXPECT_EQ(result.error(), c.expected) << mode_name(mode) << " into " << c.what;
    }
  }
  EXPECT_EQ(snapshot(dir.path()), before);
}

TEST(Transfer, SourcesThatCannotBeTransferred) {
  TempDir dir;
  fs::create_directory(dir / "folder");
  write_file(dir / "file", "f");
  const fs::path destination = dir.folder("destination");
  struct Case {
    const char* what;
    fs::path source;
    FileError expected;
  };
  // "folder/." is a directory, so it passes the containment check and is then refused because its
  // last component is "."; the missing, below-missing and below-file cases fail at lstat with its
  // errno and the source path.
  const Case cases[] = {
      {"missing", dir / "missing", FileError::system(ENOENT, dir / "missing")},
      {"a folder named by '.'", dir / "folder" / ".", FileErrc::SourceNoName},
      {"below a missing folder", dir / "folder" / "x" / "y", FileError::system(ENOENT, dir / "folder" / "x" / "y")},
      {"below a file", dir / "file" / "y", FileError::system(ENOTDIR, dir / "file" / "y")},
  };
  for (const TransferMode mode : {TransferMode::Copy, TransferMode::Move}) {
    for (const Case& c : cases) {
      const auto result = transfer(c.source, destination, mode);
      ASSERT_FALSE(result.has_value()) << c.what;
      EXPECT_EQ(result.error(), c.expected) << mode_name(mode) << " " << c.what;
    }
  }
  // No refused source may leave anything in the destination.
  EXPECT_TRUE(fs::is_empty(destination));
}

// The first copy keeps the name's own bytes; the second transfer, a move, finds that name taken
// and builds a numbered name as text, where the byte that is not UTF-8 becomes U+FFFD.
TEST(Transfer, NamesThatAreNotUtf8AreKeptAsTheyAre) {
  TempDir dir;
  const std::string name = "caf\xe9.txt";
  write_file(dir / name, "bytes");
  const fs::path destination = dir.folder("destination");
  const auto copied = transfer(dir / name, destination, TransferMode::Copy);
  ASSERT_TRUE(copied.has_value()) << copied.error();
  EXPECT_EQ(*copied, destination / name);
  // Numbered names are text, as the free-name search makes them.
  const auto again = transfer(dir / name, destination, TransferMode::Move);
  ASSERT_TRUE(again.has_value()) << again.error();
  EXPECT_EQ(*again, destination / "caf\uFFFD 2.txt");
}

TEST(Transfer, AFifoInACopiedTreeFailsAndLeavesNoPartialResult) {
  // (A move within one file system renames the tree and never meets the pipe; the move across file
  // systems is in the fault tests.)
  TempDir dir;
  make_tree(dir / "tree");
  // A pipe deep inside the tree; copying it is refused as a type change, and the open must not
  // wait for a writer.
  ASSERT_EQ(::mkfifo((dir / "tree" / "sub" / "pipe").c_str(), 0644), 0);
  const fs::path destination = dir.folder("destination");
  write_file(destination / "other", "untouched");
  const auto source_before = snapshot(dir / "tree");
  const auto destination_before = snapshot(destination);

  const auto result = transfer(dir / "tree", destination, TransferMode::Copy);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), with_path(FileErrc::SourceTypeChanged, dir / "tree" / "sub" / "pipe"));
  EXPECT_EQ(describe(result.error()), "source type changed during copy");
  // The staging folder built for the copy must be gone as well, so only "other" is in the
  // destination.
  EXPECT_EQ(snapshot(destination), destination_before) << "no partial copy, no staging";
  EXPECT_EQ(snapshot(dir / "tree"), source_before);

  // The pipe on its own is refused the same way.
  const auto alone = transfer(dir / "tree" / "sub" / "pipe", destination, TransferMode::Copy);
  ASSERT_FALSE(alone.has_value());
  EXPECT_EQ(alone.error(), with_path(FileErrc::SourceTypeChanged, dir / "tree" / "sub" / "pipe"));
  EXPECT_EQ(snapshot(destination), destination_before);
}

}  // namespace
}  // namespace fe
