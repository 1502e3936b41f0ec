// The operation runner against small HTTPS servers on loopback sockets: the exact requests, the
// status rules with their reports, malformed and hostile answers, and every check made before a
// request is sent.

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "remote/propfind.h"
#include "remote/remote_operation.h"
#include "test_accounts.h"
#include "tls_support/tls_test_server.h"

namespace fe::remote {
namespace {

using accounts::status::SyncState;
using tls_support::Connection;
using tls_support::ConnectionCounter;
using tls_support::http_response;
using tls_support::ReceivedRequest;
using tls_support::TlsTestServer;
using namespace std::chrono_literals;
using testing::AccountSpec;
using testing::TestAccounts;

constexpr const char* kPassword = "pw-secret";

std::string multistatus(const std::vector<std::string>& hrefs) {
  std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">";
  for (const std::string& href : hrefs) {
    body += "<D:response><D:href>" + href +
            "</D:href><D:propstat><D:prop><D:getcontentlength>3</D:getcontentlength></D:prop>"
            "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
  }
  return body + "</D:multistatus>";
}

std::string multistatus_response(const std::string& body) {
  return http_response(207, "Multi-Status", body, {{"Content-Type", "application/xml; charset=utf-8"}});
}

std::vector<std::string> listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class RemoteOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(local_.ok());
    auto cert = tls_support::make_certificate(accounts_.root(), "server");
    ASSERT_TRUE(cert.has_value()) << cert.error();
    cert_ = *cert;
  }

  // Starts the server and adds the account "dav" (webdav, user alice) rooted at its "/dav/".
  void serve(TlsTestServer::Handler handler) {
    auto server = TlsTestServer::start(cert_, std::move(handler));
    ASSERT_TRUE(server.has_value()) << server.error();
    server_ = std::move(*server);
    accounts_.add(account("dav"));
  }
  void serve_always(std::string response) {
    serve([response](const ReceivedRequest&, Connection& c) { return c.write(response); });
  }

  AccountSpec account(std::string id) const {
    AccountSpec made;
    made.id = std::move(id);
    made.server_url = server_ ? server_->url("/dav/") : "https://127.0.0.1:1/dav/";
    made.user_name = "alice";
    made.password = kPassword;
    made.ca_file = cert_.cert_file.string();
    return made;
  }

  RemoteResult run(std::string operation, std::vector<std::string> arguments, std::string id = "dav",
                   std::chrono::milliseconds timeout = 10s) {
    return run_remote_operation(RemoteRequest{std::move(id), std::move(operation), std::move(arguments), local_.path()},
                                accounts_.settings(timeout));
  }

  static RemoteFault fault_of(const RemoteResult& result) {
    EXPECT_FALSE(result.has_value());
    return result ? RemoteFault::UnexpectedStatus : result.error().fault;
  }

  TestAccounts accounts_;
  process_support::TempFolder local_{"remote-local-"};
  tls_support::TestCertificate cert_;
  std::unique_ptr<TlsTestServer> server_;
};

TEST_F(RemoteOperations, BrowseSendsTheExactRequestAndReportsSuccess) {
  serve_always(multistatus_response(multistatus({"/dav/", "/dav/a.txt", "/dav/sub/"})));
  EXPECT_EQ(accounts_.status("dav"), std::nullopt);
  const RemoteResult result = run("browse", {});
  ASSERT_TRUE(result.has_value()) << result.error();
  const auto& entries = std::get<RemoteListing>(*result).entries;
  EXPECT_EQ(testing::names_of(entries), (std::vector<std::string>{"a.txt", "sub"}));
  EXPECT_EQ(remote_success_text(*result), "Loaded 2 remote item(s)");

  const auto requests = server_->requests();
  ASSERT_EQ(requests.size(), 1u);
  const ReceivedRequest& r = requests[0];
  EXPECT_EQ(r.method, "PROPFIND");
  EXPECT_EQ(r.target, "/dav/");
  EXPECT_EQ(r.header("Depth"), "1");
  EXPECT_EQ(r.header("Content-Type"), "application/xml; charset=utf-8");
  EXPECT_EQ(r.header("User-Agent"), "Vemo-Files/0.2");
  EXPECT_EQ(r.header("Authorization"), "Basic YWxpY2U6cHctc2VjcmV0");  // alice:pw-secret
  EXPECT_EQ(r.body, kPropfindBody);
  EXPECT_EQ(accounts_.status("dav"), SyncState::Ready);
}

