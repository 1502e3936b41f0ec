// The HTTPS client against small loopback servers with a throwaway certificate: what is sent, what
// is never sent, and how bodies are bounded.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "process_support/temp_folder.h"
#include "tls_support/tls_test_server.h"
#include "vemo_net/http.h"

namespace vemo_net::http {
namespace {

using fe::tls_support::Connection;
using fe::tls_support::ConnectionCounter;
using fe::tls_support::http_response;
using fe::tls_support::ReceivedRequest;
using fe::tls_support::TestCertificate;
using fe::tls_support::TlsTestServer;
using namespace std::chrono_literals;

// Each test gets a fresh temporary folder and a throwaway certificate made in it; servers from
// serve present that certificate and clients from client trust it.
class HttpClient : public ::testing::Test {
 protected:
  void SetUp() override {
    // The certificate files are written under dir_, so nothing can go on without it.
    ASSERT_TRUE(dir_.ok());
    auto cert = fe::tls_support::make_certificate(dir_.path(), "server");
    ASSERT_TRUE(cert.has_value()) << cert.error();
    cert_ = std::move(*cert);
  }

  // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in void functions; on failure
  // the error is recorded and a null pointer returned.
  std::unique_ptr<TlsTestServer> serve(TlsTestServer::Handler handler, std::string address = "127.0.0.1") {
    auto server = TlsTestServer::start(cert_, std::move(handler), std::move(address));
    EXPECT_TRUE(server.has_value()) << server.error();
    return server ? std::move(*server) : nullptr;
  }

  // A client that trusts the test certificate.
  Client client(std::chrono::milliseconds timeout = 5s) {
    auto built = blocking_client().ca_file(cert_.cert_file).timeout(timeout).build();
    EXPECT_TRUE(built.has_value());
    return std::move(*built);
  }

  // The handler ignores the request and writes the same bytes on every connection, returning what
  // write returns.
  static TlsTestServer::Handler answer(std::string response) {
    return [response](const ReceivedRequest&, Connection& c) { return c.write(response); };
  }

