// The availability requests run by the explorer core against a workspace file system that answers
// as the storage service does (FUSE, served by a child process): targets, messages, reloads, the
// destructive-eviction question, and the Availability and Properties sheets.

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "explorer_fixture.h"
#include "files_app/availability_menu.h"
#include "files_app/availability_sheets.h"
#include "files_app/collab_properties.h"
#include "i18n/i18n.h"
#include "test_support/collab_samples.h"
#include "test_support/temp_dir.h"
#include "workspace_fuse/workspace_fuse.h"

namespace fe {
namespace {

namespace fs = std::filesystem;
using testing_support::ExplorerTest;
using workspace_fuse::AvailabilityState;
using workspace_fuse::WorkspaceFuse;

// Runs the explorer core's availability commands against a real FUSE mount that keeps each item's
// availability record as JSON in an extended attribute, then checks the status messages, attribute
// writes, reloads and sheets that follow. SetUp mounts the workspace over a backing directory,
// each test seeds items with item(), selects them with select(), runs commands, and reads back
// what was stored with availability(). Evicting busy items takes two steps: FreeLocalSpace opens a
// confirmation sheet carrying the busy paths, and RunSheetAction or CloseSheet settles it. The
// locale is set during static initialisation, before any test runs, so tr() and tr_args() yield
// the English texts the expectations compare.
const bool kEnglish = (::setenv("LC_ALL", "en_US.UTF-8", 1), true);

// Converts a count to the double that the tests pass as a count argument to tr_args.
double n(std::size_t count) {
  return static_cast<double>(count);
}

// Each test gets its own mounted workspace under the fixture's root, plus a backing directory that
// holds what the mount stores.
class AvailabilityCommandsTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    // The backing folder keeps a fully described item's attributes (several KiB of them).
    backing_ = test_support::temp_dir_with_attributes(8192, "fe-avail-backing");
    // GTEST_SKIP in SetUp skips the test body instead of failing it, so machines without a
    // suitable attribute store or FUSE report skips rather than failures.
    if (!backing_) GTEST_SKIP() << "no file system here (/dev/shm, /tmp) stores user.* attributes of 8 KiB";
    fs::create_directories(root_ / "ws");
    // mount yields either a mounted WorkspaceFuse or an error whose text goes into the skip
    // message; the mount point must exist first, hence the create_directories above.
    auto mounted = WorkspaceFuse::mount(backing_->path(), root_ / "ws");
    if (!mounted) GTEST_SKIP() << "FUSE cannot be mounted here: " << mounted.error();
    // Holding the mount in fs_ keeps it alive for the whole test; tests also reach it through fs_
    // to make control writes fail.
    fs_.emplace(std::move(*mounted));
    // The fixture restores the variable when the test ends.
    ::setenv("VEMO_WORKSPACE_ROOTS", ws().c_str(), 1);
  }
  // The explorer, which browses the mounted workspace, is released first, then the mount, and only
  // then the base fixture's own teardown.
  void TearDown() override {
    explorer_.reset();
    fs_.reset();
    ExplorerTest::TearDown();
  }

  fs::path ws() const { return root_ / "ws"; }
  // Creates a file holding "content" (seven bytes, matching the .bytes = 7 that most tests seed),
  // or a folder, inside the mount. It then writes the state's JSON into the availability attribute
  // through the mount, so the served file system sees the write. A failed write is only recorded
  // with EXPECT_TRUE, and the path is returned either way.
  fs::path item(const char* name, const AvailabilityState& state, bool folder = false) {
    const fs::path p = ws() / name;
    if (folder) {
      fs::create_directories(p);
    } else {
      touch(p, "content");
    }
    EXPECT_TRUE(test_support::set_attribute(p, "user.vemo.availability", workspace_fuse::availability_json(state)));
    return p;
  }
  // Reads the attribute on the backing side, i.e. what the served file system actually stored
  // after a command, and yields a null JSON value when the attribute is absent.
  nlohmann::json availability(const fs::path& p) {
    const auto raw = workspace_fuse::backing_attribute(p, "user.vemo.availability");
    return raw ? nlohmann::json::parse(*raw) : nlohmann::json();
  }
  // Opens the workspace and selects the named entries.
  void select(const std::vector<const char*>& names) {
    // Every call reopens the workspace before clicking, so a loop of cases never builds on the
    // previous case's listing.
    explorer_at(ws());
    bool first = true;
    for (const char* name : names) {
      const auto at = explorer().index_of(ws() / name);
      // An ASSERT inside a void helper returns only from the helper; the calling test goes on
      // running with a partial selection.
      ASSERT_TRUE(at) << name;
      // Only the first name is clicked with the second flag false; every later name sets it, which
      // is how these tests build a selection of several entries.
      explorer().run(cmd::ClickEntry{*at, !first, false});
      first = false;
    }
  }
  // An empty string stands for no status message, so tests compare it directly with translated
  // texts.
  std::string status() { return explorer().state().status_message.value_or(""); }
  const std::optional<Sheet>& sheet() { return explorer().state().sheet; }

