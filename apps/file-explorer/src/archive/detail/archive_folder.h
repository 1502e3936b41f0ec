#pragma once
// One folder level of an archive's entry list: what browsing shows, apart from reading and caching.

#include <cstdint>
#include <string_view>
#include <vector>

#include "archive/archive_entries.h"
#include "model/file_entry.h"

namespace fe::detail {

enum class FolderKind : std::uint8_t {
  Folder,   // the top level, a folder entry, or the prefix of deeper entries
  File,     // only entries that are not folders have this path
  Missing,  // nothing in the archive has this path
};

// What the cleaned inner path `folder` ("" for the top level) is in `entries`.
FolderKind folder_kind(const std::vector<ArchiveEntry>& entries, std::string_view folder);

// The children of `folder` as file entries whose paths begin with `shown_prefix` (the archive path
// joined with the folder), in the order of their first entry; a name occurring several times (a
// folder implied by deeper entries, a duplicate entry) is listed once.
std::vector<FileEntry> folder_children(const std::vector<ArchiveEntry>& entries, std::string_view folder,
                                       std::string_view shown_prefix);

}  // namespace fe::detail
