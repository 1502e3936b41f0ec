/*
 * Deletes Trash items permanently. purge_paths first resolves the requested stored paths to their
 * records through select_trash_items and refuses if any path has none. purge_items then walks the
 * items in order, and purge_one removes each stored file with remove_tree_at before deleting the
 * record file at item.id. empty_trash clears the undo record, lists every item and purges them
 * all. Removal works through directory descriptors with no-follow flags, so a symbolic link
 * anywhere in a tree is unlinked and never entered.
 */
#include "trash/purge_items.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "trash/restore_items.h"

namespace fe {
namespace {

namespace fs = std::filesystem;

// Lets the DIR stream close on every return. Once fdopendir succeeds, the stream owns the
// descriptor, so closing it also closes fd.
struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Removes `name` below the folder `parent_fd` (reached as `parent`): a folder with everything in
// it, through descriptors, so that a symbolic link inside is removed and never followed.
std::expected<void, FileError> remove_tree_at(int parent_fd, const fs::path& parent, const std::string& name) {
  const fs::path path = parent / name;
  struct stat st {};
  // AT_SYMLINK_NOFOLLOW reports a link as a link, even one pointing at a folder. Such a link takes
  // the unlink branch below, and only the link itself goes.
  if (::fstatat(parent_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::unexpected(FileError::system(errno, path));
  }
  if (!S_ISDIR(st.st_mode)) {
    if (::unlinkat(parent_fd, name.c_str(), 0) != 0) return std::unexpected(FileError::system(errno, path));
    return {};
  }
  // O_NOFOLLOW makes openat fail instead of entering a link if the name was swapped for one after
  // fstatat.
  const int fd = ::openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::unexpected(FileError::system(errno, path));
  std::unique_ptr<DIR, CloseDir> dir(::fdopendir(fd));
  // If fdopendir fails, the descriptor is not yet owned by a stream, so it must be closed here by
  // hand.
  if (!dir) {
    const int error = errno;
    ::close(fd);
    return std::unexpected(FileError::system(error, path));
  }
  // Names first, removal after: removing while reading may skip entries.
  std::vector<std::string> names;
  for (;;) {
    // readdir returns null both at the end and on failure. Resetting errno first is the only way
    // to tell the two apart.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return std::unexpected(FileError::system(errno, path));
      break;
    }
    const std::string_view child = entry->d_name;
    if (child != "." && child != "..") names.emplace_back(child);
  }
  for (const std::string& child : names) {
    // The open folder's descriptor is the parent for each child, so the recursion never resolves a
    // path string. For example, tree/a/link is unlinked inside a's descriptor, and the folder it
    // points to is left alone.
    if (auto removed = remove_tree_at(::dirfd(dir.get()), path, child); !removed) return removed;
  }
  // The folder is removed only after all of its children. If something appeared in it meanwhile,
  // this fails and the error stops the purge.
  if (::unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR) != 0) return std::unexpected(FileError::system(errno, path));
  return {};
}

std::expected<void, FileError> purge_one(const xdg_trash::TrashItem& item) {
  const fs::path folder = item.stored_path.parent_path();
  // The folder holding the stored file is opened once, and the whole removal happens relative to
  // it.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(FileError::system(errno, folder));
  auto removed = remove_tree_at(fd, folder, item.stored_path.filename());
  ::close(fd);
  // Only ENOENT on the stored path itself is tolerated, meaning the item's file is already gone.
  // ENOENT deeper in a tree, or any other error, is returned. Example: a record "gone" whose file
  // was deleted fails fstatat with path == stored_path, so its record is still removed below.
  if (!removed && !(removed.error().code == FileErrc::System && removed.error().sys == ENOENT &&
                    removed.error().path == item.stored_path)) {
    return removed;
  }
  // The record goes after the stored file. An already missing record counts as done.
  if (::unlink(item.id.c_str()) != 0 && errno != ENOENT) return std::unexpected(FileError::system(errno, item.id));
  return {};
}

}  // namespace

std::expected<std::size_t, FileError> purge_items(std::span<const xdg_trash::TrashItem> items) {
  std::size_t purged = 0;
  for (const xdg_trash::TrashItem& item : items) {
    // Items before the failing one are already deleted. The count of those is not returned with
    // the error.
    if (auto done = purge_one(item); !done) return std::unexpected(std::move(done.error()));
    ++purged;
  }
  return purged;
}

std::expected<std::size_t, FileError> purge_paths(const TrashLocation& trash, std::span<const fs::path> stored_paths) {
  auto items = select_trash_items(trash, stored_paths);
  if (!items) return std::unexpected(std::move(items.error()));
  // select_trash_items silently drops paths without a record. This check makes sure every
  // requested path matched before anything is deleted.
  for (const fs::path& path : stored_paths) {
    if (std::none_of(items->begin(), items->end(),
                     [&](const xdg_trash::TrashItem& i) { return i.stored_path == path; })) {
      return std::unexpected(FileError::named(FileErrc::TrashRecordMissing, {}, path));
    }
  }
  return purge_items(*items);
}

std::expected<std::int64_t, FileError> empty_trash(const TrashLocation& trash, std::optional<TrashUndoRecord>& record) {
  // The record is reset before listing, so the undo record is cleared even when listing or purging
  // then fails.
  record.reset();
  auto items = xdg_trash::list_trash(trash.scope());
  if (!items) return std::unexpected(file_error_from(items.error()));
  auto purged = purge_items(*items);
  if (!purged) return std::unexpected(std::move(purged.error()));
  // size_t can exceed the int64 range, so the count is clamped to the int64 maximum before the
  // signed cast.
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(std::min<std::uint64_t>(*purged, kMax));
}

}  // namespace fe
