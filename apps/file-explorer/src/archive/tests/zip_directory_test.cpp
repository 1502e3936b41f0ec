// Listing a ZIP from its central directory: the same entries libarchive reads from ZIPs that the
// zip program and libarchive's writer made, ZIP64 counts, and malformed directories refused with a
// reason instead of being read past their ends.

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "archive/archive_entries.h"
#include "archive/tests/support/archive_builder.h"
#include "archive/tests/support/tools.h"
#include "archive/tests/support/tree.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using testing::write_file;
using testing::ZipBuilder;

// One listed entry's size and kind; a multimap keeps entries with duplicate names apart.
struct Seen {
  std::uint64_t size;
  bool is_dir;
  bool operator==(const Seen&) const = default;
};
using Listing = std::multimap<std::string, Seen>;

// When listing fails, the EXPECT records the failure and an empty listing is returned, so the
// comparison that follows fails as well.
Listing ours(const fs::path& zip) {
  auto entries = read_archive_entries(zip);
  EXPECT_TRUE(entries.has_value()) << zip << ": " << entries.error();
  Listing out;
  if (entries) {
    for (const auto& e : *entries) out.emplace(e.path, Seen{e.size, e.is_dir});
  }
  return out;
}

// libarchive's seekable reader over the same file, with links left out and "/" trimmed.
Listing libarchives(const fs::path& zip) {
  Listing out;
  archive* a = archive_read_new();
  // The seekable reader works from the central directory, like read_archive_entries, rather than
  // from the local headers.
  archive_read_support_format_zip_seekable(a);
  EXPECT_EQ(archive_read_open_filename(a, zip.c_str(), 65536), ARCHIVE_OK) << archive_error_string(a);
  archive_entry* e = nullptr;
  while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
    // Links are skipped to match read_archive_entries, which leaves them out.
    if (archive_entry_filetype(e) == AE_IFLNK) continue;
    std::string path = archive_entry_pathname(e);
    while (path.ends_with('/')) path.pop_back();
    out.emplace(path, Seen{static_cast<std::uint64_t>(archive_entry_size(e)), archive_entry_filetype(e) == AE_IFDIR});
  }
  archive_read_free(a);
  return out;
}