  // Declared before fs_, so even if TearDown were skipped the mount would be destroyed before the
  // directory that backs it.
  std::unique_ptr<test_support::TempDir> backing_;
  std::optional<WorkspaceFuse> fs_;
};

// The mix covers a not-yet-stored file, an item already pinned on its own, an item pinned through
// its parent, and a folder with an empty state.
TEST_F(AvailabilityCommandsTest, KeepOfflinePinsOnlyWhatIsNotKeptOfflineYet) {
  const auto plain = item("plain.txt", {.residency = "not_resident"});
  item("own.txt", {.bytes = 7, .policy = "pinned"});
  const auto inherited = item("inherited.txt", {.bytes = 7, .policy = "pinned", .policy_inherited = true});
  item("folder", {}, true);
  select({"plain.txt", "own.txt", "inherited.txt", "folder"});

  EXPECT_TRUE(explorer().run(cmd::KeepOffline{}));
  // Count 2: plain.txt and the folder are the targets; own.txt is already pinned and inherited.txt
  // is already kept offline through its parent.
  EXPECT_EQ(status(), tr_args("files-keeping-offline", {{"count", n(2)}}));
  EXPECT_EQ(availability(plain)["policy"], "pinned");
  EXPECT_EQ(availability(ws() / "folder")["policy"], "pinned") << "folders are pinned too";
  // The inherited pin is left untouched rather than rewritten as an own pin.
  EXPECT_EQ(availability(inherited)["policy_inherited"], true);
  // The reload shows what the service answered.
  const FileEntry& shown = explorer().state().entry_list()[*explorer().index_of(plain)];
  // After the pin the served file system reports plain.txt as resident, although it was seeded as
  // not resident; the reloaded entry shows that answer, not the seeded state.
  ASSERT_TRUE(shown.availability());
  EXPECT_EQ(shown.availability()->policy, StoragePolicy::Pinned);
  EXPECT_EQ(shown.availability()->residency.state, ResidencyState::Resident);
}

