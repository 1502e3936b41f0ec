// Compressing to ZIP: what goes in (and what is left out), names, the ".zip.part" file that is never
// someone else's, and archives that two independent readers accept.

#include "archive/create_zip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "archive/archive_entries.h"
#include "archive/extract_archive.h"
#include "archive/tests/support/mounts.h"
#include "archive/tests/support/tools.h"
#include "archive/tests/support/tree.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using testing::read_file;
using testing::tree_of;
using testing::write_file;

// Folder entries get a trailing "/" and the paths are sorted, so the expected lists ignore the
// archive's entry order.
std::vector<std::string> entry_paths(const fs::path& zip) {
  auto entries = read_archive_entries(zip);
  EXPECT_TRUE(entries.has_value()) << entries.error();
  std::vector<std::string> paths;
  if (entries) {
    for (const ArchiveEntry& e : *entries) paths.push_back(e.path + (e.is_dir ? "/" : ""));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A folder with a bit of everything a ZIP must and must not take.
struct Selection {
  TempDir dir;
  // Mixes what must be archived (nested folders, an empty folder, a Latin-1 name) with what must
  // be left out (links inside the tree, a FIFO) and selected links to a file and to a folder.
  Selection() {
    dir.folder("Trip/Coast/empty");
    write_file(dir / "Trip/Coast/IMG.jpg", std::string(200000, 'j'));
    write_file(dir / "Trip/notes.txt", "notes");
    write_file(dir / "Trip/caf\xe9.txt", "latin-1 name");
    fs::create_symlink("notes.txt", dir / "Trip/link-to-file");
    fs::create_symlink("Coast", dir / "Trip/link-to-folder");
    ::mkfifo((dir / "Trip/pipe").c_str(), 0644);
    write_file(dir / "single.txt", "one file");
    fs::create_symlink("single.txt", dir / "link-to-single");
    fs::create_symlink("Trip", dir / "link-to-Trip");
  }
};

TEST(CreateZip, TakesFilesAndFoldersAndLeavesLinksAndSpecialFilesOut) {
  Selection s;
  const TempDir out;
  struct Case {
    std::vector<std::string> sources;
    std::vector<std::string> entries;
  };
  // Inside a folder the links and the pipe are skipped; the invalid name byte becomes U+FFFD in
  // the listing.
  const Case cases[] = {
      {{"Trip"},
       {"Trip/", "Trip/Coast/", "Trip/Coast/IMG.jpg", "Trip/Coast/empty/", "Trip/caf\uFFFD.txt", "Trip/notes.txt"}},
      {{"single.txt", "link-to-single"}, {"single.txt"}},  // a selected link to a file is left out
      // A selected link to a folder is followed, and named after the link.
      {{"link-to-Trip"},
       {"link-to-Trip/", "link-to-Trip/Coast/", "link-to-Trip/Coast/IMG.jpg", "link-to-Trip/Coast/empty/",
        "link-to-Trip/caf\uFFFD.txt", "link-to-Trip/notes.txt"}},
  };
  // Numbers each case's archive; case0 holds Trip and is extracted afterwards to compare its
  // bytes.
  int n = 0;
  for (const Case& c : cases) {
    std::vector<fs::path> sources;
    for (const auto& name : c.sources) sources.push_back(s.dir / name);
    const fs::path zip = out / ("case" + std::to_string(n++) + ".zip");
    auto created = create_zip(sources, zip);
    ASSERT_TRUE(created.has_value()) << zip << ": " << created.error();
    EXPECT_EQ(entry_paths(zip), c.entries) << zip;
  }
  // The bytes come back unchanged.
  auto extracted = extract_archive(out / "case0.zip", out / "back");
  ASSERT_TRUE(extracted.has_value()) << extracted.error();
  EXPECT_EQ(read_file(out / "back/Trip/Coast/IMG.jpg"), read_file(s.dir / "Trip/Coast/IMG.jpg"));
  EXPECT_EQ(read_file(out / "back/Trip/notes.txt"), "notes");
  // A successful run leaves no ".zip.part" file beside the archive.
  EXPECT_FALSE(fs::exists(out / "case0.zip.part"));
}

TEST(CreateZip, IndependentReadersAcceptTheArchive) {
  Selection s;
  const fs::path zip = s.dir / "Trip.zip";
  ASSERT_TRUE(create_zip(std::vector<fs::path>{s.dir / "Trip", s.dir / "single.txt"}, zip).has_value());
  // Both tools run before the skip check; a missing tool makes its result empty.
  const auto unzip = testing::run_tool("unzip", {"-t", zip.native()}, s.dir.path());
  const auto bsdtar = testing::run_tool("bsdtar", {"-tf", zip.native()}, s.dir.path());
  if (!unzip || !bsdtar) GTEST_SKIP() << "unzip or bsdtar is not installed (scripts/install-deps.sh installs them)";
  EXPECT_EQ(unzip->exit_code, 0) << unzip->out << unzip->err;
  EXPECT_NE(unzip->out.find("No errors detected"), std::string::npos) << unzip->out;
  EXPECT_EQ(bsdtar->exit_code, 0) << bsdtar->err;
  EXPECT_TRUE(bsdtar->err.empty()) << bsdtar->err;
  EXPECT_NE(bsdtar->out.find("Trip/Coast/IMG.jpg"), std::string::npos) << bsdtar->out;
  EXPECT_NE(bsdtar->out.find("single.txt"), std::string::npos) << bsdtar->out;
}

// An existing "Trip.zip.part" stops the run with NameExists and is neither truncated nor
// overwritten.
TEST(CreateZip, NeverTruncatesSomeoneElsesPartFile) {
  Selection s;
  write_file(s.dir / "Trip.zip.part", "someone else's download");
  auto created = create_zip(std::vector<fs::path>{s.dir / "Trip"}, s.dir / "Trip.zip");
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error().code, FileErrc::NameExists);
  EXPECT_EQ(created.error().name, "Trip.zip.part");
  EXPECT_EQ(read_file(s.dir / "Trip.zip.part"), "someone else's download");
  EXPECT_FALSE(fs::exists(s.dir / "Trip.zip"));
}

// The destination that already exists is kept as it was, and the ".part" file this run made is
// removed.
TEST(CreateZip, NeverReplacesTheDestinationAndRemovesItsOwnPartFile) {
  Selection s;
  write_file(s.dir / "Trip.zip", "arrived first");
  auto created = create_zip(std::vector<fs::path>{s.dir / "Trip"}, s.dir / "Trip.zip");
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error().code, FileErrc::DestinationExists);
  EXPECT_EQ(read_file(s.dir / "Trip.zip"), "arrived first");
  EXPECT_FALSE(fs::exists(s.dir / "Trip.zip.part"));
}

