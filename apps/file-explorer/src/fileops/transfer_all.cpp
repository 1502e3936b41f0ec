/*
 * Runs several transfers in a row and filters a drag's items before a drop. transfer_all sends
 * each source to transfer and files each outcome in the batch's published or failed list.
 * items_to_drop compares lexically normalised paths only and leaves to transfer every check that
 * needs the file system.
 */
#include "fileops/transfer_all.h"

#include <utility>

#include "model/path_compare.h"

namespace fe {
namespace {

using Path = std::filesystem::path;

}  // namespace

TransferBatch transfer_all(std::span<const Path> sources, const Path& destination, TransferMode mode) {
  TransferBatch batch;
  for (const Path& source : sources) {
    auto result = transfer(source, destination, mode);
    if (result) {
      batch.published.push_back(std::move(*result));
    } else {
      batch.failed.push_back({source, std::move(result.error())});
    }
  }
  return batch;
}

std::vector<Path> items_to_drop(std::span<const Path> dragged, const Path& destination) {
  const Path target = destination.lexically_normal();
  std::vector<Path> items;
  for (const Path& path : dragged) {
    const Path item = path.lexically_normal();
    const auto parent = parent_folder(item);
    // Example with destination /a: dragging /a/b is skipped by the parent test, and dragging /a is
    // skipped by the prefix test. The kept entry is the path as dragged, not its normalised form.
    if ((parent && same_path(*parent, target)) || path_starts_with(target, item)) continue;
    items.push_back(path);
  }
  return items;
}

}  // namespace fe
