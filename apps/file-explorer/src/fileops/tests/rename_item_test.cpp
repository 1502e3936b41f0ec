/*
 * Tests renaming and folder creation. rename_item trims the typed name, succeeds without change
 * when the name is the same, and never replaces another name, even a hard link to the source. It
 * renames a link rather than its target and refuses sources without a parent folder. create_folder
 * numbers repeated names, creates folders as 0777 minus the umask, and reports the reason when it
 * creates nothing.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fileops/create_folder.h"
#include "fileops/rename_item.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

using test_support::TempDir;
namespace fs = std::filesystem;

// Reads the file whole as bytes; a file that cannot be opened reads as empty, so it fails any
// comparison with real contents.
std::string content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RenameItem, RenamesToTheTrimmedName) {
  TempDir dir;
  dir.file("a.txt", "alpha");
  // The ideographic space and the ASCII spaces are trimmed, so the item ends up named "b.txt".
  const auto result = rename_item(dir / "a.txt", "\u3000 b.txt ");
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
  EXPECT_EQ(content(dir / "b.txt"), "alpha");
}

TEST(RenameItem, SameNameSucceedsWithoutTouchingAnything) {
  TempDir dir;
  dir.file("a.txt", "alpha");
  // Trimmed, the typed name equals the current one, so the call succeeds and the file stays in
  // place.
  const auto result = rename_item(dir / "a.txt", " a.txt ");
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(content(dir / "a.txt"), "alpha");
}

TEST(RenameItem, NeverReplacesAnotherItem) {
  TempDir dir;
  dir.file("a.txt", "alpha");
  dir.file("b.txt", "beta");
  dir.folder("folder");
  fs::create_symlink("nowhere", dir / "dangling");
  // A hard link to the source is still a different name; refusing it shows that the check goes by
  // name, not by inode.
  fs::create_hard_link(dir / "a.txt", dir / "hard link");  // the same inode under another name
  for (const char* taken : {"b.txt", "folder", "dangling", "hard link"}) {
    const auto result = rename_item(dir / "a.txt", taken);
    ASSERT_FALSE(result.has_value()) << taken;
    EXPECT_EQ(result.error(), FileError::named(FileErrc::NameExists, taken)) << taken;
  }
  // All items are checked afterwards, since a refused rename must leave both the source and
  // whatever held the name unchanged.
  EXPECT_EQ(content(dir / "a.txt"), "alpha");
  EXPECT_EQ(content(dir / "b.txt"), "beta");
  EXPECT_EQ(content(dir / "hard link"), "alpha");
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
}

TEST(RenameItem, RefusesBadNamesAndSourcesWithoutParent) {
  TempDir dir;
  const auto source = dir.file("a.txt", "alpha");
  struct Case {
    const char* what;
    fs::path source;
    std::string typed;
    FileError expected;
  };
  // "/" and a bare relative name have no parent folder and give NoParent; a missing source gives
  // the system's ENOENT with its path.
  const Case cases[] = {
      {"only spaces", source, "  ", FileErrc::NameEmpty},
      {"slash", source, "sub/b.txt", FileErrc::NameSlash},
      {"two dots", source, "..", FileErrc::NameInvalid},
      {"root", "/", "b", FileErrc::NoParent},
      {"bare relative name", "a.txt", "b", FileErrc::NoParent},
      {"missing source", dir / "missing", "b", FileError::system(ENOENT, dir / "missing")},
  };
  for (const Case& c : cases) {
    const auto result = rename_item(c.source, c.typed);
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error(), c.expected) << c.what;
  }
  EXPECT_EQ(content(source), "alpha");
  // Only "a.txt" remains in the folder, so none of the failing cases created anything.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(RenameItem, RenamesTheLinkNotItsTarget) {
  TempDir dir;
  dir.file("target", "data");
  fs::create_symlink("target", dir / "link");
  const auto result = rename_item(dir / "link", "renamed link");
  ASSERT_TRUE(result.has_value()) << result.error();
  // symlink_status looks at the old name itself, so a link left behind there, even a dangling one,
  // would still be seen.
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir / "link")));
  ASSERT_TRUE(fs::is_symlink(dir / "renamed link"));
  // The link keeps its relative target text "target", which still resolves because the link stays
  // in the same folder.
  EXPECT_EQ(fs::read_symlink(dir / "renamed link"), "target");
  EXPECT_EQ(content(dir / "target"), "data");
}

TEST(RenameItem, RenamesFolders) {
  TempDir dir;
  dir.folder("old");
  dir.file("old/inside", "x");
  const auto result = rename_item(dir / "old", "new");
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_FALSE(fs::exists(dir / "old"));
  EXPECT_EQ(content(dir / "new" / "inside"), "x");
}

TEST(CreateFolder, TwiceGivesTheNextNumber) {
  TempDir dir;
  const auto first = create_folder(dir.path(), "New Folder");
  // The second name trims to the same "New Folder", so it gets number 2 instead of failing as
  // taken.
  const auto second = create_folder(dir.path(), " New Folder ");
  ASSERT_TRUE(first.has_value()) << first.error();
  ASSERT_TRUE(second.has_value()) << second.error();
  EXPECT_EQ(*first, dir / "New Folder");
  EXPECT_EQ(*second, dir / "New Folder 2");
  EXPECT_TRUE(fs::is_directory(*first));
  EXPECT_TRUE(fs::is_directory(*second));
}

TEST(CreateFolder, ModeIsFullBeforeTheUmask) {
  TempDir dir;
  const mode_t old_mask = ::umask(027);
  const auto created = create_folder(dir.path(), "masked");
  ::umask(old_mask);
  ASSERT_TRUE(created.has_value()) << created.error();
  struct stat st;
  ASSERT_EQ(::stat(created->c_str(), &st), 0);
  // 0777 with umask 027 gives 0750, which shows that the full mode was requested and the umask
  // applied.
  EXPECT_EQ(st.st_mode & 07777, 0750u);
}

TEST(CreateFolder, ReportsWhyNothingWasCreated) {
  TempDir dir;
  dir.file("file");
  struct Case {
    const char* what;
    fs::path folder;
    std::string typed;
    FileError expected;
  };
  const Case cases[] = {
      {"empty", dir.path(), "", FileErrc::FolderNameEmpty},
      {"only white space", dir.path(), " \u3000 ", FileErrc::FolderNameEmpty},
      {"slash", dir.path(), "a/b", FileErrc::NameSlash},
      {"dot", dir.path(), ".", FileErrc::NameInvalid},
      {"parent is missing and not made", dir / "missing", "x", FileError::inspect_failed(dir / "missing", ENOENT)},
      {"folder is a file", dir / "file", "x", FileError::inspect_failed(dir / "file", ENOTDIR)},
  };
  for (const Case& c : cases) {
    const auto result = create_folder(c.folder, c.typed);
    ASSERT_FALSE(result.has_value()) << c.what << ": " << *result;
    EXPECT_EQ(result.error(), c.expected) << c.what;
  }
  // A missing parent folder is reported and is not created along the way.
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(CreateFolder, UnwritableFolderGivesTheSystemText) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  TempDir dir;
  const auto locked = dir.folder("locked");
  // Read and search are allowed but write is not, so "x" is found to be free and the EACCES comes
  // from creating it, naming the new path.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const auto result = create_folder(locked, "x");
  ASSERT_FALSE(result.has_value()) << *result;
  EXPECT_EQ(result.error(), FileError::system(EACCES, locked / "x"));
}

}  // namespace
}  // namespace fe
