// Remote accounts through the real program against the real WebDAV peers (Apache and rclone over
// HTTPS, started by CTest's "webdav_peer" fixture): browsing an account, creating, renaming,
// downloading and deleting through the published actions with their pending completions, the busy
// gate while an operation waits on a silent server, a server that answers with an error, and a
// wrong password that leaves the account needing a new sign-in. Every test writes its own account
// store and vault under a temporary HOME.

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "../../apps/file-explorer/src/remote/tests/peer/peer_env.h"
#include "driver.h"
#include "process.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
using remote::testing::PeerEnv;
namespace fs = std::filesystem;

constexpr int kEffect = 1;
constexpr int kView = 2;

struct Peer {
  const char* name;    // as peer.env names it
  const char* prefix;  // of its keys
};

class RemoteAccountsE2e : public testing::TestWithParam<Peer> {
 protected:
  void SetUp() override {
    if (auto why = PeerEnv::get().unavailable(GetParam().name)) GTEST_SKIP() << *why;
    folder_ = remote::testing::unique_folder();
    for (char& c : folder_) {
      if (c == '/') c = '-';
    }
    served_ = fs::path(env("root")) / folder_;
    fs::create_directories(served_ / "Photos");
    write_text(served_ / "report.txt", "remote report");
    fs::create_directories(work());
  }
  void TearDown() override {
    if (client_) client_->finish();
    std::error_code ec;
    if (!served_.empty()) fs::remove_all(served_, ec);
  }

  std::string env(const std::string& key) const { return PeerEnv::get().value(GetParam().prefix + key); }
  fs::path work() const { return home_.home() / "work"; }

  // One "webdav" account rooted at this test's folder on the peer, with `password` in the vault.
  void write_account(const std::string& password, const std::string& folder_suffix = "/") {
    const json account = {{"id", "dav"},
                          {"kind", "webdav"},
                          {"label", "Team files"},
                          {"user_name", "alice"},
                          {"options", {{"server_url", env("url") + folder_ + folder_suffix}, {"ca_file", env("ca")}}}};
    const fs::path store = home_.config() / "vemo-accounts" / "accounts.json";
    fs::create_directories(store.parent_path());
    write_text(store, json{{"version", 1}, {"accounts", json::array({account})}}.dump());
    const fs::path vault = store.parent_path() / "secrets";
    fs::create_directories(vault);
    ::chmod(vault.c_str(), 0700);
    write_text(vault / "dav", password + "\n");
    ::chmod((vault / "dav").c_str(), 0600);
  }
  void start() { client_ = std::make_unique<AutomationClient>(home_, std::vector<std::string>{work().string()}); }

  // Invokes a remote operation under a fixed request identity; answers its outcome.
  json remote(const json& payload, const std::string& request = std::string(32, '1')) {
    return client_->request({{"op", "invoke"},
                             {"kind", kEffect},
                             {"action", "files.remote-dav"},
                             {"payload", payload},
                             {"request", request}});
  }
  // Polls until the request completes (at most 30 s) and answers the completion.
  json await(const std::string& request = std::string(32, '1')) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      auto answer = client_->request({{"op", "poll"}, {"request", request}});
      if (answer.value("completed", false) || std::chrono::steady_clock::now() > deadline) return answer;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Starts an operation, expects it pending and answers its completion.
  json run(const json& payload) {
    const auto started = remote(payload);
    EXPECT_EQ(started.value("outcome", ""), "pending") << started.dump();
    return await();
  }
  json sheet() {
    return find_node(a11y_tree(*client_), [](const json& n) { return n.value("role", "") == "dialog"; });
  }
  std::vector<std::string> sheet_lines() {
    std::vector<std::string> lines;
    const json dialog = sheet();
    if (dialog.is_null()) return lines;
    for (const json& child : dialog["children"]) {
      if (child.value("role", "") == "label") lines.push_back(child.value("name", ""));
    }
    return lines;
  }
  std::vector<std::string> sorted_sheet_lines() {
    auto lines = sheet_lines();
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  std::string status() { return status_message(*client_).value_or(""); }
  std::string password() const {
    const std::string value = env("password");
    return value.empty() ? "s3cret" : value;  // rclone's, which its start script sets
  }

  TempHome home_;
  std::string folder_;
  fs::path served_;
  std::unique_ptr<AutomationClient> client_;
};

TEST_P(RemoteAccountsE2e, BrowseCreateRenameDownloadAndDelete) {
  write_account(password());
  start();

  auto done = run({"browse", "dav"});
  EXPECT_EQ(done.value("outcome", ""), "completed") << done.dump();
  EXPECT_EQ(status(), "Loaded 2 remote item(s)");
  const json panel = sheet();
  ASSERT_FALSE(panel.is_null());
  EXPECT_EQ(panel.value("name", ""), "Team files files");
  auto lines = sorted_sheet_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Photos/");
  EXPECT_TRUE(lines[1].starts_with("report.txt · ")) << lines[1];

  // The panel stays open and follows the changes: the listing is read again after each.
  done = run({"create-folder", "dav", "Inbox"});
  EXPECT_EQ(done.value("outcome", ""), "completed") << done.dump();
  EXPECT_EQ(status(), "Created remote folder");
  EXPECT_TRUE(fs::is_directory(served_ / "Inbox"));
  lines = sorted_sheet_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Inbox/");

  done = run({"rename", "dav", "report.txt", "summary.txt"});
  EXPECT_EQ(done.value("outcome", ""), "completed") << done.dump();
  EXPECT_EQ(status(), "Renamed remote file");
  EXPECT_FALSE(fs::exists(served_ / "report.txt"));
  EXPECT_EQ(read_text(served_ / "summary.txt"), "remote report");
  lines = sorted_sheet_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[2].starts_with("summary.txt · ")) << lines[2];
  // The old name left the listing, so the gate no longer accepts it.
  const auto stale = remote({"download", "dav", "report.txt"});
  EXPECT_EQ(stale.value("outcome", ""), "failed");
  EXPECT_EQ(stale.value("error", ""), "remote file is no longer available");

