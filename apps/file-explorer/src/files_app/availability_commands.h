#pragma once
// The availability requests on the selection: keep offline, use automatic storage, free local space
// (with the confirmation sheet for copies whose safety the service could not prove), the confirmed
// destructive release, retry of transfers, and the Availability sheet. Each sets one status message
// and reloads the folder so that the service's new records are shown.

#include "command/command.h"

namespace fe {

struct CommandContext;

struct AvailabilityCommands {
  CommandContext& ctx;

  bool operator()(const cmd::KeepOffline&) const;
  bool operator()(const cmd::AutomaticStorage&) const;
  bool operator()(const cmd::FreeLocalSpace&) const;
  bool operator()(const cmd::EvictDestructive&) const;
  bool operator()(const cmd::RetryTransfer&) const;
  bool operator()(const cmd::ShowAvailability&) const;
};

}  // namespace fe
