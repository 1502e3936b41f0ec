/*
 * Restores Trash items to their recorded places. restore_paths resolves stored paths to records
 * through select_trash_items and refuses if any path has none. restore_items walks the items in
 * order. For each one, restore_one checks that the original path is plain and absolute and that
 * the stored file exists, creates missing parent folders, and moves the file back without
 * replacing anything. Only after the move is the record deleted. When the file system rejects
 * renameat2's no-replace flag, move_onto_reservation claims the name with a create-new placeholder
 * and renames over it.
 */
#include "trash/restore_items.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

namespace fe {
namespace {

namespace fs = std::filesystem;

// Only an absolute path of plain names is a place the record can mean.
bool plain_absolute(const fs::path& path) {
  // The first component is the root "/" and is skipped, so "." or ".." anywhere after it rejects
  // the path; "/home/u/./x" is refused.
  if (!path.is_absolute()) return false;
  for (auto it = std::next(path.begin()); it != path.end(); ++it) {
    if (*it == "." || *it == "..") return false;
  }
  // A trailing separator ("/a/b/") or a bare "/" leaves no filename and is refused.
  return path.has_filename();
}

// Creates `folder` and its missing ancestors (mode 0777 before the umask).
std::expected<void, FileError> make_folders(const fs::path& folder) {
  fs::path partial;
  for (const fs::path& part : folder) {
    partial /= part;
    // The root component ("/") already exists, so no mkdir is attempted on it. For
    // "/home/u/deep/er", mkdir "/home" fails with EEXIST, the stat finds a folder, and the loop
    // goes on.
    if (partial == partial.root_path()) continue;
    if (::mkdir(partial.c_str(), 0777) == 0) continue;
    if (errno != EEXIST) return std::unexpected(FileError::system(errno, partial));
    struct stat st {};
    // stat follows links, so a link to an existing folder counts as a folder here.
    if (::stat(partial.c_str(), &st) != 0) return std::unexpected(FileError::system(errno, partial));
    // An existing non-folder component is reported as ENOTDIR with that component's path. For
    // example, home/folder becomes a file, and restoring folder/sub/item names home/folder.
    if (!S_ISDIR(st.st_mode)) return std::unexpected(FileError::system(ENOTDIR, partial));
  }
  return {};
}

// Where the file system has no no-replace rename: take the target with a create-new placeholder of
// the same kind first, then rename over that placeholder of ours.
std::expected<void, FileError> move_onto_reservation(const fs::path& stored, const fs::path& target, bool folder) {
  if (folder) {
    // Creating with mkdir or O_EXCL fails with EEXIST if anything already has the name, which
    // turns into a collision instead of a replacement.
    if (::mkdir(target.c_str(), 0777) != 0) {
      if (errno == EEXIST) return std::unexpected(FileError::named(FileErrc::RestoreCollision, {}, target));
      return std::unexpected(FileError::system(errno, target));
    }
  } else {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) return std::unexpected(FileError::named(FileErrc::RestoreCollision, {}, target));
      return std::unexpected(FileError::system(errno, target));
    }
    ::close(fd);
  }
  // rename may replace a placeholder of the same kind: a file over the empty file, or a folder
  // over the empty folder.
  if (::rename(stored.c_str(), target.c_str()) != 0) {
    const int error = errno;
    // The placeholder is removed on failure so the name is left free. errno was saved before this
    // cleanup could change it.
    if (folder) {
      ::rmdir(target.c_str());
    } else {
      ::unlink(target.c_str());
    }
    return std::unexpected(FileError::system(error, target));
  }
  return {};
}

std::expected<void, FileError> restore_one(const xdg_trash::TrashItem& item) {
  if (!plain_absolute(item.original_path)) {
    return std::unexpected(FileError::named(FileErrc::RestoreRecordUnsafe, {}, item.original_path));
  }
  struct stat st {};
  // lstat counts a dangling symbolic link as present, so it is restored like any other item.
  if (::lstat(item.stored_path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::unexpected(FileError::named(FileErrc::TrashItemMissing, {}, item.stored_path));
    return std::unexpected(FileError::system(errno, item.stored_path));
  }
  const fs::path target = item.original_parent() / item.name;
  if (auto made = make_folders(item.original_parent()); !made) return std::unexpected(std::move(made.error()));
  // RENAME_NOREPLACE makes the move fail with EEXIST when the target exists, instead of
  // overwriting it.
  if (::renameat2(AT_FDCWD, item.stored_path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return std::unexpected(FileError::named(FileErrc::RestoreCollision, {}, target));
    // Only EINVAL, which renameat2 reports when the flag is not supported, falls back to the
    // placeholder route. Any other error stops the restore.
    if (errno != EINVAL) return std::unexpected(FileError::system(errno, target));
    if (auto moved = move_onto_reservation(item.stored_path, target, S_ISDIR(st.st_mode)); !moved) {
      return std::unexpected(std::move(moved.error()));
    }
  }
  // The record is deleted only after the file is back, so a failed move always leaves the record
  // in place.
  if (::unlink(item.id.c_str()) != 0 && errno != ENOENT) return std::unexpected(FileError::system(errno, item.id));
  return {};
}

}  // namespace

std::expected<std::vector<xdg_trash::TrashItem>, FileError> select_trash_items(const TrashLocation& trash,
                                                                               std::span<const fs::path> stored_paths) {
  auto items = xdg_trash::list_trash(trash.scope());
  if (!items) return std::unexpected(file_error_from(items.error()));
  // A set is used for the lookup. The result keeps the listing's order, not the caller's, and
  // duplicate paths match one item once.
  const std::set<fs::path> wanted(stored_paths.begin(), stored_paths.end());
  std::erase_if(*items, [&](const xdg_trash::TrashItem& item) { return !wanted.contains(item.stored_path); });
  return std::move(*items);
}

std::expected<std::size_t, FileError> restore_items(std::span<const xdg_trash::TrashItem> items) {
  std::size_t restored = 0;
  for (const xdg_trash::TrashItem& item : items) {
    if (auto done = restore_one(item); !done) return std::unexpected(std::move(done.error()));
    ++restored;
  }
  return restored;
}

std::expected<std::size_t, FileError> restore_paths(const TrashLocation& trash,
                                                    std::span<const fs::path> stored_paths) {
  auto items = select_trash_items(trash, stored_paths);
  if (!items) return std::unexpected(std::move(items.error()));
  // Every requested path must have matched an item before anything moves. The first one unmatched
  // is reported as TrashRecordMissing.
  for (const fs::path& path : stored_paths) {
    if (std::none_of(items->begin(), items->end(),
                     [&](const xdg_trash::TrashItem& i) { return i.stored_path == path; })) {
      return std::unexpected(FileError::named(FileErrc::TrashRecordMissing, {}, path));
    }
  }
  return restore_items(*items);
}

}  // namespace fe