TEST_F(RemoteOperations, EachOperationSendsItsRequest) {
  serve([](const ReceivedRequest& r, Connection& c) {
    return c.write(http_response(r.method == "DELETE" ? 204 : 201, "Done", ""));
  });
  const std::string origin = server_->url("");
  struct Case {
    const char* operation;
    std::vector<std::string> arguments;
    const char* method;
    const char* target;
    std::string destination;  // "" when none is sent
    const char* text;
  };
  const Case cases[] = {
      {"create-folder", {"New Folder"}, "MKCOL", "/dav/New%20Folder/", "", "Created remote folder"},
      {"create-folder", {"docs/deep/"}, "MKCOL", "/dav/docs/deep/", "", "Created remote folder"},
      {"rename",
       {"docs/a.txt", "b c.txt"},
       "MOVE",
       "/dav/docs/a.txt",
       origin + "/dav/docs/b%20c.txt",
       "Renamed remote file"},
      {"rename", {"docs/", "d\xc3\xa9"}, "MOVE", "/dav/docs/", origin + "/dav/d%C3%A9/", "Renamed remote file"},
      {"delete", {"docs/a.txt"}, "DELETE", "/dav/docs/a.txt", "", "Deleted remote file"},
      {"delete", {"old/"}, "DELETE", "/dav/old/", "", "Deleted remote file"},
  };
  std::size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + c.target);
    const RemoteResult result = run(c.operation, c.arguments);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(remote_success_text(*result), c.text);
    const auto requests = server_->requests();
    ASSERT_EQ(requests.size(), ++seen);
    const ReceivedRequest& r = requests.back();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.target, c.target);
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.header("Destination"), c.destination);
    EXPECT_EQ(r.header("Overwrite"), c.destination.empty() ? "" : "F");
    if (std::string(c.method) == "MKCOL") {
      EXPECT_EQ(r.header("Content-Type"), "application/xml; charset=utf-8");
    }
  }
}

TEST_F(RemoteOperations, StatusesMapToCodesAndReports) {
  struct Case {
    const char* operation;
    std::vector<std::string> arguments;
    int status;
    RemoteFault fault;
    std::optional<SyncState> report;
  };
  const Case cases[] = {
      {"browse", {}, 301, RemoteFault::Redirected, std::nullopt},
      {"delete", {"x"}, 307, RemoteFault::Redirected, std::nullopt},
      {"browse", {}, 401, RemoteFault::AuthenticationRejected, SyncState::NeedsAuthentication},
      {"download", {"x"}, 403, RemoteFault::AuthenticationRejected, SyncState::NeedsAuthentication},
      {"browse", {}, 404, RemoteFault::UnexpectedStatus, SyncState::NeedsAttention},
      {"create-folder", {"x"}, 405, RemoteFault::UnexpectedStatus, SyncState::NeedsAttention},
      {"create-folder", {"x"}, 412, RemoteFault::PreconditionFailed, std::nullopt},
      {"rename", {"x", "y"}, 412, RemoteFault::PreconditionFailed, std::nullopt},
      {"delete", {"x"}, 412, RemoteFault::PreconditionFailed, std::nullopt},
      // Only requests whose answer has no body to read know the 412 as a changed file.
      {"browse", {}, 412, RemoteFault::UnexpectedStatus, SyncState::NeedsAttention},
      {"download", {"x"}, 412, RemoteFault::UnexpectedStatus, SyncState::NeedsAttention},
      {"delete", {"x"}, 500, RemoteFault::UnexpectedStatus, SyncState::NeedsAttention},
  };
  std::atomic<int> status{200};
  serve([&](const ReceivedRequest&, Connection& c) {
    return c.write(http_response(status.load(), "Status", "<html>error page</html>"));
  });
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.status));
    status = c.status;
    const std::string id = "account-" + std::to_string(n++);
    accounts_.add(account(id));
    const RemoteResult result = run(c.operation, c.arguments, id);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), (RemoteError{c.fault, c.status, 0}));
    EXPECT_EQ(accounts_.status(id), c.report);
  }
  EXPECT_EQ(listing(local_.path()), std::vector<std::string>{});
}

