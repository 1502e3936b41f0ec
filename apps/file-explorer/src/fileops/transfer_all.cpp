#include "fileops/transfer_all.h"

#include <utility>

namespace fe {
namespace {

using Path = std::filesystem::path;

// `path` normalised, without a trailing separator (so that "/a/b/" names the same item as "/a/b").
Path plain(const Path& path) {
  Path normal = path.lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

bool within(const Path& path, const Path& prefix) {
  auto it = path.begin();
  for (const Path& part : prefix) {
    if (it == path.end() || *it != part) return false;
    ++it;
  }
  return true;
}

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
  const Path target = plain(destination);
  std::vector<Path> items;
  for (const Path& path : dragged) {
    const Path item = plain(path);
    if (item.parent_path() == target || within(target, item)) continue;
    items.push_back(path);
  }
  return items;
}

}  // namespace fe
