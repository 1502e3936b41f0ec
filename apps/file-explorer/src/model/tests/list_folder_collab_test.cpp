// Listing a workspace folder: the collaborative fields of each entry, read from attributes on a real
// file system and through the workspace file system as the services set them.

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <map>
#include <memory>

#include "collab/attribute_names.h"
#include "model/list_folder.h"
#include "test_support/collab_samples.h"
#include "test_support/temp_dir.h"
#include "workspace_fuse/workspace_fuse.h"

namespace fe {
namespace {

using test_support::set_attribute;
using test_support::TempDir;
namespace samples = test_support::samples;
namespace ws = workspace_fuse;

// Entries keyed by name, since list_folder returns them in directory order; on failure the map is
// empty and at() throws.
std::map<std::string, FileEntry> by_name(const std::filesystem::path& folder, bool read_collaborative) {
  auto entries = list_folder(folder, read_collaborative);
  EXPECT_TRUE(entries.has_value());
  std::map<std::string, FileEntry> out;
  if (entries) {
    for (auto& e : *entries) out.emplace(e.name, e);
  }
  return out;
}

// Sets all seven collaborative attributes: sync as text, hash and record id as raw sample bytes,
// and the four records as dumped JSON. The same call serves files and folders, which read only
// part of it.
void describe_fully(const std::filesystem::path& p) {
  set_attribute(p, std::string(kAttrSync), "local");
  set_attribute(p, std::string(kAttrContentHash), samples::content_hash_bytes());
  set_attribute(p, std::string(kAttrRecordId), samples::record_id_bytes());
  set_attribute(p, std::string(kAttrAvailability), samples::availability().dump());
  set_attribute(p, std::string(kAttrShare), samples::share().dump());
  set_attribute(p, std::string(kAttrHistory), samples::history().dump());
  set_attribute(p, std::string(kAttrMetadata), samples::metadata().dump());
}

class ListFolderCollab : public ::testing::Test {
 protected:
  void SetUp() override {
    // Needs a file system that stores user.* attributes of 8192 bytes, room for the dumped sample
    // records.
    dir_ = test_support::temp_dir_with_attributes(8192, "fe-list-collab");
    if (!dir_) GTEST_SKIP() << "no file system here (/dev/shm, /tmp) stores user.* attributes of 8 KiB";
  }
  const TempDir& dir() const { return *dir_; }

 private:
  std::unique_ptr<TempDir> dir_;
};

TEST_F(ListFolderCollab, EntriesCarryTheParsedRecords) {
  describe_fully(dir().file("photo.jpg", "jpeg"));
  describe_fully(dir().folder("album"));
  const auto entries = by_name(dir().path(), true);

  const FileEntry& photo = entries.at("photo.jpg");
  EXPECT_EQ(photo.sync, SyncState::Local);
  ASSERT_TRUE(photo.content_hash.has_value());
  // The expected hash is what content_hash_from_attribute parses from the same sample bytes; the
  // counts below come from the sample records.
  EXPECT_EQ(*photo.content_hash, content_hash_from_attribute(samples::content_hash_bytes()));
  EXPECT_EQ(photo.record_id, record_id_from_attribute(samples::record_id_bytes()));
  ASSERT_NE(photo.availability(), nullptr);
  EXPECT_EQ(photo.availability()->replicas.durable, 2u);
  ASSERT_NE(photo.share(), nullptr);
  EXPECT_EQ(photo.share()->grants.size(), 3u);
  ASSERT_NE(photo.history(), nullptr);
  EXPECT_EQ(photo.history()->versions.size(), 4u);
  ASSERT_NE(photo.metadata(), nullptr);
  EXPECT_EQ(photo.metadata()->properties.image_width, 4032u);

  // Folders: record id, availability, share and history; never sync, hash or metadata.
  const FileEntry& album = entries.at("album");
  EXPECT_TRUE(album.is_dir);
  EXPECT_FALSE(album.sync.has_value());
  EXPECT_FALSE(album.content_hash.has_value());
  EXPECT_TRUE(album.record_id.has_value());
  EXPECT_NE(album.availability(), nullptr);
  EXPECT_NE(album.share(), nullptr);
  EXPECT_NE(album.history(), nullptr);
  EXPECT_EQ(album.metadata(), nullptr);
}

TEST_F(ListFolderCollab, NothingIsReadOutsideAWorkspace) {
  describe_fully(dir().file("a.txt"));
  const FileEntry e = by_name(dir().path(), false).at("a.txt");
  // With the flag off even the record pointer stays null.
  EXPECT_FALSE(e.sync || e.content_hash || e.record_id || e.collab);
}

TEST_F(ListFolderCollab, BrokenValuesAreAbsentAndTheListingStands) {
  const auto broken = dir().file("broken.txt");
  // Each attribute is malformed differently: truncated JSON, 4000 nested brackets, bytes that are
  // not UTF-8, a duplicated key, a 17-byte record id, and a sync text with an invalid byte.
  set_attribute(broken, std::string(kAttrAvailability), "{\"schema_version\":1");
  set_attribute(broken, std::string(kAttrShare), std::string(4000, '['));
  set_attribute(broken, std::string(kAttrHistory), "\xFF\xFE");
  set_attribute(broken, std::string(kAttrMetadata), "{\"schema_version\":1,\"schema_version\":1}");
  set_attribute(broken, std::string(kAttrRecordId), std::string(17, 'r'));
  set_attribute(broken, std::string(kAttrSync), "loc\xFF");
  dir().file("plain.txt");
  const auto entries = by_name(dir().path(), true);
  // Both items are still listed, so bad attributes make values absent without failing the listing.
  ASSERT_EQ(entries.size(), 2u);
  const FileEntry& e = entries.at("broken.txt");
  EXPECT_FALSE(e.sync || e.content_hash || e.record_id || e.collab);
}

TEST_F(ListFolderCollab, DisplayListingCarriesTheSameRecords) {
  describe_fully(dir().file("b.txt"));
  dir().file("a.txt");
  dir().file(".hidden");
  // Default options hide ".hidden" and sort by name ascending, so a.txt comes first and b.txt
  // second.
  auto shown = list_folder_for_display(dir().path(), true, {});
  ASSERT_TRUE(shown.has_value());
  ASSERT_EQ(shown->size(), 2u);
  EXPECT_EQ((*shown)[0].name, "a.txt");
  EXPECT_EQ((*shown)[0].collab, nullptr);
  // The display path must build the same entry as the plain listing, with the records compared by
  // value.
  EXPECT_TRUE(entries_equal((*shown)[1], by_name(dir().path(), true).at("b.txt")));
}

// Through the workspace file system: attributes as the storage service sets them, and its answers
// to control writes showing up in the next listing.
class ListFolderInWorkspace : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::temp_dir_with_attributes(8192, "fe-list-ws");
    if (!dir_) GTEST_SKIP() << "no file system here (/dev/shm, /tmp) stores user.* attributes of 8 KiB";
    // The backing and workspace folders both sit in the temporary folder; a failed mount skips the
    // test.
    auto mounted = ws::WorkspaceFuse::mount(dir_->folder("backing"), dir_->folder("workspace"));
    if (!mounted) GTEST_SKIP() << "FUSE cannot be mounted here: " << mounted.error();
    // fs_ is held in an optional so it is set only after a successful mount.
    fs_.emplace(std::move(*mounted));
  }
  const std::filesystem::path& root() const { return fs_->root(); }
  int control(const std::string& name, const std::string& attribute, const std::string& value) const {
    const auto path = root() / name;
    // Writes through the mount without following links and returns 0 or the errno, so tests can
    // assert specific refusals such as EBUSY.
    return ::lsetxattr(path.c_str(), attribute.c_str(), value.data(), value.size(), 0) == 0 ? 0 : errno;
  }

