/*
 * Builds the TrashLocation that the trash operations take, resolves the user's trash from
 * trash_files_dir, and turns the xdg_trash facility's error codes into the explorer's FileError
 * values. The constructor normalises the files folder so that two spellings give one prefix for
 * stored paths; scope() then hands its parent folder and the topdirs to the facility.
 */
#include "trash/trash_location.h"

#include <cerrno>

#include "places/locations.h"

namespace fe {

namespace fs = std::filesystem;

TrashLocation::TrashLocation(const fs::path& files_dir, std::optional<std::vector<fs::path>> topdirs)
    : files_dir_(files_dir.lexically_normal()), topdirs_(std::move(topdirs)) {
  // "…/Trash/files/" and "…/Trash/files" must name the same stored paths.
  if (!files_dir_.has_filename() && files_dir_.has_relative_path()) files_dir_ = files_dir_.parent_path();
}

std::expected<TrashLocation, FileError> user_trash() {
  auto files = trash_files_dir();
  if (!files) return std::unexpected(FileError(FileErrc::TrashUnknown));
  // With no topdirs given, the location reads every mounted file system.
  return TrashLocation(*files);
}

FileError file_error_from(const xdg_trash::TrashError& error) {
  using xdg_trash::TrashErrc;
  switch (error.code) {
    case TrashErrc::System:
      return FileError::system(error.sys, error.path);
    case TrashErrc::HomeTrashUnknown:
      return FileErrc::TrashUnknown;
    case TrashErrc::NotAbsolute:
      return FileError::system(EINVAL, error.path);
    case TrashErrc::NoName:
      return FileError::named(FileErrc::SourceNoName, {}, error.path);
    case TrashErrc::IsTrashFolder:
      return FileError::named(FileErrc::TrashFolderRefused, {}, error.path);
    case TrashErrc::NoTrashOnMount: {
      FileError e = FileError::named(FileErrc::TrashUnavailableOnDrive, {}, error.path);
      // The facility's errno is kept next to the named code for this case.
      e.sys = error.sys;
      return e;
    }
    case TrashErrc::UnsafeTrashFolder:
      return FileError::named(FileErrc::TrashFolderUnsafe, {}, error.path);
    case TrashErrc::NamesExhausted:
      return FileError::named(FileErrc::NamesExhausted, error.name, error.path);
  }
  // This is reached only for a code outside the listed enumerators.
  return FileError::system(error.sys, error.path);
}

}  // namespace fe
