/*
 * Wraps the xdg_trash move in a snapshot of the home files folder taken before and after, and
 * keeps as the undo record the stored paths that appeared. Undo first checks that every recorded
 * path is still present, then selects those items and restores them. The record belongs to the
 * caller; undo clears it on every outcome except a failed selection or restore.
 */
#include "trash/trash_undo.h"

#include <algorithm>

#include "trash/restore_items.h"
#include "trash/trash_snapshot.h"

namespace fe {

namespace fs = std::filesystem;

std::expected<std::optional<TrashUndoRecord>, FileError> move_to_trash(const TrashLocation& trash,
                                                                       std::span<const fs::path> paths) {
  const auto before = snapshot_trash(trash.files_dir());
  auto moved = xdg_trash::move_to_trash(paths, trash.home_trash());
  if (!moved) return std::unexpected(file_error_from(moved.error()));
  const auto after = snapshot_trash(trash.files_dir());
  // The items did move, but without both listings the new stored files cannot be told apart, so
  // this is a success with no record.
  if (!before || !after) return std::optional<TrashUndoRecord>();
  TrashSnapshot added = added_paths(*before, *after);
  // For example, one item trashed on another mount adds 0 home paths; 0 is not 1, so no record is
  // kept.
  if (added.size() != paths.size()) return std::optional<TrashUndoRecord>();
  return std::optional<TrashUndoRecord>(TrashUndoRecord{std::move(added)});
}

UndoOutcome undo_move_to_trash(const TrashLocation& trash, std::optional<TrashUndoRecord>& record) {
  if (!record || record->stored_paths.empty()) {
    record.reset();
    return UndoUnavailable{};
  }
  const auto now = snapshot_trash(trash.files_dir());
  // binary_search works here only because snapshot_trash returns sorted paths.
  if (!now || !std::all_of(record->stored_paths.begin(), record->stored_paths.end(),
                           [&](const fs::path& p) { return std::binary_search(now->begin(), now->end(), p); })) {
    record.reset();
    return UndoUnavailable{};
  }
  auto items = select_trash_items(trash, record->stored_paths);
  if (!items) return UndoFailed{std::move(items.error())};
  auto restored = restore_items(*items);
  if (!restored) return UndoFailed{std::move(restored.error())};
  // If fewer items came back than were recorded, the record is still cleared and the result is
  // reported as Unavailable.
  const bool whole = *restored == record->stored_paths.size();
  record.reset();
  if (!whole) return UndoUnavailable{};
  return UndoRestored{*restored};
}

}  // namespace fe