TEST(CreateZip, RefusesNamelessPathsBeforeWritingAnything) {
  Selection s;
  struct Case {
    std::vector<fs::path> sources;
    fs::path destination;
    FileErrc error;
  };
  // "/" and "Trip/.." have no usable file name, and a destination ending in ".." has none either.
  const Case cases[] = {
      {{s.dir / "Trip", "/"}, s.dir / "a.zip", FileErrc::PathNoName},
      {{s.dir / "Trip/.."}, s.dir / "b.zip", FileErrc::PathNoName},
      {{s.dir / "Trip"}, s.dir / "sub/..", FileErrc::DestinationNoName},
  };
  // Snapshot of the folder, so it can be shown unchanged after every refusal.
  const auto before = tree_of(s.dir.path());
  for (const Case& c : cases) {
    auto created = create_zip(c.sources, c.destination);
    ASSERT_FALSE(created.has_value()) << c.destination;
    EXPECT_EQ(created.error().code, c.error) << c.destination;
  }
  EXPECT_EQ(tree_of(s.dir.path()), before);
}

TEST(CreateZip, AFolderHoldingTheArchiveDoesNotSwallowIt) {
  Selection s;
  // Compressing the folder into itself: the growing ".zip.part" must not become an entry.
  auto created = create_zip(std::vector<fs::path>{s.dir / "Trip"}, s.dir / "Trip/Trip.zip");
  ASSERT_TRUE(created.has_value()) << created.error();
  // No entry path may contain ".zip", so neither the part file nor the finished archive was taken
  // in.
  const auto paths = entry_paths(s.dir / "Trip/Trip.zip");
  EXPECT_EQ(std::count_if(paths.begin(), paths.end(), [](const std::string& p) { return p.find(".zip") != p.npos; }),
            0);
}

TEST(CreateZip, AFullFileSystemFailsWithItsErrorAndLeavesNoPartFile) {
  TempDir dir;
  // 3 MiB of linear-congruential noise, using the top byte of each state, so Deflate cannot shrink
  // it to fit the 1 MiB tmpfs.
  write_file(dir / "noise.bin", [] {
    std::string bytes(3 << 20, '\0');
    std::uint32_t state = 1;
    for (char& c : bytes) {
      state = state * 1664525u + 1013904223u;
      c = static_cast<char>(state >> 24);
    }
    return bytes;
  }());
  // A 1 MiB tmpfs; when it cannot be mounted here, the test is skipped.
  testing::ScopedTmpfs full(dir / "full", "1m");
  if (!full.ok()) GTEST_SKIP() << full.reason();
  auto created = create_zip(std::vector<fs::path>{dir / "noise.bin"}, dir / "full/noise.zip");
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error().code, FileErrc::System) << created.error();
  EXPECT_EQ(created.error().sys, ENOSPC) << created.error();
  // ENOSPC leaves nothing behind on the full file system, not even a part file.
  EXPECT_TRUE(tree_of(dir / "full").empty());
}

// "Report.zip" and "Report 2.zip" are taken, hence "Report 3.zip"; "a.tar.gz" loses only its last
// extension; ".profile" keeps its leading dot; two items use "Archive", and the folder
// "Archive.zip" forces "Archive 2.zip".
TEST(CompressDestination, NamedAfterTheSingleItemOrArchive) {
  TempDir dir;
  for (const char* name : {"Report.pdf", "Report.zip", "Report 2.zip", "Trip", "a.tar.gz"}) write_file(dir / name, "");
  dir.folder("Archive.zip");  // a folder takes the name as well
  struct Case {
    std::vector<fs::path> sources;
    std::string name;
  };
  const Case cases[] = {
      {{dir / "Report.pdf"}, "Report 3.zip"},
      {{dir / "Trip"}, "Trip.zip"},
      {{dir / "a.tar.gz"}, "a.tar.zip"},
      {{dir / ".profile"}, ".profile.zip"},
      {{dir / "Trip", dir / "Report.pdf"}, "Archive 2.zip"},
  };
  for (const Case& c : cases) {
    auto destination = compress_destination(dir.path(), c.sources);
    ASSERT_TRUE(destination.has_value()) << c.name << ": " << destination.error();
    EXPECT_EQ(*destination, dir / c.name);
  }
}

}  // namespace
}  // namespace fe