TEST_F(AvailabilityCommandsTest, NothingEligibleWritesNothingAndSaysWhy) {
  item("own.txt", {.bytes = 7, .policy = "pinned"});
  item("inherited.txt", {.bytes = 7, .policy = "pinned", .policy_inherited = true});
  // bare.txt has no availability attribute at all, so no command can target it.
  touch(ws() / "bare.txt");
  item("folder", {}, true);
  item("moving.txt", {.bytes = 7, .phase = "downloading"});
  item("cloud.txt", {.residency = "not_resident"});
  item("stored.txt", {.bytes = 7});

  struct Case {
    std::vector<const char*> selection;
    Command command;
    const char* message;
  };
  // Each selection holds only items that the command skips: already pinned ones for KeepOffline,
  // inherited or untracked ones for AutomaticStorage, folders, pinned, moving, cloud-only or
  // untracked ones for FreeLocalSpace, and stored, moving or untracked ones for RetryTransfer.
  const Case cases[] = {
      {{"own.txt", "inherited.txt", "bare.txt"}, cmd::KeepOffline{}, "files-no-pin-needed"},
      {{"inherited.txt", "bare.txt"}, cmd::AutomaticStorage{}, "files-no-direct-pin"},
      {{"folder", "own.txt", "inherited.txt", "moving.txt", "cloud.txt", "bare.txt"},
       cmd::FreeLocalSpace{},
       "files-no-local-space-releasable"},
      {{"stored.txt", "moving.txt", "bare.txt"}, cmd::RetryTransfer{}, "files-no-retryable-transfer"},
  };
  for (const Case& c : cases) {
    select(c.selection);
    // The selection size is taken before the command runs, so the pin cases can check that it is
    // unchanged afterwards.
    const std::size_t selected = explorer().state().selection.selected().size();
    // A refusal returns false and leaves a message naming the reason, with no sheet opened.
    EXPECT_FALSE(explorer().run(c.command)) << c.message;
    EXPECT_EQ(status(), tr(c.message));
    EXPECT_FALSE(sheet());
    // The pin requests skip the reload (the selection stays); the others reload.
    const bool pin_request =
        std::holds_alternative<cmd::KeepOffline>(c.command) || std::holds_alternative<cmd::AutomaticStorage>(c.command);
    EXPECT_EQ(explorer().state().selection.selected().size(), pin_request ? selected : 0u) << c.message;
  }
  // All four refusals wrote nothing: each seeded state is still as it was created.
  EXPECT_EQ(availability(ws() / "own.txt")["policy"], "pinned");
  EXPECT_EQ(availability(ws() / "stored.txt")["residency"]["state"], "resident");
  EXPECT_EQ(availability(ws() / "moving.txt")["transfer"]["phase"], "downloading");
}

// The child is seeded as pinned through its parent folder, and only the folder is selected.
TEST_F(AvailabilityCommandsTest, AutomaticStorageDropsOwnPinsAndTheirInheritance) {
  const auto folder = item("folder", {.policy = "pinned"}, true);
  const auto child = ws() / "folder" / "child.txt";
  touch(child, "12");
  ASSERT_TRUE(test_support::set_attribute(
      child, "user.vemo.availability",
      workspace_fuse::availability_json({.bytes = 2, .policy = "pinned", .policy_inherited = true})));
  select({"folder"});
  EXPECT_TRUE(explorer().run(cmd::AutomaticStorage{}));
  // The count is 1, the folder alone, even though the child's inherited pin is dropped too.
  EXPECT_EQ(status(), tr_args("files-using-automatic", {{"count", n(1)}}));
  EXPECT_EQ(availability(folder)["policy"], "automatic");
  EXPECT_EQ(availability(child)["policy"], "automatic");
}

TEST_F(AvailabilityCommandsTest, BusyEvictionsAreAskedAboutAndCancellingWritesNothing) {
  const auto a = item("a.txt", {.bytes = 7});
  // a.txt gives no replica count and b.txt gives zero durable replicas; both count as busy, so
  // neither is evicted without asking.
  const auto b = item("b.txt", {.bytes = 7, .durable_replicas = 0});
  select({"a.txt", "b.txt"});
  EXPECT_TRUE(explorer().run(cmd::FreeLocalSpace{}));
  EXPECT_EQ(status(), tr("files-eviction-needs-confirmation"));
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->title, tr("files-destructive-eviction-title"));
  // The summary counts both busy items, and the sheet's lines explain the missing replica, the
  // possible loss and what stays protected.
  EXPECT_EQ(sheet()->summary, tr_args("files-destructive-eviction-summary", {{"count", n(2)}}));
  EXPECT_EQ(sheet()->lines, (std::vector<std::string>{tr("files-destructive-eviction-no-replica"),
                                                      tr("files-destructive-eviction-loss"),
                                                      tr("files-destructive-eviction-protected")}));
  EXPECT_EQ(sheet()->action, SheetAction::RemoveLocalCopy);
  // The sheet carries the paths to evict, in selection order, so confirming can act on them later
  // without re-evaluating the selection.
  EXPECT_EQ(sheet()->targets, (std::vector<fs::path>{a, b}));

  // Closing the sheet cancels: both files stay resident.
  EXPECT_TRUE(explorer().run(cmd::CloseSheet{}));
  EXPECT_FALSE(sheet());
  EXPECT_EQ(availability(a)["residency"]["state"], "resident");
  EXPECT_EQ(availability(b)["residency"]["state"], "resident");
}

