/*
 * Table-driven tests for three view helpers. fit_text shortens a name with a middle ellipsis,
 * measured by a width function the test supplies. state_badge picks one icon and colour for an
 * entry, reading its collaboration records before its sync state. entry_description and
 * EntryDescriber join an entry's kind, size, availability, sharing and conflict facts into one
 * sentence-style text. Entries are plain FileEntry values whose CollabRecords come from the
 * availability and resident helpers. The locale is forced to English so the expected strings match
 * the catalogue.
 */
#include <gtest/gtest.h>

#include <vector>

#include <cstdlib>

#include "views/entry_description.h"
#include "views/fit_text.h"
#include "views/state_badge.h"

namespace fe {
namespace {

// The catalogue texts below are the English ones.
const bool kEnglish = [] {
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  ::setenv("LANGUAGE", "en_US", 1);
  // The setenv calls run while this static is initialised, before any test body runs. The
  // description tests assert the value so that the variable is used.
  return true;
}();

// Every character 10 px wide, counted in code points.
double fixed_width(std::string_view s) {
  double n = 0;
  // Bytes of the form 10xxxxxx are UTF-8 continuation bytes and are not counted, so each code
  // point counts once: "Ün" is three bytes but two characters, 20 px.
  for (unsigned char c : s) n += (c & 0xc0) != 0x80;
  return 10 * n;
}

// Expected widths are character counts times 10. "Quar…sion.ods" is 4 + 1 + 8 = 13 characters,
// exactly 130 px. "Ün…é.txt" is 2 + 1 + 5 = 8, which is 80. A width of zero or less gives an empty
// string. A width too small even for the ellipsis still gives "…".
TEST(FitText, MiddleEllipsis) {
  struct Case {
    const char* what;
    std::string text;
    double width;
    std::string want;
  };
  const Case cases[] = {
      {"twelve characters and the ellipsis", "Quarterly budget final version.ods", 130, "Quar…sion.ods"},
      {"fits unchanged", "short.txt", 90, "short.txt"},
      {"zero width", "short.txt", 0, ""},
      {"negative width", "short.txt", -5, ""},
      {"only the ellipsis fits", "abcdef", 10, "…"},
      {"not even the ellipsis", "abcdef", 5, "…"},
      {"one tail character", "abcdef", 20, "…f"},
      {"code points, not bytes", "Ünïcödé-fïlé.txt", 80, "Ün…é.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_text(c.text, c.width, fixed_width), c.want) << c.what;
}

// Each call makes its own CollabRecords, so cases never share or change one another's records.
std::shared_ptr<CollabRecords> availability(AvailabilityProjection a) {
  auto r = std::make_shared<CollabRecords>();
  r->availability = a;
  return r;
}

// The defaults, empty ReplicaEvidence and the Automatic policy, are the baseline that the
// "replicas unknown" case expects.
AvailabilityProjection resident(ReplicaEvidence replicas = {}, StoragePolicy policy = StoragePolicy::Automatic) {
  AvailabilityProjection a;
  a.residency.state = ResidencyState::Resident;
  a.replicas = replicas;
  a.policy = policy;
  return a;
}

TEST(StateBadge, FollowsAvailabilityThenSyncState) {
  using vemo_ui::icons::Icon;
  // The phase is Downloading, but last_error is set, and the expected Error badge shows that an
  // error outranks the transfer phase.
  AvailabilityProjection failed = resident();
  failed.transfer.phase = TransferPhase::Downloading;
  failed.transfer.last_error = "disk full";
  AvailabilityProjection queued = resident();
  queued.transfer.phase = TransferPhase::Queued;
  AvailabilityProjection verifying = resident();
  verifying.transfer.phase = TransferPhase::Verifying;
  AvailabilityProjection downloading = resident();
  downloading.transfer.phase = TransferPhase::Downloading;
  AvailabilityProjection uploading = resident();
  uploading.transfer.phase = TransferPhase::Uploading;
  // Apart from its residency, online is default-constructed, so no transfer phase, replica
  // evidence or policy affects its badge.
  AvailabilityProjection online;
  online.residency.state = ResidencyState::NotResident;
  AvailabilityProjection partial;
  partial.residency.state = ResidencyState::Partial;
  struct Case {
    const char* what;
    std::shared_ptr<CollabRecords> collab;
    std::optional<SyncState> sync;
    std::optional<StateBadge> want;
  };
  // The cases follow the order in which state_badge decides: a transfer error, then the transfer
  // phase, then residency, then policy and replicas. Sync state counts only when collab is null.
  // "availability wins over sync" shows that records present hide SyncState::Local. Unknown sync,
  // or no data at all, gives no badge.
  const Case cases[] = {
      {"transfer error", availability(failed), std::nullopt, StateBadge{Icon::Error, BadgeColor::Accent}},
      {"queued", availability(queued), std::nullopt, StateBadge{Icon::Pending, BadgeColor::Accent}},
      {"verifying", availability(verifying), std::nullopt, StateBadge{Icon::Pending, BadgeColor::Accent}},
      {"downloading", availability(downloading), std::nullopt, StateBadge{Icon::Download, BadgeColor::Accent}},
      {"uploading", availability(uploading), std::nullopt, StateBadge{Icon::Upload, BadgeColor::Accent}},
      {"online only", availability(online), std::nullopt, StateBadge{Icon::Cloud, BadgeColor::Secondary}},
      {"partial", availability(partial), std::nullopt, StateBadge{Icon::Download, BadgeColor::Secondary}},
      {"pinned", availability(resident({true, 2, 2}, StoragePolicy::Pinned)), std::nullopt,
       StateBadge{Icon::Pin, BadgeColor::Accent}},
      {"replicated", availability(resident({true, 3, 1})), std::nullopt,
       StateBadge{Icon::Replicated, BadgeColor::Secondary}},
      {"known, none durable", availability(resident({true, 3, 0})), std::nullopt,
       StateBadge{Icon::Unreplicated, BadgeColor::Accent}},
      {"replicas unknown", availability(resident()), std::nullopt,
       StateBadge{Icon::Unreplicated, BadgeColor::Secondary}},
      {"availability wins over sync", availability(online), SyncState::Local,
       StateBadge{Icon::Cloud, BadgeColor::Secondary}},
      {"sync local", nullptr, SyncState::Local, StateBadge{Icon::Local, BadgeColor::Secondary}},
      {"sync projected", nullptr, SyncState::Projected, StateBadge{Icon::Cloud, BadgeColor::Secondary}},
      {"sync downloading", nullptr, SyncState::Downloading, StateBadge{Icon::Download, BadgeColor::Accent}},
      {"sync unknown", nullptr, SyncState::Unknown, std::nullopt},
      {"nothing", nullptr, std::nullopt, std::nullopt},
  };
  // Each case starts from a fresh entry with only name, collab and sync set, so no other field can
  // change the badge.
  for (const Case& c : cases) {
    FileEntry e;
    e.name = "a";
    e.collab = c.collab;
    e.sync = c.sync;
    EXPECT_EQ(state_badge(e), c.want) << c.what;
  }
}

TEST(EntryDescription, JoinsItsParts) {
  ASSERT_TRUE(kEnglish);
  FileEntry file;
  file.name = "report.txt";
  file.size = 2048;
  file.collab = availability(resident());
  // The parts are joined with ". ". The size 2048 bytes prints as "2 kB", with a no-break space
  // before the unit.
  EXPECT_EQ(entry_description(file), "File, 2\u00a0kB. Available offline. Replica status unknown");

  FileEntry folder;
  folder.is_dir = true;
  EXPECT_EQ(entry_description(folder), "Folder");

  // Because the policy is inherited, "Kept offline by a parent folder" goes between the
  // availability part and the replica part.
  FileEntry pinned = file;
  AvailabilityProjection inherited = resident({true, 1, 0}, StoragePolicy::Pinned);
  inherited.policy_inherited = true;
  pinned.collab = availability(inherited);
  EXPECT_EQ(entry_description(pinned),
            "File, 2\u00a0kB. Available offline. Kept offline by a parent folder. Not durably replicated");

  FileEntry synced = file;
  // With collab cleared, the Projected sync state supplies the "Online only" part instead.
  synced.collab = nullptr;
  synced.sync = SyncState::Projected;
  EXPECT_EQ(entry_description(synced), "File, 2\u00a0kB. Online only");
}

TEST(EntryDescription, SharingCountsActiveGrantsAndConflictsShow) {
  ASSERT_TRUE(kEnglish);
  FileEntry e;
  e.name = "plan.odt";
  e.size = 10;
  const auto grant = [](GrantStatus status) {
    ShareGrantProjection g;
    g.status = status;
    return g;
  };
  const auto conflict = [](ConflictStatus status) {
    FileConflictV1 c;
    c.status = status;
    return c;
  };
  auto records = std::make_shared<CollabRecords>();
  // Revoked and expired grants are not counted, but the share record still yields "Shared with 0
  // recipients". The resolved conflict adds nothing.
  records->share.emplace().grants = {grant(GrantStatus::Revoked), grant(GrantStatus::Expired)};
  records->history.emplace().conflicts = {conflict(ConflictStatus::Resolved)};
  e.collab = records;
  EXPECT_EQ(entry_description(e), "File, 10\u00a0B. Shared with 0 recipients");
  EXPECT_FALSE(has_open_conflict(e));
  // The records are reached through the shared pointer, so pushing into them after the assignment
  // changes what e describes.
  records->share->grants.push_back(grant(GrantStatus::Active));
  records->history->conflicts.push_back(conflict(ConflictStatus::Open));
  EXPECT_TRUE(has_open_conflict(e));
  EXPECT_EQ(entry_description(e), "File, 10\u00a0B. Shared with 1 recipient. Has a version conflict");
}

// One describer for a whole folder remembers the texts it looked up; every entry must still read
// as it does described alone, whatever came before it.
TEST(EntryDescription, ADescriberForManyEntriesDescribesEachAsAlone) {
  ASSERT_TRUE(kEnglish);
  std::vector<FileEntry> entries;
  for (int i = 0; i < 60; ++i) {
    FileEntry e;
    e.name = "item " + std::to_string(i);
    e.is_dir = i % 5 == 0;
    // The mixed moduli make neighbouring entries differ in kind, size, pin state, sync state and
    // sharing. When i % 9 == 3, the records set for i % 4 == 1 are replaced, as for i = 21.
    e.size = static_cast<std::uint64_t>(i % 7) * 1'000'000 + static_cast<std::uint64_t>(i) * 3;
    if (i % 4 == 1) e.collab = availability(resident({i % 8 == 1, 1, 0}, StoragePolicy::Pinned));
    if (i % 6 == 2) e.sync = i % 12 == 2 ? SyncState::Local : SyncState::Downloading;
    if (i % 9 == 3) {
      auto records = std::make_shared<CollabRecords>();
      records->share = ShareProjection{};
      for (int g = 0; g < i % 4; ++g) records->share->grants.emplace_back().status = GrantStatus::Active;
      records->history = HistoryProjection{};
      records->history->conflicts.emplace_back().status = i % 2 ? ConflictStatus::Open : ConflictStatus::Resolved;
      e.collab = records;
    }
    entries.push_back(std::move(e));
  }
  EntryDescriber describer;
  // The second pass describes every entry again after all of its texts have been looked up once.
  // Any state the describer kept from earlier entries must leave each text unchanged.
  for (int pass = 0; pass < 2; ++pass) {
    for (const FileEntry& e : entries) EXPECT_EQ(describer.describe(e), entry_description(e)) << e.name;
  }
}

}  // namespace
}  // namespace fe
