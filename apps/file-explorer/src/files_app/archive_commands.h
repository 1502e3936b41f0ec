#pragma once
// Commands of archives: extract the selected archives beside themselves, extract the archive being
// browsed, compress the selection to a ZIP file.

#include "command/command.h"

namespace fe {

struct CommandContext;

struct ArchiveCommands {
  CommandContext& ctx;

  bool operator()(const cmd::Extract&) const;
  bool operator()(const cmd::ExtractBrowsedArchive&) const;
  bool operator()(const cmd::CompressSelection&) const;
};

}  // namespace fe
