#pragma once
// Small HTTPS servers on real loopback sockets for client tests: a throwaway certificate, a server
// that hands each parsed request to the test's handler, and a plain listener that only counts
// connections (to prove that nothing reached an address).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace fe::tls_support {

// A self-signed P-256 certificate for 127.0.0.1, 127.0.0.2 and localhost that is also its own CA;
// `cert_file` is the PEM to trust.
struct TestCertificate {
  std::string cert_pem;
  std::string key_pem;
  std::filesystem::path cert_file;
};

// Makes a certificate and writes its PEM as `folder`/`name`.pem.
std::expected<TestCertificate, std::string> make_certificate(const std::filesystem::path& folder,
                                                             std::string_view name);

struct ReceivedRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of that name (case-insensitive), or "".
  std::string header(std::string_view name) const;
  bool has_header(std::string_view name) const;
};

// One accepted TLS connection, as the handler sees it.
class Connection {
 public:
  virtual ~Connection() = default;
  // Writes all of `bytes`; false once the peer is gone.
  virtual bool write(std::string_view bytes) = 0;
  // Waits until the peer closes the connection or `timeout` passes; true when it closed.
  virtual bool wait_for_close(std::chrono::milliseconds timeout) = 0;
  // True once the server is being stopped (handlers that stall should return then).
  virtual bool stopping() const = 0;
};

class TlsTestServer {
 public:
  // Writes the answer to one request. Returning false closes the connection.
  using Handler = std::function<bool(const ReceivedRequest&, Connection&)>;

  // Listens on `address`:`port` (0: any free port) and serves one connection at a time.
  static std::expected<std::unique_ptr<TlsTestServer>, std::string> start(const TestCertificate& certificate,
                                                                          Handler handler,
                                                                          std::string address = "127.0.0.1",
                                                                          std::uint16_t port = 0);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "https://<address>:<port>" followed by `path`.
  std::string url(std::string_view path = "/") const;
  std::vector<ReceivedRequest> requests() const;
  int connections() const { return connections_.load(); }

 private:
  TlsTestServer() = default;
  void run();

  struct Tls;
  std::unique_ptr<Tls> tls_;
  Handler handler_;
  std::string address_;
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> requests_;
  std::thread thread_;
};

// A TCP listener that accepts and counts connections and never answers.
class ConnectionCounter {
 public:
  static std::expected<std::unique_ptr<ConnectionCounter>, std::string> start(std::string address, std::uint16_t port);
  ~ConnectionCounter();
  std::uint16_t port() const { return port_; }
  int connections() const { return connections_.load(); }

 private:
  ConnectionCounter() = default;
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// The canned pieces most handlers answer with.
std::string http_response(int status, std::string_view reason, std::string_view body,
                          const std::vector<std::pair<std::string, std::string>>& headers = {});

}  // namespace fe::tls_support
