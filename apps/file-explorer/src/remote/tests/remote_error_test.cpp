// The nine codes' sentences, and which code each fault belongs to.

#include <gtest/gtest.h>

#include "remote/remote_error.h"

namespace fe::remote {
namespace {

// Pins both the numeric value of each code, 0 through 8 in declaration order, and the sentence
// shown for it, so reordering the enum or rewording a sentence fails this test.
TEST(RemoteError, EachCodeHasItsSentence) {
  struct Case {
    RemoteErrc code;
    int number;
    const char* text;
  };
  const Case cases[] = {
      {RemoteErrc::Unavailable, 0, "This remote file account is unavailable"},
      {RemoteErrc::SignInRequired, 1, "Sign in again in Settings before opening remote files"},
      {RemoteErrc::Offline, 2, "The remote file service is unavailable while offline"},
      {RemoteErrc::NeedsAttention, 3, "This remote account needs attention in Settings"},
      {RemoteErrc::Redirected, 4, "The server redirected to another origin; credentials were not sent"},
      {RemoteErrc::InvalidResponse, 5, "The remote server returned an invalid file response"},
      {RemoteErrc::TooLarge, 6, "The remote response is larger than Files can safely handle"},
      {RemoteErrc::Changed, 7, "The remote file changed before this operation completed"},
      {RemoteErrc::Failed, 8, "The remote file operation failed"},
  };
  for (const Case& c : cases) {
    // The cast checks the enum's underlying value, not just its name.
    EXPECT_EQ(static_cast<int>(c.code), c.number);
    EXPECT_EQ(remote_error_text(c.code), c.text);
  }
}

// Faults are grouped by cause: account setup maps to Unavailable, credentials to SignInRequired, a
// failed send to Offline, bad settings or request data to NeedsAttention, and unusable server
// answers to InvalidResponse. A precondition failure or an existing local file maps to Changed,
// and other failures map to Failed.
TEST(RemoteError, EachFaultBelongsToTheCodeOfItsCause) {
  struct Case {
    RemoteFault fault;
    RemoteErrc code;
  };
  const Case cases[] = {
      {RemoteFault::AccountMissing, RemoteErrc::Unavailable},
      {RemoteFault::KindUnsupported, RemoteErrc::Unavailable},
      {RemoteFault::FilesDisabled, RemoteErrc::Unavailable},
      {RemoteFault::NoCredentials, RemoteErrc::SignInRequired},
      {RemoteFault::VaultRefused, RemoteErrc::SignInRequired},
      {RemoteFault::AuthenticationRejected, RemoteErrc::SignInRequired},
      {RemoteFault::SendFailed, RemoteErrc::Offline},
      {RemoteFault::ServerUrlInvalid, RemoteErrc::NeedsAttention},
      {RemoteFault::UserNameInvalid, RemoteErrc::NeedsAttention},
      {RemoteFault::SegmentRefused, RemoteErrc::NeedsAttention},
      {RemoteFault::HrefOutside, RemoteErrc::NeedsAttention},
      {RemoteFault::PayloadTooShort, RemoteErrc::NeedsAttention},
      {RemoteFault::UnknownOperation, RemoteErrc::NeedsAttention},
      {RemoteFault::NewNameInvalid, RemoteErrc::NeedsAttention},
      {RemoteFault::Redirected, RemoteErrc::Redirected},
      {RemoteFault::NotUtf8, RemoteErrc::InvalidResponse},
      {RemoteFault::MalformedXml, RemoteErrc::InvalidResponse},
      {RemoteFault::DoctypeRefused, RemoteErrc::InvalidResponse},
      {RemoteFault::HrefInvalid, RemoteErrc::InvalidResponse},
      {RemoteFault::NoLocalName, RemoteErrc::InvalidResponse},
      {RemoteFault::BodyTooLarge, RemoteErrc::TooLarge},
      {RemoteFault::PreconditionFailed, RemoteErrc::Changed},
      {RemoteFault::LocalExists, RemoteErrc::Changed},
      {RemoteFault::UnexpectedStatus, RemoteErrc::Failed},
      {RemoteFault::LocalWriteFailed, RemoteErrc::Failed},
      {RemoteFault::ClientBuildFailed, RemoteErrc::Failed},
  };
  // The loop has no SCOPED_TRACE, so fault_name in the failure message shows which case failed.
  for (const Case& c : cases) EXPECT_EQ(code_of(c.fault), c.code) << fault_name(c.fault);
}

}  // namespace
}  // namespace fe::remote
