// The templates offered for a new file.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileops/templates.h"
#include "fs_fixtures.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

using test_support::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

// Only regular, non-hidden files are listed: the folder, both symlinks (even the one to a regular
// file), the dangling link, the pipe and the dot file are all left out. The display name drops
// only the last extension, so "archive.tar.gz" gives "archive.tar". Order is by bytes: "B second"
// precedes "Blank" because a space sorts before 'l', uppercase precedes lowercase, and "Ärger",
// whose UTF-8 starts above ASCII, comes last. The lone byte \xe9 is not valid UTF-8 and is shown
// as U+FFFD.
TEST(ListTemplates, RegularVisibleFilesSortedWithTheirDisplayNames) {
  TempDir dir;
  write_file(dir / "Text Document.txt", "");
  write_file(dir / "Blank", "");
  write_file(dir / "archive.tar.gz", "");
  write_file(dir / "Ärger.odt", "");
  write_file(dir / "caf\xe9.md", "");
  write_file(dir / ".hidden.txt", "");
  write_file(dir / "B second.txt", "");
  fs::create_directory(dir / "Folder");
  fs::create_symlink(dir / "Blank", dir / "Link to Blank");
  fs::create_symlink("nowhere", dir / "Dangling.txt");
  ASSERT_EQ(::mkfifo((dir / "Pipe").c_str(), 0644), 0);

  const std::vector<TemplateFile> expected = {
      {dir / "B second.txt", "B second"},
      {dir / "Blank", "Blank"},
      {dir / "Text Document.txt", "Text Document"},
      {dir / "archive.tar.gz", "archive.tar"},
      {dir / "caf\xe9.md", "caf\uFFFD"},
      {dir / "Ärger.odt", "Ärger"},
  };
  EXPECT_EQ(list_templates(dir.path()), expected);
}

TEST(ListTemplates, AFolderThatCannotBeReadHasNone) {
  TempDir dir;
  write_file(dir / "file", "x");
  // A missing folder and a path that is a file both give an empty list rather than an error.
  EXPECT_TRUE(list_templates(dir / "missing").empty());
  EXPECT_TRUE(list_templates(dir / "file").empty());
  EXPECT_EQ(list_templates(dir.path()).size(), 1u) << "the same folder, readable, has its file";
}

}  // namespace
}  // namespace fe
