/*
 * Maps each detailed RemoteFault to a coarser RemoteErrc, and gives every RemoteErrc a user-facing
 * sentence and every fault a stable name for logs. Stream output joins the fault name, the numeric
 * code and any HTTP status or errno into one line. RemoteError::code and operator<< both go
 * through code_of, so a fault's category is decided in one place.
 */
#include "remote/remote_error.h"

#include <ostream>

namespace fe::remote {

RemoteErrc code_of(RemoteFault fault) noexcept {
  // Faults that call for the same user action share a code: a name taken locally and a failed
  // precondition both read as Changed, and bad URLs, names and out-of-base hrefs all send the user
  // to Settings.
  switch (fault) {
    case RemoteFault::AccountMissing:
    case RemoteFault::KindUnsupported:
    case RemoteFault::FilesDisabled:
      return RemoteErrc::Unavailable;
    case RemoteFault::NoCredentials:
    case RemoteFault::VaultRefused:
    case RemoteFault::AuthenticationRejected:
      return RemoteErrc::SignInRequired;
    case RemoteFault::SendFailed:
      return RemoteErrc::Offline;
    case RemoteFault::ServerUrlInvalid:
    case RemoteFault::UserNameInvalid:
    case RemoteFault::SegmentRefused:
    case RemoteFault::HrefOutside:
    case RemoteFault::PayloadTooShort:
    case RemoteFault::UnknownOperation:
    case RemoteFault::NewNameInvalid:
      return RemoteErrc::NeedsAttention;
    case RemoteFault::Redirected:
      return RemoteErrc::Redirected;
    case RemoteFault::NotUtf8:
    case RemoteFault::MalformedXml:
    case RemoteFault::DoctypeRefused:
    case RemoteFault::HrefInvalid:
    case RemoteFault::NoLocalName:
      return RemoteErrc::InvalidResponse;
    case RemoteFault::BodyTooLarge:
      return RemoteErrc::TooLarge;
    case RemoteFault::PreconditionFailed:
    case RemoteFault::LocalExists:
      return RemoteErrc::Changed;
    case RemoteFault::UnexpectedStatus:
    case RemoteFault::LocalWriteFailed:
    case RemoteFault::ClientBuildFailed:
      return RemoteErrc::Failed;
  }
  // Reached only for a value outside the listed enumerators, such as an integer cast to
  // RemoteFault.
  return RemoteErrc::Failed;
}

RemoteErrc RemoteError::code() const noexcept {
  return code_of(fault);
}

// Each code gets one fixed sentence, so distinct faults in the same group show the same text.
std::string_view remote_error_text(RemoteErrc code) noexcept {
  switch (code) {
    case RemoteErrc::Unavailable:
      return "This remote file account is unavailable";
    case RemoteErrc::SignInRequired:
      return "Sign in again in Settings before opening remote files";
    case RemoteErrc::Offline:
      return "The remote file service is unavailable while offline";
    case RemoteErrc::NeedsAttention:
      return "This remote account needs attention in Settings";
    case RemoteErrc::Redirected:
      return "The server redirected to another origin; credentials were not sent";
    case RemoteErrc::InvalidResponse:
      return "The remote server returned an invalid file response";
    case RemoteErrc::TooLarge:
      return "The remote response is larger than Files can safely handle";
    case RemoteErrc::Changed:
      return "The remote file changed before this operation completed";
    case RemoteErrc::Failed:
      return "The remote file operation failed";
  }
  // Same fallback as code_of, for a value outside the enumeration.
  return "The remote file operation failed";
}

// Names are spelled exactly as the enumerators, so a logged name can be searched for in the code.
std::string_view fault_name(RemoteFault fault) noexcept {
  switch (fault) {
    case RemoteFault::AccountMissing:
      return "AccountMissing";
    case RemoteFault::KindUnsupported:
      return "KindUnsupported";
    case RemoteFault::FilesDisabled:
      return "FilesDisabled";
    case RemoteFault::NoCredentials:
      return "NoCredentials";
    case RemoteFault::VaultRefused:
      return "VaultRefused";
    case RemoteFault::AuthenticationRejected:
      return "AuthenticationRejected";
    case RemoteFault::SendFailed:
      return "SendFailed";
    case RemoteFault::ServerUrlInvalid:
      return "ServerUrlInvalid";
    case RemoteFault::UserNameInvalid:
      return "UserNameInvalid";
    case RemoteFault::SegmentRefused:
      return "SegmentRefused";
    case RemoteFault::HrefOutside:
      return "HrefOutside";
    case RemoteFault::PayloadTooShort:
      return "PayloadTooShort";
    case RemoteFault::UnknownOperation:
      return "UnknownOperation";
    case RemoteFault::NewNameInvalid:
      return "NewNameInvalid";
    case RemoteFault::Redirected:
      return "Redirected";
    case RemoteFault::NotUtf8:
      return "NotUtf8";
    case RemoteFault::MalformedXml:
      return "MalformedXml";
    case RemoteFault::DoctypeRefused:
      return "DoctypeRefused";
    case RemoteFault::HrefInvalid:
      return "HrefInvalid";
    case RemoteFault::NoLocalName:
      return "NoLocalName";
    case RemoteFault::BodyTooLarge:
      return "BodyTooLarge";
    case RemoteFault::PreconditionFailed:
      return "PreconditionFailed";
    case RemoteFault::LocalExists:
      return "LocalExists";
    case RemoteFault::UnexpectedStatus:
      return "UnexpectedStatus";
    case RemoteFault::LocalWriteFailed:
      return "LocalWriteFailed";
    case RemoteFault::ClientBuildFailed:
      return "ClientBuildFailed";
  }
  // "?" marks a value outside the enumeration.
  return "?";
}

std::ostream& operator<<(std::ostream& out, const RemoteError& error) {
  // The code prints as the enumerator's integer value, followed by status and errno only when they
  // are nonzero. A write error from LocalDownload prints as "LocalWriteFailed (code …) errno 28"
  // when the disk is full on Linux.
  out << fault_name(error.fault) << " (code " << static_cast<int>(error.code()) << ")";
  if (error.http_status != 0) out << " status " << error.http_status;
  if (error.sys != 0) out << " errno " << error.sys;
  return out;
}

}  // namespace fe::remote
