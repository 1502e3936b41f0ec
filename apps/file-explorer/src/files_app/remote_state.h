#pragma once
// What the core keeps about remote accounts: the places with their last listings, the one remote
// operation that may be running (its slot, which the UI thread polls), and the account whose
// listing the remote folder panel shows.

#include <optional>
#include <string>
#include <vector>

#include "remote/remote_operation.h"
#include "remote/remote_places.h"
#include "vemo_sys/result_slot.h"

namespace fe {

// What the worker hands back: the request it ran, its result, and after a change that succeeded the
// account's root listed again (none when that second browse failed).
struct RemoteOutcome {
  remote::RemoteRequest request;
  remote::RemoteResult result;
  std::optional<std::vector<remote::RemoteEntry>> refreshed;
};

// A failure shown to the user: the notification's id and its sentence.
struct RemoteNotice {
  std::string id;
  std::string text;
};

struct RemoteState {
  std::vector<remote::RemotePlace> places;
  std::optional<std::string> running_account;  // the account of the running operation
  vemo_sys::ResultSlot<RemoteOutcome> slot;
  std::optional<std::string> browsing;  // the account whose listing the panel shows
  std::optional<RemoteNotice> last_failure;
};

}  // namespace fe