// zip runs inside the temporary folder, so every stored path begins with "Trip/".
TEST(ZipDirectory, AgreesWithLibarchiveOnZipsTheZipProgramMakes) {
  TempDir dir;
  const fs::path tree = dir.folder("Trip");
  dir.folder("Trip/Coast/empty");
  write_file(tree / "Coast/IMG_2048.jpg", std::string(70000, 'j'));
  write_file(tree / "read me.txt", "hello");
  write_file(tree / "Caf\xc3\xa9.txt", "unicode name");
  fs::create_symlink("read me.txt", tree / "link");
  struct Case {
    const char* zip;
    std::vector<std::string> flags;
  };
  const Case cases[] = {
      {"plain.zip", {"-r", "-q"}},
      {"links-kept.zip", {"-r", "-q", "-y"}},  // the link stored as a link entry
      {"zip64.zip", {"-r", "-q", "-fz"}},      // ZIP64 records forced
      {"stored.zip", {"-r", "-q", "-0"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.flags;
    args.push_back(c.zip);
    args.push_back("Trip");
    const auto run = testing::run_tool("zip", args, dir.path());
    // Skips the whole test on the first case if zip is missing.
    if (!run) GTEST_SKIP() << "the zip program is not installed (scripts/install-deps.sh installs it)";
    ASSERT_EQ(run->exit_code, 0) << run->err;
    const Listing listed = ours(dir / c.zip);
    EXPECT_EQ(listed, libarchives(dir / c.zip)) << c.zip;
    EXPECT_EQ(listed.count("Trip/Coast/IMG_2048.jpg"), 1u) << c.zip;
    // Only the "-y" case, the one with three flags, stores a link entry, and links are not listed;
    // the other cases store the file the link points to.
    EXPECT_EQ(listed.count("Trip/link"), c.flags.size() == 3 && c.flags[2] == "-y" ? 0u : 1u) << c.zip;
  }
}

// Files are grouped in folders of 1000, d0 to d99, and links go first, so the last entry of an
// accepted archive is d99/f99999.
TEST(ZipDirectory, ReadsTheZip64CountOfAHundredThousandEntries) {
  TempDir dir;
  struct Case {
    const char* name;
    int files;
    int links;  // links are left out before counting
    std::optional<FileErrc> error;
  };
  const Case cases[] = {
      {"100000.zip", 100000, 0, std::nullopt},
      {"100000-and-links.zip", 100000, 3, std::nullopt},
      {"100001.zip", 100001, 0, FileErrc::ArchiveTooManyEntries},
  };
  for (const Case& c : cases) {
    ZipBuilder zip;
    for (int i = 0; i < c.links; ++i) zip.symlink("link" + std::to_string(i), "/etc");
    for (int i = 0; i < c.files; ++i) zip.file("d" + std::to_string(i / 1000) + "/f" + std::to_string(i), "");
    write_file(dir / c.name, zip.bytes());
    auto entries = read_archive_entries(dir / c.name);
    if (c.error) {
      ASSERT_FALSE(entries.has_value()) << c.name;
      EXPECT_EQ(entries.error().code, *c.error) << c.name;
    } else {
      ASSERT_TRUE(entries.has_value()) << c.name << ": " << entries.error();
      EXPECT_EQ(entries->size(), static_cast<std::size_t>(c.files)) << c.name;
      EXPECT_EQ(entries->back().path, "d99/f99999") << c.name;
    }
  }
}

// Overwrites `bytes` at `offset` of `zip`.
std::string patched(std::string zip, std::size_t offset, const std::string& bytes) {
  // Replaces exactly bytes.size() characters, so the archive keeps its length and only the fields
  // at `offset` change.
  zip.replace(offset, bytes.size(), bytes);
  return zip;
}

TEST(ZipDirectory, RefusesMalformedDirectoriesWithAReason) {
  const std::string good = ZipBuilder().file("a.txt", "alpha").file("b/c.txt", "gamma").bytes();
  // An end record with no comment is 22 bytes; its disk number is at +4, directory size at +12,
  // directory offset at +16 and comment length at +20.
  const std::size_t end = good.size() - 22;  // the end-of-directory record
  const std::size_t directory = good.find("PK\x01\x02");
  std::string with_comment = good;
  // A comment that holds a fake end record pointing nowhere: the real one still wins.
  const std::string fake =
      std::string("PK\x05\x06", 4) + std::string(8, '\0') + "\xff\xff\xff\x7f" + std::string(6, '\0');
  // The comment is 4 + 8 + 4 + 6 = 22 bytes, the size of a full end record, and its size field
  // claims 0x7fffffff bytes.
  with_comment[end + 20] = static_cast<char>(fake.size());
  with_comment += fake;
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> error;  // the reason; none when it lists a.txt and b/c.txt
  };
  // Size 255 runs past the 22 bytes before the end record; offset 65535 lies beyond the file; disk
  // number 1 marks a split archive.
  const Case cases[] = {
      {"intact", good, std::nullopt},
      {"a comment that looks like an end record", with_comment, std::nullopt},
      {"empty file", "", "not a ZIP archive"},
      {"no end record", good.substr(0, end), "not a ZIP archive"},
      {"directory size past its end", patched(good, end + 12, "\xff\x00\x00\x00"), "damaged ZIP central directory"},
      {"directory offset past the end", patched(good, end + 16, "\xff\xff\x00\x00"), "damaged ZIP central directory"},
      {"record signature broken", patched(good, directory, "PK\x09\x09"), "damaged ZIP central directory"},
      {"name running past the directory", patched(good, directory + 28, "\xff\x7f"), "damaged ZIP central directory"},
      {"split over disks", patched(good, end + 4, std::string("\x01\x00", 2)),
       "ZIP archives split over several disks are not supported"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    write_file(dir / "case.zip", c.bytes);
    auto entries = read_archive_entries(dir / "case.zip");
    if (!c.error) {
      ASSERT_TRUE(entries.has_value()) << c.name << ": " << entries.error();
      ASSERT_EQ(entries->size(), 2u) << c.name;
      EXPECT_EQ((*entries)[1].path, "b/c.txt") << c.name;
      continue;
    }
    // Every malformed case is reported as a library error; the detail text tells the cases apart.
    ASSERT_FALSE(entries.has_value()) << c.name;
    EXPECT_EQ(entries.error().code, FileErrc::ArchiveLibrary) << c.name;
    EXPECT_EQ(entries.error().detail, *c.error) << c.name;
  }
}

// The Unix folder has no trailing "/" and is recognised only by its mode; the DOS entries set the
// host to DOS and keep the default unix_mode.
TEST(ZipDirectory, FolderFlagsFromNamesAndFromUnixAndDosAttributes) {
  testing::ZipMember unix_folder;
  unix_folder.name = "unix-folder";
  unix_folder.unix_mode = 040755;
  testing::ZipMember dos_folder;
  dos_folder.name = "dos-folder/";
  dos_folder.host = testing::kHostDos;
  testing::ZipMember dos_file;
  dos_file.name = "DOS.TXT";
  dos_file.host = testing::kHostDos;
  dos_file.payload = "x";
  dos_file.crc = testing::crc32_of("x");
  dos_file.declared_size = 1;
  TempDir dir;
  write_file(dir / "kinds.zip", ZipBuilder().member(unix_folder).member(dos_folder).member(dos_file).bytes());
  const Listing listed = ours(dir / "kinds.zip");
  EXPECT_EQ(listed, libarchives(dir / "kinds.zip"));
  EXPECT_EQ(listed, (Listing{{"unix-folder", {0, true}}, {"dos-folder", {0, true}}, {"DOS.TXT", {1, false}}}));
}

}  // namespace
}  // namespace fe
