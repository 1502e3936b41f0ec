/*
 * Implements the blocking HTTPS client on one libcurl easy handle per Client. The builder gathers
 * settings into a Config; build() checks them, moves them into Client::State beside the handle and
 * leaves the builder with defaults. Each send() resets the handle and sets that request's options.
 * Its header and body callbacks share a Transfer, which decides once the final status is known
 * whether the body goes to the sink or is read up to kDiscardLimit and dropped. The outcome then
 * becomes a Response, or an Error whose text has the password replaced.
 */
#include "vemo_net/http.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <fmt/format.h>

namespace vemo_net::http {
namespace {

// Bytes that are overwritten when they go: the password between the builder and libcurl.
class WipedText {
 public:
  WipedText() = default;
  // One extra byte holds a terminator, so c_str() can hand the text to libcurl.
  explicit WipedText(std::string_view text) : bytes_(new char[text.size() + 1]), size_(text.size()) {
    std::memcpy(bytes_.get(), text.data(), text.size());
    bytes_[size_] = '\0';
  }
  // The moved-from object keeps no pointer and a size of 0, so its destructor wipes nothing.
  WipedText(WipedText&& other) noexcept : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}
  WipedText& operator=(WipedText&& other) noexcept {
    if (this != &other) {
      // The old bytes are wiped before they are replaced.
      wipe();
      bytes_ = std::move(other.bytes_);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ~WipedText() { wipe(); }
  // An empty or moved-from value reads as an empty C string.
  const char* c_str() const { return bytes_ ? bytes_.get() : ""; }
  std::string_view view() const { return {c_str(), size_}; }
  bool empty() const { return size_ == 0; }

 private:
  void wipe() noexcept {
    // size_ + 1 covers the terminator too.
    if (bytes_) ::explicit_bzero(bytes_.get(), size_ + 1);
    bytes_.reset();
    size_ = 0;
  }
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

void global_init() {
  static std::once_flag once;
  // curl_global_init runs once per process, from whichever function first needs libcurl.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lower(std::string text) {
  // The cast to unsigned char keeps bytes above 127 within the range tolower accepts.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Replaces every occurrence of `secret` in `text`.
std::string redact(std::string text, std::string_view secret) {
  // An empty secret would match at every position, so the text is returned unchanged.
  if (secret.empty()) return text;
  constexpr std::string_view kMark = "[redacted]";
  // The search resumes after the inserted mark, so the mark itself is never searched. With secret
  // pw, "a pw b pw" becomes "a [redacted] b [redacted]".
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + kMark.size())) {
    text.replace(at, secret.size(), kMark);
  }
  return text;
}

// The per-request state the libcurl callbacks share.
struct Transfer {
  // All three pointers point at send()'s locals; a Transfer lives for one curl_easy_perform only.
  CURL* curl = nullptr;
  const BodySink* sink = nullptr;
  Response* response = nullptr;
  bool decided = false;  // the final status is known and the body's fate with it
  bool keep = false;     // the body goes to the sink
  // Set when the announced or delivered body passes the sink's limit; send() reports it as
  // BodyTooLarge.
  bool too_large = false;
  // Set when a dropped body passes kDiscardLimit; send() does not treat the abort that follows as
  // an error.
  bool discard_full = false;
  // The errno of a failed write to a File sink, reported as Write.
  int write_errno = 0;
  std::uint64_t discarded = 0;

  // Called once the final answer's headers are complete; false stops the transfer.
  bool decide() {
    decided = true;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0) response->content_length = static_cast<std::uint64_t>(length);
    // Only a 2xx answer to a Memory or File sink is kept; a 404 to a File sink, for example, is
    // dropped and the file gets nothing.
    keep = status >= 200 && status <= 299 && sink->kind() != BodySink::Kind::Discard;
    // With a limit of 1000 and Content-Length 5000, the transfer stops here before any body byte
    // is read.
    if (keep && length >= 0 && static_cast<std::uint64_t>(length) > sink->limit()) {
      too_large = true;  // announced: fail before reading any of it
      return false;
    }
    if (keep && sink->kind() == BodySink::Kind::Memory && length > 0) {
      // Reserving the announced length avoids regrowth; the check above caps it at the limit.
      response->body.reserve(static_cast<std::size_t>(length));
    }
    return true;
  }

  bool deliver(const char* data, std::size_t size) {
    // If body bytes arrive before the header callback has decided, the decision is made here
    // first.
    if (!decided && !decide()) return false;
    if (!keep) {
      discarded += size;
      // With kDiscardLimit at 64 KiB, a 100 KiB error page is cut off once the running count
      // passes 65536.
      if (discarded > kDiscardLimit) {
        discard_full = true;
        return false;
      }
      return true;
    }
    // The check comes before this chunk is stored, so the sink never holds more than the limit.
    if (response->body_bytes + size > sink->limit()) {
      too_large = true;
      return false;
    }
    if (sink->kind() == BodySink::Kind::Memory) {
      response->body.append(data, size);
    } else {
      std::size_t done = 0;
      // write may take only part of the chunk; the loop continues from where it stopped and
      // retries after EINTR.
      while (done < size) {
        const ssize_t n = ::write(sink->fd(), data + done, size - done);
        if (n < 0) {
          if (errno == EINTR) continue;
          // Any other error stops the transfer, and send() reports it as Write with this errno.
          write_errno = errno;
          return false;
        }
        done += static_cast<std::size_t>(n);
      }
    }
    response->body_bytes += size;
    return true;
  }

  // One header line; false stops the transfer (a final answer announcing too long a body).
  bool header(std::string_view line) {
    if (line.starts_with("HTTP/")) {  // a new status line: an interim answer's headers are over
      response->location.reset();
      return true;
    }
    // A blank line ends one answer's headers; after an interim 1xx answer the decision waits for
    // the final one.
    if (line == "\r\n" || line == "\n") {
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      if (status >= 200 && !decided) return decide();
      return true;
    }
    const std::size_t colon = line.find(':');
    if (decided || colon == std::string_view::npos) return true;  // trailers are not read
    // Header names are compared without regard to case, so LOCATION and location both count.
    if (lower(std::string(line.substr(0, colon))) != "location") return true;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    // Trims leading spaces and tabs and trailing CR, LF and spaces from the value.
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) {
      value.remove_suffix(1);
    }
    // A later Location line in the same answer replaces an earlier one.
    response->location = std::string(value);
    return true;
  }
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // Returning 0 instead of the byte count makes libcurl abort the transfer with a write error.
  return t->header(std::string_view(data, bytes)) ? bytes : 0;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // Same contract as on_header: a false from deliver() ends the transfer.
  return t->deliver(data, bytes) ? bytes : 0;
}

}  // namespace

