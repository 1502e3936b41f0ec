#pragma once
// The account's base URL and the request URLs built under it. Remote paths are "/"-separated text
// relative to the account's root; each segment is percent-encoded on its way into a URL, so no
// segment can change the URL's structure.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "remote/remote_error.h"
#include "vemo_net/http.h"

namespace fe::remote {

enum class UrlKind : std::uint8_t {
  Folder,  // the URL ends with "/"
  Item,    // the URL ends with "/" only when the path does
};

class RemoteBase {
 public:
  // The account's root: `server_url` (https with a host, and no user, password, query or fragment),
  // followed for a Nextcloud account by "remote.php", "dav", "files" and the user name, ending "/".
  static std::expected<RemoteBase, RemoteError> make(std::string_view server_url, const std::string* nextcloud_user);

  const std::string& url() const { return url_; }
  const vemo_net::http::Origin& origin() const { return origin_; }
  // The base path's segments, decoded.
  const std::vector<std::string>& segments() const { return segments_; }

  // The URL of `segments` (see split_remote_path) under the base.
  std::string url_for(const std::vector<std::string_view>& segments, UrlKind kind, bool trailing_slash) const;
  // The URL of a remote path; refused segments are SegmentRefused.
  std::expected<std::string, RemoteError> url_for(std::string_view path, UrlKind kind) const;

 private:
  std::string url_;
  vemo_net::http::Origin origin_;
  std::vector<std::string> segments_;
};

// The segments of a remote path, split at "/" with empty ones skipped. "." and "..", and segments
// that contain "\" or NUL, are SegmentRefused.
std::expected<std::vector<std::string_view>, RemoteError> split_remote_path(std::string_view path);

// True for a segment split_remote_path accepts.
bool is_allowed_segment(std::string_view segment) noexcept;

// Every byte but ASCII letters, digits and "-._~" as %XX.
std::string encode_segment(std::string_view segment);
// %XX sequences as bytes; anything else as it is.
std::string decode_segment(std::string_view encoded);

}  // namespace fe::remote
