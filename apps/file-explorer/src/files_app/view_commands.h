#pragma once
// Commands that change how the folder is shown: view mode, sort key and order, item size, hidden
// entries.

#include "command/command.h"

namespace fe {

struct CommandContext;

struct ViewCommands {
  CommandContext& ctx;

  bool operator()(const cmd::SortByColumn& c) const;
  bool operator()(const cmd::SetViewMode& c) const;
  bool operator()(const cmd::SortBy& c) const;
  bool operator()(const cmd::SetSortKey& c) const;
  bool operator()(const cmd::ToggleSortDirection&) const;
  bool operator()(const cmd::SetSortDirection& c) const;
  bool operator()(const cmd::ZoomIn&) const;
  bool operator()(const cmd::ZoomOut&) const;
  bool operator()(const cmd::SetZoom& c) const;
  bool operator()(const cmd::ToggleHidden&) const;
};

}  // namespace fe
