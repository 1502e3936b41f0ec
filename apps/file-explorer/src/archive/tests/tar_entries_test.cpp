// TAR listings through libarchive: the entry count limit, long names, and kinds decided by the name
// (a gzip stream named ".tar" is not read as one; a plain TAR named ".tgz" is, since gzip is only
// undone where the bytes are gzip).

#include <gtest/gtest.h>

#include "archive/archive_entries.h"
#include "archive/tests/support/archive_builder.h"
#include "archive/tests/support/tree.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

using test_support::TempDir;
using testing::TarBuilder;
using testing::write_file;

TEST(TarEntries, AHundredThousandEntriesAndNotOneMore) {
  // Empty files compress to almost nothing: 100,001 headers are a few hundred kilobytes as TAR.GZ.
  TempDir dir;
  struct Case {
    const char* name;
    int files;
    int links;  // links are left out before counting
    bool refused;
  };
  const Case cases[] = {
      {"100000.tar.gz", 100000, 2, false},
      {"100001.tgz", 100001, 0, true},
  };
  for (const Case& c : cases) {
    TarBuilder tar;
    for (int i = 0; i < c.links; ++i)
      tar.symlink("l" + std::to_string(i), "/etc").hardlink("h" + std::to_string(i), "x");
    for (int i = 0; i < c.files; ++i) tar.file("f" + std::to_string(i), "");
    write_file(dir / c.name, testing::gzip(tar.bytes()));
    auto entries = read_archive_entries(dir / c.name);
    if (c.refused) {
      ASSERT_FALSE(entries.has_value()) << c.name;
      EXPECT_EQ(entries.error().code, FileErrc::ArchiveTooManyEntries) << c.name;
    } else {
      ASSERT_TRUE(entries.has_value()) << c.name << ": " << entries.error();
      EXPECT_EQ(entries->size(), static_cast<std::size_t>(c.files)) << c.name;
    }
  }
}

TEST(TarEntries, LongNamesAndKindsByName) {
  const std::string long_name = std::string(150, 'd') + "/" + std::string(120, 'f');
  const std::string tar = TarBuilder().file(long_name, "long").folder("folder/").bytes();
  TempDir dir;
  write_file(dir / "long.tar", tar);
  write_file(dir / "gzip-named.tar", testing::gzip(tar));
  write_file(dir / "plain-named.tgz", tar);

  auto entries = read_archive_entries(dir / "long.tar");
  ASSERT_TRUE(entries.has_value()) << entries.error();
  EXPECT_EQ(*entries, (std::vector<ArchiveEntry>{{long_name, 4, false}, {"folder", 0, true}}));
  auto refused = read_archive_entries(dir / "gzip-named.tar");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().code, FileErrc::ArchiveLibrary);
  auto plain = read_archive_entries(dir / "plain-named.tgz");
  ASSERT_TRUE(plain.has_value()) << plain.error();
  EXPECT_EQ(*plain, *entries);
  auto unknown = read_archive_entries(dir / "long.tar.bz2");
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().code, FileErrc::ArchiveLibrary);
  EXPECT_EQ(unknown.error().detail, "not a ZIP, TAR or TAR.GZ file");
}

}  // namespace
}  // namespace fe
