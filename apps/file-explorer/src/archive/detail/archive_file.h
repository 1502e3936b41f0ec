#pragma once
// An archive file opened for reading: a regular file whose name announces its kind.

#include <sys/stat.h>

#include <expected>
#include <filesystem>

#include "fileops/file_error.h"
#include "model/archive_kind.h"
#include "vemo_sys/unique_fd.h"

namespace fe::detail {

class ArchiveFile {
 public:
  // Opens `path` (links followed, as for browsing). A name that announces no archive, or a file that
  // is not regular (a FIFO would block, a folder has no bytes), is ArchiveLibrary; a failed open is
  // System.
  static std::expected<ArchiveFile, FileError> open(const std::filesystem::path& path);

  int fd() const noexcept { return fd_.get(); }
  ArchiveKind kind() const noexcept { return kind_; }
  // The file's status as it was opened.
  const struct stat& status() const noexcept { return status_; }

 private:
  ArchiveFile(vemo_sys::UniqueFd fd, ArchiveKind kind, const struct stat& status)
      : fd_(std::move(fd)), kind_(kind), status_(status) {}

  vemo_sys::UniqueFd fd_;
  ArchiveKind kind_;
  struct stat status_;
};

}  // namespace fe::detail
