// Browsing inside an archive: one level at a time, folders implied by deeper entries, the errors of
// paths that are not folders of it, and the cache that spares re-reading an unchanged archive.

#include "archive/archive_browser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "archive/tests/support/archive_builder.h"
#include "archive/tests/support/tree.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using testing::write_file;

// One listed child reduced to the fields the cases compare, so a whole listing can be checked with
// a single equality.
struct Shown {
  std::string name;
  bool is_dir;
  std::uint64_t size;
  std::string mime;
  bool operator==(const Shown&) const = default;
};

// Lets gtest print a readable line when listings differ; a folder is shown with a trailing "/".
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << s.name << (s.is_dir ? "/" : "") << " " << s.size << " " << s.mime;
}

std::vector<Shown> shown(const std::vector<FileEntry>& entries) {
  std::vector<Shown> out;
  for (const FileEntry& e : entries) out.push_back({e.name, e.is_dir, e.size, e.mime.str()});
  // Sorted by name, so the comparison does not depend on the order the listing returns its entries
  // in.
  std::sort(out.begin(), out.end(), [](const Shown& a, const Shown& b) { return a.name < b.name; });
  return out;
}

// Photos has no folder entry of its own, only files below it; "caf\xe9.txt" is a Latin-1 byte that
// is not valid UTF-8; the link points outside the archive and must never show up.
const std::string kTrip = testing::ZipBuilder()
                              .file("Photos/Coast/IMG_2048.jpg", std::string(2048, 'i'))
                              .file("Photos/Coast/IMG_2051.jpg", std::string(2051, 'i'))
                              .folder("Documents/")
                              .file("Documents/Itinerary.pdf", "pdf")
                              .file("Read me.txt", "hello")
                              .file("caf\xe9.txt", "x")
                              .symlink("link", "/etc")
                              .bytes();

TEST(ArchiveBrowser, ListsOneLevelWithImpliedFolders) {
  TempDir dir;
  const fs::path zip = dir / "trip.zip";
  write_file(zip, kTrip);
  ArchiveListingCache cache;
  struct Case {
    fs::path inner;
    std::vector<Shown> children;
  };
  // The inner paths cover the root, a folder that is only implied, a trailing "/" and a leading
  // "./", which all resolve to the same kind of folder.
  const Case cases[] = {
      {"",
       {{"Documents", true, 0, "inode/directory"},
        {"Photos", true, 0, "inode/directory"},  // only implied by its files
        {"Read me.txt", false, 5, "text/plain"},
        {"caf\uFFFD.txt", false, 1, "text/plain"}}},
      {"Photos", {{"Coast", true, 0, "inode/directory"}}},
      {"Photos/Coast/", {{"IMG_2048.jpg", false, 2048, "image/jpeg"}, {"IMG_2051.jpg", false, 2051, "image/jpeg"}}},
      {"./Documents", {{"Itinerary.pdf", false, 3, "application/pdf"}}},
  };
  for (const Case& c : cases) {
    auto listed = list_archive_folder({zip, c.inner}, cache);
    ASSERT_TRUE(listed.has_value()) << c.inner << ": " << listed.error();
    EXPECT_EQ(shown(*listed), c.children) << c.inner;
    // Entries inside an archive carry no modification time and no collab pointer.
    for (const FileEntry& e : *listed) {
      EXPECT_FALSE(e.modified.has_value());
      EXPECT_EQ(e.collab, nullptr);
    }
  }
  auto coast = list_archive_folder({zip, "Photos/Coast"}, cache);
  ASSERT_TRUE(coast.has_value());
  const auto img =
      std::find_if(coast->begin(), coast->end(), [](const FileEntry& e) { return e.name == "IMG_2048.jpg"; });
  ASSERT_NE(img, coast->end());
  // An entry's path is the archive path with the inner path joined after it.
  EXPECT_EQ(img->path.native(), zip.native() + "/Photos/Coast/IMG_2048.jpg");
  auto top = list_archive_folder({zip, ""}, cache);
  ASSERT_TRUE(top.has_value());
  // The only entry whose shown name differs from its path's file name is the Latin-1 one, because
  // its name has U+FFFD in place of the invalid byte.
  const auto latin =
      std::find_if(top->begin(), top->end(), [](const FileEntry& e) { return e.name != e.path.filename(); });
  ASSERT_NE(latin, top->end());
  EXPECT_EQ(latin->path.native(), zip.native() + "/caf\xe9.txt");  // the path keeps the archive's bytes
  // Every listing in this test shares one cache, so the unchanged archive is read exactly once.
  EXPECT_EQ(cache.reads(), 1u);
}