TEST_F(AvailabilityCommandsTest, AFailureIsReportedAndTheBusyOneIsStillAskedAbout) {
  // safe.txt has one durable replica and is evicted at once; busy.txt gives none and must be
  // confirmed; failing.txt would be evicted at once but its write is made to fail.
  const auto safe = item("safe.txt", {.bytes = 7, .durable_replicas = 1});
  const auto busy = item("busy.txt", {.bytes = 7});
  const auto failing = item("failing.txt", {.bytes = 7, .durable_replicas = 1});
  // Control writes on failing.txt now fail with EIO, which the command reports as the path
  // followed by strerror's text.
  fs_->fail_control_writes("failing.txt", EIO);
  select({"busy.txt", "failing.txt", "safe.txt"});

  // The command still returns true because some work went through, even though one write failed.
  EXPECT_TRUE(explorer().run(cmd::FreeLocalSpace{}));
  EXPECT_EQ(status(),
            tr_args("files-free-local-space-failed", {{"errors", failing.string() + ": " + std::strerror(EIO)}}));
  EXPECT_EQ(availability(safe)["residency"]["state"], "not_resident") << "the other writes stand";
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->targets, std::vector<fs::path>{busy}) << "exactly the busy paths";
  // The summary count follows the carried paths, here 1, not the three selected items.
  EXPECT_EQ(sheet()->summary, tr_args("files-destructive-eviction-summary", {{"count", n(1)}}));

  // Confirming releases exactly the carried path, without asking again.
  EXPECT_TRUE(explorer().run(cmd::RunSheetAction{}));
  EXPECT_FALSE(sheet());
  EXPECT_EQ(status(), tr_args("files-destructive-eviction-started", {{"count", n(1)}}));
  EXPECT_EQ(availability(busy)["residency"]["state"], "not_resident");
  // The failed item was not retried by the confirmation: it stays resident.
  EXPECT_EQ(availability(failing)["residency"]["state"], "resident");
  const FileEntry& shown = explorer().state().entry_list()[*explorer().index_of(busy)];
  // The run reloaded the listing, so the entry already shows the eviction.
  EXPECT_EQ(shown.availability()->residency.state, ResidencyState::NotResident) << "reloaded";
}

// Here the only selected item is busy, so FreeLocalSpace just opens the confirmation sheet.
TEST_F(AvailabilityCommandsTest, TheDestructiveEvictionReportsItsOwnFailures) {
  const auto busy = item("busy.txt", {.bytes = 7});
  select({"busy.txt"});
  ASSERT_TRUE(explorer().run(cmd::FreeLocalSpace{}));
  // The item changes its mind between question and answer: the write fails and is reported.
  fs_->fail_control_writes("busy.txt", ENOSPC);
  // The confirmed eviction returns false when its write fails, and reports the path with
  // strerror's text for ENOSPC.
  EXPECT_FALSE(explorer().run(cmd::RunSheetAction{}));
  EXPECT_EQ(status(),
            tr_args("files-free-local-space-failed", {{"errors", busy.string() + ": " + std::strerror(ENOSPC)}}));
  // After the failed run the sheet no longer carries targets, so EvictDestructive on its own has
  // nothing to act on and returns false.
  EXPECT_FALSE(explorer().run(cmd::EvictDestructive{})) << "nothing carried, nothing done";
}

