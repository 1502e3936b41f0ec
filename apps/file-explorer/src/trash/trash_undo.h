#pragma once
// Moving the selection to Trash, and undoing the last such move. The undo record names the stored
// files the move created in the home Trash; any change to those files makes undo unavailable
// rather than wrong.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "fileops/file_error.h"
#include "trash/trash_location.h"

namespace fe {

// The stored files in `files_dir` that the last move to Trash created, sorted.
struct TrashUndoRecord {
  std::vector<std::filesystem::path> stored_paths;

  friend bool operator==(const TrashUndoRecord&, const TrashUndoRecord&) = default;
};

// Moves `paths` to the Trash (all or error) and returns the new undo record: the paths that appeared
// in the home Trash's files folder, when there are exactly as many as `paths`; none when that cannot
// be told (a folder that cannot be read, items that went to another mount's trash, a concurrent
// change). On error the caller keeps its old record.
std::expected<std::optional<TrashUndoRecord>, FileError> move_to_trash(const TrashLocation& trash,
                                                                       std::span<const std::filesystem::path> paths);

struct UndoRestored {
  std::size_t count;
};
struct UndoUnavailable {};
struct UndoFailed {
  FileError error;
};
using UndoOutcome = std::variant<UndoRestored, UndoUnavailable, UndoFailed>;

// Restores the items of `record` to where they came from. Unavailable (and the record cleared) when
// there is no record or an empty one, when the files folder cannot be read or lost a recorded path,
// or when fewer items came back than were recorded; Failed (record kept, to try again) on an error
// of the restore; Restored with the count (record cleared) otherwise.
UndoOutcome undo_move_to_trash(const TrashLocation& trash, std::optional<TrashUndoRecord>& record);

}  // namespace fe
