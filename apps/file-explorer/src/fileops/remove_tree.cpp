#include "fileops/remove_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fileops/folder_items.h"
#include "vemo_sys/unique_fd.h"

namespace fe {
namespace {

using Path = std::filesystem::path;

std::unexpected<FileError> refused(int error, const Path& path) {
  return std::unexpected(FileError::system(error, path));
}

std::expected<void, FileError> remove_at(int parent_fd, const std::string& name, const Path& path, TreeOwner owner);

// Empties and removes the folder `name`, which was seen as a folder with mode `mode`.
std::expected<void, FileError> remove_folder_at(int parent_fd, const std::string& name, const Path& path, mode_t mode,
                                                TreeOwner owner) {
  const vemo_sys::UniqueFd folder(::openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) {
    const int error = errno;
    if (error == ENOENT) return {};
    // Swapped for something else since it was seen: that is removed as it is now.
    if (error == ELOOP || error == ENOTDIR) {
      if (::unlinkat(parent_fd, name.c_str(), 0) == 0 || errno == ENOENT) return {};
      return refused(errno, path);
    }
    return refused(error, path);
  }
  if (owner == TreeOwner::Transfer && (mode & S_IRWXU) != S_IRWXU) {
    // Our own copy keeps the source's bits; a read-only folder in it must not keep it on disk.
    (void)::fchmod(folder.get(), (mode & 07777) | S_IRWXU);
  }
  auto items = read_folder_items(folder.get());
  if (!items) return refused(items.error(), path);
  for (const FolderItem& item : *items) {
    const Path item_path = path / item.name;
    if (item.type != DT_DIR && item.type != DT_UNKNOWN) {
      // The listing says it is not a folder: unlink without a stat of its own.
      if (::unlinkat(folder.get(), item.name.c_str(), 0) == 0 || errno == ENOENT) continue;
      if (errno != EISDIR) return refused(errno, item_path);
    }
    if (auto removed = remove_at(folder.get(), item.name, item_path, owner); !removed) return removed;
  }
  if (::unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) return {};
  return refused(errno, path);
}

std::expected<void, FileError> remove_at(int parent_fd, const std::string& name, const Path& path, TreeOwner owner) {
  struct stat st;
  if (::fstatat(parent_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {};
    return refused(errno, path);
  }
  if (S_ISDIR(st.st_mode)) return remove_folder_at(parent_fd, name, path, st.st_mode, owner);
  if (::unlinkat(parent_fd, name.c_str(), 0) == 0 || errno == ENOENT) return {};
  return refused(errno, path);
}

}  // namespace

std::expected<void, FileError> remove_tree(const Path& path, TreeOwner owner) {
  const Path name = path.filename();
  if (name.empty() || name == "." || name == "..") return refused(EINVAL, path);
  const Path parent = path.parent_path();
  const vemo_sys::UniqueFd parent_fd(::open(parent.empty() ? "." : parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!parent_fd.valid()) {
    if (errno == ENOENT) return {};
    return refused(errno, parent);
  }
  return remove_at(parent_fd.get(), name.native(), path, owner);
}

std::expected<void, FileError> remove_tree_at(int parent_fd, const std::string& name, const Path& path,
                                              TreeOwner owner) {
  return remove_at(parent_fd, name, path, owner);
}

}  // namespace fe
