#pragma once
// Restoring Trash items to where they came from, never replacing anything and never anywhere
// other than the exact place their record names.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <vector>

#include "fileops/file_error.h"
#include "trash/trash_location.h"
#include "xdg_trash/trash.h"

namespace fe {

// The Trash items (of every trash folder of `trash`) whose stored files are among `stored_paths`,
// in the listing's order; paths without a usable record are left out.
std::expected<std::vector<xdg_trash::TrashItem>, FileError> select_trash_items(
    const TrashLocation& trash, std::span<const std::filesystem::path> stored_paths);

// Restores each item in order and returns how many came back; the first error stops, leaving that
// item and the rest in the Trash:
// - RestoreRecordUnsafe when the original path is relative or has a "." or ".." component (it is
//   refused, never normalised into another place);
// - TrashItemMissing when the stored file is gone (a dangling symbolic link is still there);
// - the System error of creating the original folder and its missing ancestors (ENOTDIR naming the
//   component that is not a folder);
// - RestoreCollision naming the target when something already has its name;
// - the System error of moving it back (such as EXDEV) or of deleting its record afterwards.
std::expected<std::size_t, FileError> restore_items(std::span<const xdg_trash::TrashItem> items);

// Restore from the Trash view: every path in `stored_paths` must have a usable record, else
// TrashRecordMissing names the first that has none and nothing moves; then restore_items.
std::expected<std::size_t, FileError> restore_paths(const TrashLocation& trash,
                                                    std::span<const std::filesystem::path> stored_paths);

}  // namespace fe
