// Every operation against the Apache WebDAV peer over HTTPS, plain and under the Nextcloud prefix,
// checked on its served folder and in its access log.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "../test_accounts.h"
#include "peer_env.h"
#include "remote/remote_operation.h"
#include "tls_support/tls_test_server.h"

namespace fe::remote {
namespace {

using accounts::status::SyncState;
using testing::AccountSpec;
using testing::PeerEnv;
using testing::TestAccounts;

// Reads the whole file as bytes; a missing file reads as empty.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sorted, so the comparison does not depend on the server's listing order.
std::vector<std::string> sorted_names(const std::vector<RemoteEntry>& entries) {
  auto names = testing::names_of(entries);
  std::sort(names.begin(), names.end());
  return names;
}

class ApachePeer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips the test, giving the reason, when the environment has no usable apache peer.
    if (auto why = PeerEnv::get().unavailable("apache")) GTEST_SKIP() << *why;
    ASSERT_TRUE(local_.ok());
    // Each test gets its own folder under the peer's served root, so tests that share the server
    // do not see each other's files.
    folder_ = testing::unique_folder();
    served_ = std::filesystem::path(env("root")) / folder_;
    std::filesystem::create_directories(served_);
  }
  void TearDown() override {
    std::error_code ec;
    // Errors are ignored so that a failed removal does not fail the test.
    if (!served_.empty()) std::filesystem::remove_all(served_, ec);
  }

  static std::string env(const std::string& key) { return PeerEnv::get().value(key); }

  // A "webdav" account rooted at this test's folder (or at `server_url`).
  void add_webdav(const std::string& id, std::string server_url = {}, std::string password = "s3cret") {
    AccountSpec account;
    account.id = id;
    // By default the account's root is this test's folder with a trailing "/"; `password` lets a
    // test sign in with a wrong one.
    account.server_url = server_url.empty() ? env("url") + folder_ + "/" : server_url;
    account.user_name = env("user");
    account.password = password;
    account.ca_file = env("ca");
    accounts_.add(account);
  }
  // A "nextcloud" account on the peer's root; its paths start with this test's folder.
  void add_nextcloud(const std::string& id) {
    AccountSpec account;
    account.id = id;
    account.kind = "nextcloud";
    // Rooted at the peer's top URL, so RemoteBase::make adds the Nextcloud prefix and the test's
    // folder shows up as one item of the listing.
    account.server_url = env("url");
    account.user_name = env("user");
    account.password = env("password");
    account.ca_file = env("ca");
    account.use_files = true;
    accounts_.add(account);
  }

  RemoteResult run(const std::string& id, std::string operation, std::vector<std::string> arguments = {}) {
    // Downloads land in the test's own local temporary folder.
    return run_remote_operation(RemoteRequest{id, std::move(operation), std::move(arguments), local_.path()},
                                accounts_.settings());
  }
  static RemoteFault fault_of(const RemoteResult& result) {
    EXPECT_FALSE(result.has_value());
    // A success records a test failure and returns UnexpectedStatus, so comparing it with any
    // other expected fault also fails.
    return result ? RemoteFault::UnexpectedStatus : result.error().fault;
  }
  // The access log's lines holding `token`, waiting for the first `at_least` to be written.
  std::vector<std::string> log(const std::string& token, std::size_t at_least = 1) const {
    // Waits, because the server may write its access log after it has answered.
    return testing::awaited_log_lines(env("access_log"), token, at_least);
  }

  TestAccounts accounts_;
  process_support::TempFolder local_{"remote-apache-"};
  std::string folder_;
  std::filesystem::path served_;
};

TEST_F(ApachePeer, BrowsesAFolder) {
  std::ofstream(served_ / "a.txt") << "hello";
  std::filesystem::create_directory(served_ / "sub dir");
  // A name made of non-ASCII UTF-8 bytes, to check that listed names come back as the same bytes.
  std::ofstream(served_ / "\xc3\xa9 \xc3\xbc.txt");
  add_webdav("plain");
  const RemoteResult result = run("plain", "browse");
  ASSERT_TRUE(result.has_value()) << result.error();
  const auto& entries = std::get<RemoteListing>(*result).entries;
  EXPECT_EQ(sorted_names(entries), (std::vector<std::string>{"a.txt", "sub dir", "\xc3\xa9 \xc3\xbc.txt"}));
  for (const RemoteEntry& e : entries) {
    SCOPED_TRACE(e.name);
    if (e.name == "a.txt") {
      EXPECT_EQ(e.path, "a.txt");
      EXPECT_FALSE(e.is_dir);
      EXPECT_EQ(e.size, 5u);
      EXPECT_TRUE(e.etag.has_value());
    } else if (e.name == "sub dir") {
      // A folder's path ends with "/"; a file's path does not.
      EXPECT_EQ(e.path, "sub dir/");
      EXPECT_TRUE(e.is_dir);
    } else {
      EXPECT_EQ(e.path, "\xc3\xa9 \xc3\xbc.txt");
      EXPECT_EQ(e.size, 0u);
    }
  }
  // A successful operation records Ready in the account's status.
  EXPECT_EQ(accounts_.status("plain"), SyncState::Ready);
  // The trailing space in the token matches only the folder itself, not the items under it.
  const auto lines = log("\"PROPFIND /" + folder_ + "/ ");
  // The log must hold exactly one PROPFIND, answered 207, with Depth 1 and the client's user
  // agent.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("207"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("depth=\"1\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("ua=\"Vemo-Files/0.2\""), std::string::npos) << lines[0];
}