TEST(ArchiveBrowser, PathsThatAreNotFoldersOfTheArchive) {
  TempDir dir;
  const fs::path zip = dir / "trip.zip";
  write_file(zip, kTrip);
  write_file(dir / "broken.zip", "not a zip");
  ArchiveListingCache cache;
  struct Case {
    ArchiveLocation where;
    FileErrc code;
    int sys;
  };
  // Each case fails with a code, plus an errno when the code is System: a file is ENOTDIR, an
  // absent or link name is ENOENT, a ".." path escapes, and a broken archive is a library error.
  const Case cases[] = {
      {{zip, "Read me.txt"}, FileErrc::System, ENOTDIR},
      {{zip, "Nowhere"}, FileErrc::System, ENOENT},
      {{zip, "Photos/Coa"}, FileErrc::System, ENOENT},  // a prefix of a name is not a folder
      {{zip, "link"}, FileErrc::System, ENOENT},        // links are never listed
      {{zip, "../x"}, FileErrc::EntryEscapes, 0},
      {{dir / "broken.zip", ""}, FileErrc::ArchiveLibrary, 0},
      {{dir / "missing.zip", ""}, FileErrc::System, ENOENT},
  };
  for (const Case& c : cases) {
    auto listed = list_archive_folder(c.where, cache);
    ASSERT_FALSE(listed.has_value()) << c.where.inner;
    EXPECT_EQ(listed.error().code, c.code) << c.where.inner << ": " << listed.error();
    EXPECT_EQ(listed.error().sys, c.sys) << c.where.inner;
  }
}

TEST(ArchiveBrowser, TellsFoldersOfTheArchiveFromFiles) {
  TempDir dir;
  const fs::path zip = dir / "trip.zip";
  write_file(zip, kTrip);
  ArchiveListingCache cache;
  struct Case {
    fs::path inner;
    bool folder;
  };
  // Folder or not is answered without an error for absent names, prefixes and links; all of these
  // are simply false.
  const Case cases[] = {{"", true},
                        {"Documents", true},
                        {"Photos", true},
                        {"Photos/Coast/", true},
                        {"Read me.txt", false},
                        {"Photos/Coa", false},
                        {"nothing", false},
                        {"link", false}};
  for (const Case& c : cases) {
    auto folder = is_archive_folder({zip, c.inner}, cache);
    ASSERT_TRUE(folder.has_value()) << c.inner << ": " << folder.error();
    EXPECT_EQ(*folder, c.folder) << c.inner;
  }
  // An absolute inner path is refused as EntryEscapes instead of being answered false.
  auto escaping = is_archive_folder({zip, "/etc"}, cache);
  ASSERT_FALSE(escaping.has_value());
  EXPECT_EQ(escaping.error().code, FileErrc::EntryEscapes);
}

TEST(ArchiveBrowser, ReadsAnArchiveAgainOnlyWhenItChanged) {
  TempDir dir;
  const fs::path tar = dir / "grows.tar";
  write_file(tar, testing::TarBuilder().file("a.txt", "a").bytes());
  // A cache of two archives, so the third archive read at the end evicts the oldest one.
  ArchiveListingCache cache(2);
  auto names = [&](const fs::path& archive) {
    auto listed = list_archive_folder({archive, ""}, cache);
    EXPECT_TRUE(listed.has_value()) << listed.error();
    std::vector<std::string> out;
    if (listed) {
      for (const auto& s : shown(*listed)) out.push_back(s.name);
    }
    return out;
  };
  EXPECT_EQ(names(tar), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(names(tar), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(cache.reads(), 1u);

  // The archive is rewritten with one more entry: its size changes, so it is read again.
  write_file(tar, testing::TarBuilder().file("a.txt", "a").file("b.txt", "b").bytes());
  EXPECT_EQ(names(tar), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(cache.reads(), 2u);

  // Same size, new modification time: read again too.
  write_file(tar, testing::TarBuilder().file("a.txt", "a").file("c.txt", "c").bytes());
  // The access time is left alone (UTIME_OMIT) and the modification time is set to 1e9 seconds, so
  // only the time differs while the size stays the same.
  const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, tar.c_str(), times, 0), 0);
  EXPECT_EQ(names(tar), (std::vector<std::string>{"a.txt", "c.txt"}));
  EXPECT_EQ(cache.reads(), 3u);

  // Two other archives push it out of a cache of two.
  write_file(dir / "x.zip", testing::ZipBuilder().file("x", "x").bytes());
  write_file(dir / "y.zip", testing::ZipBuilder().file("y", "y").bytes());
  names(dir / "x.zip");
  names(dir / "y.zip");
  names(tar);
  // Reads 4 and 5 are x.zip and y.zip; they push grows.tar out of the cache, so listing it again
  // is read 6.
  EXPECT_EQ(cache.reads(), 6u);
}

}  // namespace
}  // namespace fe