TEST_F(RemoteOperations, ARedirectIsNeverFollowed) {
  auto elsewhere = ConnectionCounter::start("127.0.0.2", 0);
  if (!elsewhere) GTEST_SKIP() << "cannot listen on 127.0.0.2: " << elsewhere.error();
  const std::string location = "https://127.0.0.2:" + std::to_string((*elsewhere)->port()) + "/dav/";
  serve([&](const ReceivedRequest&, Connection& c) {
    return c.write(http_response(302, "Found", "", {{"Location", location}}));
  });
  const RemoteResult result = run("browse", {});
  EXPECT_EQ(fault_of(result), RemoteFault::Redirected);
  EXPECT_EQ(result.error().code(), RemoteErrc::Redirected);
  EXPECT_EQ(server_->requests().size(), 1u);
  EXPECT_EQ((*elsewhere)->connections(), 0);
}

TEST_F(RemoteOperations, RefusesHostileListings) {
  std::vector<std::string> many = {"/dav/"};
  for (int i = 0; i < 513; ++i) many.push_back("/dav/f" + std::to_string(i));
  struct Case {
    const char* name;
    std::string response;
    std::optional<RemoteFault> fault;  // nullopt: succeeds
    std::size_t entries;
  };
  const Case cases[] = {
      {"document type",
       multistatus_response("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]><D:multistatus xmlns:D=\"DAV:\"/>"),
       RemoteFault::DoctypeRefused, 0},
      {"not UTF-8", multistatus_response(multistatus({"/dav/", "/dav/caf\xe9"})), RemoteFault::NotUtf8, 0},
      {"513 entries", multistatus_response(multistatus(many)), std::nullopt, 512},
      {"href to another host", multistatus_response(multistatus({"/dav/", "https://evil.example/dav/x"})),
       RemoteFault::HrefOutside, 0},
      {"href outside the root", multistatus_response(multistatus({"/dav/", "/secret/x"})), RemoteFault::HrefOutside, 0},
      {"not XML", multistatus_response("It works!"), RemoteFault::MalformedXml, 0},
  };
  std::string current;
  serve([&](const ReceivedRequest&, Connection& c) { return c.write(current); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current = c.response;
    const RemoteResult result = run("browse", {});
    if (c.fault) {
      EXPECT_EQ(fault_of(result), *c.fault);
    } else {
      ASSERT_TRUE(result.has_value()) << result.error();
      EXPECT_EQ(std::get<RemoteListing>(*result).entries.size(), c.entries);
    }
  }
}

TEST_F(RemoteOperations, AnAnnouncedOversizeListingIsRefusedUnread) {
  std::atomic<bool> closed_early{false};
  serve([&](const ReceivedRequest&, Connection& c) {
    c.write("HTTP/1.1 207 Multi-Status\r\nContent-Length: 6291456\r\n\r\n");
    closed_early = c.wait_for_close(5s);
    return false;
  });
  EXPECT_EQ(fault_of(run("browse", {})), RemoteFault::BodyTooLarge);
  server_.reset();
  EXPECT_TRUE(closed_early.load());
}

TEST_F(RemoteOperations, ASilentServerIsOfflineAfterTheTimeout) {
  serve([](const ReceivedRequest&, Connection& c) {
    while (!c.stopping()) std::this_thread::sleep_for(10ms);
    return false;
  });
  const auto start = std::chrono::steady_clock::now();
  const RemoteResult result = run("browse", {}, "dav", 300ms);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(fault_of(result), RemoteFault::SendFailed);
  EXPECT_EQ(result.error().code(), RemoteErrc::Offline);
  EXPECT_EQ(accounts_.status("dav"), SyncState::Offline);
}

TEST(RemoteSettingsDefaults, RequestsMayTakeTwentySeconds) {
  EXPECT_EQ(RemoteSettings{}.timeout, std::chrono::seconds(20));
}

TEST_F(RemoteOperations, DownloadsIntoTheLocalFolder) {
  std::string body(1 << 20, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i % 253);
  serve_always(http_response(200, "OK", body));
  const RemoteResult result = run("download", {"docs/report 1.bin"});
  ASSERT_TRUE(result.has_value()) << result.error();
  const auto path = std::get<RemoteDownloaded>(*result).path;
  EXPECT_EQ(path, local_.path() / "report 1.bin");
  EXPECT_EQ(remote_success_text(*result), "Downloaded to " + path.string());
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), body);
  EXPECT_EQ(server_->requests().at(0).target, "/dav/docs/report%201.bin");
  EXPECT_EQ(listing(local_.path()), std::vector<std::string>{"report 1.bin"});
}

