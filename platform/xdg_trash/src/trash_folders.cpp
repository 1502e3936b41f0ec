/*
 * Opens trash folders through file descriptors, so each step below a top folder goes through
 * openat with O_NOFOLLOW. The home trash is opened by path, and its missing ancestors can be made
 * 0700 on demand. A mount's trash is tried first as the shared "$topdir/.Trash/$uid" and then as
 * the private "$topdir/.Trash-$uid". Each successful route ends in open_parts, which records the
 * root's device and inode and opens "files" and "info" beneath it. A symbolic link or non-folder
 * where a folder is expected, or a per-user folder with another owner, becomes UnsafeTrashFolder
 * instead of a plain errno.
 */
#include "trash_folders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace xdg_trash::detail {
namespace {

namespace fs = std::filesystem;

// Mode for every folder created here; the process umask can only narrow it further.
constexpr mode_t kPrivateFolder = 0700;

// mkdir that counts "already there" as success.
int make_folder_at(int parent, const char* name) {
  // EEXIST counts as success because the later open_folder_at call checks that the existing entry
  // is a real folder. A file or link of that name then fails there instead.
  if (::mkdirat(parent, name, kPrivateFolder) == 0 || errno == EEXIST) return 0;
  return errno;
}

// "files" and "info" inside an opened trash folder, made when `create` says so.
std::expected<void, TrashError> open_parts(OpenTrash& trash, Create create) {
  struct stat st {};
  // Device and inode are taken from the open descriptor, so they describe the folder actually
  // opened even if its path has since been replaced.
  if (::fstat(trash.root.get(), &st) != 0) return std::unexpected(TrashError::system(errno, trash.path));
  trash.dev = st.st_dev;
  trash.ino = st.st_ino;
  // Both names go through the same steps. With Create::No a missing part fails as ENOENT rather
  // than being made.
  for (auto [name, slot] : {std::pair{"files", &trash.files}, std::pair{"info", &trash.info}}) {
    if (create == Create::Yes) {
      if (const int error = make_folder_at(trash.root.get(), name); error != 0) {
        return std::unexpected(TrashError::system(error, trash.path / name));
      }
    }
    auto fd = open_folder_at(trash.root.get(), name);
    if (!fd) {
      // O_NOFOLLOW gives ELOOP for a symbolic link and O_DIRECTORY gives ENOTDIR for another kind
      // of file. Both mean the layout is not the expected one, so they are reported as unsafe
      // rather than as system errors.
      if (fd.error() == ELOOP || fd.error() == ENOTDIR) {
        return std::unexpected(TrashError::of(TrashErrc::UnsafeTrashFolder, trash.path / name));
      }
      return std::unexpected(TrashError::system(fd.error(), trash.path / name));
    }
    *slot = std::move(*fd);
  }
  return {};
}

// A per-user folder below `parent`: a real folder owned by `uid`, made 0700 when `create` says so.
std::expected<UniqueFd, TrashError> open_user_folder(int parent, const fs::path& path, uid_t uid, Create create) {
  // Only the last path component is used, relative to `parent`; the full `path` serves only for
  // error messages.
  const std::string name = path.filename().string();
  if (create == Create::Yes) {
    if (const int error = make_folder_at(parent, name.c_str()); error != 0) {
      return std::unexpected(TrashError::system(error, path));
    }
  }
  auto fd = open_folder_at(parent, name.c_str());
  if (!fd) {
    if (fd.error() == ELOOP || fd.error() == ENOTDIR) {
      return std::unexpected(TrashError::of(TrashErrc::UnsafeTrashFolder, path));
    }
    return std::unexpected(TrashError::system(fd.error(), path));
  }
  struct stat st {};
  if (::fstat(fd->get(), &st) != 0) return std::unexpected(TrashError::system(errno, path));
  // The owner check runs on the opened descriptor, so a folder made earlier by another user fails
  // here even though mkdirat reported EEXIST.
  if (st.st_uid != uid) return std::unexpected(TrashError::of(TrashErrc::UnsafeTrashFolder, path));
  return std::move(*fd);
}

// "$topdir/.Trash" when it is a real folder with the sticky bit (shared by all users).
std::expected<UniqueFd, int> open_shared_trash(int top) {
  auto fd = open_folder_at(top, ".Trash");
  if (!fd) return fd;
  struct stat st {};
  if (::fstat(fd->get(), &st) != 0) return std::unexpected(errno);
  // Without the sticky bit, users could rename or delete each other's entries in the shared
  // folder, so it is refused with EPERM.
  if ((st.st_mode & S_ISVTX) == 0) return std::unexpected(EPERM);
  return fd;
}

// "$topdir/.Trash/$uid" through an opened top folder.
std::expected<OpenTrash, TrashError> shared_user_trash(int top, const fs::path& topdir, uid_t uid, Create create) {
  auto shared = open_shared_trash(top);
  // Any failure of the shared folder is reported as a system error; open_topdir_trash_for_move
  // then tries the private folder.
  if (!shared) return std::unexpected(TrashError::system(shared.error(), topdir / ".Trash"));
  OpenTrash trash;
  // For uid 1000 and topdir /mnt this is /mnt/.Trash/1000.
  trash.path = topdir / ".Trash" / std::to_string(uid);
  auto own = open_user_folder(shared->get(), trash.path, uid, create);
  if (!own) return std::unexpected(std::move(own.error()));
  trash.root = std::move(*own);
  if (auto parts = open_parts(trash, create); !parts) return std::unexpected(std::move(parts.error()));
  return trash;
}

// "$topdir/.Trash-$uid" through an opened top folder.
std::expected<OpenTrash, TrashError> private_user_trash(int top, const fs::path& topdir, uid_t uid, Create create) {
  OpenTrash trash;
  trash.path = topdir / (".Trash-" + std::to_string(uid));
  auto own = open_user_folder(top, trash.path, uid, create);
  if (!own) return std::unexpected(std::move(own.error()));
  trash.root = std::move(*own);
  if (auto parts = open_parts(trash, create); !parts) return std::unexpected(std::move(parts.error()));
  return trash;
}

}  // namespace

