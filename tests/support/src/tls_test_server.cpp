/*
 * Implements the loopback HTTPS helpers with OpenSSL and POSIX sockets. make_certificate builds a
 * self-signed CA certificate in memory. TlsTestServer::start loads that certificate into an SSL
 * context, binds a socket through listen_on and starts a thread in run(). That thread accepts one
 * connection at a time, completes the handshake, and loops through reading, recording and handling
 * requests until the handler, the peer or a stop ends it. The stop_ flag is shared by reference
 * with each TlsConnection, and every wait polls in 20 ms steps, so the destructor's store and join
 * end the thread promptly. ConnectionCounter reuses listen_on and accept_until but closes each
 * connection unread.
 */
#include "tls_support/tls_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <fstream>

namespace fe::tls_support {
namespace {

// Formats only the oldest queued OpenSSL error; any others stay on the thread's queue.
std::string openssl_error(std::string_view what) {
  char buffer[256] = {};
  ERR_error_string_n(ERR_get_error(), buffer, sizeof buffer);
  return std::string(what) + ": " + buffer;
}

// Compares byte by byte after lower-casing through unsigned char, so header names match regardless
// of case.
bool equal_folded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool add_extension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Passing the certificate as both issuer and subject lets the hash form of the subject key
  // identifier be computed from the certificate's own key.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// The memory BIO's data is not NUL-terminated, so the length it reports is used instead.
std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::expected<int, std::string> listen_on(const std::string& address, std::uint16_t port, std::uint16_t& bound) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(std::string("socket: ") + std::strerror(errno));
  // SO_REUSEADDR lets a test bind a fixed port again while an earlier socket on that port is still
  // in TIME_WAIT.
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
    ::close(fd);
    return std::unexpected("bad address " + address);
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    const std::string error = std::string("bind/listen: ") + std::strerror(errno);
    ::close(fd);
    return std::unexpected(error);
  }
  // With port 0 the kernel picks a free port; getsockname reports it into `bound`, which port()
  // later returns.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  bound = ntohs(addr.sin_port);
  return fd;
}

// Waits for a connection while checking `stop` every 20 ms.
int accept_until(int listen_fd, const std::atomic<bool>& stop) {
  // Polling in 20 ms slices means a stop is noticed within about 20 ms. A failed accept just goes
  // round again, so -1 comes back only when stopping.
  while (!stop.load()) {
    pollfd p{listen_fd, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) return fd;
    }
  }
  return -1;
}

class TlsConnection final : public Connection {
 public:
  TlsConnection(SSL* ssl, int fd, const std::atomic<bool>& stop) : ssl_(ssl), fd_(fd), stop_(stop) {}

  bool write(std::string_view bytes) override {
    while (!bytes.empty()) {
      // Writes in slices of at most 64 KiB because SSL_write takes an int length.
      const int n = SSL_write(ssl_, bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 16)));
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  bool wait_for_close(std::chrono::milliseconds timeout) override {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end && !stop_.load()) {
      // Bytes that OpenSSL has already decrypted do not show up in poll, so it polls only when
      // nothing is pending.
      if (SSL_pending(ssl_) == 0) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
      }
      char buffer[4096];
      const int n = SSL_read(ssl_, buffer, sizeof buffer);
      // Any data read is thrown away, and a read of zero or less (close_notify, reset or error)
      // counts as closed.
      if (n <= 0) return true;
    }
    return false;
  }

  bool stopping() const override { return stop_.load(); }

  // Reads one request; false when the peer closed or sent garbage.
  bool read_request(ReceivedRequest& request) {
    // Gives up once more than 256 KiB has arrived without the blank line that ends the head.
    while (buffer_.find("\r\n\r\n") == std::string::npos) {
      if (buffer_.size() > 256 * 1024 || !fill()) return false;
    }
    const std::size_t end = buffer_.find("\r\n\r\n");
    const std::string head = buffer_.substr(0, end);
    buffer_.erase(0, end + 4);
    std::size_t line_end = head.find("\r\n");
    const std::string line = head.substr(0, line_end);
    const std::size_t sp1 = line.find(' ');
    // For "GET /a HTTP/1.1", sp1 is 3 and sp2 is 6, so the method is GET and the target is the two
    // bytes from position 4, "/a".
    const std::size_t sp2 = line.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
    request.method = line.substr(0, sp1);
    request.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    // line_end marks the CRLF before each header line; the last header runs to the end of the
    // head, where next is npos.
    while (line_end != std::string::npos) {
      const std::size_t next = head.find("\r\n", line_end + 2);
      const std::string header =
          head.substr(line_end + 2, next == std::string::npos ? std::string::npos : next - line_end - 2);
      const std::size_t colon = header.find(':');
      if (colon != std::string::npos) {
        // Only leading spaces are trimmed; trailing spaces and tabs stay in the value.
        std::string value = header.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        request.headers.emplace_back(header.substr(0, colon), value);
      }
      line_end = next;
    }
    const std::string length = request.header("Content-Length");
    // Without Content-Length the body is empty. Bytes after the body stay in buffer_ for the next
    // request on the same connection.
    const std::size_t body_size = length.empty() ? 0 : std::stoul(length);
    while (buffer_.size() < body_size) {
      if (!fill()) return false;
    }
    request.body = buffer_.substr(0, body_size);
    buffer_.erase(0, body_size);
    return true;
  }

 private:
  // Returns after one successful read with whatever arrived; returns false when the peer closed or
  // stop was set.
  bool fill() {
    char chunk[16384];
    while (!stop_.load()) {
      if (SSL_pending(ssl_) == 0) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
      }
      const int n = SSL_read(ssl_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    return false;
  }

  SSL* ssl_;
  int fd_;
  // Refers to the owner's stop flag, which must outlive this connection.
  const std::atomic<bool>& stop_;
  std::string buffer_;
};

}  // namespace

