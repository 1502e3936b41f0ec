/*
 * Moves an item into a folder with one no-replace rename, so a name already taken is reported
 * rather than overwritten.
 */
#include "fileops/move_item.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>

#include <cerrno>

namespace fe {

std::expected<void, FileError> move_into(const std::filesystem::path& item, const std::filesystem::path& folder) {
  const auto name = item.filename();
  if (name.empty()) return std::unexpected(FileErrc::SourceNoName);
  const auto target = folder / name;
  if (::renameat2(AT_FDCWD, item.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return {};
  const int error = errno;
  // A taken name is reported by the item's own name; other refusals carry the item's path.
  if (error == EEXIST) return std::unexpected(FileError::named(FileErrc::NameExists, name.native()));
  return std::unexpected(FileError::system(error, item));
}

}  // namespace fe
