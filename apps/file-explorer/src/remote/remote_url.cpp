/*
 * Builds and checks the account's base URL with libcurl's URL API, then derives request URLs under
 * it. RemoteBase::make validates the server URL and, when a user is given, appends the Nextcloud
 * files prefix. It stores the full URL, its origin and its decoded path segments. url_for appends
 * the percent-encoded segments that split_remote_path yields.
 */
#include "remote/remote_url.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

namespace fe::remote {
namespace {

// Owns one CURLU handle for a scope; curl_url can yield null, and make checks for that before any
// use.
struct UrlHandle {
  CURLU* handle = curl_url();
  ~UrlHandle() { curl_url_cleanup(handle); }
};

// A part of the URL, or nullopt when it is absent.
std::optional<std::string> url_part(CURLU* handle, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  // curl_url_get fails for an absent part; this is how make detects a user, password, query or
  // fragment.
  if (curl_url_get(handle, part, &value, flags) != CURLUE_OK) return std::nullopt;
  // The text is copied before curl_free releases libcurl's buffer.
  std::string text(value);
  curl_free(value);
  return text;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

RemoteError fault(RemoteFault f) {
  return RemoteError{f, 0, 0};
}

}  // namespace

bool is_allowed_segment(std::string_view segment) noexcept {
  // '/' is refused as well, so a single segment can never add a path level.
  if (segment.empty() || segment == "." || segment == "..") return false;
  return segment.find('\\') == std::string_view::npos && segment.find('\0') == std::string_view::npos &&
         segment.find('/') == std::string_view::npos;
}

std::expected<std::vector<std::string_view>, RemoteError> split_remote_path(std::string_view path) {
  std::vector<std::string_view> segments;
  // For example, "/a//b/" yields ["a", "b"]; the views point into `path`, so the caller's text
  // must outlive them.
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (segment.empty()) continue;
    if (!is_allowed_segment(segment)) return std::unexpected(fault(RemoteFault::SegmentRefused));
    segments.push_back(segment);
  }
  return segments;
}

std::string encode_segment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(segment.size() * 3);
  for (const char ch : segment) {
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      // A space becomes "%20"; each byte of a multi-byte UTF-8 character is encoded separately.
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0f]);
    }
  }
  return out;
}

std::string decode_segment(std::string_view encoded) {
  std::string out;
  out.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    // A '%' without two hex digits after it, as in "%zz" or a trailing "%4", is copied as it is;
    // decoded bytes are not checked, so "%2F" yields '/'.
    if (encoded[i] == '%' && i + 2 < encoded.size()) {
      const int hi = hex_value(encoded[i + 1]);
      const int lo = hex_value(encoded[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(encoded[i]);
  }
  return out;
}

std::expected<RemoteBase, RemoteError> RemoteBase::make(std::string_view server_url,
                                                        const std::string* nextcloud_user) {
  const RemoteError bad_url = fault(RemoteFault::ServerUrlInvalid);
  // libcurl reads "https:///x" as host "x" and drops an empty fragment; neither is a URL we accept.
  const std::size_t authority = server_url.find("://");
  // Requires "://" with at least one character after it and no '/' directly after it, and no '?'
  // or '#' anywhere, even an empty one.
  if (authority == std::string_view::npos || authority + 3 >= server_url.size() || server_url[authority + 3] == '/' ||
      server_url.find_first_of("?#") != std::string_view::npos) {
    return std::unexpected(bad_url);
  }
  UrlHandle url;
  if (url.handle == nullptr) return std::unexpected(fault(RemoteFault::ClientBuildFailed));
  const std::string text(server_url);
  if (curl_url_set(url.handle, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::unexpected(bad_url);
  if (url_part(url.handle, CURLUPART_SCHEME) != "https") return std::unexpected(bad_url);
  const auto host = url_part(url.handle, CURLUPART_HOST);
  if (!host || host->empty()) return std::unexpected(bad_url);
  if (url_part(url.handle, CURLUPART_USER) || url_part(url.handle, CURLUPART_PASSWORD) ||
      url_part(url.handle, CURLUPART_QUERY) || url_part(url.handle, CURLUPART_FRAGMENT)) {
    return std::unexpected(bad_url);
  }

  std::string path = url_part(url.handle, CURLUPART_PATH).value_or("/");
  if (path.empty() || path.back() != '/') path += '/';
  if (nextcloud_user != nullptr) {
    const std::string& user = *nextcloud_user;
    // The user name must be 1 to 255 bytes long and a single allowed segment before it is encoded.
    if (user.empty() || user.size() > 255 || !is_allowed_segment(user)) {
      return std::unexpected(fault(RemoteFault::UserNameInvalid));
    }
    path += "remote.php/dav/files/" + encode_segment(user) + "/";
  }
  if (curl_url_set(url.handle, CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK) return std::unexpected(bad_url);
  const auto full = url_part(url.handle, CURLUPART_URL);
  if (!full) return std::unexpected(bad_url);
  // A URL that vemo_net::http::origin_of cannot give an origin for is ServerUrlInvalid.
  const auto origin = vemo_net::http::origin_of(*full);
  if (!origin) return std::unexpected(bad_url);

  RemoteBase base;
  base.url_ = *full;
  base.origin_ = *origin;
  std::string_view rest(path);
  // For "/dav/remote.php/dav/files/a%20b/", the stored segments are "dav", "remote.php", "dav",
  // "files" and "a b".
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (!segment.empty()) base.segments_.push_back(decode_segment(segment));
  }
  return base;
}

std::string RemoteBase::url_for(const std::vector<std::string_view>& segments, UrlKind kind,
                                bool trailing_slash) const {
  std::string out = url_;  // ends with "/"
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) out += '/';
    out += encode_segment(segments[i]);
  }
  // With no segments, the base URL is returned unchanged, and it already ends in '/'. ["sub dir",
  // "x"] as an Item gives url_ + "sub%20dir/x".
  if (!segments.empty() && (kind == UrlKind::Folder || trailing_slash)) out += '/';
  return out;
}

std::expected<std::string, RemoteError> RemoteBase::url_for(std::string_view path, UrlKind kind) const {
  auto segments = split_remote_path(path);
  if (!segments) return std::unexpected(segments.error());
  // A trailing '/' on the path keeps one on the URL, so "New Folder/" gives "New%20Folder/" even
  // as an Item.
  return url_for(*segments, kind, !path.empty() && path.back() == '/');
}

}  // namespace fe::remote
