// Reading an item's attributes from a real file system: the listing's reader and the on-demand
// readers agree, every field is read only for the kinds of item it belongs to, and a broken value
// leaves only its own field absent.

#include "collab/item_attributes.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <memory>

#include "collab/attribute_names.h"
#include "collab/projection_readers.h"
#include "test_support/collab_samples.h"
#include "test_support/temp_dir.h"

namespace fe {
namespace {

using test_support::set_attribute;
using test_support::TempDir;
namespace samples = test_support::samples;

// Attribute tests run where user.* attributes as large as the largest bound can be stored.
class ItemAttributes : public ::testing::Test {
 protected:
  // Makes a temp dir on a file system that can store a user.* attribute of kShareMaxBytes + 1
  // bytes, the largest value written below. If no such file system exists, each test in the
  // fixture is skipped rather than failed.
  void SetUp() override {
    dir_ = test_support::temp_dir_with_attributes(kShareMaxBytes + 1, "fe-collab");
    // GTEST_SKIP in SetUp keeps the test body from running, so dir() is never reached while dir_
    // is null.
    if (!dir_) GTEST_SKIP() << "no file system here (/dev/shm, /tmp) stores user.* attributes of 16 KiB";
  }
  const TempDir& dir() const { return *dir_; }

  // Every attribute of a fully described item.
  void describe_fully(const std::filesystem::path& p) const {
    // Writes seven attributes: the sync text, the raw content hash and record id bytes, and four
    // JSON records as dumped text.
    set_attribute(p, std::string(kAttrSync), "local");
    set_attribute(p, std::string(kAttrContentHash), samples::content_hash_bytes());
    set_attribute(p, std::string(kAttrRecordId), samples::record_id_bytes());
    set_attribute(p, std::string(kAttrAvailability), samples::availability().dump());
    set_attribute(p, std::string(kAttrShare), samples::share().dump());
    set_attribute(p, std::string(kAttrHistory), samples::history().dump());
    set_attribute(p, std::string(kAttrMetadata), samples::metadata().dump());
  }

