#pragma once
// Commands that choose which folder is shown: history steps, opening entries and places, reloading,
// and editing the location.

#include "command/command.h"

namespace fe {

struct CommandContext;

struct NavigationCommands {
  CommandContext& ctx;

  bool operator()(const cmd::NavigateTo& c) const;
  bool operator()(const cmd::OpenPath& c) const;
  bool operator()(const cmd::GoUp&) const;
  bool operator()(const cmd::GoBack&) const;
  bool operator()(const cmd::GoForward&) const;
  bool operator()(const cmd::Refresh&) const;
  bool operator()(const cmd::ActivateEntry& c) const;
  bool operator()(const cmd::EditLocation&) const;
};

}  // namespace fe