std::expected<TestCertificate, std::string> make_certificate(const std::filesystem::path& folder,
                                                             std::string_view name) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (key == nullptr) return std::unexpected(openssl_error("EVP_EC_gen"));
  X509* cert = X509_new();
  // The owners free the key and certificate on every return, including the error returns.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_owner(key, EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert_owner(cert, X509_free);

  // Version value 2 means X.509 v3, which the extensions added below need.
  X509_set_version(cert, 2);
  unsigned char serial[4] = {};
  // Three random bytes plus one give a positive serial that is never zero and fits in a long.
  RAND_bytes(serial, sizeof serial);
  // Distinct serials keep two test certificates from looking like one to the verifier.
  ASN1_INTEGER_set(X509_get_serialNumber(cert),
                   static_cast<long>((serial[0] | (serial[1] << 8) | (serial[2] << 16)) + 1));
  // Valid from an hour ago, so small clock differences cannot make it not yet valid, until two
  // days from now.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 2 * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* subject = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                             0);
  // Issuer equals subject, and signing with its own key below makes the certificate self-signed.
  X509_set_issuer_name(cert, subject);
  // CA:TRUE and keyCertSign let this certificate act as the trust anchor that `cert_file` is
  // loaded as; the alternative names are what hostname checks match against.
  if (!add_extension(cert, NID_basic_constraints, "critical,CA:TRUE") ||
      !add_extension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign") ||
      !add_extension(cert, NID_subject_alt_name, "IP:127.0.0.1,IP:127.0.0.2,DNS:localhost") ||
      !add_extension(cert, NID_subject_key_identifier, "hash")) {
    return std::unexpected(openssl_error("extensions"));
  }
  if (X509_sign(cert, key, EVP_sha256()) == 0) return std::unexpected(openssl_error("X509_sign"));

  TestCertificate result;
  BIO* cert_bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(cert_bio, cert);
  result.cert_pem = bio_text(cert_bio);
  BIO_free(cert_bio);
  BIO* key_bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(key_bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  result.key_pem = bio_text(key_bio);
  BIO_free(key_bio);

  result.cert_file = folder / (std::string(name) + ".pem");
  std::ofstream(result.cert_file, std::ios::binary) << result.cert_pem;
  return result;
}

// Returns only the first match; later values of a repeated header can be reached through
// `headers`.
std::string ReceivedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equal_folded(key, name)) return value;
  }
  return {};
}

bool ReceivedRequest::has_header(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return equal_folded(h.first, name); });
}

std::string http_response(int status, std::string_view reason, std::string_view body,
                          const std::vector<std::pair<std::string, std::string>>& headers) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  bool has_length = false;
  for (const auto& [name, value] : headers) {
    out += name + ": " + value + "\r\n";
    has_length = has_length || equal_folded(name, "Content-Length");
  }
  // Adds a length taken from the body unless the caller set one, so a body of "ok" gets
  // Content-Length: 2.
  if (!has_length) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  out += "\r\n";
  out += body;
  return out;
}

// --- TlsTestServer ---------------------------------------------------------------------------------