TEST_F(AvailabilityCommandsTest, RetryQueuesFailedTransfersAgain) {
  // failed.txt is not stored and has a last error; partial.txt is partly stored; stored.txt is
  // fully stored and so is no retry target.
  const auto failed = item("failed.txt", {.residency = "not_resident", .last_error = "network down"});
  const auto partial = item("partial.txt", {.residency = "partial", .bytes = 3});
  item("stored.txt", {.bytes = 7});
  select({"failed.txt", "partial.txt", "stored.txt"});
  EXPECT_TRUE(explorer().run(cmd::RetryTransfer{}));
  // Count 2: the two incomplete items are queued, the stored one is left alone.
  EXPECT_EQ(status(), tr_args("files-retrying-transfers", {{"count", n(2)}}));
  EXPECT_EQ(availability(failed)["transfer"]["phase"], "queued");
  EXPECT_EQ(availability(partial)["transfer"]["phase"], "queued");
  EXPECT_EQ(availability(ws() / "stored.txt")["transfer"]["phase"], "idle");

  // One write refused: reported with its path, and the other retry still made.
  fs_->fail_control_writes("failed.txt", EACCES);
  item("again.txt", {.residency = "not_resident"});
  // The first round left failed.txt queued, so its failed, not-stored state is written again to
  // make it a retry target once more.
  ASSERT_TRUE(test_support::set_attribute(
      ws() / "failed.txt", "user.vemo.availability",
      workspace_fuse::availability_json({.residency = "not_resident", .last_error = "network down"})));
  select({"failed.txt", "again.txt"});
  EXPECT_TRUE(explorer().run(cmd::RetryTransfer{}));
  // The refusal is reported with the path and strerror's text, yet the command returns true
  // because again.txt was still queued.
  EXPECT_EQ(status(),
            tr_args("files-retry-failed", {{"errors", (ws() / "failed.txt").string() + ": " + std::strerror(EACCES)}}));
  EXPECT_EQ(availability(ws() / "again.txt")["transfer"]["phase"], "queued");
}

TEST_F(AvailabilityCommandsTest, TheAvailabilitySheetDescribesOneEntry) {
  // The service reports one reachable copy more than the durable ones.
  item("cloud.txt", {.residency = "not_resident", .last_error = "network down", .durable_replicas = 2});
  // A partly stored item of 2048 bytes, pinned through its parent and with no replica count given.
  item("pinned.txt", {.residency = "partial", .bytes = 2048, .policy = "pinned", .policy_inherited = true});
  touch(ws() / "bare.txt");
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  // The sheet's lines come in a fixed order: how much is stored, the storage policy, the replica
  // counts, then the transfer state, which has the last error appended after a middle dot.
  const Case cases[] = {
      {"cloud.txt",
       {tr("files-not-stored"), tr("files-automatic-storage"),
        tr_args("files-replica-counts", {{"reachable", n(3)}, {"durable", n(2)}}),
        tr_args("files-transfer-state", {{"state", "idle · network down"}})}},
      {"pinned.txt",
       {tr_args("files-partly-stored", {{"bytes", format_size(2048)}}), tr("files-kept-offline-parent"),
        tr("files-replica-unverified"), tr_args("files-transfer-state", {{"state", "idle"}})}},
  };
  for (const Case& c : cases) {
    select({c.name});
    EXPECT_TRUE(explorer().run(cmd::ShowAvailability{})) << c.name;
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->title, tr_args("files-availability-title", {{"name", c.name}}));
    // The availability sheet has an empty summary and no action; it only describes.
    EXPECT_EQ(sheet()->summary, "");
    EXPECT_EQ(sheet()->lines, c.lines) << c.name;
    EXPECT_FALSE(sheet()->action);
    explorer().run(cmd::CloseSheet{});
  }
  // An entry without an availability record is refused with a message asking for a collaborative
  // file.
  select({"bare.txt"});
  EXPECT_FALSE(explorer().run(cmd::ShowAvailability{}));
  EXPECT_EQ(status(), tr("files-select-collaborative-file"));
  select({"cloud.txt", "pinned.txt"});
  // With two entries selected the sheet is refused, and no sheet is left open.
  EXPECT_FALSE(explorer().run(cmd::ShowAvailability{})) << "one entry at a time";
  EXPECT_FALSE(sheet());
}