  done = run({"download", "dav", "summary.txt"});
  EXPECT_EQ(done.value("outcome", ""), "completed") << done.dump();
  EXPECT_EQ(status(), "Downloaded to " + (work() / "summary.txt").string());
  EXPECT_EQ(read_text(work() / "summary.txt"), "remote report");
  press_key(*client_, "Escape");
  EXPECT_TRUE(sheet().is_null());
  EXPECT_TRUE(rect_of(*client_, "file_row:summary.txt")) << "the shown folder was listed again";

  // A second download never replaces the local file.
  write_text(work() / "summary.txt", "local edit");
  done = run({"download", "dav", "summary.txt"});
  EXPECT_EQ(done.value("outcome", ""), "failed");
  EXPECT_EQ(done.value("error", ""), "The remote file changed before this operation completed");
  EXPECT_EQ(status(), "The remote file changed before this operation completed");
  EXPECT_EQ(read_text(work() / "summary.txt"), "local edit");

  done = run({"delete", "dav", "summary.txt"});
  EXPECT_EQ(done.value("outcome", ""), "completed") << done.dump();
  EXPECT_EQ(status(), "Deleted remote file");
  EXPECT_FALSE(fs::exists(served_ / "summary.txt"));
  EXPECT_TRUE(sheet().is_null()) << "a change does not open the panel by itself";
  const auto gone = remote({"delete", "dav", "summary.txt"});
  EXPECT_EQ(gone.value("error", ""), "remote file is no longer available");

  // The account reported its success: the details say it is ready.
  const auto details = invoke(*client_, kView, "files.remote-account", json::array({"details", "dav"}));
  EXPECT_EQ(details.value("outcome", ""), "completed") << details.dump();
  EXPECT_EQ(sheet().value("name", ""), "Team files files");
  lines = sheet_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with("WebDAV · 127.0.0.1:")) << lines[0];
  EXPECT_EQ(lines[1], "Status: Ready to mount");
}

TEST_P(RemoteAccountsE2e, WrongPasswordAsksForANewSignIn) {
  write_account("not-the-password");
  start();
  // The account is a place in the sidebar with its state; pressing it opens its details.
  json row = node_with_id(a11y_tree(*client_), "remote_place:dav");
  ASSERT_FALSE(row.is_null());
  EXPECT_EQ(row.value("name", ""), "Team files");
  EXPECT_TRUE(row.value("description", "").starts_with("Remote account, Not checked yet, 127.0.0.1:")) << row.dump();
  const auto at = centre_of_rect(row["bounds"].get<Rect4>());
  click(*client_, at[0], at[1]);
  EXPECT_EQ(sheet().value("name", ""), "Team files files");
  const auto before = sheet_lines();
  ASSERT_EQ(before.size(), 3u);
  EXPECT_EQ(before[1], "Status: Not checked yet");
  press_key(*client_, "Escape");

  const auto done = run({"browse", "dav"});
  EXPECT_EQ(done.value("outcome", ""), "failed");
  EXPECT_EQ(done.value("error", ""), "Sign in again in Settings before opening remote files");
  EXPECT_EQ(status(), "Sign in again in Settings before opening remote files");
  EXPECT_TRUE(sheet().is_null()) << "a failed browse opens no panel";
  const auto nothing_listed = remote({"download", "dav", "report.txt"});
  EXPECT_EQ(nothing_listed.value("error", ""), "remote file is no longer available");

  const auto signin = invoke(*client_, kView, "files.remote-account", json::array({"reauthenticate", "dav"}));
  EXPECT_EQ(signin.value("outcome", ""), "completed") << signin.dump();
  EXPECT_EQ(sheet().value("name", ""), "Sign in again: Team files");
  const auto lines = sheet_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Status: Sign-in required");
  EXPECT_EQ(lines[2], "Sign in again in Settings before opening files");
  EXPECT_TRUE(lines[3].starts_with("Open Settings → External Accounts")) << lines[3];
  press_key(*client_, "Escape");
  row = node_with_id(a11y_tree(*client_), "remote_place:dav");
  EXPECT_TRUE(row.value("description", "").starts_with("Remote account, Sign-in required, ")) << row.dump();
  // The credential itself appears nowhere the explorer shows.
  EXPECT_EQ(a11y_tree(*client_).dump().find("not-the-password"), std::string::npos);
}

