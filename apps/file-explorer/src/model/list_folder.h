#pragma once
// Reading one local folder into entries.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "model/file_entry.h"
#include "model/sort_entries.h"

namespace fe {

// The items of `folder` in the order the directory yields them, unsorted and unfiltered. Each item
// is examined relative to the folder's descriptor without following links; an item whose metadata
// cannot be read is kept with size 0, no time and not a folder. With `read_collaborative` the
// "user.vemo.*" attributes are read too (files: sync state, content hash, record id, availability,
// share, history, metadata; folders: record id, availability, share, history). Fails only when the
// folder cannot be opened; the error's message() is the system's text ("No such file or directory").
std::expected<std::vector<FileEntry>, std::error_code> list_folder(const std::filesystem::path& folder,
                                                                   bool read_collaborative);

enum class HiddenItems : std::uint8_t { Hide, Show };

// How the view shows a folder: whether names beginning with "." are kept, and the sort order.
struct DisplayOptions {
  HiddenItems hidden = HiddenItems::Hide;
  SortKey key = SortKey::Name;
  SortOrder order = SortOrder::Ascending;
};

// The same entries as list_folder followed by remove_hidden_entries (unless hidden items are shown)
// and sort_entries, built in one pass: hidden items are never built, and each entry is made once,
// in its final place. Fails like list_folder.
std::expected<std::vector<FileEntry>, std::error_code> list_folder_for_display(const std::filesystem::path& folder,
                                                                               bool read_collaborative,
                                                                               DisplayOptions options);

// A folder inside an archive file: the archive and the path inside it (empty for the archive itself).
struct ArchiveLocation {
  std::filesystem::path archive;
  std::filesystem::path inner;
};

// The archive that `path` lies in, if any: `path` itself or its nearest ancestor that is an existing
// regular file (links followed) whose name announces an archive (`archive_kind`); `inner` is the rest
// of `path` below it. Archive folders are listed through the archives module.
std::optional<ArchiveLocation> archive_location(const std::filesystem::path& path);

}  // namespace fe
