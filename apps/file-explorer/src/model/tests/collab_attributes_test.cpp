/*
 * Checks how list_folder reads the collaborative attributes of files and folders in a temporary
 * folder. The fixture picks the first base where a user.* attribute can be set, or skips the test.
 * Each test writes attributes on its own items, lists the folder once, and looks the entries up by
 * name. The tests cover which sync texts are accepted, the exact lengths the hash and record id
 * need, what folders read, the flag that turns reading off, and empty JSON records.
 */
#include "model/collab_attributes.h"

#include <gtest/gtest.h>

#include <map>

#include "model/list_folder.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

using test_support::set_attribute;
using test_support::TempDir;

// Attribute tests run where user.* attributes work: /tmp first, then /dev/shm.
class CollabAttributes : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* base : {"/tmp", "/dev/shm"}) {
      auto dir = std::make_unique<TempDir>(base);
      const auto probe = dir->file("probe");
      // The probe's success decides the base; the probe file is then removed so listings hold only
      // the test's own items.
      if (set_attribute(probe, "user.probe", "1")) {
        std::filesystem::remove(probe);
        dir_ = std::move(dir);
        return;
      }
    }
    // Skipping in SetUp leaves dir_ null and the test body unrun.
    GTEST_SKIP() << "user.* extended attributes are not supported on /tmp or /dev/shm here";
  }
  const TempDir& dir() const { return *dir_; }

  // Keying by name makes lookups independent of directory order. EXPECT_TRUE does not stop the
  // test, so a failed listing yields an empty map and at() then throws.
  std::map<std::string, FileEntry> listed(bool read_collaborative) const {
    auto entries = list_folder(dir().path(), read_collaborative);
    EXPECT_TRUE(entries.has_value());
    std::map<std::string, FileEntry> out;
    if (entries) {
      for (auto& e : *entries) out.emplace(e.name, e);
    }
    return out;
  }

 private:
  std::unique_ptr<TempDir> dir_;
};

TEST_F(CollabAttributes, SyncStateValues) {
  struct Case {
    const char* name;
    std::string value;
    std::optional<SyncState> expected;
  };
  // Matching is exact: "Local" or an unknown word gives Unknown, while a value with invalid UTF-8
  // gives no state at all. The 300- and 201-byte cases check that long values follow the same
  // rules.
  const Case cases[] = {
      {"local", "local", SyncState::Local},
      {"projected", "projected", SyncState::Projected},
      {"downloading", "downloading", SyncState::Downloading},
      {"capital", "Local", SyncState::Unknown},
      {"other", "evicting", SyncState::Unknown},
      {"empty", "", SyncState::Unknown},
      {"long text beyond the small buffer", std::string(300, 'z'), SyncState::Unknown},
      {"invalid utf-8", "loc\xFF", std::nullopt},
      {"invalid utf-8 beyond the small buffer", std::string(200, 'a') + "\xC0", std::nullopt},
  };
  // Each case gets its own file named after the case, so all of them are checked in one listing.
  for (const Case& c : cases) set_attribute(dir().file(c.name), std::string(kAttrSync), c.value);
  const auto entries = listed(true);
  for (const Case& c : cases) EXPECT_EQ(entries.at(c.name).sync, c.expected) << c.name;
}

TEST_F(CollabAttributes, DigestAndRecordIdMustHaveExactLengths) {
  struct Case {
    const char* name;
    std::size_t hash_bytes;  // 0 = not set
    std::size_t record_bytes;
    bool hash_present, record_present;
  };
  // The hash needs exactly 32 bytes and the record id exactly 16; one byte short or one byte over
  // both give absent.
  const Case cases[] = {
      {"exact", 32, 16, true, true},     {"short", 31, 15, false, false},     {"long", 33, 17, false, false},
      {"hash only", 32, 0, true, false}, {"record only", 0, 16, false, true},
  };
  for (const Case& c : cases) {
    const auto path = dir().file(c.name);
    // A length of 0 leaves that attribute unset, so each value is read independently of the other.
    if (c.hash_bytes) set_attribute(path, std::string(kAttrContentHash), std::string(c.hash_bytes, '\x07'));
    if (c.record_bytes) set_attribute(path, std::string(kAttrRecordId), std::string(c.record_bytes, '\x2a'));
  }
  const auto entries = listed(true);
  for (const Case& c : cases) {
    const FileEntry& e = entries.at(c.name);
    EXPECT_EQ(e.content_hash.has_value(), c.hash_present) << c.name;
    EXPECT_EQ(e.record_id.has_value(), c.record_present) << c.name;
  }
  // All bytes 7 and all bytes 0x2a match the written values, so the bytes arrive as written.
  ContentHash expected_hash;
  expected_hash.fill(7);
  EXPECT_EQ(entries.at("exact").content_hash, expected_hash);
  RecordId expected_id;
  expected_id.fill(0x2a);
  EXPECT_EQ(entries.at("exact").record_id, expected_id);
}

TEST_F(CollabAttributes, FoldersReadOnlyTheRecordId) {
  const auto folder = dir().folder("shared-folder");
  // Sync and hash are written on the folder as well, but only the record id must come back.
  set_attribute(folder, std::string(kAttrSync), "local");
  set_attribute(folder, std::string(kAttrContentHash), std::string(32, 'h'));
  set_attribute(folder, std::string(kAttrRecordId), std::string(16, 'r'));
  const FileEntry e = listed(true).at("shared-folder");
  EXPECT_TRUE(e.is_dir);
  EXPECT_FALSE(e.sync.has_value());
  EXPECT_FALSE(e.content_hash.has_value());
  EXPECT_TRUE(e.record_id.has_value());
}

TEST_F(CollabAttributes, NothingIsReadOutsideAWorkspace) {
  const auto path = dir().file("a.txt");
  set_attribute(path, std::string(kAttrSync), "local");
  set_attribute(path, std::string(kAttrRecordId), std::string(16, 'r'));
  // With read_collaborative false, nothing is read even though both attributes are set.
  const FileEntry e = listed(false).at("a.txt");
  EXPECT_FALSE(e.sync.has_value());
  EXPECT_FALSE(e.record_id.has_value());
}

TEST_F(CollabAttributes, ManyOtherAttributesDoNotHideOurs) {
  // More attribute names than the first list buffer holds.
  const auto path = dir().file("crowded");
  // 80 names of about 30 bytes each add roughly 2.4 KB of attribute names ahead of the sync
  // attribute.
  for (int i = 0; i < 80; ++i) set_attribute(path, "user.other.attribute-number-" + std::to_string(i), "v");
  set_attribute(path, std::string(kAttrSync), "projected");
  EXPECT_EQ(listed(true).at("crowded").sync, SyncState::Projected);
}

TEST_F(CollabAttributes, JsonRecordsStayAbsentUntilDecoded) {
  const auto path = dir().file("with-records");
  // Empty JSON objects on share and history still yield no projection, and the two unset records
  // stay null.
  set_attribute(path, std::string(kAttrShare), "{}");
  set_attribute(path, std::string(kAttrHistory), "{}");
  const FileEntry e = listed(true).at("with-records");
  EXPECT_EQ(e.share(), nullptr);
  EXPECT_EQ(e.history(), nullptr);
  EXPECT_EQ(e.availability(), nullptr);
  EXPECT_EQ(e.metadata(), nullptr);
}

}  // namespace
}  // namespace fe
