/*
 * Lists the home trash's files folder as sorted full paths and diffs two such lists. The sorting
 * is what lets added_paths use set_difference and undo use binary_search.
 */
#include "trash/trash_snapshot.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "model/dir_reader.h"

namespace fe {

std::optional<TrashSnapshot> snapshot_trash(const std::filesystem::path& files_dir) {
  auto listing = DirListing::read(files_dir);
  if (!listing) {
    // Only a missing folder counts as empty; any other read error gives no snapshot.
    if (listing.error() == std::errc::no_such_file_or_directory) return TrashSnapshot{};
    return std::nullopt;
  }
  TrashSnapshot paths;
  paths.reserve(listing->size());
  for (const RawDirItem& item : listing->items()) paths.push_back(files_dir / item.name);
  std::sort(paths.begin(), paths.end());
  return paths;
}

TrashSnapshot added_paths(const TrashSnapshot& before, const TrashSnapshot& after) {
  TrashSnapshot added;
  // Both inputs must be sorted. For example, before {a} and after {a, b, c} give {b, c}.
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
  return added;
}

}  // namespace fe
