/*
 * Turns a WebDAV PROPFIND answer into a list of RemoteEntry values. parse_propfind checks the
 * whole body is UTF-8 and short enough for the parser, parses the request URL, and hands both to a
 * Reader. The Reader drives a namespace-aware expat parse through callbacks and keeps a stack of
 * classified tags, so an element counts only in its expected position. It gathers capped text for
 * leaf properties and merges each successful propstat into the current response. When a response
 * closes, its href is resolved against the request URL and confined to the base origin and path
 * before an entry is built. The first fault stops the parse and becomes the result.
 */
#include "remote/propfind.h"

#include <curl/curl.h>
#include <expat.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "model/utf8.h"

namespace fe::remote {
namespace {

// --- text checks -----------------------------------------------------------------------------------

constexpr char kNamespaceSeparator = '\n';
// Expat joins namespace and local name with the separator, so a DAV href arrives as "DAV:\nhref".
constexpr std::string_view kDav = "DAV:";
// Raw bytes kept of one text field; longer ones cannot be within any field's limit.
constexpr std::size_t kMaxFieldBytes = 16 * 1024;
// Hrefs get a larger cap because they carry the origin and a percent-encoded path, where one path
// character can take up to twelve bytes.
constexpr std::size_t kMaxHrefBytes = 64 * 1024;

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "é" is c3 a9 and counts as
// 1.
std::size_t char_count(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, "\xc2\x80" to "\xc2\x9f").
bool has_control(std::string_view utf8) {
  // Runs only after is_valid_utf8 has passed, so a byte after 0xc2 is always at least 0x80, and
  // checking it for at most 0x9f is enough to find C1.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 || c == 0x7f) return true;
    if (c == 0xc2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9f) return true;
  }
  return false;
}

// Empty text is refused, so an empty display name or path segment never becomes a name.
bool valid_text(std::string_view text, std::size_t max_chars) {
  return !text.empty() && is_valid_utf8(text) && !has_control(text) && char_count(text) <= max_chars;
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // For "  abc\n", first is 2 and the last non-space is at 4, giving substr(2, 3) == "abc";
  // all-space text gives an empty view.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Text that is invalid or too long is dropped as absent, and it does not reject the entry.
std::optional<std::string> optional_text(const std::optional<std::string>& raw, std::size_t max_chars) {
  if (!raw) return std::nullopt;
  const std::string_view text = trim(*raw);
  if (!valid_text(text, max_chars)) return std::nullopt;
  return std::string(text);
}

std::optional<std::uint64_t> parse_size(const std::optional<std::string>& raw) {
  if (!raw) return std::nullopt;
  const std::string_view text = trim(*raw);
  // Only plain digits are accepted, so signs, spaces inside and hex are refused; an empty value is
  // also absent.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports values above the uint64 range, such as "18446744073709551616", as an error,
  // so the size is left out.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// --- URLs ------------------------------------------------------------------------------------------

struct UrlHandle {
  // Owns a libcurl URL handle and releases it with curl_url_cleanup when the scope ends.
  explicit UrlHandle(CURLU* h) : handle(h) {}
  UrlHandle(const UrlHandle&) = delete;
  UrlHandle& operator=(const UrlHandle&) = delete;
  ~UrlHandle() { curl_url_cleanup(handle); }
  CURLU* handle;
};

// Copies the libcurl-allocated part into a std::string and frees the original. A part the URL
// lacks, or a failed lookup, gives nullopt.
std::optional<std::string> url_part(CURLU* handle, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(handle, part, &value, flags) != CURLUE_OK) return std::nullopt;
  std::string text(value);
  curl_free(value);
  return text;
}

// ASCII-only lowering, independent of the locale, used to compare scheme and host with the origin.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

// The decoded segments of an encoded URL path, empty ones dropped.
std::vector<std::string> decoded_segments(std::string_view path) {
  // For "/dav/a%20b/", the pieces "dav" and "a%20b" each go through decode_segment; the empty
  // pieces from leading, doubled and trailing slashes are dropped.
  std::vector<std::string> segments;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (!segment.empty()) segments.push_back(decode_segment(segment));
  }
  return segments;
}

// --- the document ----------------------------------------------------------------------------------

enum class Tag : std::uint8_t {
  // Any element outside the expected DAV structure, or under such an element, is Other and is
  // ignored.
  Other,
  Multistatus,
  Response,
  Href,
  // A status directly under response, as opposed to Status, which sits under propstat.
  ResponseStatus,
  Propstat,
  Prop,
  Status,
  DisplayName,
  ContentLength,
  ContentType,
  ETag,
  ResourceType,
  Collection,
};

// Only these tags gather character data; text in any other element is discarded.
bool collects_text(Tag tag) {
  switch (tag) {
    case Tag::Href:
    case Tag::ResponseStatus:
    case Tag::Status:
    case Tag::DisplayName:
    case Tag::ContentLength:
    case Tag::ContentType:
    case Tag::ETag:
      return true;
    default:
      return false;
  }
}

// The DAV: properties of one propstat (or, merged, of one response).
struct Props {
  std::optional<std::string> display_name;
  std::optional<std::string> content_length;
  std::optional<std::string> content_type;
  std::optional<std::string> etag;
  bool collection = false;

