// Remote accounts in the explorer core: the gate's checks for "files.remote-dav", the worker's result
// taken on the UI thread (a server that refuses connections, a payload that is too short), the
// details and sign-in sheets, and the published remote resources. Accounts live in a real account
// store under the test's HOME; no test here needs a WebDAV server.

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "accounts/status.h"
#include "explorer_fixture.h"
#include "files_app/explorer_state.h"
#include "files_app/remote_accounts.h"
#include "files_app/remote_resources.h"

namespace fe {
namespace {

using testing_support::ExplorerTest;
using vemo_actions::Outcome;

// These are the kinds sent as an invocation's first field. The gate refuses remote file operations
// sent as kView with "must be effect actions", so kEffect is the kind for them.
constexpr std::uint8_t kEffect = 1;
constexpr std::uint8_t kView = 2;

// A loopback port nobody listens on: connections are refused at once.
constexpr char kClosedServer[] = "https://127.0.0.1:1/dav/";

// The fixture writes a store of four accounts, each set up to trip a different check. "closed"
// points at a refused loopback port, "off" is disabled, "no-files" has use_files false, and
// "plain-http" uses http. The gate treats the last two as no longer available.
class RemoteAccounts : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    std::filesystem::create_directories(store_file().parent_path());
    write_store(R"([
      {"id":"closed","kind":"webdav","label":"Closed server","options":{"server_url":")" +
                std::string(kClosedServer) + R"("}},
      {"id":"off","kind":"webdav","label":"Old","enabled":false,"options":{"server_url":"https://old.example.org"}},
      {"id":"no-files","kind":"nextcloud","options":{"server_url":"https://c.example.org","use_files":false}},
      {"id":"plain-http","kind":"webdav","options":{"server_url":"http://dav.example.org"}}
    ])");
  }

  std::filesystem::path store_file() const { return home() / ".config/vemo-accounts/accounts.json"; }
  std::filesystem::path status_folder() const { return home() / ".local/state/vemo-accounts/status"; }
  void write_store(const std::string& accounts) const {
    // Wraps the account list in the store's top-level object with version 1.
    touch(store_file(), R"({"version":1,"accounts":)" + accounts + "}");
  }

  // Only the first byte of the request id is set. That is enough for the tests to tell their
  // requests (1, 7, 8, 9) apart.
  vemo_actions::InvocationResult invoke(std::uint8_t kind, const std::string& action, const std::string& payload,
                                        std::uint8_t request = 1) {
    vemo_actions::Invocation inv{kind, action, payload, {}};
    inv.request[0] = request;
    return explorer().invoke(inv);
  }

  // Polls as the toolkit does until the request completes (or ten seconds pass).
  std::optional<vemo_actions::Completion> await(std::uint8_t request = 1) {
    vemo_actions::RequestId id{};
    id[0] = request;
    // The ten-second deadline keeps a stuck worker from hanging the test. Returning nullopt then
    // makes the caller's ASSERT fail.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      // poll_completion hands back a completion only for the request id that matches it.
      if (auto done = explorer().poll_completion(id)) return done;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

  // Reaches the explorer's internal remote state through the test probe, so tests can seed
  // listings and the browsed account directly.
  RemoteState& remote() { return ExplorerTestProbe::state(explorer()).remote; }
};