TEST_F(AvailabilityCommandsTest, PropertiesShowTheCollaborativeLines) {
  namespace samples = test_support::samples;
  const auto photo = ws() / "photo.jpg";
  touch(photo, "jpeg");
  // Sets every collaborative attribute on the photo, so the Properties sheet shows its full set of
  // collaborative lines.
  ASSERT_TRUE(test_support::set_attribute(photo, "user.vemo.record-id", samples::record_id_bytes()));
  ASSERT_TRUE(test_support::set_attribute(photo, "user.vemo.content-hash", samples::content_hash_bytes()));
  auto metadata = samples::metadata();
  metadata["properties"] = {{"schema_version", 1}, {"image_width", 1920}, {"image_height", 1080}, {"codec", "jpeg"}};
  ASSERT_TRUE(test_support::set_attribute(photo, "user.vemo.metadata", metadata.dump()));
  ASSERT_TRUE(
      test_support::set_attribute(photo, "user.vemo.availability", workspace_fuse::availability_json({.bytes = 4})));
  ASSERT_TRUE(test_support::set_attribute(photo, "user.vemo.share", samples::share().dump()));
  ASSERT_TRUE(test_support::set_attribute(photo, "user.vemo.history", samples::history().dump()));
  touch(ws() / "plain.txt");

  select({"photo.jpg"});
  const FileEntry& entry = explorer().state().entry_list()[*explorer().index_of(photo)];
  // The listing must have parsed each record before the sheet's lines are checked against them.
  ASSERT_TRUE(entry.metadata() && entry.share() && entry.history() && entry.record_id && entry.content_hash);
  ASSERT_TRUE(explorer().run(cmd::ShowProperties{}));
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->summary, tr("files-properties-collab-summary"));
  const auto& lines = sheet()->lines;
  // 14 lines: the four ordinary file lines, then ten collaborative lines starting at index 4.
  ASSERT_EQ(lines.size(), 14u) << "four file lines and every collaborative line";
  std::string record_text = collab_types::format_uuid(collab_types::Uuid{*entry.record_id});
  EXPECT_EQ(lines[4], tr_args("files-property-collaborative-record", {{"record", record_text}}));
  // The content line is checked only for starting with the first eight characters of the message
  // rendered with an empty hash.
  EXPECT_EQ(lines[5].find(tr_args("files-property-content", {{"hash", ""}}).substr(0, 8)), 0u);
  const std::string unknown = tr("files-property-unknown");
  EXPECT_EQ(lines[6], tr_args("files-property-dimensions", {{"width", n(1920)}, {"height", n(1080)}}));
  // Properties the metadata does not give (duration, pages, container) are shown with the
  // translated unknown text.
  EXPECT_EQ(lines[7], tr_args("files-property-duration", {{"duration", unknown}}));
  EXPECT_EQ(lines[8], tr_args("files-property-pages", {{"count", unknown}}));
  EXPECT_EQ(lines[9], tr_args("files-property-codec", {{"codec", "jpeg"}}));
  EXPECT_EQ(lines[10], tr_args("files-property-container", {{"container", unknown}}));
  EXPECT_EQ(lines[11], tr_args("files-property-on-device",
                               {{"state", tr_args("files-residency-local", {{"bytes", format_size(4)}})}}));
  // Only the first eight characters are compared for the sharing and history lines, so the counts
  // in the sample records do not matter.
  EXPECT_EQ(lines[12].substr(0, 8), tr_args("files-property-sharing", {{"count", n(0)}}).substr(0, 8));
  EXPECT_EQ(lines[13].substr(0, 8),
            tr_args("files-property-history", {{"versions", n(0)}, {"conflicts", n(0)}}).substr(0, 8));
  explorer().run(cmd::CloseSheet{});

  // An ordinary file keeps the plain summary and just the four file lines.
  select({"plain.txt"});
  ASSERT_TRUE(explorer().run(cmd::ShowProperties{}));
  EXPECT_EQ(sheet()->summary, tr("files-properties-summary"));
  EXPECT_EQ(sheet()->lines.size(), 4u);
}