// --- origins and errors ----------------------------------------------------------------------------

std::optional<Origin> origin_of(std::string_view url) {
  global_init();
  CURLU* handle = curl_url();
  if (handle == nullptr) return std::nullopt;
  std::optional<Origin> origin;
  const std::string text(url);
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  if (curl_url_set(handle, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    const long number = std::strtol(port, nullptr, 10);
    // A port outside 1 to 65535, or an empty host, gives nullopt.
    if (number > 0 && number <= 65535 && host[0] != '\0') {
      origin = Origin{lower(scheme), lower(host), static_cast<std::uint16_t>(number)};
    }
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(handle);
  return origin;
}

std::string describe(const Error& error) {
  switch (error.kind) {
    case ErrorKind::InvalidUrl:
      return "not an absolute https URL";
    case ErrorKind::Build:
      return fmt::format("could not set up the HTTP client: {}", error.detail);
    case ErrorKind::Send:
      return fmt::format("request failed: {}", error.detail);
    case ErrorKind::BodyTooLarge:
      return "the response body is larger than allowed";
    case ErrorKind::Write:
      return fmt::format("could not write the response body: {}", std::strerror(error.sys));
  }
  // Reached only for a value outside the listed enumerators.
  return error.detail;
}

// --- builder ---------------------------------------------------------------------------------------

struct ClientBuilder::Config {
  std::chrono::milliseconds timeout = kDefaultTimeout;
  std::string user_agent;
  std::filesystem::path ca_file;
  // Set only by basic_auth(); send() compares it with each request's origin.
  std::optional<Origin> auth_origin;
  std::string user;
  WipedText password;
};

ClientBuilder::ClientBuilder() : config_(std::make_unique<Config>()) {}
ClientBuilder::ClientBuilder(ClientBuilder&&) noexcept = default;
ClientBuilder& ClientBuilder::operator=(ClientBuilder&&) noexcept = default;
ClientBuilder::~ClientBuilder() = default;

ClientBuilder& ClientBuilder::timeout(std::chrono::milliseconds value) {
  config_->timeout = value;
  return *this;
}

ClientBuilder& ClientBuilder::user_agent(std::string value) {
  config_->user_agent = std::move(value);
  return *this;
}

ClientBuilder& ClientBuilder::ca_file(std::filesystem::path file) {
  config_->ca_file = std::move(file);
  return *this;
}

ClientBuilder& ClientBuilder::basic_auth(Origin origin, std::string_view user, std::string_view password) {
  config_->auth_origin = std::move(origin);
  config_->user = std::string(user);
  // Assigning a new password wipes any earlier one.
  config_->password = WipedText(password);
  return *this;
}

std::chrono::milliseconds ClientBuilder::timeout() const {
  return config_->timeout;
}
const std::string& ClientBuilder::user_agent() const {
  return config_->user_agent;
}
const std::filesystem::path& ClientBuilder::ca_file() const {
  return config_->ca_file;
}

ClientBuilder blocking_client() {
  ClientBuilder builder;
  // An unset or empty SSL_CERT_FILE leaves the system's bundle in use.
  if (const char* file = std::getenv("SSL_CERT_FILE"); file != nullptr && file[0] != '\0') {
    builder.config_->ca_file = file;
  }
  return builder;
}

// --- client ----------------------------------------------------------------------------------------

struct Client::State {
  ClientBuilder::Config config;
  CURL* curl = nullptr;
  // The easy handle is released with the State, including when build() fails after creating it.
  ~State() {
    if (curl != nullptr) curl_easy_cleanup(curl);
  }
};

std::expected<Client, Error> ClientBuilder::build() {
  global_init();
  auto state = std::make_unique<Client::State>();
  state->curl = curl_easy_init();
  if (state->curl == nullptr) return std::unexpected(Error{ErrorKind::Build, 0, CURLE_FAILED_INIT, "no handle"});
  // A zero or negative timeout is refused instead of being passed to libcurl.
  if (config_->timeout.count() <= 0) {
    return std::unexpected(Error{ErrorKind::Build, 0, CURLE_BAD_FUNCTION_ARGUMENT, "timeout must be positive"});
  }
  // The CA file must be readable now; errno from access() goes into sys.
  if (!config_->ca_file.empty() && ::access(config_->ca_file.c_str(), R_OK) != 0) {
    return std::unexpected(
        Error{ErrorKind::Build, errno, CURLE_SSL_CACERT_BADFILE, "cannot read CA file " + config_->ca_file.string()});
  }
  // The settings are moved out only on success. The builder gets a fresh default Config, so its
  // getters then report defaults and it no longer holds the password.
  state->config = std::move(*config_);
  config_ = std::make_unique<Config>();
  return Client(std::move(state));
}

Client::Client(std::unique_ptr<State> state) : state_(std::move(state)) {}
Client::Client(Client&&) noexcept = default;
Client& Client::operator=(Client&&) noexcept = default;
Client::~Client() = default;

std::expected<Response, Error> Client::send(const Request& request) {
  const std::optional<Origin> origin = origin_of(request.url);
  // A URL that does not parse, or is not https, is refused before the handle is touched.
  if (!origin || origin->scheme != "https") return std::unexpected(Error{ErrorKind::InvalidUrl, 0, 0, {}});

  const ClientBuilder::Config& config = state_->config;
  CURL* curl = state_->curl;
  // Reset keeps the connection and TLS session caches, and forgets the previous request's options.
  curl_easy_reset(curl);

  Response response;
  Transfer transfer;
  transfer.curl = curl;
  transfer.sink = &request.sink;
  transfer.response = &response;

  char error_buffer[CURL_ERROR_SIZE] = {};
  // An empty Expect header stops libcurl from adding Expect: 100-continue to requests that have a
  // body.
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  for (const Header& h : request.headers) headers = curl_slist_append(headers, (h.name + ": " + h.value).c_str());

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // Both the request and any redirect are limited to https.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // HTTP/1.1 only: one request at a time gains nothing from HTTP/2, and a server that answers before
  // reading the request body (a 404 to a PROPFIND) may reset an HTTP/2 stream, which would read as
  // a lost connection instead of the server's answer.
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Timeouts use no signals, so the handle can be used off the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(config.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // Larger reads mean fewer callbacks and writes for downloads; 512 KiB is libcurl's ceiling.
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 512L * 1024L);
  if (!config.user_agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, config.user_agent.c_str());
  if (!config.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, config.ca_file.c_str());

  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    // HEAD asks for no body.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  // POSTFIELDS switches the request to POST, so the method is set again afterwards. The viewed
  // bytes must stay alive until perform returns.
  if (!request.body.empty()) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  // Credentials are set only when the request's origin equals the bound one; because of the reset,
  // requests to other origins carry none.
  if (config.auth_origin && *config.auth_origin == *origin) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, config.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, config.password.c_str());
  }

  const CURLcode code = curl_easy_perform(curl);
  // The handle must not keep pointing at the list freed on the next line.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  // Scrub libcurl's copies of the credential from the handle; the next request sets them again.
  curl_easy_setopt(curl, CURLOPT_PASSWORD, nullptr);

  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);

  // Cutting off a dropped body at kDiscardLimit shows up as CURLE_WRITE_ERROR, but the response
  // read so far is still returned.
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer.discard_full)) return response;
  // The callback flags are checked before libcurl's code, since each of these cases also ends as a
  // write error.
  if (transfer.too_large) return std::unexpected(Error{ErrorKind::BodyTooLarge, 0, code, {}});
  if (transfer.write_errno != 0) return std::unexpected(Error{ErrorKind::Write, transfer.write_errno, code, {}});
  std::string detail = error_buffer[0] != '\0' ? std::string(error_buffer) : std::string(curl_easy_strerror(code));
  // libcurl's own message is preferred over the generic text for the code, and any copy of the
  // password in it is replaced.
  return std::unexpected(Error{ErrorKind::Send, 0, code, redact(std::move(detail), config.password.view())});
}

}  // namespace vemo_net::http