  // Fields already set are kept, so the first successful propstat supplying a property wins, while
  // collection is ORed across propstats.
  void merge_from(Props& other) {
    if (!display_name) display_name = std::move(other.display_name);
    if (!content_length) content_length = std::move(other.content_length);
    if (!content_type) content_type = std::move(other.content_type);
    if (!etag) etag = std::move(other.etag);
    collection = collection || other.collection;
  }
};

// Reads one body; its state is reset per response and per propstat by start.
class Reader {
 public:
  Reader(const RemoteBase& base, CURLU* request) : base_(base), request_(request) {
    // The request's decoded segments let finish_response recognise the requested folder itself
    // among the answers.
    if (auto path = url_part(request, CURLUPART_PATH)) request_segments_ = decoded_segments(*path);
  }

  std::expected<std::vector<RemoteEntry>, RemoteError> read(std::string_view body) {
    // The namespace-aware parser reports element names as "namespace\nlocal".
    XML_Parser parser = XML_ParserCreateNS("UTF-8", kNamespaceSeparator);
    if (parser == nullptr) return std::unexpected(RemoteError{RemoteFault::ClientBuildFailed});
    parser_ = parser;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &Reader::on_start, &Reader::on_end);
    XML_SetCharacterDataHandler(parser, &Reader::on_text);
    XML_SetStartDoctypeDeclHandler(parser, &Reader::on_doctype);
    // The whole body goes in one final call; the int cast holds because parse_propfind refuses
    // bodies above INT32_MAX.
    const XML_Status status = XML_Parse(parser, body.data(), static_cast<int>(body.size()), XML_TRUE);
    XML_ParserFree(parser);
    // A fault raised in a callback stops the parser, so it is checked before the parse status to
    // report the specific cause rather than MalformedXml.
    if (error_) return std::unexpected(*error_);
    if (status != XML_STATUS_OK || !saw_root_) return std::unexpected(RemoteError{RemoteFault::MalformedXml});
    return std::move(entries_);
  }

