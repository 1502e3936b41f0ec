/*
 * Creates a folder under a checked, free name. Blank input is refused first, then validate_name
 * and unique_destination choose the name, and mkdir makes only that last component.
 */
#include "fileops/create_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "fileops/names.h"

namespace fe {

std::expected<std::filesystem::path, FileError> create_folder(const std::filesystem::path& folder,
                                                              std::string_view typed) {
  if (trim_white_space(typed).empty()) return std::unexpected(FileErrc::FolderNameEmpty);
  auto name = validate_name(typed);
  if (!name) return std::unexpected(std::move(name.error()));
  auto target = unique_destination(folder, *name);
  if (!target) return std::unexpected(std::move(target.error()));
  if (::mkdir(target->c_str(), 0777) != 0) return std::unexpected(FileError::system(errno, *target));
  return std::move(*target);
}

}  // namespace fe