std::expected<UniqueFd, int> open_folder_at(int parent, const char* name) {
  // O_NOFOLLOW only covers the last component, so the callers here pass single names relative to a
  // folder that was already opened.
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::unexpected(errno);
  return UniqueFd(fd);
}

std::expected<OpenTrash, TrashError> open_home_trash(const fs::path& path, Create create) {
  OpenTrash trash;
  trash.path = path;
  // Opened by full path without O_NOFOLLOW, so symbolic links in the home trash path are followed.
  trash.root = UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!trash.root.valid() && errno == ENOENT && create == Create::Yes) {
    // Each missing ancestor too, private like the trash (the data folder is the user's own).
    fs::path partial;
    // Walks the path one component at a time. For /d/Trash the loop skips the root /, then tries
    // mkdir on /d and on /d/Trash, ignoring EEXIST for ancestors that already exist.
    for (const fs::path& part : path) {
      partial /= part;
      if (partial == partial.root_path()) continue;
      if (::mkdir(partial.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
        return std::unexpected(TrashError::system(errno, partial));
      }
    }
    // Reopened after creation; if the folder still cannot be opened, the errno of this open
    // reaches the check below.
    trash.root = UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  if (!trash.root.valid()) return std::unexpected(TrashError::system(errno, path));
  if (auto parts = open_parts(trash, create); !parts) return std::unexpected(std::move(parts.error()));
  return trash;
}

std::expected<OpenTrash, TrashError> open_topdir_trash_for_move(const fs::path& topdir, const fs::path& item,
                                                                uid_t uid) {
  UniqueFd top(::open(topdir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A top folder that cannot be opened is reported against the item, keeping the open's errno as
  // the cause.
  if (!top.valid()) return std::unexpected(TrashError::of(TrashErrc::NoTrashOnMount, item, errno));
  if (auto shared = shared_user_trash(top.get(), topdir, uid, Create::Yes)) return shared;
  auto own = private_user_trash(top.get(), topdir, uid, Create::Yes);
  // An unsafe private folder is returned as is, so the error names the offending folder path
  // instead of turning into NoTrashOnMount.
  if (own || own.error().code == TrashErrc::UnsafeTrashFolder) return own;
  // The mount refuses a trash folder (read-only, no permission, full): the item cannot be trashed.
  return std::unexpected(TrashError::of(TrashErrc::NoTrashOnMount, item, own.error().sys));
}

std::vector<OpenTrash> existing_topdir_trashes(const fs::path& topdir, uid_t uid) {
  std::vector<OpenTrash> found;
  UniqueFd top(::open(topdir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!top.valid()) return found;
  // Each kind is tried on its own with Create::No. A failure, whether the folder is missing or
  // unsafe, just leaves that kind out; the shared one comes first when both pass.
  if (auto shared = shared_user_trash(top.get(), topdir, uid, Create::No)) found.push_back(std::move(*shared));
  if (auto own = private_user_trash(top.get(), topdir, uid, Create::No)) found.push_back(std::move(*own));
  return found;
}

}  // namespace xdg_trash::detail
