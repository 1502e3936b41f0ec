/*
 * Writes a download into a uniquely named hidden file, created with O_EXCL in the destination
 * folder, and then publishes it under the requested name. Publishing uses a rename that never
 * replaces an existing file, or a hard link plus unlink where the file system lacks that rename.
 * Every name operation goes through one directory descriptor opened in begin, so the existence
 * check, the creation and the final rename all address the same folder. The object owns the
 * temporary file: its destructor unlinks it unless commit published it, and the move constructor
 * hands that duty to the new object.
 */
#include "remote/local_download.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <fmt/format.h>

namespace fe::remote {
namespace {

// Number of fresh random names tried before begin gives up with EEXIST.
constexpr int kCreateAttempts = 16;

// The 0 leaves the HTTP status unset, and the errno travels as the system code that operator<<
// prints.
RemoteError write_failed(int error) {
  return RemoteError{RemoteFault::LocalWriteFailed, 0, error};
}

std::string random_suffix() {
  std::uint64_t nonce = 0;
  // If getrandom fails or answers fewer than eight bytes, the fallback puts the process id in the
  // high 32 bits and XORs in a per-process counter.
  if (::getrandom(&nonce, sizeof nonce, 0) != static_cast<ssize_t>(sizeof nonce)) {
    static std::uint64_t counter = 0;
    nonce = (static_cast<std::uint64_t>(::getpid()) << 32) ^ ++counter;
  }
  // Sixteen zero-padded hex digits: a nonce of 0x1a gives "000000000000001a".
  return fmt::format("{:016x}", nonce);
}

}  // namespace

std::expected<LocalDownload, RemoteError> LocalDownload::begin(const std::filesystem::path& folder,
                                                               std::string_view name) {
  LocalDownload download;
  download.folder_ = folder;
  download.name_ = std::string(name);
  download.dir_ = vemo_sys::UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!download.dir_.valid()) return std::unexpected(write_failed(errno));

  struct stat st {};
  // AT_SYMLINK_NOFOLLOW makes a symlink at the name, even a dangling one, count as taken.
  if (::fstatat(download.dir_.get(), download.name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    return std::unexpected(RemoteError{RemoteFault::LocalExists});
  }
  // Only "does not exist" lets the download go ahead; any other lookup failure is reported with
  // its errno.
  if (errno != ENOENT) return std::unexpected(write_failed(errno));

  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string temp = ".vemo-download-" + random_suffix();
    const int fd =
        ::openat(download.dir_.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      download.file_ = vemo_sys::UniqueFd(fd);
      download.temp_name_ = std::move(temp);
      return download;
    }
    // A name collision retries with a new suffix; any other failure ends begin at once.
    if (errno != EEXIST) return std::unexpected(write_failed(errno));
  }
  return std::unexpected(write_failed(EEXIST));
}

LocalDownload::LocalDownload(LocalDownload&& other) noexcept
    : folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      temp_name_(std::move(other.temp_name_)),
      dir_(std::move(other.dir_)),
      file_(std::move(other.file_)),
      published_(other.published_) {
  // Emptying the source's temporary name keeps its destructor from unlinking the file that this
  // object now owns.
  other.temp_name_.clear();
}

LocalDownload::~LocalDownload() {
  if (!published_ && dir_.valid() && !temp_name_.empty()) ::unlinkat(dir_.get(), temp_name_.c_str(), 0);
}

std::expected<std::filesystem::path, RemoteError> LocalDownload::commit() {
  // Deferred write errors (a full disk on some file systems) show up at close.
  if (::close(file_.release()) != 0) return std::unexpected(write_failed(errno));
  // RENAME_NOREPLACE fails with EEXIST rather than overwrite a file that appeared after begin.
  if (::renameat2(dir_.get(), temp_name_.c_str(), dir_.get(), name_.c_str(), RENAME_NOREPLACE) == 0) {
    published_ = true;
    return folder_ / name_;
  }
  int error = errno;
  if (error == EINVAL || error == ENOSYS) {
    // No RENAME_NOREPLACE on this file system: a hard link is just as unable to replace.
    if (::linkat(dir_.get(), temp_name_.c_str(), dir_.get(), name_.c_str(), 0) == 0) {
      ::unlinkat(dir_.get(), temp_name_.c_str(), 0);
      published_ = true;
      return folder_ / name_;
    }
    error = errno;
  }
  // The rename and the link both report a taken name as EEXIST, which becomes LocalExists; the
  // temporary file stays until the destructor removes it.
  if (error == EEXIST) return std::unexpected(RemoteError{RemoteFault::LocalExists});
  return std::unexpected(write_failed(error));
}

}  // namespace fe::remote
