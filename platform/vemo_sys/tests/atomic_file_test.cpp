// Whole-file writes: parents made on request, the target replaced as a whole or kept, and a
// failure that leaves nothing behind and names its step.

#include "vemo_sys/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace vemo_sys {
namespace {

namespace fs = std::filesystem;
using test_support::names_in;
using test_support::TempDir;
using Names = std::set<std::string>;

// A file that cannot be read shows as "<missing>", so a failed comparison makes its absence plain.
std::string read_all(const fs::path& p) {
  return test_support::read_file(p).value_or("<missing>");
}

// Replaces the target, creates missing parents, and asks for mode 0644 before the umask.
constexpr AtomicWrite kCreateParents{Replace::Yes, Parents::Create, 0644};

std::vector<std::uint8_t> bytes_of(std::string_view s) {
  return {s.begin(), s.end()};
}

TEST(AtomicFile, CreatesMissingParentFolders) {
  TempDir tmp;
  ASSERT_FALSE(tmp.path().empty());
  const fs::path target = tmp.path() / "shots" / "day" / "frame.png";
  ASSERT_TRUE(write_file_atomic(target, bytes_of("pixels"), kCreateParents));
  EXPECT_EQ(read_all(target), "pixels");
  // Only the target remains in its folder, because the temporary file was renamed onto it.
  EXPECT_EQ(names_in(target.parent_path()), Names{"frame.png"});
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
  TempDir tmp;
  const fs::path target = tmp.path() / "state.json";
  ASSERT_TRUE(write_file_atomic(target, bytes_of(std::string(4096, 'x')), kCreateParents));
  // Shrinking from 4096 bytes to 2 and then to an empty span shows the target is replaced as a
  // whole; writing in place would leave a tail.
  ASSERT_TRUE(write_file_atomic(target, bytes_of("{}"), kCreateParents));
  EXPECT_EQ(read_all(target), "{}");
  EXPECT_EQ(fs::file_size(target), 2u);
  ASSERT_TRUE(write_file_atomic(target, {}, kCreateParents));
  EXPECT_EQ(fs::file_size(target), 0u);
  EXPECT_EQ(names_in(tmp.path()), Names{"state.json"});
}

TEST(AtomicFile, ReportsFailuresWithThePathAndTheReason) {
  TempDir tmp;
  const fs::path plain_file = tmp.path() / "x";
  ASSERT_TRUE(write_file_atomic(plain_file, bytes_of("a file, not a folder"), kCreateParents));
  const fs::path taken_by_folder = tmp.path() / "folder";
  fs::create_directory(taken_by_folder);
  fs::create_directory(taken_by_folder / "inside");

  struct Case {
    const char* name;
    fs::path target;
    const char* reason;
  };
  // Both file-parent cases fail in create_directories with ENOTDIR. The non-empty folder passes
  // the open and the write and fails only at rename, which exercises the guard's removal of the
  // temporary file. tmp/"" has an empty file name.
  const Case cases[] = {
      {"parent is a file", plain_file / "file", "Not a directory"},
      {"grandparent is a file", plain_file / "deeper" / "file", "Not a directory"},
      {"target is a non-empty folder", taken_by_folder, "rename"},
      {"no file name", tmp.path() / "", "not a file name"},
  };
  for (const Case& c : cases) {
    auto written = write_file_atomic(c.target, bytes_of("data"), kCreateParents);
    ASSERT_FALSE(written) << c.name;
    EXPECT_NE(written.error().message().find(c.target.string()), std::string::npos)
        << c.name << ": " << written.error().message();
    EXPECT_NE(written.error().message().find(c.reason), std::string::npos)
        << c.name << ": " << written.error().message();
  }
  // The failed rename removed its temporary file; the folder and the file are untouched.
  EXPECT_EQ(names_in(tmp.path()), (Names{"folder", "x"}));
  EXPECT_EQ(read_all(plain_file), "a file, not a folder");
  EXPECT_TRUE(fs::is_directory(taken_by_folder / "inside"));
}

TEST(AtomicFile, WithoutReplaceAnExistingTargetWins) {
  TempDir tmp;
  const fs::path target = tmp.path() / "doc";
  // The braces set only Replace::No; the other fields keep their defaults.
  ASSERT_TRUE(write_file_atomic(target, bytes_of("first"), {Replace::No}));
  auto second = write_file_atomic(target, bytes_of("second"), {Replace::No});
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().code, EEXIST);
  EXPECT_EQ(second.error().step, "rename");
  EXPECT_EQ(read_all(target), "first");
  EXPECT_EQ(names_in(tmp.path()), Names{"doc"});
}

TEST(AtomicFile, NewFilesTakeTheRequestedModeAndNeverFollowAPlantedLink) {
  TempDir tmp;
  // A known umask of 022 leaves 0600 unchanged, so the resulting mode can be checked exactly.
  const mode_t old_mask = ::umask(022);
  const fs::path target = tmp.path() / "secret";
  ASSERT_TRUE(write_file_atomic(target, bytes_of("x"), {Replace::Yes, Parents::MustExist, 0600}));
  ::umask(old_mask);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // A link at the target is replaced by the file, never written through.
  const fs::path victim = tmp.path() / "victim";
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, tmp.path() / "linked");
  // rename replaces the link entry itself, so the file the link pointed to keeps its bytes.
  ASSERT_TRUE(write_file_atomic(tmp.path() / "linked", bytes_of("new")));
  EXPECT_EQ(read_all(victim), "keep");
  EXPECT_FALSE(fs::is_symlink(tmp.path() / "linked"));
  EXPECT_EQ(read_all(tmp.path() / "linked"), "new");
}

TEST(AtomicFile, MissingParentFailsUnlessAskedToCreate) {
  TempDir tmp;
  // The default options, as this test shows, do not create parents. The failure comes from opening
  // the folder, before anything is written.
  auto written = write_file_atomic(tmp.path() / "a" / "b", bytes_of("x"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().code, ENOENT);
  EXPECT_EQ(written.error().step, "open folder");
  EXPECT_FALSE(fs::exists(tmp.path() / "a"));
}

}  // namespace
}  // namespace vemo_sys
