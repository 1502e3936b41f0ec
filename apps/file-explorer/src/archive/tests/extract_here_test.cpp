// "Extract here": the destination names, and a batch where some archives fail.

#include "archive/extract_here.h"

#include <gtest/gtest.h>

#include "archive/tests/support/archive_builder.h"
#include "archive/tests/support/tree.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using testing::tree_of;
using testing::write_file;

// Only names matter, so every archive is an empty file. "taken.zip" trims to "taken", which
// exists, as does "taken 2", so the count reaches "taken 3". ".tgz" and ".ZIP" are not trimmed, so
// those names equal the archives themselves and get " 2".
TEST(ExtractHere, DestinationNamesTrimArchiveSuffixesAndCountUp) {
  TempDir dir;
  for (const char* name : {"photos.tar.gz", "photos.tgz", "taken.zip", "taken", "taken 2", "a.zip.tar.gz", "b.tar.zip",
                           "C.ZIP", "..zip", "caf\xe9.zip", "dotted.name.tar"}) {
    write_file(dir / name, "");
  }
  struct Case {
    const char* archive;
    std::string destination;
  };
  // Trimming repeats: "a.zip.tar.gz" loses ".gz", ".tar" and ".zip" in turn. The invalid byte in
  // "caf\xe9" becomes U+FFFD.
  const Case cases[] = {
      {"photos.tar.gz", "photos"},  {"photos.tgz", "photos.tgz 2"},  // only ".gz", ".tar" and ".zip" are trimmed
      {"taken.zip", "taken 3"},     {"a.zip.tar.gz", "a"},
      {"b.tar.zip", "b"},           {"C.ZIP", "C.ZIP 2"},  // case-sensitive
      {"..zip", "Archive"},                                // "." would be the folder itself
      {"caf\xe9.zip", "caf\uFFFD"}, {"dotted.name.tar", "dotted.name"},
  };
  for (const Case& c : cases) {
    auto destination = extract_here_destination(dir / c.archive);
    ASSERT_TRUE(destination.has_value()) << c.archive << ": " << destination.error();
    EXPECT_EQ(*destination, dir / c.destination) << c.archive;
  }
}

// Four of the five items count as archives. notes.txt does not, while broken.tgz does although its
// content is not gzip, so counting does not depend on content.
TEST(ExtractHere, ExtractsEachArchiveAndCollectsTheFailures) {
  TempDir dir;
  write_file(dir / "one.zip", testing::ZipBuilder().file("a.txt", "a").file("b.txt", "b").bytes());
  write_file(dir / "two.tar", testing::TarBuilder().folder("d/").file("d/c.txt", "c").bytes());
  write_file(dir / "evil.zip", testing::ZipBuilder().file("../x", "x").bytes());
  write_file(dir / "notes.txt", "not an archive");
  write_file(dir / "broken.tgz", "not gzip");
  const std::vector<fs::path> items{dir / "one.zip", dir / "notes.txt", dir / "evil.zip", dir / "two.tar",
                                    dir / "broken.tgz"};

  const ExtractHereResult result = extract_here(items);
  EXPECT_EQ(result.archives, 4u);
  EXPECT_EQ(result.extracted, 4u);  // two files, a folder and a file
  // Failures keep the input order, and neither failing archive leaves a folder: the tree has no
  // "evil" or "broken" item.
  ASSERT_EQ(result.failures.size(), 2u);
  EXPECT_EQ(result.failures[0].archive, dir / "evil.zip");
  EXPECT_EQ(result.failures[0].error.code, FileErrc::EntryEscapes);
  EXPECT_EQ(result.failures[1].archive, dir / "broken.tgz");
  EXPECT_EQ(result.failures[1].error.code, FileErrc::ArchiveLibrary);
  // Each failure is written as "path: message", joined by "; ".
  EXPECT_EQ(describe_failures(result.failures),
            (dir / "evil.zip").native() + ": archive entry escapes its destination; " + (dir / "broken.tgz").native() +
                ": " + describe(result.failures[1].error));
  EXPECT_EQ(tree_of(dir.path()),
            (std::vector<std::string>{"broken.tgz", "evil.zip", "notes.txt", "one.zip", "one/", "one/a.txt",
                                      "one/b.txt", "two.tar", "two/", "two/d/", "two/d/c.txt"}));

  // A batch without archives does nothing and reports nothing.
  const ExtractHereResult none = extract_here(std::vector<fs::path>{dir / "notes.txt"});
  EXPECT_EQ(none.archives, 0u);
  EXPECT_TRUE(none.failures.empty());
}

}  // namespace
}  // namespace fe