TEST_F(RemoteOperations, ADownloadThatCannotBeKeptIsNotFetched) {
  serve_always(http_response(200, "OK", "remote"));
  std::ofstream(local_.path() / "mine.txt") << "local";
  struct Case {
    const char* path;
    RemoteFault fault;
  };
  const Case cases[] = {
      {"docs/mine.txt", RemoteFault::LocalExists},
      {"docs/", RemoteFault::NoLocalName},
      {"", RemoteFault::NoLocalName},
      {"docs/..", RemoteFault::SegmentRefused},
  };
  for (const Case& c : cases) EXPECT_EQ(fault_of(run("download", {c.path})), c.fault) << c.path;
  EXPECT_EQ(server_->connections(), 0);
  std::ifstream in(local_.path() / "mine.txt");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "local");
  EXPECT_EQ(listing(local_.path()), std::vector<std::string>{"mine.txt"});
}

TEST_F(RemoteOperations, AFailedDownloadLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::string response;
    RemoteFault fault;
  };
  const Case cases[] = {
      {"announced 65 MiB", "HTTP/1.1 200 OK\r\nContent-Length: 68157440\r\n\r\n", RemoteFault::BodyTooLarge},
      {"not found", http_response(404, "Not Found", "missing"), RemoteFault::UnexpectedStatus},
      {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial", RemoteFault::SendFailed},
  };
  std::string current;
  serve([&](const ReceivedRequest&, Connection& c) {
    c.write(current);
    return false;  // close: a short body ends here
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current = c.response;
    EXPECT_EQ(fault_of(run("download", {"file.bin"})), c.fault);
    EXPECT_EQ(listing(local_.path()), std::vector<std::string>{});
  }
}

TEST_F(RemoteOperations, AFullDiskIsALocalWriteErrorAndLeavesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const auto mount_point = local_.path() / "small";
  std::filesystem::create_directory(mount_point);
  if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  serve_always(http_response(200, "OK", std::string(1 << 20, 'x')));
  const RemoteResult result =
      run_remote_operation(RemoteRequest{"dav", "download", {"big.bin"}, mount_point}, accounts_.settings());
  const auto left = listing(mount_point);
  ::umount2(mount_point.c_str(), MNT_DETACH);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), (RemoteError{RemoteFault::LocalWriteFailed, 0, ENOSPC}));
  EXPECT_EQ(left, std::vector<std::string>{});
}

TEST_F(RemoteOperations, ChecksTheAccountBeforeAnyRequest) {
  serve_always(http_response(200, "OK", ""));
  struct Case {
    const char* name;
    AccountSpec account;
    RemoteFault fault;
  };
  auto with = [&](auto change) {
    AccountSpec probe = account("probe");
    change(probe);
    return probe;
  };
  const Case cases[] = {
      {"unsupported kind", with([](AccountSpec& s) { s.kind = "caldav"; }), RemoteFault::KindUnsupported},
      {"files turned off", with([](AccountSpec& s) {
         s.kind = "nextcloud";
         s.use_files = false;
       }),
       RemoteFault::FilesDisabled},
      {"plain http",
       with([&](AccountSpec& s) { s.server_url = "http://127.0.0.1:" + std::to_string(server_->port()); }),
       RemoteFault::ServerUrlInvalid},
      {"user in the URL", with([&](AccountSpec& s) {
         s.server_url = "https://alice:pw@127.0.0.1:" + std::to_string(server_->port()) + "/dav/";
       }),
       RemoteFault::ServerUrlInvalid},
      {"no server", with([](AccountSpec& s) { s.server_url.clear(); }), RemoteFault::ServerUrlInvalid},
      {"nextcloud without user", with([](AccountSpec& s) {
         s.kind = "nextcloud";
         s.user_name.reset();
       }),
       RemoteFault::UserNameInvalid},
      {"no credential", with([](AccountSpec& s) { s.password.reset(); }), RemoteFault::NoCredentials},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestAccounts fresh;
    fresh.add(c.account);
    const RemoteResult result =
        run_remote_operation(RemoteRequest{"probe", "browse", {}, local_.path()}, fresh.settings());
    EXPECT_EQ(fault_of(result), c.fault);
  }

  // The vault refuses a credential that others may read.
  accounts_.add(account("exposed"));
  accounts_.set_password("exposed", kPassword, 0644);
  EXPECT_EQ(fault_of(run("browse", {}, "exposed")), RemoteFault::VaultRefused);
  EXPECT_EQ(fault_of(run("browse", {}, "nobody")), RemoteFault::AccountMissing);
  accounts_.write_raw_store("{\"version\": 1, \"accounts\": [}");
  EXPECT_EQ(fault_of(run("browse", {}, "dav")), RemoteFault::AccountMissing);
  EXPECT_EQ(server_->connections(), 0);
}

