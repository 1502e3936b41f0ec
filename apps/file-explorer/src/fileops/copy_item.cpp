/*
 * Copies one file, folder tree or symbolic link through descriptors. copy_item opens both parent
 * folders as O_PATH handles and gives the names to a Copier. Its copy_at inspects the item without
 * following links, reopens it and checks that its kind has not changed, then dispatches to
 * copy_link, copy_file or copy_folder. copy_folder calls copy_at again for each entry, using its
 * own descriptors. The Copier carries the transfer hooks, a read buffer made on first fallback,
 * and the device and inode of the first folder it creates.
 */
#include "fileops/copy_item.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>

#include "fileops/folder_items.h"
#include "fileops/transfer_hooks.h"
#include "vemo_sys/unique_fd.h"

namespace fe {
namespace {

using Path = std::filesystem::path;

// Upper bound per copy_file_range call; the loop keeps calling until the kernel reports an end or
// refuses.
constexpr std::size_t kChunkBytes = std::size_t{1} << 30;  // per copy_file_range call
constexpr std::size_t kBufferBytes = 256 * 1024;           // for the read/write fallback
// Cap for re-reading a link text that grew after it was stat'ed.
constexpr std::size_t kLongestLinkText = 64 * 1024;

std::unexpected<FileError> refused(int error, const Path& path) {
  return std::unexpected(FileError::system(error, path));
}

std::unexpected<FileError> kind_changed(const Path& path) {
  FileError error(FileErrc::SourceTypeChanged);
  error.path = path;
  return std::unexpected(std::move(error));
}

// Errors that the writing side causes; the rest are blamed on the source.
bool is_write_error(int error) {
  // Only chooses which path an error is reported against.
  return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

// Errors after which the kernel's in-place copy is not available for this pair of files.
bool in_place_copy_unavailable(int error) {
  // These send copy_contents to the read/write fallback instead of failing; any other
  // copy_file_range error is reported.
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ETXTBSY;
}

class Copier {
 public:
  // The hooks pointer may be null, which copy_at checks before calling before_open.
  Copier() : hooks_(installed_transfer_hooks()) {}

  // Copies `name` in `source_dir` to `target_name` in `target_dir`; the paths are for errors.
  std::expected<void, FileError> copy_at(int source_dir, const std::string& name, const Path& source_path,
                                         int target_dir, const std::string& target_name, const Path& target_path) {
    struct stat seen;
    // Inspected relative to the parent descriptor without following links; only links, regular
    // files and folders go on, so FIFOs, sockets and devices fail as a changed kind.
    if (::fstatat(source_dir, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) return refused(errno, source_path);
    const mode_t kind = seen.st_mode & S_IFMT;
    if (kind != S_IFLNK && kind != S_IFREG && kind != S_IFDIR) return kind_changed(source_path);
    if (hooks_ != nullptr && hooks_->before_open) hooks_->before_open(source_path);
    // A link is copied from its text alone and is never opened.
    if (kind == S_IFLNK) return copy_link(source_dir, name, source_path, seen, target_dir, target_name, target_path);

    // A regular file is opened non-blocking: if a FIFO was swapped in, the open must not hang.
    const int flags = O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | (kind == S_IFDIR ? O_DIRECTORY : O_NONBLOCK);
    // O_NOFOLLOW on the name makes a link swapped in since the fstatat fail to open rather than be
    // followed.
    const vemo_sys::UniqueFd in(::openat(source_dir, name.c_str(), flags));
    if (!in.valid()) {
      const int error = errno;
      // These errors mean that something of another kind now holds the name, so they are reported
      // as a kind change rather than as system errors.
      if (error == ELOOP || error == ENOTDIR || error == ENXIO) return kind_changed(source_path);
      return refused(error, source_path);
    }
    struct stat opened;
    if (::fstat(in.get(), &opened) != 0) return refused(errno, source_path);
    // fstat on the opened handle confirms the kind seen earlier, closing the gap between fstatat
    // and openat.
    if ((opened.st_mode & S_IFMT) != kind) return kind_changed(source_path);
    if (kind == S_IFREG) return copy_file(in.get(), opened, source_path, target_dir, target_name, target_path);
    return copy_folder(in.get(), opened, source_path, target_dir, target_name, target_path);
  }

 private:
  std::expected<void, FileError> copy_link(int source_dir, const std::string& name, const Path& source_path,
                                           const struct stat& seen, int target_dir, const std::string& target_name,
                                           const Path& target_path) {
    // One byte more than st_size, so a read that fills the buffer can be told from a complete one.
    std::string text(static_cast<std::size_t>(seen.st_size) + 1, '\0');
    for (;;) {
      const ssize_t n = ::readlinkat(source_dir, name.c_str(), text.data(), text.size());
      if (n < 0) {
        // No longer a link: it was swapped since it was seen.
        if (errno == EINVAL) return kind_changed(source_path);
        return refused(errno, source_path);
      }
      // A shorter result is the whole text. E.g. st_size 10 gives an 11-byte buffer: a 10-byte
      // read is complete, while an 11-byte read doubles the buffer to 22 and reads again.
      if (static_cast<std::size_t>(n) < text.size()) {
        text.resize(static_cast<std::size_t>(n));
        break;
      }
      // The link was replaced by a longer one since it was seen; read it again, whole.
      if (text.size() >= kLongestLinkText) return refused(ENAMETOOLONG, source_path);
      text.resize(text.size() * 2);
    }
    if (::symlinkat(text.c_str(), target_dir, target_name.c_str()) != 0) return refused(errno, target_path);
    return {};
  }

  std::expected<void, FileError> copy_file(int in, const struct stat& st, const Path& source_path, int target_dir,
                                           const std::string& target_name, const Path& target_path) {
    // O_EXCL with O_NOFOLLOW never replaces anything or writes through a link at the target name;
    // 0666 is narrowed to the source's bits after the contents are in.
    vemo_sys::UniqueFd out(
        ::openat(target_dir, target_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid()) return refused(errno, target_path);
    if (auto copied = copy_contents(in, out.get(), st, source_path, target_path); !copied) return copied;
    // Masking with 0777 carries only rwx bits; setuid, setgid and sticky are dropped.
    if (::fchmod(out.get(), st.st_mode & 0777) != 0) return refused(errno, target_path);
    // A file system may report a failed write only when the file is closed.
    if (::close(out.release()) != 0 && errno != EINTR) return refused(errno, target_path);
    return {};
  }

  std::expected<void, FileError> copy_contents(int in, int out, const struct stat& st, const Path& source_path,
                                               const Path& target_path) {
    // Starts with the kernel's in-place copy and switches to buffered reads and writes when that
    // is unavailable; with null offsets both use the descriptors' positions, so the fallback
    // resumes where the in-place copy stopped.
    bool in_place = true;
    std::size_t copied = 0;
    while (in_place) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kChunkBytes, 0);
      if (n > 0) {
        copied += static_cast<std::size_t>(n);
        continue;
      }
      if (n == 0) {
        // Some file systems answer 0 instead of refusing; only trust an end where a short file allows one.
        if (copied > 0 || st.st_size == 0) return {};
        in_place = false;
        break;
      }
      const int error = errno;
      if (error == EINTR) continue;
      // Any other error fails, blamed on the target only for the write-side errors.
      if (!in_place_copy_unavailable(error)) return refused(error, is_write_error(error) ? target_path : source_path);
      in_place = false;
    }
    // Made once per Copier and reused for every file in a tree.
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferBytes);
    for (;;) {
      const ssize_t n = ::read(in, buffer_.get(), kBufferBytes);
      if (n == 0) return {};
      if (n < 0) {
        if (errno == EINTR) continue;
        return refused(errno, source_path);
      }
      // Short writes are continued until the whole chunk read is written.
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = ::write(out, buffer_.get() + done, static_cast<std::size_t>(n - done));
        if (w < 0) {
          if (errno == EINTR) continue;
          return refused(errno, target_path);
        }
        done += w;
      }
    }
  }

