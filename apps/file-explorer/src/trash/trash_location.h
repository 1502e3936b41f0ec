#pragma once
// The Trash as the explorer works with it: the home trash whose "files" folder the Trash view lists
// (`trash_files_dir`), and the mounts whose own trash folders hold items too.

#include <expected>
#include <filesystem>
#include <optional>
#include <vector>

#include "fileops/file_error.h"
#include "xdg_trash/trash.h"
#include "xdg_trash/trash_error.h"

namespace fe {

class TrashLocation {
 public:
  // The home trash's "files" folder (lexically normalised) and the top folders of the mounts whose
  // trash folders are read as well; none: every mounted file system.
  explicit TrashLocation(const std::filesystem::path& files_dir,
                         std::optional<std::vector<std::filesystem::path>> topdirs = std::nullopt);

  const std::filesystem::path& files_dir() const { return files_dir_; }
  std::filesystem::path home_trash() const { return files_dir_.parent_path(); }
  xdg_trash::TrashScope scope() const { return {home_trash(), topdirs_}; }

 private:
  std::filesystem::path files_dir_;
  std::optional<std::vector<std::filesystem::path>> topdirs_;
};

// The user's Trash: `trash_files_dir` with every mount; TrashUnknown when that folder is unknown.
std::expected<TrashLocation, FileError> user_trash();

// The facility's error as a file error of the same kind and path.
FileError file_error_from(const xdg_trash::TrashError& error);

}  // namespace fe
