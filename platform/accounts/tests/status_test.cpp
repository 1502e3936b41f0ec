// The account status store and its reporter on real files.

#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "accounts/status.h"
#include "process_support/temp_folder.h"

namespace accounts::status {
namespace {

// `folder()` nests three levels under the temporary folder and nothing creates it beforehand, so
// the reporter has to create it when it writes.
class StatusFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  std::filesystem::path folder() const { return dir_.path() / "state" / "vemo-accounts" / "status"; }
  fe::process_support::TempFolder dir_{"accounts-status-"};
};

TEST_F(StatusFiles, EachReportIsReadBackAsItsState) {
  struct Case {
    // A pointer to a reporter member function, so one loop can call each kind of report.
    std::expected<void, StatusError> (AccountSyncReporter::*report)();
    SyncState state;
  };
  // `failed` is read back as NeedsAttention and `succeeded` as Ready; the other two keep their
  // names.
  const Case cases[] = {
      {&AccountSyncReporter::needs_authentication, SyncState::NeedsAuthentication},
      {&AccountSyncReporter::offline, SyncState::Offline},
      {&AccountSyncReporter::failed, SyncState::NeedsAttention},
      {&AccountSyncReporter::succeeded, SyncState::Ready},
  };
  // The store is built before the folder exists, and `get` on the missing folder answers no record
  // rather than an error.
  AccountSyncStatusStore store(folder());
  EXPECT_EQ(store.get("cloud"), std::nullopt);  // no record yet, and no folder
  AccountSyncReporter reporter("cloud", folder());
  for (const Case& c : cases) {
    // Each report replaces the record, so after each call `get` sees only the latest state.
    ASSERT_TRUE((reporter.*c.report)().has_value());
    EXPECT_EQ(store.get("cloud"), c.state);
  }
  // Records are per account id: a report for "cloud" gives "other" nothing.
  EXPECT_EQ(store.get("other"), std::nullopt);

  // The folder is private and holds exactly one record: no temporary file is left.
  struct stat st {};
  ASSERT_EQ(::stat(folder().c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits, so this requires owner-only access to the
  // folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::size_t files = 0;
  // Counting every entry catches a leftover temporary file as well as extra records.
  for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(folder())) ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(StatusFiles, StateValuesAreThePanelsOrder) {
  // The panels show index 1 + value: Not checked yet, Connecting, Ready, Offline, Sign-in, Attention.
  EXPECT_EQ(static_cast<int>(SyncState::NotChecked), 0);
  EXPECT_EQ(static_cast<int>(SyncState::Connecting), 1);
  EXPECT_EQ(static_cast<int>(SyncState::Ready), 2);
  EXPECT_EQ(static_cast<int>(SyncState::Offline), 3);
  EXPECT_EQ(static_cast<int>(SyncState::NeedsAuthentication), 4);
  EXPECT_EQ(static_cast<int>(SyncState::NeedsAttention), 5);
  // Round-trips all six values through the on-disk word and back.
  for (int v = 0; v <= 5; ++v) {
    const auto state = static_cast<SyncState>(v);
    EXPECT_EQ(parse_state_word(state_word(state)), state);
  }
}

TEST_F(StatusFiles, UnreadableRecordsAreNoRecord) {
  std::filesystem::create_directories(folder());
  struct Case {
    const char* id;
    std::string content;
  };
  // An unknown word, an empty file, a file over `kMaxStatusBytes` and a second line are each read
  // as no record.
  const Case cases[] = {{"unknown", "sleeping\n"},
                        {"empty", ""},
                        {"long", std::string(kMaxStatusBytes + 1, 'r')},
                        {"two-lines", "ready\nready\n"}};
  AccountSyncStatusStore store(folder());
  for (const Case& c : cases) {
    std::ofstream(folder() / c.id) << c.content;
    EXPECT_EQ(store.get(c.id), std::nullopt) << c.id;
  }
  // Written without a final newline, and still read as a state, so the newline is optional.
  std::ofstream(folder() / "plain") << "connecting";
  EXPECT_EQ(store.get("plain"), SyncState::Connecting);
  // A path-like id is refused even though it leads back to the readable "plain" record.
  EXPECT_EQ(store.get("../status/plain"), std::nullopt);
}

TEST_F(StatusFiles, AReportThatCannotBeWrittenSaysWhy) {
  // A file where the status folder should be.
  std::filesystem::create_directories(folder().parent_path());
  std::ofstream(folder()) << "x";
  AccountSyncReporter reporter("cloud", folder());
  const auto result = reporter.succeeded();
  ASSERT_FALSE(result.has_value());
  // `sys` carries the system error number of the failed write.
  EXPECT_NE(result.error().sys, 0);

  AccountSyncReporter bad_id("../escape", dir_.path());
  // The id is checked before anything is written: EINVAL, and no file appears outside the folder.
  EXPECT_EQ(bad_id.succeeded().error().sys, EINVAL);
  EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "escape"));
}

}  // namespace
}  // namespace accounts::status