 private:
  static void on_doctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    // Any document type declaration ends the parse as soon as its start is seen.
    static_cast<Reader*>(self)->fail(RemoteFault::DoctypeRefused);
  }
  static void on_start(void* self, const XML_Char* name, const XML_Char**) { static_cast<Reader*>(self)->start(name); }
  static void on_end(void* self, const XML_Char*) { static_cast<Reader*>(self)->end(); }
  static void on_text(void* self, const XML_Char* text, int length) {
    static_cast<Reader*>(self)->text(std::string_view(text, static_cast<std::size_t>(length)));
  }

  void fail(RemoteFault fault) {
    // Only the first fault is kept; callbacks that still arrive after the stop cannot overwrite
    // it.
    if (!error_) error_ = RemoteError{fault};
    XML_StopParser(parser_, XML_FALSE);
  }

  // The element's tag from its DAV: local name and its parent.
  Tag classify(std::string_view qualified) const {
    const std::size_t split = qualified.rfind(kNamespaceSeparator);
    if (split == std::string_view::npos || qualified.substr(0, split) != kDav) return Tag::Other;
    const std::string_view local = qualified.substr(split + 1);
    const Tag parent = stack_.empty() ? Tag::Other : stack_.back();
    // At the top level only DAV multistatus is recognised; start refuses any other root.
    if (stack_.empty()) return local == "multistatus" ? Tag::Multistatus : Tag::Other;
    // The parent decides the meaning: "status" is ResponseStatus under response and Status under
    // propstat, and a known name anywhere else is Other.
    switch (parent) {
      case Tag::Multistatus:
        return local == "response" ? Tag::Response : Tag::Other;
      case Tag::Response:
        if (local == "href") return Tag::Href;
        if (local == "propstat") return Tag::Propstat;
        if (local == "status") return Tag::ResponseStatus;
        return Tag::Other;
      case Tag::Propstat:
        if (local == "prop") return Tag::Prop;
        if (local == "status") return Tag::Status;
        return Tag::Other;
      case Tag::Prop:
        if (local == "displayname") return Tag::DisplayName;
        if (local == "getcontentlength") return Tag::ContentLength;
        if (local == "getcontenttype") return Tag::ContentType;
        if (local == "getetag") return Tag::ETag;
        if (local == "resourcetype") return Tag::ResourceType;
        return Tag::Other;
      case Tag::ResourceType:
        return local == "collection" ? Tag::Collection : Tag::Other;
      default:
        return Tag::Other;
    }
  }

  void start(const XML_Char* name) {
    const Tag tag = classify(name);
    if (stack_.empty()) {
      if (tag != Tag::Multistatus) return fail(RemoteFault::MalformedXml);
      saw_root_ = true;
    }
    // Every element, including Other, is pushed, so each end pops exactly its own start.
    stack_.push_back(tag);
    switch (tag) {
      case Tag::Response:
        href_.reset();
        href_count_ = 0;
        response_status_.reset();
        response_props_ = Props{};
        break;
      case Tag::Propstat:
        propstat_props_ = Props{};
        propstat_status_.reset();
        break;
      case Tag::Collection:
        // Classify yields Collection only inside resourcetype inside prop, so this marks the
        // propstat being read.
        propstat_props_.collection = true;
        break;
      default:
        break;
    }
    if (collects_text(tag)) {
      text_.clear();
      text_overflow_ = false;
    }
  }

  void text(std::string_view chunk) {
    // Expat may split text across several calls, so chunks are appended; text is taken only while
    // the innermost element gathers it.
    if (stack_.empty() || !collects_text(stack_.back()) || text_overflow_) return;
    const std::size_t cap = stack_.back() == Tag::Href ? kMaxHrefBytes : kMaxFieldBytes;
    // Past the cap the partial text is discarded and the rest of the element ignored, so the field
    // ends as absent.
    if (text_.size() + chunk.size() > cap) {
      text_overflow_ = true;
      text_.clear();
      return;
    }
    text_.append(chunk);
  }

  void end() {
    if (stack_.empty()) return;
    const Tag tag = stack_.back();
    stack_.pop_back();
    std::optional<std::string> value;
    // An overflowed field yields no value and reads as if the element were empty of data.
    if (collects_text(tag) && !text_overflow_) value = std::move(text_);
    switch (tag) {
      case Tag::Href:
        // A response names one resource; further hrefs (status-only answers) are not read.
        if (href_count_++ == 0) {
          href_ = std::move(value);
          // Remembering the overflow lets finish_response refuse an over-long href instead of
          // treating it as missing.
          href_overflow_ = text_overflow_;
        }
        break;
      case Tag::ResponseStatus:
        response_status_ = std::move(value);
        break;
      case Tag::Status:
        propstat_status_ = std::move(value);
        break;
      case Tag::DisplayName:
        propstat_props_.display_name = std::move(value);
        break;
      case Tag::ContentLength:
        propstat_props_.content_length = std::move(value);
        break;
      case Tag::ContentType:
        propstat_props_.content_type = std::move(value);
        break;
      case Tag::ETag:
        propstat_props_.etag = std::move(value);
        break;
      case Tag::Propstat:
        // Properties from a propstat whose status is not 2xx are discarded.
        if (succeeded(propstat_status_)) response_props_.merge_from(propstat_props_);
        break;
      case Tag::Response:
        finish_response();
        break;
      default:
        break;
    }
  }

  // No status counts as success; a status line must say 2xx.
  static bool succeeded(const std::optional<std::string>& status_line) {
    // "HTTP/1.1 200 OK" has its space at 8 and '2' at 9, so it passes; "HTTP/1.1 404 Not Found"
    // fails.
    if (!status_line) return true;
    const std::string_view status = trim(*status_line);
    const std::size_t space = status.find(' ');
    if (space == std::string_view::npos || space + 1 >= status.size()) return false;
    return status[space + 1] == '2';
  }

  void finish_response() {
    // This check comes before the href checks, so after the cap even bad hrefs no longer fail the
    // listing.
    if (entries_.size() >= kMaxRemoteEntries) return;  // further answers are ignored
    if (!href_ || href_overflow_) return fail(RemoteFault::HrefInvalid);

    UrlHandle resolved(curl_url_dup(request_));
    if (resolved.handle == nullptr) return fail(RemoteFault::ClientBuildFailed);
    const std::string href(trim(*href_));
    if (href.empty() || curl_url_set(resolved.handle, CURLUPART_URL, href.c_str(), 0) != CURLUE_OK) {
      return fail(RemoteFault::HrefInvalid);
    }
    const auto scheme = url_part(resolved.handle, CURLUPART_SCHEME);
    const auto host = url_part(resolved.handle, CURLUPART_HOST);
    const auto port = url_part(resolved.handle, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const auto path = url_part(resolved.handle, CURLUPART_PATH);
    if (!scheme || !host || !port || !path) return fail(RemoteFault::HrefInvalid);
    const vemo_net::http::Origin& origin = base_.origin();
    if (lower(*scheme) != origin.scheme || lower(*host) != origin.host || *port != std::to_string(origin.port)) {
      return fail(RemoteFault::HrefOutside);
    }

    const std::vector<std::string> segments = decoded_segments(*path);
    for (const std::string& segment : segments) {
      // Encoded dot segments are not removed by URL parsing and could climb out of the root.
      if (segment == "." || segment == "..") return fail(RemoteFault::HrefOutside);
    }
    const std::vector<std::string>& root = base_.segments();
    // The decoded path must begin with every root segment, so nothing outside the account's base
    // path is listed.
    if (segments.size() < root.size() || !std::equal(root.begin(), root.end(), segments.begin())) {
      return fail(RemoteFault::HrefOutside);
    }
    // Both the requested folder and the base root are skipped rather than listed as their own
    // children.
    if (segments == request_segments_ || segments.size() == root.size()) return;  // the folder itself
    // A response that reports a failure for its href (403, 404) names nothing that can be listed.
    if (!succeeded(response_status_)) return;

    std::string entry_path;
    // With root ["dav"] and segments ["dav", "docs", "a.txt"], the entry path is "docs/a.txt".
    for (std::size_t i = root.size(); i < segments.size(); ++i) {
      // A segment that is not a plain name cannot be addressed again, so it is not listed.
      if (!is_allowed_segment(segments[i])) return;
      if (!entry_path.empty()) entry_path += '/';
      entry_path += segments[i];
    }
    // The trailing slash of the encoded path marks a folder, giving "docs/" for a folder named
    // docs.
    if (path->back() == '/') entry_path += '/';
    if (!valid_text(entry_path, kMaxPathChars)) return;

    RemoteEntry entry;
    // segments is longer than root here, so segments.back() exists; an entry with no usable name
    // is skipped.
    if (response_props_.display_name && valid_text(*response_props_.display_name, kMaxNameChars)) {
      entry.name = *response_props_.display_name;
    } else if (valid_text(segments.back(), kMaxNameChars)) {
      entry.name = segments.back();
    } else {
      return;
    }
    entry.path = std::move(entry_path);
    entry.is_dir = response_props_.collection;
    // The size is absent when getcontentlength is missing or not plain digits.
    entry.size = parse_size(response_props_.content_length);
    entry.content_type = optional_text(response_props_.content_type, kMaxContentTypeChars);
    entry.etag = optional_text(response_props_.etag, kMaxEtagChars);
    entries_.push_back(std::move(entry));
  }

  const RemoteBase& base_;
  CURLU* request_;
  std::vector<std::string> request_segments_;
  XML_Parser parser_ = nullptr;
  std::optional<RemoteError> error_;
  bool saw_root_ = false;
  // One tag per open element; its top is the element whose text and meaning are being read.
  std::vector<Tag> stack_;
  std::string text_;
  bool text_overflow_ = false;
  std::optional<std::string> href_;
  bool href_overflow_ = false;
  // Counts the href elements of the current response; only the first is kept.
  int href_count_ = 0;
  std::optional<std::string> response_status_;
  std::optional<std::string> propstat_status_;
  Props propstat_props_;
  Props response_props_;
  std::vector<RemoteEntry> entries_;
};

}  // namespace

std::expected<std::vector<RemoteEntry>, RemoteError> parse_propfind(std::string_view body, const RemoteBase& base,
                                                                    std::string_view request_url) {
  // The whole body is checked as UTF-8 up front, before any parsing.
  if (!is_valid_utf8(body)) return std::unexpected(RemoteError{RemoteFault::NotUtf8});
  // XML_Parse takes its length as an int, so larger bodies are refused here.
  if (body.size() > static_cast<std::size_t>(INT32_MAX)) return std::unexpected(RemoteError{RemoteFault::BodyTooLarge});
  UrlHandle request(curl_url());
  const std::string url(request_url);
  if (request.handle == nullptr || curl_url_set(request.handle, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return std::unexpected(RemoteError{RemoteFault::ClientBuildFailed});
  }
  // The Reader borrows the request handle, and request is declared before reader, so the handle
  // outlives it.
  Reader reader(base, request.handle);
  return reader.read(body);
}

}  // namespace fe::remote