 private:
  // Stays null unless SetUp finds a suitable file system.
  std::unique_ptr<TempDir> dir_;
};

// The same seven attributes go on a file and a folder. The folder's read leaves sync, content hash
// and metadata absent, so a folder keeps four fields: record id, availability, share and history.
TEST_F(ItemAttributes, FilesGetAllSevenFoldersFour) {
  const auto file = dir().file("photo.jpg", "jpeg bytes");
  const auto folder = dir().folder("album");
  describe_fully(file);
  describe_fully(folder);
  ItemAttributeReader reader;

  // The item's kind is passed along with the path, and it decides which attributes are read.
  const ItemCollab f = reader.read(file.c_str(), ItemKind::File);
  EXPECT_EQ(f.sync, SyncState::Local);
  EXPECT_TRUE(f.content_hash.has_value());
  EXPECT_TRUE(f.record_id.has_value());
  ASSERT_TRUE(f.records);
  // Each record is compared with what the standalone parser gives for the same text, so the
  // listing reads through the same rules.
  EXPECT_EQ(f.records->availability, parse_availability_projection(samples::availability().dump()));
  EXPECT_EQ(f.records->share, parse_share_projection(samples::share().dump()));
  EXPECT_EQ(f.records->history, parse_history_projection(samples::history().dump()));
  EXPECT_EQ(f.records->metadata, parse_metadata_projection(samples::metadata().dump()));
  // Presence is checked as well, since two absent values would also pass the equality checks
  // above.
  EXPECT_TRUE(f.records->availability && f.records->share && f.records->history && f.records->metadata);

  const ItemCollab d = reader.read(folder.c_str(), ItemKind::Folder);
  EXPECT_FALSE(d.sync.has_value());
  EXPECT_FALSE(d.content_hash.has_value());
  EXPECT_TRUE(d.record_id.has_value());
  ASSERT_TRUE(d.records);
  EXPECT_TRUE(d.records->availability.has_value());
  EXPECT_TRUE(d.records->share.has_value());
  EXPECT_TRUE(d.records->history.has_value());
  EXPECT_FALSE(d.records->metadata.has_value());
}

TEST_F(ItemAttributes, TheOnDemandReadersReadTheSameValues) {
  const auto file = dir().file("doc.txt", "text");
  describe_fully(file);
  // The listing's reader and the separate read_* functions must give equal optionals, field by
  // field, on the same file.
  const ItemCollab listed = ItemAttributeReader().read(file.c_str(), ItemKind::File);
  ASSERT_TRUE(listed.records);
  EXPECT_EQ(read_sync_state(file), listed.sync);
  EXPECT_EQ(read_content_hash(file), listed.content_hash);
  EXPECT_EQ(read_record_id(file), listed.record_id);
  EXPECT_EQ(read_availability(file), listed.records->availability);
  EXPECT_EQ(read_share(file), listed.records->share);
  EXPECT_EQ(read_history(file), listed.records->history);
  EXPECT_EQ(read_metadata(file), listed.records->metadata);
}

TEST_F(ItemAttributes, ExactLengthsAndBoundsOnTheRealValues) {
  struct Case {
    const char* name;
    std::string attribute;
    std::string value;
    bool present;  // the field after reading
  };
  const std::string share = samples::share().dump();
  std::string share_at_bound = share;
  // resize pads with blanks to exactly kShareMaxBytes; the JSON value itself does not change.
  share_at_bound.resize(kShareMaxBytes, ' ');
  std::string share_over_bound = share;
  share_over_bound.resize(kShareMaxBytes + 1, ' ');
  const Case cases[] = {
      {"id-15", std::string(kAttrRecordId), std::string(15, 'r'), false},
      {"id-16", std::string(kAttrRecordId), std::string(16, 'r'), true},
      {"id-17", std::string(kAttrRecordId), std::string(17, 'r'), false},
      {"hash-31", std::string(kAttrContentHash), std::string(31, 'h'), false},
      {"hash-32", std::string(kAttrContentHash), std::string(32, 'h'), true},
      {"hash-33", std::string(kAttrContentHash), std::string(33, 'h'), false},
      {"share-16384", std::string(kAttrShare), share_at_bound, true},
      {"share-16385", std::string(kAttrShare), share_over_bound, false},
      {"sync-capital", std::string(kAttrSync), "Local", true},
      {"sync-long-text", std::string(kAttrSync), std::string(300, 'z'), true},
      {"sync-invalid-utf8", std::string(kAttrSync), "loc\xFF", false},
      {"sync-invalid-utf8-long", std::string(kAttrSync), std::string(200, 'a') + "\xC0", false},
  };
  // All files are written first, then one reader reads them all, so the same reader is reused from
  // file to file.
  for (const Case& c : cases) set_attribute(dir().file(c.name), c.attribute, c.value);
  ItemAttributeReader reader;
  for (const Case& c : cases) {
    const ItemCollab item = reader.read((dir() / c.name).c_str(), ItemKind::File);
    // Picks the field that belongs to the case's attribute; for share, records must exist before
    // share can be checked.
    const bool present = c.attribute == kAttrRecordId      ? item.record_id.has_value()
                         : c.attribute == kAttrContentHash ? item.content_hash.has_value()
                         : c.attribute == kAttrShare       ? item.records && item.records->share.has_value()
                                                           : item.sync.has_value();
    EXPECT_EQ(present, c.present) << c.name;
  }
  // Checks the value, not just its presence: capitalised or long text reads as Unknown, not Local.
  EXPECT_EQ(reader.read((dir() / "sync-capital").c_str(), ItemKind::File).sync, SyncState::Unknown);
  EXPECT_EQ(reader.read((dir() / "sync-long-text").c_str(), ItemKind::File).sync, SyncState::Unknown);
}

TEST_F(ItemAttributes, OneBrokenValueLeavesTheOthers) {
  const auto file = dir().file("mixed.txt");
  describe_fully(file);
  // The history value repeats a key and the share value is 10,000 open brackets. Both fail to
  // parse, while every other field written by describe_fully must survive.
  set_attribute(file, std::string(kAttrHistory), "{\"schema_version\":1,\"schema_version\":1}");
  set_attribute(file, std::string(kAttrShare), std::string(10000, '['));
  const ItemCollab item = ItemAttributeReader().read(file.c_str(), ItemKind::File);
  ASSERT_TRUE(item.records);
  EXPECT_FALSE(item.records->history.has_value());
  EXPECT_FALSE(item.records->share.has_value());
  EXPECT_TRUE(item.records->availability.has_value());
  // records stays set because two of its four records still parse.
  EXPECT_TRUE(item.records->metadata.has_value());
  EXPECT_EQ(item.sync, SyncState::Local);
}

TEST_F(ItemAttributes, ManyOtherAttributesDoNotHideOurs) {
  // More attribute names than the first list buffer holds.
  const auto path = dir().file("crowded");
  // Eighty long attribute names overflow the first list buffer; the sync state must still be found
  // once the buffer has grown.
  for (int i = 0; i < 80; ++i) set_attribute(path, "user.other.attribute-number-" + std::to_string(i), "v");
  set_attribute(path, std::string(kAttrSync), "projected");
  ItemAttributeReader reader;
  EXPECT_EQ(reader.read(path.c_str(), ItemKind::File).sync, SyncState::Projected);
  // A second read with the same reader uses the grown buffer and must give the same result.
  EXPECT_EQ(reader.read(path.c_str(), ItemKind::File).sync, SyncState::Projected) << "the grown buffer is reused";
}

TEST_F(ItemAttributes, NothingPresentMeansNothingRead) {
  const auto plain = dir().file("plain.txt");
  // An attribute outside the known names counts as nothing, so records stays null rather than
  // holding four absent records.
  set_attribute(plain, "user.other", "x");
  const ItemCollab item = ItemAttributeReader().read(plain.c_str(), ItemKind::File);
  EXPECT_FALSE(item.sync || item.content_hash || item.record_id || item.records);
  // A path that does not exist reads as an empty ItemCollab rather than an error.
  const ItemCollab missing = ItemAttributeReader().read((dir() / "missing").c_str(), ItemKind::File);
  EXPECT_FALSE(missing.sync || missing.content_hash || missing.record_id || missing.records);
}

TEST_F(ItemAttributes, LinksAreReadThemselvesNotTheirTargets) {
  const auto target = dir().file("target.txt");
  describe_fully(target);
  // The target carries every attribute. The reader and read_share must read the link's own
  // attributes, of which there are none, rather than follow the link.
  std::filesystem::create_symlink("target.txt", dir() / "link");
  const ItemCollab link = ItemAttributeReader().read((dir() / "link").c_str(), ItemKind::File);
  EXPECT_FALSE(link.sync || link.record_id || link.records);
  EXPECT_EQ(read_share(dir() / "link"), std::nullopt);
}

TEST_F(ItemAttributes, ThumbnailBytesOnDemand) {
  const auto with = dir().file("with.png");
  const auto empty = dir().file("empty.png");
  const std::string png("\x89PNG\r\n\x1a\n", 8);
  set_attribute(with, std::string(kAttrThumbnail), png);
  // An empty thumbnail value reads as absent, just like a missing file; a non-empty value comes
  // back byte for byte.
  set_attribute(empty, std::string(kAttrThumbnail), "");
  EXPECT_EQ(read_thumbnail_attribute(with), std::vector<std::uint8_t>(png.begin(), png.end()));
  EXPECT_EQ(read_thumbnail_attribute(empty), std::nullopt);
  EXPECT_EQ(read_thumbnail_attribute(dir() / "missing.png"), std::nullopt);
}

}  // namespace
}  // namespace fe
