#include "archive/detail/archive_file.h"

#include <fcntl.h>

#include <cerrno>

namespace fe::detail {

std::expected<ArchiveFile, FileError> ArchiveFile::open(const std::filesystem::path& path) {
  const auto kind = archive_kind(path.filename().native());
  if (!kind) return std::unexpected(FileError::archive_library("not a ZIP, TAR or TAR.GZ file", path));
  // Non-blocking so that a FIFO with an archive's name cannot hold the caller at open.
  vemo_sys::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return std::unexpected(FileError::system(errno, path));
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(FileError::system(errno, path));
  if (!S_ISREG(st.st_mode)) return std::unexpected(FileError::archive_library("not a regular file", path));
  return ArchiveFile(std::move(fd), *kind, st);
}

}  // namespace fe::detail
