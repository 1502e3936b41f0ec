#pragma once
// What the home Trash's "files" folder holds at one moment; comparing two snapshots tells which
// stored files a move to Trash created.

#include <filesystem>
#include <optional>
#include <vector>

namespace fe {

// Full paths of the items of the folder, sorted.
using TrashSnapshot = std::vector<std::filesystem::path>;

// The items of `files_dir`. A folder that does not exist yet is an empty snapshot (the first move
// to Trash creates it, and must still be undoable); one that cannot be read is none.
std::optional<TrashSnapshot> snapshot_trash(const std::filesystem::path& files_dir);

// The paths of `after` that are not in `before` (both sorted), sorted.
TrashSnapshot added_paths(const TrashSnapshot& before, const TrashSnapshot& after);

}  // namespace fe