TEST_F(RemoteAccounts, GateRefusesBeforeStartingAnything) {
  struct Case {
    std::uint8_t kind;
    const char* payload;
    Outcome outcome;
    const char* error;
  };
  // Each case fails a different check, and none may leave the explorer busy or start a worker. The
  // object payload is refused, with a non-empty error whose text is not pinned. The browse of
  // "closed" is refused only because it arrives as a view action. With nothing listed for
  // "closed", download, delete and rename all fail as "no longer available".
  const Case cases[] = {
      {kView, R"(["browse","closed"])", Outcome::Refused, "remote file operations must be effect actions"},
      {kEffect, R"({"op":"browse"})", Outcome::Refused, nullptr},
      {kEffect, R"([])", Outcome::Failed, "missing remote DAV operation"},
      {kEffect, R"(["browse"])", Outcome::Failed, "missing remote account id"},
      {kEffect, R"(["browse","nobody"])", Outcome::Failed, "remote account is no longer available"},
      {kEffect, R"(["browse","no-files"])", Outcome::Failed, "remote account is no longer available"},
      {kEffect, R"(["browse","plain-http"])", Outcome::Failed, "remote account is no longer available"},
      {kEffect, R"(["browse","off"])", Outcome::Failed, "remote account is disabled"},
      {kEffect, R"(["download","closed"])", Outcome::Failed, "remote file is no longer available"},
      {kEffect, R"(["delete","closed","a.txt"])", Outcome::Failed, "remote file is no longer available"},
      {kEffect, R"(["rename","closed","a.txt","b.txt"])", Outcome::Failed, "remote file is no longer available"},
      {kEffect, R"(["mount","closed"])", Outcome::Failed, "invalid remote file operation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    const auto result = invoke(c.kind, "files.remote-dav", c.payload);
    EXPECT_EQ(result.outcome, c.outcome);
    if (c.error) {
      EXPECT_EQ(result.error, c.error);
    }
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(explorer().state().busy);
    EXPECT_FALSE(explorer().background_work_running());
  }
}

TEST_F(RemoteAccounts, UnreachableServerFailsWithOfflineAndKeepsTheExplorerUsable) {
  // Request 7 starts a browse against the refused port. It comes back Pending, and the explorer
  // stays busy until the worker's result is taken.
  ASSERT_EQ(invoke(kEffect, "files.remote-dav", R"(["browse","closed"])", 7).outcome, Outcome::Pending);
  EXPECT_TRUE(explorer().state().busy);
  EXPECT_EQ(explorer().state().status_message, "Running remote file operation…");
  // Every action waits, view actions too, while the operation runs.
  const auto refused = invoke(kView, "files.folder-command", R"("grid")", 8);
  EXPECT_EQ(refused.outcome, Outcome::Refused);
  EXPECT_EQ(refused.error, "another file operation is still running");

  // Another request's poll takes the result but does not report it as its own.
  vemo_actions::RequestId other{};
  other[0] = 8;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polling with request 8 while busy may take the worker's result, which clears busy. It must
  // never hand back a completion, since 8 did not start the operation. The await(7) that follows
  // then finds the stored completion.
  while (explorer().state().busy && std::chrono::steady_clock::now() < deadline) {
    EXPECT_FALSE(explorer().poll_completion(other));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto done = await(7);
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->ok);
  // The refused connection is reported as the offline message, both as the completion's error and
  // on the status line.
  EXPECT_EQ(done->error, "The remote file service is unavailable while offline");
  EXPECT_EQ(explorer().state().status_message, "The remote file service is unavailable while offline");
  ASSERT_TRUE(remote().last_failure);
  EXPECT_EQ(remote().last_failure->id, "files.remote_dav_failed");
  EXPECT_FALSE(explorer().state().busy);
  EXPECT_FALSE(explorer().state().sheet);
  // The reporter marked the account offline, and the place shows it.
  const auto* place = find_remote_place(remote(), "closed");
  ASSERT_TRUE(place);
  EXPECT_EQ(remote::connection_state_label(place->state), "Offline");
  // The failed browse leaves the place with no listing.
  EXPECT_FALSE(place->listing);
  // With the operation over, the same kind of view action that was refused while busy now
  // completes.
  EXPECT_EQ(invoke(kView, "files.folder-command", R"("grid")", 9).outcome, Outcome::Completed);
}

TEST_F(RemoteAccounts, CreateFolderWithoutItsPathEndsAsNeedsAttention) {
  // create-folder without a folder name passes the gate and fails in the worker, so it is Pending
  // first.
  ASSERT_EQ(invoke(kEffect, "files.remote-dav", R"(["create-folder","closed"])").outcome, Outcome::Pending);
  const auto done = await();
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->ok);
  EXPECT_EQ(done->error, "This remote account needs attention in Settings");
  // Nothing was sent, so the account's state is untouched.
  EXPECT_EQ(remote::connection_state_label(find_remote_place(remote(), "closed")->state), "Not checked yet");
}