  fe::process_support::TempFolder dir_{"vemo-net-"};
  TestCertificate cert_;
};

// SSL_CERT_FILE is cleared first so an inherited value can't decide the empty default; the later
// setenv shows a fresh builder reads the variable when blocking_client() is called.
TEST(HttpDefaults, TimeoutIsTwentySecondsAndCaFileComesFromTheEnvironment) {
  ::unsetenv("SSL_CERT_FILE");
  EXPECT_EQ(blocking_client().timeout(), std::chrono::milliseconds(20'000));
  EXPECT_EQ(kDefaultTimeout, std::chrono::seconds(20));
  EXPECT_EQ(blocking_client().user_agent(), "");
  EXPECT_TRUE(blocking_client().ca_file().empty());
  ::setenv("SSL_CERT_FILE", "/tmp/some-ca.pem", 1);
  EXPECT_EQ(blocking_client().ca_file(), "/tmp/some-ca.pem");
  ::unsetenv("SSL_CERT_FILE");
}

// Scheme and host are lowercased, the port defaults by scheme (443 for https, 80 for http), a
// bracketed IPv6 host keeps its brackets, user info is dropped, and a missing scheme or a port
// above 65535 yields no origin.
TEST(HttpOrigins, SchemeHostAndPortAreNormalised) {
  struct Case {
    const char* url;
    std::optional<Origin> origin;
  };
  const Case cases[] = {
      {"https://Example.ORG/x", Origin{"https", "example.org", 443}},
      {"HTTPS://example.org:8443", Origin{"https", "example.org", 8443}},
      {"http://example.org/", Origin{"http", "example.org", 80}},
      {"https://[::1]:9/a", Origin{"https", "[::1]", 9}},
      {"https://user@host/", Origin{"https", "host", 443}},
      {"no scheme", std::nullopt},
      {"https://host:99999/", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(origin_of(c.url), c.origin) << c.url;
}

// A non-standard method, a percent-encoded path and custom headers must reach the server verbatim;
// the target stays encoded, and no Authorization header appears when none is configured.
TEST_F(HttpClient, SendsMethodHeadersBodyAndUserAgent) {
  auto server = serve(answer(http_response(207, "Multi-Status", "<ok/>")));
  auto built = blocking_client().ca_file(cert_.cert_file).user_agent("Vemo-Files/0.2").build();
  ASSERT_TRUE(built.has_value());
  Request request;
  request.method = "PROPFIND";
  request.url = server->url("/a%20b/");
  request.headers = {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}};
  request.body = "<propfind/>";
  request.sink = BodySink::memory(1024);
  auto response = built->send(request);
  ASSERT_TRUE(response.has_value()) << describe(response.error());
  EXPECT_EQ(response->status, 207);
  EXPECT_EQ(response->body, "<ok/>");
  // Five is the length of "<ok/>".
  EXPECT_EQ(response->content_length, 5u);

  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "PROPFIND");
  EXPECT_EQ(requests[0].target, "/a%20b/");
  EXPECT_EQ(requests[0].header("Depth"), "1");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/xml; charset=utf-8");
  EXPECT_EQ(requests[0].header("User-Agent"), "Vemo-Files/0.2");
  EXPECT_EQ(requests[0].body, "<propfind/>");
  EXPECT_FALSE(requests[0].has_header("Authorization"));
}

TEST_F(HttpClient, NeverFollowsARedirect) {
  // Something listens where the redirect points, to prove that nothing arrives there.
  auto elsewhere = ConnectionCounter::start("127.0.0.2", 0);
  if (!elsewhere) GTEST_SKIP() << "cannot listen on 127.0.0.2: " << elsewhere.error();
  auto target = TlsTestServer::start(cert_, answer(http_response(200, "OK", "followed")), "127.0.0.2");
  ASSERT_TRUE(target.has_value());
  const std::string location = (*target)->url("/moved");
  auto server = serve(answer(http_response(302, "Found", "", {{"Location", location}})));
  Client c = client();
  Request request;
  request.url = server->url("/x");
  request.sink = BodySink::memory(1024);
  auto response = c.send(request);
  ASSERT_TRUE(response.has_value()) << describe(response.error());
  EXPECT_EQ(response->status, 302);
  EXPECT_EQ(response->location, location);
  EXPECT_EQ(response->body, "");
  EXPECT_EQ(server->requests().size(), 1u);
  EXPECT_EQ((*target)->connections(), 0);
  EXPECT_EQ((*elsewhere)->connections(), 0);
}

// An origin includes its port, so two servers on one host are different origins. The home server
// must get the header on both requests, the second after a request to other, and other must get
// none.
TEST_F(HttpClient, SendsCredentialsOnlyToTheirOrigin) {
  auto home = serve(answer(http_response(200, "OK", "")));
  auto other = serve(answer(http_response(200, "OK", "")));  // same host, another port
  auto built =
      blocking_client().ca_file(cert_.cert_file).basic_auth(*origin_of(home->url()), "alice", "s3cret").build();
  ASSERT_TRUE(built.has_value());
  Request request;
  request.url = home->url("/a");
  ASSERT_TRUE(built->send(request).has_value());
  request.url = other->url("/a");
  ASSERT_TRUE(built->send(request).has_value());
  request.url = home->url("/b");
  ASSERT_TRUE(built->send(request).has_value());

  ASSERT_EQ(home->requests().size(), 2u);
  EXPECT_EQ(home->requests()[0].header("Authorization"), "Basic YWxpY2U6czNjcmV0");
  EXPECT_EQ(home->requests()[1].header("Authorization"), "Basic YWxpY2U6czNjcmV0");
  ASSERT_EQ(other->requests().size(), 1u);
  EXPECT_FALSE(other->requests()[0].has_header("Authorization"));
}

// The server speaks TLS, but zero connections proves the http URL is refused as InvalidUrl before
// any connect, not by a failed handshake.
TEST_F(HttpClient, RefusesPlainHttpWithoutConnecting) {
  auto plain = serve(answer(http_response(200, "OK", "")));
  Client c = client();
  Request request;
  request.url = "http://127.0.0.1:" + std::to_string(plain->port()) + "/";
  auto response = c.send(request);
  ASSERT_FALSE(response.has_value());
  EXPECT_EQ(response.error().kind, ErrorKind::InvalidUrl);
  EXPECT_EQ(plain->connections(), 0);
}

// The limit is inclusive: 1000 bytes pass with a limit of 1000, while 1001 fail whether announced
// up front or only counted while reading chunks. A non-2xx body is never held against the limit.
TEST_F(HttpClient, BoundsTheBodyActualAndAnnounced) {
  struct Case {
    const char* name;
    std::string response;
    std::uint64_t limit;
    bool ok;
  };
  const std::string exact(1000, 'x');
  // 3e9 is hex for 1001, the size of the chunk that follows; the zero-size chunk ends the body.
  const std::string chunked_over =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e9\r\n" + std::string(1001, 'y') + "\r\n0\r\n\r\n";
  const Case cases[] = {
      {"exactly the limit", http_response(200, "OK", exact), 1000, true},
      {"one byte over, announced", http_response(200, "OK", exact + "x"), 1000, false},
      {"one byte over, chunked", chunked_over, 1000, false},
      // An error page is not the body the caller asked for; it never counts.
      {"error page over the limit", http_response(404, "Not Found", std::string(2000, 'e')), 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server and client per case, so nothing carries over between cases.
    auto server = serve(answer(c.response));
    Client cl = client();
    Request request;
    request.url = server->url("/");
    request.sink = BodySink::memory(c.limit);
    auto response = cl.send(request);
    EXPECT_EQ(response.has_value(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(response.error().kind, ErrorKind::BodyTooLarge);
    } else {
      // Even the 2000-byte error page leaves at most `limit` bytes in body.
      EXPECT_LE(response->body.size(), c.limit);
    }
  }
}

// The 10 MiB announced length exceeds the 4 MiB limit, so the client must fail from the headers
// alone. The handler then blocks until the client hangs up; staying under 4s shows the client did
// not wait for the body or its 5s timeout.
TEST_F(HttpClient, AnAnnouncedOversizeFailsBeforeAnyOfTheBodyIsSent) {
  std::atomic<bool> closed_early{false};
  auto server = serve([&](const ReceivedRequest&, Connection& c) {
    c.write("HTTP/1.1 200 OK\r\nContent-Length: 10485760\r\n\r\n");
    closed_early = c.wait_for_close(5s);  // the client hangs up without waiting for the body
    return false;
  });
  Client cl = client();
  Request request;
  request.url = server->url("/");
  request.sink = BodySink::memory(4 * 1024 * 1024);
  const auto start = std::chrono::steady_clock::now();
  auto response = cl.send(request);
  ASSERT_FALSE(response.has_value());
  EXPECT_EQ(response.error().kind, ErrorKind::BodyTooLarge);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  server.reset();  // joins the handler
  // Read only after the reset, once the handler has finished with it.
  EXPECT_TRUE(closed_early.load());
}

// Chunks of 0x10000 bytes (the hex size in each chunk line) against a 1 MiB limit. The 64 MiB
// bound leaves room for socket buffering while staying far below the 256 MiB the handler could
// send.
TEST_F(HttpClient, StopsReadingAnEndlessBodyAtTheLimit) {
  std::atomic<std::uint64_t> sent{0};
  auto server = serve([&](const ReceivedRequest&, Connection& c) {
    c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'z') + "\r\n";
    // 256 MiB at most; the client must hang up long before.
    for (int i = 0; i < 4096 && !c.stopping(); ++i) {
      if (!c.write(chunk)) break;
      sent += 0x10000;
    }
    return false;
  });
  Client cl = client(10s);
  Request request;
  request.url = server->url("/");
  request.sink = BodySink::memory(1 << 20);
  auto response = cl.send(request);
  ASSERT_FALSE(response.has_value());
  EXPECT_EQ(response.error().kind, ErrorKind::BodyTooLarge);
  server.reset();
  EXPECT_LT(sent.load(), 64u << 20) << "the client kept reading past its limit";
}

// With no sink set the 500's endless body is discarded. The status must still come back within 5s,
// well before the 10s timeout.
TEST_F(HttpClient, DiscardsAnUnwantedEndlessBodyAndKeepsTheStatus) {
  auto server = serve([&](const ReceivedRequest&, Connection& c) {
    c.write("HTTP/1.1 500 Internal Server Error\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "1000\r\n" + std::string(0x1000, 'e') + "\r\n";
    while (!c.stopping() && c.write(chunk)) {
    }
    return false;
  });
  Client cl = client(10s);
  Request request;
  request.method = "DELETE";
  request.url = server->url("/x");
  const auto start = std::chrono::steady_clock::now();
  auto response = cl.send(request);
  ASSERT_TRUE(response.has_value()) << describe(response.error());
  EXPECT_EQ(response->status, 500);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(HttpClient, StreamsADownloadIntoADescriptor) {
  std::string body(3 * 1024 * 1024 + 17, '\0');
  // 251 is prime, so the pattern never lines up with power-of-two buffer sizes; a chunk written at
  // the wrong offset or twice would differ. The odd 17 extra bytes leave a partial final buffer.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31 % 251);
  auto server = serve(answer(http_response(200, "OK", body)));
  const auto path = dir_.path() / "download";
  // O_EXCL makes sure the file is new, so everything in it came from the download.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  Client cl = client();
  Request request;
  request.url = server->url("/file");
  // The limit equals the body size, so it also checks that the file sink allows a body exactly at
  // its limit.
  request.sink = BodySink::file(fd, body.size());
  auto response = cl.send(request);
  ::close(fd);
  ASSERT_TRUE(response.has_value()) << describe(response.error());
  EXPECT_EQ(response->body_bytes, body.size());
  EXPECT_TRUE(response->body.empty());
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, body);
}

// Every write to /dev/full fails with ENOSPC; the client must report it as a Write error carrying
// that errno rather than as a network failure.
TEST_F(HttpClient, AFailedWriteIsAWriteError) {
  auto server = serve(answer(http_response(200, "OK", std::string(100000, 'x'))));
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "/dev/full is not available";
  Client cl = client();
  Request request;
  request.url = server->url("/file");
  request.sink = BodySink::file(fd, 1 << 20);
  auto response = cl.send(request);
  ::close(fd);
  ASSERT_FALSE(response.has_value());
  EXPECT_EQ(response.error().kind, ErrorKind::Write);
  EXPECT_EQ(response.error().sys, ENOSPC);
}

// The handler never writes, holding the connection open until the server stops. The 250ms floor
// shows the 300ms timeout was waited out; the 5s ceiling shows it was the one applied.
TEST_F(HttpClient, GivesUpWhenTheServerNeverAnswers) {
  auto server = serve([](const ReceivedRequest&, Connection& c) {
    while (!c.stopping()) std::this_thread::sleep_for(10ms);
    return false;
  });
  Client cl = client(300ms);
  Request request;
  request.url = server->url("/slow");
  const auto start = std::chrono::steady_clock::now();
  auto response = cl.send(request);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(response.has_value());
  EXPECT_EQ(response.error().kind, ErrorKind::Send);
  EXPECT_GE(elapsed, 250ms);
  EXPECT_LT(elapsed, 5s);
}

TEST_F(HttpClient, VerifiesTheServerAgainstTheChosenCa) {
  auto server = serve(answer(http_response(200, "OK", "")));
  auto other = fe::tls_support::make_certificate(dir_.path(), "other");
  ASSERT_TRUE(other.has_value());
  Request request;
  request.url = server->url("/");

  struct Case {
    const char* name;
    std::filesystem::path ca_file;  // empty: the system bundle
    bool ok;
  };
  // With no CA file and SSL_CERT_FILE unset, the system bundle can't know the throwaway
  // certificate; a certificate made in the same way but separately fails too. A verification
  // failure is reported as Send.
  const Case cases[] = {{"system bundle", {}, false},
                        {"another CA", other->cert_file, false},
                        {"the server's CA", cert_.cert_file, true}};
  ::unsetenv("SSL_CERT_FILE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientBuilder builder = blocking_client();
    if (!c.ca_file.empty()) builder.ca_file(c.ca_file);
    auto built = builder.build();
    ASSERT_TRUE(built.has_value());
    auto response = built->send(request);
    EXPECT_EQ(response.has_value(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(response.error().kind, ErrorKind::Send);
    }
  }

  ::setenv("SSL_CERT_FILE", cert_.cert_file.c_str(), 1);
  // The variable is cleared again before sending, so a successful send shows the CA file was fixed
  // when the client was built.
  auto from_env = blocking_client().build();
  ::unsetenv("SSL_CERT_FILE");
  ASSERT_TRUE(from_env.has_value());
  EXPECT_TRUE(from_env->send(request).has_value());

  // A missing CA file is rejected by build, before any request.
  EXPECT_EQ(blocking_client().ca_file(dir_.path() / "missing.pem").build().error().kind, ErrorKind::Build);
}

TEST_F(HttpClient, ErrorTextsNeverCarryTheCredential) {
  // Nothing listens on this port; libcurl's message names the host, which is the "password" here.
  const std::string url = "https://127.0.0.1:1/";
  // The password equals the host, so the host appearing anywhere in the error text would expose
  // the credential; describe must show "[redacted]" instead.
  auto built = blocking_client().ca_file(cert_.cert_file).basic_auth(*origin_of(url), "alice", "127.0.0.1").build();
  ASSERT_TRUE(built.has_value());
  Request request;
  request.url = url;
  auto response = built->send(request);
  ASSERT_FALSE(response.has_value());
  EXPECT_EQ(response.error().kind, ErrorKind::Send);
  const std::string text = describe(response.error());
  EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << text;
  EXPECT_NE(text.find("[redacted]"), std::string::npos) << text;
}

}  // namespace
}  // namespace vemo_net::http
