#pragma once
// The failure of a remote file operation: one fault (what exactly went wrong) that belongs to one of
// the nine client error codes the user sees. Tests and logs use the fault; the panels show the code's
// sentence, produced only at the edge by `remote_error_text`.

#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace fe::remote {

// The codes in the order the panels number them (0 to 8).
enum class RemoteErrc : std::uint8_t {
  Unavailable = 0,      // "This remote file account is unavailable"
  SignInRequired = 1,   // "Sign in again in Settings before opening remote files"
  Offline = 2,          // "The remote file service is unavailable while offline"
  NeedsAttention = 3,   // "This remote account needs attention in Settings"
  Redirected = 4,       // "The server redirected to another origin; credentials were not sent"
  InvalidResponse = 5,  // "The remote server returned an invalid file response"
  TooLarge = 6,         // "The remote response is larger than Files can safely handle"
  Changed = 7,          // "The remote file changed before this operation completed"
  Failed = 8,           // "The remote file operation failed"
};

enum class RemoteFault : std::uint8_t {
  // Unavailable
  AccountMissing,   // no such account, or the account store could not be read
  KindUnsupported,  // neither "webdav" nor "nextcloud"
  FilesDisabled,    // a Nextcloud account with "use_files" false
  // SignInRequired
  NoCredentials,           // the vault holds no credential for the account
  VaultRefused,            // the vault or the credential file is not private or not readable
  AuthenticationRejected,  // 401 or 403
  // Offline
  SendFailed,  // the request could not be sent or the answer not read
  // NeedsAttention
  ServerUrlInvalid,  // "server_url" missing, not https, without host, or with user, query or fragment
  UserNameInvalid,   // a Nextcloud account without a usable user name
  SegmentRefused,    // a remote path segment ".", "..", or with "\" or NUL; or no item named
  HrefOutside,       // a listed item outside the account's root
  PayloadTooShort,   // the operation lacks an argument
  UnknownOperation,  // the operation text is not one of the five
  NewNameInvalid,    // a rename target that is empty, ".", "..", or contains "/" or "\"
  // Redirected
  Redirected,  // any 3xx answer
  // InvalidResponse
  NotUtf8,         // the listing is not UTF-8
  MalformedXml,    // not well-formed XML, or not a DAV multistatus document
  DoctypeRefused,  // the listing declares a document type
  HrefInvalid,     // a listed item without an href, or one that is no URL
  NoLocalName,     // a download whose remote path has no last segment
  // TooLarge
  BodyTooLarge,  // longer than the operation's limit, announced or actual
  // Changed
  PreconditionFailed,  // 412 to MKCOL, MOVE or DELETE
  LocalExists,         // the download's local target exists
  // Failed
  UnexpectedStatus,   // any other status: `http_status`
  LocalWriteFailed,   // the local file could not be created or written: `sys`
  ClientBuildFailed,  // the HTTP client could not be set up
};

struct RemoteError {
  RemoteFault fault = RemoteFault::UnexpectedStatus;
  int http_status = 0;  // the answer's status, where one came
  int sys = 0;          // errno, for local failures

  RemoteErrc code() const noexcept;
  friend bool operator==(const RemoteError&, const RemoteError&) = default;
};

RemoteErrc code_of(RemoteFault fault) noexcept;

// The untranslated English sentence the panels show for the code.
std::string_view remote_error_text(RemoteErrc code) noexcept;

// The fault's name ("HrefOutside"), for logs and test output.
std::string_view fault_name(RemoteFault fault) noexcept;
std::ostream& operator<<(std::ostream& out, const RemoteError& error);

}  // namespace fe::remote
