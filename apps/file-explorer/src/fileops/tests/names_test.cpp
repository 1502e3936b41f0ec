/*
 * Tests naming. validate_name trims Unicode white space and refuses empty names, slashes, dot
 * names and NUL bytes. destination_exists counts links as existing and returns an error rather
 * than guess on any failure other than not found. NumberedName and unique_destination put the
 * number before the last dot, with numbered candidates in UTF-8. The search stops at the first
 * lookup failure, or after number 9999.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "fileops/names.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

using test_support::TempDir;
namespace fs = std::filesystem;

const FileError kEmpty(FileErrc::NameEmpty);
const FileError kSlash(FileErrc::NameSlash);
const FileError kInvalid(FileErrc::NameInvalid);

// A short wrapper, so that the expectation tables below stay on one line each.
FileError inspect_failed(const fs::path& path, int error) {
  return FileError::inspect_failed(path, error);
}

// O_EXCL makes the test fail if a name is already taken, so each "taken" name in a case really was
// created here.
void touch(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path;
  ::close(fd);
}

TEST(ValidateName, TrimsUnicodeWhiteSpaceAndRefusesNonNames) {
  struct Case {
    const char* what;
    std::string text;
    bool valid;
    std::string expected;  // the name when valid
    FileError error{};     // else the error
  };
  // White space is trimmed as ICU defines it: no-break space counts but zero width space does not.
  // Bytes that are not UTF-8 are kept as they are, and inner spaces stay.
  const Case cases[] = {
      {"plain", "notes.txt", true, "notes.txt"},
      {"ASCII spaces and controls", " \t notes.txt \n", true, "notes.txt"},
      {"ideographic space", "\u3000Report\u3000", true, "Report"},
      {"no-break space is white space to ICU", "\u00A0x\u00A0", true, "x"},
      {"em space and line separator, inner space kept", "\u2003a  b\u2028", true, "a  b"},
      {"zero width space is not white space", "\u200Bx", true, "\u200Bx"},
      {"non-ASCII name", " Ärger.pdf ", true, "Ärger.pdf"},
      {"ill-formed byte kept, space trimmed", "\xff ", true, "\xff"},
      {"dot files and three dots are names", ".profile", true, ".profile"},
      {"three dots", "...", true, "..."},
      {"empty", "", false, {}, kEmpty},
      {"only spaces", "   ", false, {}, kEmpty},
      {"only Unicode white space", "\u3000\u00A0\u2029", false, {}, kEmpty},
      {"slash", "a/b", false, {}, kSlash},
      {"lone slash", " / ", false, {}, kSlash},
      {"one dot", ".", false, {}, kInvalid},
      {"two dots, trimmed", " .. ", false, {}, kInvalid},
      {"embedded NUL", std::string("a\0b", 3), false, {}, kInvalid},
  };
  // ASSERT stops at a case whose validity is wrong, because comparing its value or its error would
  // then be meaningless.
  for (const Case& c : cases) {
    const auto result = validate_name(c.text);
    ASSERT_EQ(result.has_value(), c.valid) << c.what;
    if (c.valid) {
      EXPECT_EQ(*result, c.expected) << c.what;
    } else {
      EXPECT_EQ(result.error(), c.error) << c.what;
    }
  }
}

// A dangling link counts as existing, and only not found gives false; any other lookup error is
// returned as an error.
TEST(DestinationExists, LinksCountAndOnlyNotFoundIsFalse) {
  TempDir dir;
  dir.file("file");
  dir.folder("folder");
  fs::create_symlink("nowhere", dir / "dangling");
  struct Case {
    const char* what;
    fs::path path;
    bool exists;
  };
  const Case cases[] = {
      {"file", dir / "file", true},
      {"folder", dir / "folder", true},
      {"dangling link", dir / "dangling", true},
      {"missing", dir / "missing", false},
  };
  for (const Case& c : cases) {
    const auto result = destination_exists(c.path);
    ASSERT_TRUE(result.has_value()) << c.what << ": " << result.error();
    EXPECT_EQ(*result, c.exists) << c.what;
  }

  // Below a file there is nothing to find, but that is not "not found": do not guess.
  const auto below_file = destination_exists(dir / "file" / "child");
  ASSERT_FALSE(below_file.has_value());
  // ENOTDIR is returned as an inspection error naming the full path that was asked about.
  EXPECT_EQ(below_file.error(), inspect_failed(dir / "file" / "child", ENOTDIR));
}

// candidate(1) returns the name unchanged, even with ill-formed bytes. From 2 on, " n" goes before
// the last dot, unless that dot is the first character, and ill-formed bytes become U+FFFD.
TEST(NumberedName, OneIsTheNameItselfAndTheRestAreNumbered) {
  struct Case {
    std::string name;
    int n;
    std::string expected;
  };
  const Case cases[] = {
      {"report.pdf", 1, "report.pdf"},
      {"report.pdf", 2, "report 2.pdf"},
      {"report.pdf", kLastNameNumber, "report 9999.pdf"},
      {"report.tar.gz", 3, "report.tar 3.gz"},
      {".profile", 2, ".profile 2"},
      {"notes", 10, "notes 10"},
      {"name.", 2, "name 2."},
      {"caf\xe9.txt", 1, "caf\xe9.txt"},
      {"caf\xe9.txt", 2, "caf\uFFFD 2.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberedName(c.name).candidate(c.n), c.expected) << c.name << " " << c.n;
}

// Each case gets a fresh TempDir so taken names never carry over. Numbers are tried from 2 upward,
// so a gap is filled: with "New Folder 3" taken but 2 free, the result is "New Folder 2".
TEST(UniqueDestination, NumbersStemAndKeepsExtension) {
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::string> taken;
    std::string expected;
  };
  const Case cases[] = {
      {"free name is kept", "report.pdf", {"other"}, "report.pdf"},
      {"no extension", "notes", {"notes"}, "notes 2"},
      {"leading dot is no extension", ".profile", {".profile"}, ".profile 2"},
      {"last dot splits", "report.tar.gz", {"report.tar.gz"}, "report.tar 2.gz"},
      {"first free number", "report.pdf", {"report.pdf", "report 2.pdf"}, "report 3.pdf"},
      {"gap is used", "New Folder", {"New Folder", "New Folder 3"}, "New Folder 2"},
      {"new folder", "New Folder", {"New Folder", "New Folder 2"}, "New Folder 3"},
      {"trailing dot: empty extension", "name.", {"name."}, "name 2."},
      {"free raw bytes are kept", "caf\xe9", {}, "caf\xe9"},
      {"numbered names are UTF-8", "caf\xe9.txt", {"caf\xe9.txt"}, "caf\uFFFD 2.txt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const auto& name : c.taken) touch(dir / name);
    const auto result = unique_destination(dir.path(), c.name);
    ASSERT_TRUE(result.has_value()) << c.what << ": " << result.error();
    EXPECT_EQ(*result, dir / c.expected) << c.what;
  }
}

// A folder and a dangling link both occupy a name, so with "Photos" and "Photos 2" taken the
// result is "Photos 3".
TEST(UniqueDestination, FoldersAndDanglingLinksTakeNames) {
  TempDir dir;
  dir.folder("Photos");
  fs::create_symlink("gone", dir / "Photos 2");
  const auto result = unique_destination(dir.path(), "Photos");
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(*result, dir / "Photos 3");
}

// Any lookup failure other than not found ends the search with that error. A bad folder is named
// in the error, but a name too long to look up names the candidate path.
TEST(UniqueDestination, InspectionFailureEndsTheSearch) {
  TempDir dir;
  dir.file("file");
  struct Case {
    const char* what;
    fs::path folder;
    std::string name;
    FileError expected;
  };
  // 300 bytes is over the 255-byte name limit of common Linux file systems, so the lookup fails
  // with ENAMETOOLONG.
  const std::string long_name(300, 'a');
  const Case cases[] = {
      {"missing folder", dir / "missing", "x", inspect_failed(dir / "missing", ENOENT)},
      {"folder is a file", dir / "file", "x", inspect_failed(dir / "file", ENOTDIR)},
      {"name too long to look up", dir.path(), long_name, inspect_failed(dir / long_name, ENAMETOOLONG)},
  };
  for (const Case& c : cases) {
    const auto result = unique_destination(c.folder, c.name);
    ASSERT_FALSE(result.has_value()) << c.what << ": " << *result;
    EXPECT_EQ(result.error(), c.expected) << c.what;
  }
}

TEST(UniqueDestination, UnsearchableFolderIsNotGuessed) {
  // Root passes permission checks regardless of the bits, so the folder would stay searchable and
  // the test would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  TempDir dir;
  const auto locked = dir.folder("locked");
  // Without execute permission no name inside can be looked up, so the lookup of "x" fails with
  // EACCES instead of reporting "x" as free.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
  const auto result = unique_destination(locked, "x");
  ASSERT_FALSE(result.has_value()) << *result;
  EXPECT_EQ(result.error(), inspect_failed(locked / "x", EACCES));
}

// Unlike validate_name, which has separate codes, unique_destination answers NameInvalid for all
// of these names, including a leading slash.
TEST(UniqueDestination, RefusesNamesThatLeaveTheFolder) {
  TempDir dir;
  for (const std::string name : {"", ".", "..", "a/b", "/x"}) {
    const auto result = unique_destination(dir.path(), name);
    ASSERT_FALSE(result.has_value()) << name;
    EXPECT_EQ(result.error(), kInvalid) << name;
  }
  // The NUL byte needs the explicit length, because a plain string literal would end at it.
  const auto result = unique_destination(dir.path(), std::string("a\0b", 3));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), kInvalid);
}

TEST(UniqueDestination, GivesUpAfterNumberNineThousandNineHundredNinetyNine) {
  TempDir dir;
  touch(dir / "x.txt");
  // Together with "x.txt", this takes all 9999 candidates, from "x 2.txt" through "x 9999.txt".
  for (int n = 2; n <= 9999; ++n) touch(dir / ("x " + std::to_string(n) + ".txt"));
  const auto exhausted = unique_destination(dir.path(), "x.txt");
  ASSERT_FALSE(exhausted.has_value()) << *exhausted;
  EXPECT_EQ(exhausted.error(), FileError::named(FileErrc::NamesExhausted, "x.txt", dir.path()));

  // The last number is still tried.
  fs::remove(dir / "x 9999.txt");
  // Freeing only the highest number shows that 9999 itself is tried before the search gives up.
  const auto last = unique_destination(dir.path(), "x.txt");
  ASSERT_TRUE(last.has_value()) << last.error();
  EXPECT_EQ(*last, dir / "x 9999.txt");
}

}  // namespace
}  // namespace fe