TEST(CollabProperties, DurationsAndContentPrefix) {
  struct Case {
    std::uint64_t ms;
    const char* text;
  };
  // Milliseconds are truncated to whole seconds (999 gives 0:00), an hour field appears only from
  // 3,600,000 ms, and hours do not wrap into days: 90,061,000 ms is 90,061 s, which is 25 h 1 min
  // 1 s, giving 25:01:01.
  const Case cases[] = {{0, "0:00"},          {999, "0:00"},          {61'000, "1:01"},
                        {3'599'999, "59:59"}, {3'600'000, "1:00:00"}, {90'061'000, "25:01:01"}};
  for (const Case& c : cases) EXPECT_EQ(format_duration_ms(c.ms), c.text) << c.ms;

  FileEntry entry;
  entry.name = "x";
  ContentHash hash{};
  // The bytes count up from 0xa0, so the first eight render as a0 through a7, sixteen hex digits
  // in all, which is the prefix the content line shows.
  for (std::size_t i = 0; i < hash.size(); ++i) hash[i] = static_cast<std::uint8_t>(0xa0 + i);
  entry.content_hash = hash;
  std::vector<std::string> lines;
  append_collab_property_lines(entry, lines);
  // With only a content hash set, exactly one collaborative line is produced.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], tr_args("files-property-content", {{"hash", "a0a1a2a3a4a5a6a7"}}));
  EXPECT_TRUE(has_collab_data(entry));
  // A content hash alone is enough collaborative data; an entry with nothing set has none.
  EXPECT_FALSE(has_collab_data(FileEntry{}));
}

// The context menu's availability group follows the same rules as the commands' targets.
TEST(AvailabilityMenu, OffersExactlyTheItemsThatHaveTargets) {
  // Builds an entry whose record is parsed from the same JSON the mount would serve, so the menu
  // sees what a listing would give it.
  auto entry = [](const char* name, std::optional<AvailabilityState> state, bool dir = false) {
    FileEntry e;
    e.name = name;
    e.is_dir = dir;
    if (state) {
      auto records = std::make_shared<CollabRecords>();
      records->availability = parse_availability_projection(workspace_fuse::availability_json(*state));
      EXPECT_TRUE(records->availability) << name;
      e.collab = std::move(records);
    }
    return e;
  };
  // The trailing numbers are the indices the cases below select by.
  const std::vector<FileEntry> entries = {
      entry("bare", std::nullopt),                                                          // 0
      entry("stored", AvailabilityState{.bytes = 1}),                                       // 1
      entry("own", AvailabilityState{.bytes = 1, .policy = "pinned"}),                      // 2
      entry("inherited", AvailabilityState{.policy = "pinned", .policy_inherited = true}),  // 3
      entry("cloud", AvailabilityState{.residency = "not_resident"}),                       // 4
      entry("folder", AvailabilityState{.bytes = 1}, true),                                 // 5
      entry("moving", AvailabilityState{.residency = "partial", .phase = "downloading"}),   // 6
  };
  using enum AutomaticStorageItem;
  struct Case {
    std::vector<std::size_t> selected;
    AvailabilityMenu menu;
  };
  // Each case gives the exact menu: untracked entries show no group; own pins offer automatic
  // storage, inherited pins only the pinned-by-parent item, and own pins win when both are
  // selected; folders and moving items offer only keep offline; the out-of-range index 99 next to
  // the bare entry gives an empty menu.
  const Case cases[] = {
      {{0}, {}},
      {{1}, {.shown = true, .keep_offline = true, .free_local_space = true}},
      {{2}, {.shown = true, .automatic_storage = UseAutomaticStorage}},
      {{3}, {.shown = true, .automatic_storage = PinnedByParent}},
      {{2, 3}, {.shown = true, .automatic_storage = UseAutomaticStorage}},
      {{4}, {.shown = true, .keep_offline = true, .retry_download = true}},
      {{5}, {.shown = true, .keep_offline = true}},
      {{6}, {.shown = true, .keep_offline = true}},
      {{0, 99}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(availability_menu(entries, c.selected), c.menu) << ::testing::PrintToString(c.selected);
  }
  // The Availability sheet is offered only for exactly one tracked entry: not for an untracked one
  // and not for two.
  const std::size_t one[] = {1}, bare[] = {0}, two[] = {1, 2};
  EXPECT_TRUE(offers_availability_sheet(entries, one));
  EXPECT_FALSE(offers_availability_sheet(entries, bare));
  EXPECT_FALSE(offers_availability_sheet(entries, two));
}

}  // namespace
}  // namespace fe