TEST_P(RemoteAccountsE2e, ServerErrorsEndAsTheirSentences) {
  // The account's folder does not exist on the server: PROPFIND answers 404.
  write_account(password(), "-missing/");
  start();
  auto done = run({"browse", "dav"});
  EXPECT_EQ(done.value("outcome", ""), "failed");
  EXPECT_EQ(done.value("error", ""), "The remote file operation failed");

  // Too few elements reach the worker and end as "needs attention"; nothing is created.
  done = run({"create-folder", "dav"});
  EXPECT_EQ(done.value("outcome", ""), "failed");
  EXPECT_EQ(done.value("error", ""), "This remote account needs attention in Settings");
  EXPECT_EQ(status(), "This remote account needs attention in Settings");
  EXPECT_EQ(invoke(*client_, kView, "files.folder-command", "grid").value("outcome", ""), "completed");
}

INSTANTIATE_TEST_SUITE_P(Peers, RemoteAccountsE2e, testing::Values(Peer{"apache", ""}, Peer{"rclone", "rclone_"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A loopback listener that never accepts: connections complete in the kernel and then hear nothing,
// until it is closed, which resets them.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      close();
      return;
    }
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { close(); }
  int port() const { return port_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(RemoteBusyGate, EveryActionWaitsWhileAnOperationRuns) {
  SilentServer server;
  ASSERT_GT(server.port(), 0);
  TempHome home;
  const fs::path store = home.config() / "vemo-accounts" / "accounts.json";
  fs::create_directories(store.parent_path());
  const json account = {{"id", "slow"},
                        {"kind", "webdav"},
                        {"options", {{"server_url", "https://127.0.0.1:" + std::to_string(server.port()) + "/"}}}};
  write_text(store, json{{"version", 1}, {"accounts", json::array({account})}}.dump());
  fs::create_directories(home.home() / "work");
  AutomationClient client(home, {(home.home() / "work").string()});

  const std::string first(32, 'a');
  auto answer = client.request({{"op", "invoke"},
                                {"kind", kEffect},
                                {"action", "files.remote-dav"},
                                {"payload", json::array({"browse", "slow"})},
                                {"request", first}});
  ASSERT_EQ(answer.value("outcome", ""), "pending") << answer.dump();
  EXPECT_EQ(status_message(client), "Running remote file operation…");

  struct Case {
    int kind;
    const char* action;
    json payload;
  };
  const Case cases[] = {
      {kEffect, "files.remote-dav", json::array({"browse", "slow"})},
      {kView, "files.remote-account", json::array({"details", "slow"})},
      {kView, "files.folder-command", "grid"},
      {kEffect, "files.new-folder", "Fresh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    answer = invoke(client, c.kind, c.action, c.payload);
    EXPECT_EQ(answer.value("outcome", ""), "refused");
    EXPECT_EQ(answer.value("error", ""), "another file operation is still running");
  }
  EXPECT_FALSE(fs::exists(home.home() / "work" / "Fresh"));
  answer = client.request({{"op", "poll"}, {"request", first}});
  EXPECT_EQ(answer.value("completed", true), false);

  // The server goes away: the operation ends as offline and the gate opens again.
  server.close();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(25);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    answer = client.request({{"op", "poll"}, {"request", first}});
  } while (!answer.value("completed", false) && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(answer.value("outcome", ""), "failed") << answer.dump();
  EXPECT_EQ(answer.value("error", ""), "The remote file service is unavailable while offline");
  answer = invoke(client, kEffect, "files.new-folder", "Fresh");
  EXPECT_EQ(answer.value("outcome", ""), "completed") << answer.dump();
  EXPECT_TRUE(fs::is_directory(home.home() / "work" / "Fresh"));
  EXPECT_EQ(client.finish(), 0);
}

}  // namespace
}  // namespace fe::e2e