TEST_F(ApachePeer, CreatesRenamesDownloadsAndDeletes) {
  std::ofstream(served_ / "a.txt") << "hello";
  add_webdav("plain");

  // The steps depend on their order: the folder made here is renamed and later deleted.
  ASSERT_TRUE(run("plain", "create-folder", {"New Folder"}).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(served_ / "New Folder"));

  ASSERT_TRUE(run("plain", "rename", {"a.txt", "b c.txt"}).has_value());
  EXPECT_FALSE(std::filesystem::exists(served_ / "a.txt"));
  EXPECT_EQ(read_file(served_ / "b c.txt"), "hello");

  // The trailing "/" names the folder as a collection.
  ASSERT_TRUE(run("plain", "rename", {"New Folder/", "Renamed"}).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(served_ / "Renamed"));

  const RemoteResult downloaded = run("plain", "download", {"b c.txt"});
  ASSERT_TRUE(downloaded.has_value()) << downloaded.error();
  EXPECT_EQ(std::get<RemoteDownloaded>(*downloaded).path, local_.path() / "b c.txt");
  EXPECT_EQ(read_file(local_.path() / "b c.txt"), "hello");

  ASSERT_TRUE(run("plain", "delete", {"Renamed/"}).has_value());
  ASSERT_TRUE(run("plain", "delete", {"b c.txt"}).has_value());
  // The two deletes together leave the served folder empty.
  EXPECT_TRUE(std::filesystem::is_empty(served_));
  EXPECT_EQ(accounts_.status("plain"), SyncState::Ready);
}

TEST_F(ApachePeer, WorksUnderTheNextcloudPrefix) {
  std::ofstream(served_ / "a.txt") << "cloud";
  add_nextcloud("cloud");
  const RemoteResult listed = run("cloud", "browse");
  ASSERT_TRUE(listed.has_value()) << listed.error();
  const auto& entries = std::get<RemoteListing>(*listed).entries;
  // The peer root may hold other tests' folders, so the check looks only for this test's folder.
  const auto mine =
      std::find_if(entries.begin(), entries.end(), [&](const RemoteEntry& e) { return e.name == folder_; });
  ASSERT_NE(mine, entries.end());
  EXPECT_EQ(mine->path, folder_ + "/");
  EXPECT_TRUE(mine->is_dir);
  // The browse went to the Nextcloud files prefix for the peer's user, not to the server root.
  EXPECT_FALSE(log("\"PROPFIND /remote.php/dav/files/alice/ ").empty());

  // Paths for this account start with the test's folder because the account's root is the peer's
  // root.
  ASSERT_TRUE(run("cloud", "create-folder", {folder_ + "/made"}).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(served_ / "made"));
  ASSERT_TRUE(run("cloud", "rename", {folder_ + "/made/", "kept"}).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(served_ / "kept"));
  ASSERT_TRUE(run("cloud", "download", {folder_ + "/a.txt"}).has_value());
  EXPECT_EQ(read_file(local_.path() / "a.txt"), "cloud");
  ASSERT_TRUE(run("cloud", "delete", {folder_ + "/kept/"}).has_value());
  EXPECT_FALSE(std::filesystem::exists(served_ / "kept"));
  EXPECT_FALSE(log("\"MKCOL /remote.php/dav/files/alice/" + folder_ + "/made/ ").empty());
}

