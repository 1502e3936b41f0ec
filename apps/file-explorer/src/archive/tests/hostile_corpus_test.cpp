// The hostile corpus through listing and extraction: each archive gives exactly its expected
// entries or error, and an extraction either publishes exactly the expected tree or leaves no trace
// (no destination, no temporary folder, nothing written beside or outside it).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive/archive_entries.h"
#include "archive/extract_archive.h"
#include "archive/tests/support/hostile_corpus.h"
#include "archive/tests/support/tree.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using testing::tree_of;
using testing::write_file;

// <sandbox>/<archive>, <sandbox>/out/ (the destination's parent, empty), <sandbox>/outside/ (where
// the link entries aim; must stay empty).
struct Sandbox {
  TempDir dir;
  fs::path archive;
  fs::path out = dir.folder("out");
  fs::path outside = dir.folder("outside");
  fs::path destination = out / "extracted";

  explicit Sandbox(const testing::HostileCase& c) : archive(dir / c.file_name) { write_file(archive, c.bytes); }
};

void expect_nothing_escaped(const Sandbox& box, const std::string& what) {
  EXPECT_TRUE(tree_of(box.outside).empty()) << what;
  EXPECT_FALSE(fs::exists(testing::kEscapeFolder)) << what;
  const std::vector<std::string> top = tree_of(box.dir.path());
  for (const std::string& item : top) {
    const bool expected = item == box.archive.filename().native() || item == "outside/" || item == "out/" ||
                          item.starts_with("out/extracted/") || item == "out/extracted/";
    EXPECT_TRUE(expected) << what << ": unexpected " << item;
  }
}

TEST(HostileCorpus, ListingGivesTheExpectedEntriesOrError) {
  for (const auto& c : testing::hostile_corpus()) {
    Sandbox box(c);
    auto listed = read_archive_entries(box.archive);
    if (c.list_error) {
      ASSERT_FALSE(listed.has_value()) << c.file_name;
      EXPECT_EQ(listed.error().code, *c.list_error) << c.file_name << ": " << listed.error();
      if (*c.list_error == FileErrc::ArchiveLibrary) {
        EXPECT_FALSE(listed.error().detail.empty()) << c.file_name;
      }
      continue;
    }
    ASSERT_TRUE(listed.has_value()) << c.file_name << ": " << listed.error();
    std::vector<std::string> paths;
    for (const ArchiveEntry& e : *listed) paths.push_back(e.path);
    EXPECT_EQ(paths, c.listed) << c.file_name;
  }
}

TEST(HostileCorpus, ExtractionPublishesAllOrLeavesNoTrace) {
  for (const auto& c : testing::hostile_corpus()) {
    Sandbox box(c);
    auto extracted = extract_archive(box.archive, box.destination);
    expect_nothing_escaped(box, c.file_name);
    if (c.extract_error) {
      ASSERT_FALSE(extracted.has_value()) << c.file_name;
      EXPECT_EQ(extracted.error().code, *c.extract_error) << c.file_name << ": " << extracted.error();
      EXPECT_TRUE(extracted.error().leftovers.empty()) << c.file_name;
      EXPECT_TRUE(tree_of(box.out).empty()) << c.file_name << ": the destination or a temporary folder remains";
      continue;
    }
    ASSERT_TRUE(extracted.has_value()) << c.file_name << ": " << extracted.error();
    EXPECT_EQ(tree_of(box.destination), c.extracted) << c.file_name;
    EXPECT_EQ(tree_of(box.out).size(), c.extracted.size() + 1) << c.file_name << ": something beside the result";
  }
}

// Regression files (inputs the fuzzer found, and the corpus as committed) must never crash, escape
// or leave anything behind, whatever they list as.
TEST(HostileCorpus, CommittedFilesNeverEscapeOrLeaveLeftovers) {
  const fs::path data = fs::path(FE_SOURCE_DIR) / "apps/file-explorer/src/archive/tests/data";
  std::size_t seen = 0;
  for (const auto& item : fs::directory_iterator(data)) {
    testing::HostileCase c{item.path().filename().native(), testing::read_file(item.path()), {}, {}, {}, {}};
    Sandbox box(c);
    (void)read_archive_entries(box.archive);
    auto extracted = extract_archive(box.archive, box.destination);
    expect_nothing_escaped(box, c.file_name);
    if (!extracted) {
      EXPECT_TRUE(tree_of(box.out).empty()) << c.file_name;
    }
    ++seen;
  }
  EXPECT_GE(seen, testing::hostile_corpus().size());
}

// The committed corpus is what the builder makes today (regenerate with fe_archive_make_corpus).
TEST(HostileCorpus, CommittedCorpusMatchesTheBuilder) {
  const fs::path data = fs::path(FE_SOURCE_DIR) / "apps/file-explorer/src/archive/tests/data";
  for (const auto& c : testing::hostile_corpus()) {
    EXPECT_EQ(testing::read_file(data / c.file_name), c.bytes) << c.file_name << " differs from the builder";
  }
}

}  // namespace
}  // namespace fe
