#pragma once
// The blocking HTTPS client: a builder with the system's network settings, and a client that sends
// one request at a time and streams the answer's body to where the caller says, never beyond the
// caller's limit.
//
// What every client does, whatever the caller configures:
// - only https URLs are sent; redirects are never followed (a 3xx is an answer like any other);
// - the whole request, connection included, is bounded by the timeout (kDefaultTimeout unless set);
// - the server is verified against the system's CA bundle, or the file named by SSL_CERT_FILE, or
//   the CA file given to the builder;
// - credentials are sent only to the origin (scheme, host, port) they were bound to;
// - no error text carries the credential.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemo_net::http {

inline constexpr std::chrono::milliseconds kDefaultTimeout{20'000};
// What is read of a body nobody asked for (an error page, an answer to MKCOL) before the client
// stops reading it.
inline constexpr std::uint64_t kDiscardLimit = 64 * 1024;

// Scheme and host in lower case, the port always explicit.
struct Origin {
  std::string scheme;
  std::string host;
  std::uint16_t port = 0;

  friend bool operator==(const Origin&, const Origin&) = default;
};

// The origin of an absolute URL; nullopt when it does not parse.
std::optional<Origin> origin_of(std::string_view url);

enum class ErrorKind : std::uint8_t {
  InvalidUrl,    // the request URL is not an absolute https URL
  Build,         // the client could not be set up
  Send,          // the request could not be sent or the answer not read (connection, TLS, timeout)
  BodyTooLarge,  // the body is longer than the caller's limit, announced or actual
  Write,         // writing the body to the caller's descriptor failed: `sys`
};

struct Error {
  ErrorKind kind = ErrorKind::Send;
  int sys = 0;         // errno, for Write
  int curl_code = 0;   // libcurl's code, for Send and Build
  std::string detail;  // libcurl's description; credentials are already removed from it
};

// One line for logs.
std::string describe(const Error& error);

struct Header {
  std::string name;
  std::string value;
};

// Where the body of a successful (2xx) answer goes. The body of any other answer is read up to
// kDiscardLimit and dropped; it never counts against the limit.
class BodySink {
 public:
  enum class Kind : std::uint8_t { Discard, Memory, File };

  static BodySink discard() { return BodySink(Kind::Discard, -1, 0); }
  // Keeps the body in Response::body.
  static BodySink memory(std::uint64_t limit) { return BodySink(Kind::Memory, -1, limit); }
  // Writes the body to `fd` (not owned) as it arrives.
  static BodySink file(int fd, std::uint64_t limit) { return BodySink(Kind::File, fd, limit); }

  Kind kind() const { return kind_; }
  int fd() const { return fd_; }
  std::uint64_t limit() const { return limit_; }

 private:
  BodySink(Kind kind, int fd, std::uint64_t limit) : kind_(kind), fd_(fd), limit_(limit) {}
  Kind kind_;
  int fd_;
  std::uint64_t limit_;
};

struct Request {
  std::string method = "GET";
  std::string url;  // absolute https URL, already percent-encoded
  std::vector<Header> headers;
  std::string_view body;  // sent as is when not empty
  BodySink sink = BodySink::discard();
};

struct Response {
  int status = 0;
  std::optional<std::uint64_t> content_length;  // as announced
  std::uint64_t body_bytes = 0;                 // delivered to the sink
  std::string body;                             // BodySink::memory only
  std::optional<std::string> location;          // the Location header, when there was one
};

class Client;

class ClientBuilder {
 public:
  ClientBuilder(ClientBuilder&&) noexcept;
  ClientBuilder& operator=(ClientBuilder&&) noexcept;
  ClientBuilder(const ClientBuilder&) = delete;
  ClientBuilder& operator=(const ClientBuilder&) = delete;
  ~ClientBuilder();

  ClientBuilder& timeout(std::chrono::milliseconds value);
  ClientBuilder& user_agent(std::string value);
  // Trust only the CAs in `file` (PEM).
  ClientBuilder& ca_file(std::filesystem::path file);
  // HTTP Basic credentials, sent with requests to `origin` and to no other.
  ClientBuilder& basic_auth(Origin origin, std::string_view user, std::string_view password);

  std::chrono::milliseconds timeout() const;
  const std::string& user_agent() const;
  const std::filesystem::path& ca_file() const;  // empty: the system's bundle

  std::expected<Client, Error> build();

 private:
  friend ClientBuilder blocking_client();
  friend class Client;
  struct Config;
  ClientBuilder();
  std::unique_ptr<Config> config_;
};

// A builder with the system's network settings: the default timeout, no User-Agent of its own, and
// SSL_CERT_FILE as the CA file when it is set.
ClientBuilder blocking_client();

class Client {
 public:
  Client(Client&&) noexcept;
  Client& operator=(Client&&) noexcept;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client();

  // Sends the request and reads the answer. Any status is a Response; errors are only what kept the
  // exchange from completing (and a body over the sink's limit).
  std::expected<Response, Error> send(const Request& request);

 private:
  friend class ClientBuilder;
  struct State;
  explicit Client(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace vemo_net::http