TEST_F(ApachePeer, RenamingOntoAnExistingNameChangesNothing) {
  std::ofstream(served_ / "one.txt") << "1";
  std::ofstream(served_ / "two.txt") << "2";
  add_webdav("plain");
  const RemoteResult result = run("plain", "rename", {"one.txt", "two.txt"});
  // The MOVE is sent with Overwrite F, so the server answers 412 and neither file changes.
  EXPECT_EQ(fault_of(result), RemoteFault::PreconditionFailed);
  EXPECT_EQ(result.error().code(), RemoteErrc::Changed);
  EXPECT_EQ(read_file(served_ / "one.txt"), "1");
  EXPECT_EQ(read_file(served_ / "two.txt"), "2");
  const auto lines = log("\"MOVE /" + folder_ + "/one.txt ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("overwrite=\"F\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" 412 "), std::string::npos) << lines[0];
}

TEST_F(ApachePeer, ServerRefusalsAreFailures) {
  std::filesystem::create_directory(served_ / "exists");
  add_webdav("plain");
  struct Case {
    const char* operation;
    std::vector<std::string> arguments;
    int status;
  };
  // 405 for MKCOL on an existing folder, 409 for a missing parent, and 404 for a missing item.
  const Case cases[] = {
      {"create-folder", {"exists"}, 405},
      {"create-folder", {"missing/child"}, 409},
      {"delete", {"missing.txt"}, 404},
      {"download", {"missing.txt"}, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    const RemoteResult result = run("plain", c.operation, c.arguments);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (RemoteError{RemoteFault::UnexpectedStatus, c.status, 0}));
    // Any of these statuses marks the account as needing attention.
    EXPECT_EQ(accounts_.status("plain"), SyncState::NeedsAttention);
  }
  // The failed download leaves no local file behind.
  EXPECT_TRUE(std::filesystem::is_empty(local_.path()));
}

TEST_F(ApachePeer, AWrongPasswordNeedsSigningIn) {
  add_webdav("wrong", {}, "not-the-password");
  const RemoteResult result = run("wrong", "browse");
  EXPECT_EQ(fault_of(result), RemoteFault::AuthenticationRejected);
  EXPECT_EQ(result.error().code(), RemoteErrc::SignInRequired);
  // The rejected credential is also recorded as NeedsAuthentication in the account's status.
  EXPECT_EQ(accounts_.status("wrong"), SyncState::NeedsAuthentication);
}

TEST_F(ApachePeer, ARedirectIsNotFollowed) {
  const std::string port = env("port");
  auto elsewhere = tls_support::ConnectionCounter::start("127.0.0.2", static_cast<std::uint16_t>(std::stoi(port)));
  add_webdav("moved", env("redirect_url") + folder_ + "/");
  for (const char* operation : {"browse", "create-folder"}) {
    SCOPED_TRACE(operation);
    // Both operations get "x"; browse ignores it.
    const RemoteResult result = run("moved", operation, {"x"});
    EXPECT_EQ(fault_of(result), RemoteFault::Redirected);
    // The 3xx status is kept in http_status.
    EXPECT_EQ(result.error().http_status, 302);
  }
  // One request each, and none at the redirect's target.
  EXPECT_EQ(log("/redirect/" + folder_ + "/", 2).size(), 2u);
  // If the counter could not be started, the test fails rather than passing unchecked.
  if (elsewhere) {
    EXPECT_EQ((*elsewhere)->connections(), 0);
  } else {
    ADD_FAILURE() << "could not watch the redirect target: " << elsewhere.error();
  }
}

TEST_F(ApachePeer, RefusesListingsOverTheLimitOrOutsideTheAccount) {
  struct Case {
    const char* name;
    std::string url;
    RemoteFault fault;
  };
  // Two size limits, one reached while streaming and one taken from the announced length, plus one
  // listing with an item outside the account.
  const Case cases[] = {
      {"6,001 entries streamed without a length", env("big_url"), RemoteFault::BodyTooLarge},
      {"7.3 MiB announced", env("big_announced_url"), RemoteFault::BodyTooLarge},
      {"href outside the requested folder", env("outside_href_url"), RemoteFault::HrefOutside},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh id for each case gives each case its own account with its own URL.
    const std::string id = "limits-" + std::to_string(n++);
    add_webdav(id, c.url);
    EXPECT_EQ(fault_of(run(id, "browse")), c.fault);
  }
}

TEST_F(ApachePeer, DownloadsUpTo64MiB) {
  // The comma operator first creates an empty file through a temporary ofstream and then resizes
  // it: 6 << 20 is 6,291,456 bytes, and 65 << 20 is 68,157,440.
  std::filesystem::resize_file((std::ofstream(served_ / "six.bin"), served_ / "six.bin"), 6 << 20);
  std::filesystem::resize_file((std::ofstream(served_ / "sixty-five.bin"), served_ / "sixty-five.bin"), 65 << 20);
  add_webdav("plain");
  const RemoteResult six = run("plain", "download", {"six.bin"});
  ASSERT_TRUE(six.has_value()) << six.error();
  EXPECT_EQ(std::filesystem::file_size(local_.path() / "six.bin"), 6u << 20);

  const RemoteResult big = run("plain", "download", {"sixty-five.bin"});
  // The 65 MiB body is over the download limit and maps to TooLarge.
  EXPECT_EQ(fault_of(big), RemoteFault::BodyTooLarge);
  EXPECT_EQ(big.error().code(), RemoteErrc::TooLarge);
  std::vector<std::string> left;
  for (const auto& item : std::filesystem::directory_iterator(local_.path())) left.push_back(item.path().filename());
  // The refused download leaves no partial file beside six.bin.
  EXPECT_EQ(left, std::vector<std::string>{"six.bin"});
}

TEST_F(ApachePeer, NeverReplacesALocalFile) {
  std::ofstream(served_ / "a.txt") << "remote";
  std::ofstream(local_.path() / "a.txt") << "local";
  add_webdav("plain");
  // The existing local file is refused before anything is fetched.
  EXPECT_EQ(fault_of(run("plain", "download", {"a.txt"})), RemoteFault::LocalExists);
  EXPECT_EQ(read_file(local_.path() / "a.txt"), "local");
  // Passing 0 for at_least looks for a GET line that must not exist, without waiting for one.
  EXPECT_TRUE(log("\"GET /" + folder_ + "/a.txt ", 0).empty());
}

}  // namespace
}  // namespace fe::remote