  std::unique_ptr<TempDir> dir_;
  std::optional<ws::WorkspaceFuse> fs_;
};

TEST_F(ListFolderInWorkspace, ListsWhatTheServicesSetAndTheirAnswers) {
  // Files and the folder are created through the mount, as a user would create them.
  test_support::write_file(root() / "report.odt", std::string(2048, 'r'));
  test_support::write_file(root() / "draft.odt", "d");
  std::filesystem::create_directory(root() / "projects");
  describe_fully(root() / "report.odt");
  // The draft is described as having 1 byte and no durable replica.
  set_attribute(root() / "draft.odt", std::string(kAttrAvailability),
                ws::availability_json({.bytes = 1, .durable_replicas = 0}));
  // The default description is expected to read back as the Automatic policy below.
  set_attribute(root() / "projects", std::string(kAttrAvailability), ws::availability_json({}));

  auto entries = by_name(root(), true);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries.at("report.odt").size, 2048u);
  EXPECT_EQ(entries.at("report.odt").sync, SyncState::Local);
  EXPECT_NE(entries.at("report.odt").history(), nullptr);
  EXPECT_EQ(entries.at("projects").availability()->policy, StoragePolicy::Automatic);

  // Keep the folder offline: the folder and what lies in it report the pin.
  ASSERT_EQ(control("projects", "user.vemo.pin", "pinned"), 0);
  // Free the local space of a file the service cannot prove safe, then force it.
  EXPECT_EQ(control("draft.odt", "user.vemo.availability-control", "evict"), EBUSY);
  // The destructive form is accepted where the plain evict was refused.
  ASSERT_EQ(control("draft.odt", "user.vemo.availability-control", "evict-destructive"), 0);

  // A fresh listing shows the service's answers to the control writes.
  entries = by_name(root(), true);
  const AvailabilityProjection* projects = entries.at("projects").availability();
  ASSERT_NE(projects, nullptr);
  EXPECT_EQ(projects->policy, StoragePolicy::Pinned);
  // The pin was set on the folder itself, so its policy is not inherited.
  EXPECT_FALSE(projects->policy_inherited);
  const AvailabilityProjection* draft = entries.at("draft.odt").availability();
  ASSERT_NE(draft, nullptr);
  // After the forced eviction the draft's content is no longer resident.
  EXPECT_EQ(draft->residency.state, ResidencyState::NotResident);
}

}  // namespace
}  // namespace fe