  std::expected<void, FileError> copy_folder(int in, const struct stat& st, const Path& source_path, int target_dir,
                                             const std::string& target_name, const Path& target_path) {
    // The copy must never walk into what it is making.
    if (has_target_root_ && st.st_dev == target_root_dev_ && st.st_ino == target_root_ino_) {
      FileError error(FileErrc::FolderIntoItself);
      error.path = source_path;
      return std::unexpected(std::move(error));
    }
    if (::mkdirat(target_dir, target_name.c_str(), 0777) != 0) return refused(errno, target_path);
    const vemo_sys::UniqueFd out(
        ::openat(target_dir, target_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!out.valid()) return refused(errno, target_path);
    // Only the first folder made in a run, the top of the copy, is recorded.
    if (!has_target_root_) {
      struct stat made;
      if (::fstat(out.get(), &made) != 0) return refused(errno, target_path);
      has_target_root_ = true;
      target_root_dev_ = made.st_dev;
      target_root_ino_ = made.st_ino;
    }
    // Each entry is copied through copy_at with this folder's descriptors, and the first failure
    // ends the walk and is returned unchanged.
    auto items = read_folder_items(in);
    if (!items) return refused(items.error(), source_path);
    for (const FolderItem& item : *items) {
      if (auto copied = copy_at(in, item.name, source_path / item.name, out.get(), item.name, target_path / item.name);
          !copied) {
        return copied;
      }
    }
    // Last, so that a read-only folder is still filled first.
    if (::fchmod(out.get(), st.st_mode & 0777) != 0) return refused(errno, target_path);
    return {};
  }

  const TransferHooks* hooks_;
  std::unique_ptr<char[]> buffer_;
  bool has_target_root_ = false;
  dev_t target_root_dev_ = 0;
  ino_t target_root_ino_ = 0;
};

}  // namespace

std::expected<void, FileError> copy_item(const Path& source, const Path& target) {
  const Path name = source.filename();
  // Sources whose last component is empty, "." or "..", such as "/a/" or "/", are rejected before
  // any system call.
  if (name.empty() || name == "." || name == "..") return std::unexpected(FileErrc::SourceNoName);
  const Path parent = source.parent_path();
  if (parent.empty()) return std::unexpected(FileErrc::SourceNoParent);
  const Path target_name = target.filename();
  // The same name rule holds for the target, reported as EINVAL.
  if (target_name.empty() || target_name == "." || target_name == "..") return refused(EINVAL, target);
  const Path target_parent = target.parent_path();

  // The O_PATH handles serve only as bases for the *at calls that follow.
  const vemo_sys::UniqueFd source_dir(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!source_dir.valid()) return refused(errno, parent);
  const vemo_sys::UniqueFd target_dir(
      ::open(target_parent.empty() ? "." : target_parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!target_dir.valid()) return refused(errno, target_parent);
  Copier copier;
  return copier.copy_at(source_dir.get(), name.native(), source, target_dir.get(), target_name.native(), target);
}

}  // namespace fe