struct TlsTestServer::Tls {
  SSL_CTX* ctx = nullptr;
  ~Tls() {
    if (ctx != nullptr) SSL_CTX_free(ctx);
  }
};

std::expected<std::unique_ptr<TlsTestServer>, std::string> TlsTestServer::start(const TestCertificate& certificate,
                                                                                Handler handler, std::string address,
                                                                                std::uint16_t port) {
  // A client that hangs up mid-answer must not kill the test program with SIGPIPE: the write fails
  // with EPIPE instead, which is what the tests expect to see.
  static const bool ignore_sigpipe = (::signal(SIGPIPE, SIG_IGN), true);
  (void)ignore_sigpipe;
  std::unique_ptr<TlsTestServer> server(new TlsTestServer());
  server->tls_ = std::make_unique<Tls>();
  server->tls_->ctx = SSL_CTX_new(TLS_server_method());
  if (server->tls_->ctx == nullptr) return std::unexpected(openssl_error("SSL_CTX_new"));
  BIO* cert_bio = BIO_new_mem_buf(certificate.cert_pem.data(), static_cast<int>(certificate.cert_pem.size()));
  X509* cert = PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr);
  BIO_free(cert_bio);
  BIO* key_bio = BIO_new_mem_buf(certificate.key_pem.data(), static_cast<int>(certificate.key_pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
  BIO_free(key_bio);
  // The context keeps its own references, so the parsed certificate and key are freed straight
  // after in either case.
  const bool loaded = cert != nullptr && key != nullptr && SSL_CTX_use_certificate(server->tls_->ctx, cert) == 1 &&
                      SSL_CTX_use_PrivateKey(server->tls_->ctx, key) == 1;
  X509_free(cert);
  EVP_PKEY_free(key);
  if (!loaded) return std::unexpected(openssl_error("certificate"));

  server->handler_ = std::move(handler);
  server->address_ = std::move(address);
  auto fd = listen_on(server->address_, port, server->port_);
  if (!fd) return std::unexpected(fd.error());
  server->listen_fd_ = *fd;
  // The thread holds the raw pointer. The object lives on the heap behind the returned unique_ptr,
  // and the destructor joins before its members go, so the pointer stays valid.
  server->thread_ = std::thread([s = server.get()] { s->run(); });
  return server;
}

TlsTestServer::~TlsTestServer() {
  stop_.store(true);
  // Joins first so that the listening socket is closed only after the thread has stopped polling
  // it.
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) ::close(listen_fd_);
}

std::string TlsTestServer::url(std::string_view path) const {
  return "https://" + address_ + ":" + std::to_string(port_) + std::string(path);
}

std::vector<ReceivedRequest> TlsTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TlsTestServer::run() {
  while (!stop_.load()) {
    const int fd = accept_until(listen_fd_, stop_);
    if (fd < 0) break;
    // Counted before the handshake, so connections that fail TLS are counted too.
    connections_.fetch_add(1);
    SSL* ssl = SSL_new(tls_->ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      TlsConnection connection(ssl, fd, stop_);
      ReceivedRequest request;
      while (!stop_.load() && connection.read_request(request)) {
        {
          std::lock_guard lock(mutex_);
          // Recorded before the handler runs, so requests() shows the request even while the
          // handler stalls.
          requests_.push_back(request);
        }
        if (!handler_(request, connection)) break;
        // Reset because read_request appends headers rather than replacing them.
        request = ReceivedRequest{};
      }
      // Sends close_notify only after a completed handshake; SSL_free and close run for every
      // accepted socket.
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ::close(fd);
  }
}

// --- ConnectionCounter -----------------------------------------------------------------------------

std::expected<std::unique_ptr<ConnectionCounter>, std::string> ConnectionCounter::start(std::string address,
                                                                                        std::uint16_t port) {
  std::unique_ptr<ConnectionCounter> counter(new ConnectionCounter());
  auto fd = listen_on(address, port, counter->port_);
  if (!fd) return std::unexpected(fd.error());
  counter->listen_fd_ = *fd;
  counter->thread_ = std::thread([c = counter.get()] {
    while (!c->stop_.load()) {
      const int fd = accept_until(c->listen_fd_, c->stop_);
      if (fd < 0) break;
      // Counts each connection and closes it at once without reading, so the client sees it drop.
      c->connections_.fetch_add(1);
      ::close(fd);
    }
  });
  return counter;
}

ConnectionCounter::~ConnectionCounter() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) ::close(listen_fd_);
}

}  // namespace fe::tls_support
