#pragma once
// Browsing a remote folder: the PROPFIND request body and the reader of its answer.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "remote/remote_entry.h"
#include "remote/remote_error.h"
#include "remote/remote_url.h"

namespace fe::remote {

// The request body, byte for byte: the five properties an entry is made of.
inline constexpr std::string_view kPropfindBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:displayname/><D:getcontentlength/><D:getcontenttype/><D:getetag/>"
    "<D:resourcetype/></D:prop></D:propfind>";
static_assert(kPropfindBody.size() == 181);

inline constexpr std::uint64_t kBrowseBodyLimit = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxRemoteEntries = 512;
inline constexpr std::size_t kMaxNameChars = 255;
inline constexpr std::size_t kMaxPathChars = 2048;
inline constexpr std::size_t kMaxContentTypeChars = 255;
inline constexpr std::size_t kMaxEtagChars = 1024;

// The children of the folder at `request_url` (a URL under `base`) from a PROPFIND answer, in the
// answer's order, at most kMaxRemoteEntries (later answers are not looked at).
//
// The body must be UTF-8 (NotUtf8) and a well-formed DAV multistatus document without a document
// type declaration (MalformedXml, DoctypeRefused). Elements count by local name in the "DAV:"
// namespace, properties only from a successful propstat. Each href is resolved against the request
// URL; one on another origin or outside the base path fails the whole listing (HrefOutside); a
// missing or unparsable one is HrefInvalid. The requested folder itself is skipped, and so is an
// answer with a failure status of its own, or one whose path or name is not valid text within its
// limits (it could not be named or reached).
std::expected<std::vector<RemoteEntry>, RemoteError> parse_propfind(std::string_view body, const RemoteBase& base,
                                                                    std::string_view request_url);

}  // namespace fe::remote