TEST_F(RemoteAccounts, DetailsAndSignInSheets) {
  // The reporter for "closed" under the test's status folder must say it needs authentication. The
  // sheets below expect "Sign-in required" for this account.
  ASSERT_TRUE(accounts::status::AccountSyncReporter("closed", status_folder()).needs_authentication());

  struct Case {
    const char* payload;
    const char* title;
    std::vector<std::string> lines;
  };
  const std::string signin =
      "Open Settings → External Accounts and choose Sign in again. Credentials stay in the system vault and are "
      "never shown to Files.";
  const Case cases[] = {
      {R"(["details","closed"])",
       "Closed server files",
       {"WebDAV · 127.0.0.1:1", "Status: Sign-in required", "Sign in again in Settings before opening files"}},
      {R"(["reauthenticate","closed"])",
       "Sign in again: Closed server",
       {"WebDAV · 127.0.0.1:1", "Status: Sign-in required", "Sign in again in Settings before opening files", signin}},
      {R"(["details","off"])",
       "Old files",
       {"WebDAV · old.example.org", "Status: Disabled", "This account is disabled in Settings"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    // The sheet is cleared before each invoke, so the check sees the sheet this payload opened and
    // not one left from the last case.
    ExplorerTestProbe::state(explorer()).sheet.reset();
    ASSERT_EQ(invoke(kView, "files.remote-account", c.payload).outcome, Outcome::Completed);
    const auto& sheet = explorer().state().sheet;
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title, c.title);
    EXPECT_EQ(sheet->summary, "Remote account details");
    EXPECT_EQ(sheet->lines, c.lines);
    EXPECT_FALSE(sheet->action);
  }
}

TEST_F(RemoteAccounts, RemoteAccountActionErrors) {
  struct Case {
    const char* payload;
    Outcome outcome;
    const char* error;
  };
  // forget is not an operation this action knows. It returns NotHandled with an empty error rather
  // than Failed, and no case may open a sheet.
  const Case cases[] = {
      {R"([])", Outcome::Failed, "missing remote account operation"},
      {R"(["details"])", Outcome::Failed, "missing remote account id"},
      {R"(["details","no-files"])", Outcome::Failed, "remote account is no longer available"},
      {R"(["forget","closed"])", Outcome::NotHandled, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    const auto result = invoke(kView, "files.remote-account", c.payload);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.error, c.error);
    EXPECT_FALSE(explorer().state().sheet);
  }
  // files.remote-account handles only view invocations. The same details request sent as an effect
  // is NotHandled.
  EXPECT_EQ(invoke(kEffect, "files.remote-account", R"(["details","closed"])").outcome, Outcome::NotHandled);
}

TEST_F(RemoteAccounts, AListedFolderIsNotDownloaded) {
  // Seeds the first place, "closed", with a listing holding one entry flagged as a folder,
  // "Notes/".
  remote().places.front().listing = std::vector<remote::RemoteEntry>{{"Notes", "Notes/", true, {}, {}, {}}};
  const auto result = invoke(kEffect, "files.remote-dav", R"(["download","closed","Notes/"])");
  EXPECT_EQ(result.outcome, Outcome::Failed);
  EXPECT_EQ(result.error, "remote folders cannot be downloaded");
  EXPECT_FALSE(explorer().background_work_running());
  // Deleting or renaming the folder is still offered to the worker.
  EXPECT_EQ(invoke(kEffect, "files.remote-dav", R"(["delete","closed","Notes/"])").outcome, Outcome::Pending);
  // The delete is Pending and reaches a completion. Only its arrival is checked, not its outcome.
  EXPECT_TRUE(await());
}

TEST_F(RemoteAccounts, ListingsStayWithTheirAccountUntilItLeavesTheStore) {
  remote().places.front().listing = std::vector<remote::RemoteEntry>{{"a.txt", "a.txt", false, 3, {}, {}}};
  remote().browsing = "closed";
  // refresh_remote_places reloads the store. While "closed" is still in it, its listing and the
  // browsing id both survive.
  refresh_remote_places(remote());
  ASSERT_TRUE(find_remote_place(remote(), "closed")->listing);
  EXPECT_EQ(remote().browsing, "closed");

  // Rewriting the store with only "off" removes "closed". Its place and the browsing id go, and
  // the gate then reports the account as no longer available.
  write_store(R"([{"id":"off","kind":"webdav","enabled":false,"options":{"server_url":"https://o.example.org"}}])");
  refresh_remote_places(remote());
  EXPECT_FALSE(find_remote_place(remote(), "closed"));
  EXPECT_FALSE(remote().browsing);
  EXPECT_EQ(invoke(kEffect, "files.remote-dav", R"(["delete","closed","a.txt"])").error,
            "remote account is no longer available");
}

TEST_F(RemoteAccounts, PublishedResources) {
  remote().places.front().listing = std::vector<remote::RemoteEntry>{
      {"Notes", "Notes/", true, {}, {}, {}},
      {"a b.txt", "a%20b.txt", false, 3, {}, {}},
  };
  // Of the four stored accounts only two are published, "closed" and "off". Listing entries are
  // added only while browsing names the account.
  const auto before = remote_resources(remote());
  ASSERT_EQ(before.size(), 2u) << "entries only while the panel shows the account";
  remote().browsing = "closed";
  const auto resources = remote_resources(remote());
  // With browsing set, the two listing entries follow the accounts: resources 0 and 1 are
  // accounts, 2 and 3 are entries in listing order.
  ASSERT_EQ(resources.size(), 4u);

  EXPECT_EQ(resources[0].id(), "closed");
  EXPECT_EQ(resources[0].kind(), "files.remote-account");
  EXPECT_EQ(resources[0].label(), "Closed server");
  EXPECT_EQ(resources[1].id(), "off");

  struct ActionCase {
    std::size_t resource;
    std::size_t action;
    const char* name;
    const char* label;
    vemo_actions::ExecutionKind kind;
    const char* id;
    const char* payload;
  };
  using enum vemo_actions::ExecutionKind;
  // Resource 0 is "closed", with details, create-folder, browse and reauthenticate. Entry actions
  // carry the account id and the entry's path, "a%20b.txt", not its label "a b.txt".
  const ActionCase cases[] = {
      {0, 0, "details", "Show connection details", View, "files.remote-account", R"(["details","closed"])"},
      {0, 1, "create-folder", "Create remote folder", Effect, "files.remote-dav", R"(["create-folder","closed"])"},
      {0, 2, "browse", "Browse remote files", Effect, "files.remote-dav", R"(["browse","closed"])"},
      {0, 3, "reauthenticate", "How to sign in again", View, "files.remote-account", R"(["reauthenticate","closed"])"},
      {2, 0, "download", "Download to this folder", Effect, "files.remote-dav", R"(["download","closed","Notes/"])"},
      {3, 1, "rename", "Rename", Effect, "files.remote-dav", R"(["rename","closed","a%20b.txt"])"},
      {3, 2, "delete", "Delete remote file", Effect, "files.remote-dav", R"(["delete","closed","a%20b.txt"])"},
  };
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(resources[c.resource].actions().size(), c.action);
    const auto& action = resources[c.resource].actions()[c.action];
    EXPECT_EQ(action.name(), c.name);
    EXPECT_EQ(action.label(), c.label);
    EXPECT_EQ(action.kind(), c.kind);
    EXPECT_EQ(action.action_id(), c.id);
    EXPECT_EQ(action.payload(), c.payload);
  }
  EXPECT_EQ(resources[2].kind(), "files.remote-entry");
  EXPECT_EQ(resources[3].id(), "a%20b.txt");
  EXPECT_EQ(resources[3].label(), "a b.txt");
  // The folder entry still carries a download action. Its contract marks it unavailable with code
  // location_unavailable, matching the gate's refusal of folder downloads.
  EXPECT_FALSE(resources[2].actions()[0].contract().available) << "a folder is not downloaded";
  EXPECT_EQ(resources[2].actions()[0].contract().code, "location_unavailable");
  EXPECT_TRUE(resources[3].actions()[0].contract().available);
  EXPECT_TRUE(resources[3].actions()[2].is_destructive());
  EXPECT_FALSE(resources[3].actions()[0].is_destructive());
  ASSERT_EQ(resources[0].actions()[1].input().fields.size(), 1u);
  EXPECT_EQ(resources[0].actions()[1].input().fields[0].label, "Folder name");
  EXPECT_EQ(resources[0].actions()[1].input().fields[0].default_value, "New Folder");
  EXPECT_EQ(resources[3].actions()[1].input().fields[0].label, "New name");
}

TEST_F(RemoteAccounts, RemoteFolderPanel) {
  const remote::RemotePlace& place = remote().places.front();
  // With an empty listing the sheet shows a single empty-folder line. With a null place the title
  // falls back to "Remote files", and the folder entry is shown as "Notes/".
  const Sheet empty = remote_folder_sheet(&place, {});
  EXPECT_EQ(empty.title, "Closed server files");
  EXPECT_EQ(empty.summary, "Remote folder");
  EXPECT_EQ(empty.lines, std::vector<std::string>{"This remote folder is empty."});
  const Sheet gone = remote_folder_sheet(nullptr, {{"Notes", "Notes/", true, {}, {}, {}}});
  EXPECT_EQ(gone.title, "Remote files");
  EXPECT_EQ(gone.lines, std::vector<std::string>{"Notes/"});
}

}  // namespace
}  // namespace fe
