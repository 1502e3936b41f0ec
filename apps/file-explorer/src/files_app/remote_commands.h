#pragma once
// Commands about remote accounts that come from the window's own input (the places sidebar).

#include "command/command.h"

namespace fe {

struct CommandContext;

struct RemoteCommands {
  CommandContext& ctx;

  // Opens the account's details sheet; not applied when the account is no longer a place.
  bool operator()(const cmd::ShowRemoteAccount&) const;
};

}  // namespace fe