TEST_F(RemoteOperations, ChecksThePayloadBeforeAnyRequest) {
  serve_always(http_response(200, "OK", ""));
  struct Case {
    const char* operation;
    std::vector<std::string> arguments;
    RemoteFault fault;
  };
  const Case cases[] = {
      {"copy", {"a"}, RemoteFault::UnknownOperation},
      {"", {}, RemoteFault::UnknownOperation},
      {"create-folder", {}, RemoteFault::PayloadTooShort},
      {"download", {}, RemoteFault::PayloadTooShort},
      {"rename", {"a"}, RemoteFault::PayloadTooShort},
      {"delete", {}, RemoteFault::PayloadTooShort},
      {"delete", {""}, RemoteFault::SegmentRefused},
      {"delete", {"/"}, RemoteFault::SegmentRefused},
      {"delete", {"a/../.."}, RemoteFault::SegmentRefused},
      {"create-folder", {"/"}, RemoteFault::SegmentRefused},
      {"create-folder", {"a\\b"}, RemoteFault::SegmentRefused},
      {"rename", {"a", ""}, RemoteFault::NewNameInvalid},
      {"rename", {"a", "x/y"}, RemoteFault::NewNameInvalid},
      {"rename", {"a", "x\\y"}, RemoteFault::NewNameInvalid},
      {"rename", {"a", ".."}, RemoteFault::NewNameInvalid},
      {"rename", {"", "b"}, RemoteFault::SegmentRefused},
  };
  for (const Case& c : cases) {
    const RemoteResult result = run(c.operation, c.arguments);
    EXPECT_EQ(fault_of(result), c.fault) << c.operation;
    EXPECT_EQ(result.error().code(), RemoteErrc::NeedsAttention) << c.operation;
  }
  // A broken account fails as such, whatever was asked.
  AccountSpec other = account("other");
  other.kind = "caldav";
  accounts_.add(other);
  EXPECT_EQ(fault_of(run("copy", {}, "other")), RemoteFault::KindUnsupported);
  EXPECT_EQ(server_->connections(), 0);
}

TEST_F(RemoteOperations, AnAnonymousAccountSendsNoCredentials) {
  serve_always(multistatus_response(multistatus({"/dav/"})));
  AccountSpec anonymous = account("anonymous");
  anonymous.user_name.reset();
  anonymous.password.reset();
  accounts_.add(anonymous);
  ASSERT_TRUE(run("browse", {}, "anonymous").has_value());
  EXPECT_FALSE(server_->requests().at(0).has_header("Authorization"));
}

TEST_F(RemoteOperations, NextcloudBrowsesTheUsersFilesFolder) {
  serve_always(multistatus_response(multistatus({"/remote.php/dav/files/alice/", "/remote.php/dav/files/alice/x"})));
  AccountSpec cloud = account("cloud");
  cloud.kind = "nextcloud";
  cloud.use_files = true;
  cloud.server_url = server_->url("");
  accounts_.add(cloud);
  const RemoteResult result = run("browse", {}, "cloud");
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(std::get<RemoteListing>(*result).entries.at(0).path, "x");
  EXPECT_EQ(server_->requests().at(0).target, "/remote.php/dav/files/alice/");
}

TEST_F(RemoteOperations, TheSystemBundleDoesNotTrustATestServer) {
  serve_always(multistatus_response(multistatus({"/dav/"})));
  AccountSpec untrusted = account("untrusted");
  untrusted.ca_file.reset();
  accounts_.add(untrusted);
  ::unsetenv("SSL_CERT_FILE");
  EXPECT_EQ(fault_of(run("browse", {}, "untrusted")), RemoteFault::SendFailed);
  EXPECT_TRUE(server_->requests().empty());
}

}  // namespace
}  // namespace fe::remote
