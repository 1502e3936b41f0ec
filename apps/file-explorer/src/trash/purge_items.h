#pragma once
// Deleting Trash items for good: chosen items, or the whole Trash.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>

#include "fileops/file_error.h"
#include "trash/trash_location.h"
#include "trash/trash_undo.h"
#include "xdg_trash/trash.h"

namespace fe {

// Deletes each item's stored file (a folder with its whole tree, never following a symbolic link)
// and then its record, in order; returns how many were deleted. The first error stops, leaving that
// item and the rest untouched. A stored file that is already gone only has its record removed, so
// that a damaged item cannot block emptying the Trash.
std::expected<std::size_t, FileError> purge_items(std::span<const xdg_trash::TrashItem> items);

// Delete permanently from the Trash view: every path must have a usable record, else
// TrashRecordMissing names the first that has none and nothing is deleted; then purge_items.
std::expected<std::size_t, FileError> purge_paths(const TrashLocation& trash,
                                                  std::span<const std::filesystem::path> stored_paths);

// Clears the undo record, then purges every item of every trash folder of `trash`. Returns how many
// were deleted (0: the Trash was already empty), saturated to the largest signed 64-bit value.
std::expected<std::int64_t, FileError> empty_trash(const TrashLocation& trash, std::optional<TrashUndoRecord>& record);

}  // namespace fe
