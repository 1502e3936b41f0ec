/*
 * Lists folders inside an archive. A cleaned inner path is checked against the archive's entry
 * list, and the list of its direct children is built by the folder helpers. The listing cache
 * keeps a most-recently-used list of slots keyed by archive path and file stamp, all guarded by
 * one mutex. The archive itself is read outside the lock, so a slow read does not hold up other
 * lookups. Callers that pass no cache use the process-wide one from shared().
 */
#include "archive/archive_browser.h"

#include <cerrno>

#include "archive/detail/archive_file.h"
#include "archive/detail/archive_folder.h"
#include "archive/entry_path.h"

namespace fe {
namespace {

// The inner path as entry paths are written ("" for the top level).
std::expected<std::string, FileError> clean_inner(const std::filesystem::path& inner) {
  // An empty inner path cleans to EntryEmpty, which here means the top level rather than an error;
  // any other cleaning error, such as EntryEscapes, is passed on.
  auto clean = clean_entry_path(inner.native());
  if (clean) return std::move(*clean);
  if (clean.error().code == FileErrc::EntryEmpty) return std::string();
  return std::unexpected(std::move(clean.error()));
}

}  // namespace

std::expected<std::shared_ptr<const std::vector<ArchiveEntry>>, FileError> ArchiveListingCache::entries(
    const std::filesystem::path& archive) {
  // The stamp is taken from the descriptor that is then read, so a cached list always belongs to
  // the version of the file it was read from.
  auto file = detail::ArchiveFile::open(archive);
  if (!file) return std::unexpected(std::move(file.error()));
  const struct stat& st = file->status();
  const Stamp stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  {
    const std::lock_guard lock(mutex_);
    // A linear scan is enough for a handful of slots (four by default); there is at most one slot
    // per archive path.
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if (it->archive != archive.native()) continue;
      if (it->stamp == stamp) {
        // A hit moves to the front, so the back always holds the least recently used slot.
        slots_.splice(slots_.begin(), slots_, it);
        return slots_.front().entries;
      }
      // The same path with a different stamp means the file changed: the stale list is dropped and
      // read again.
      slots_.erase(it);
      break;
    }
  }
  // Two threads that miss on the same archive may both read it; the later one to lock replaces the
  // earlier slot.
  auto read = read_archive_entries(file->fd(), file->kind(), archive);
  if (!read) return std::unexpected(std::move(read.error()));
  auto shared = std::make_shared<const std::vector<ArchiveEntry>>(std::move(*read));
  const std::lock_guard lock(mutex_);
  ++reads_;
  // Needed because another thread may have stored a slot for this path while the lock was
  // released.
  std::erase_if(slots_, [&](const Slot& slot) { return slot.archive == archive.native(); });
  slots_.push_front({archive.native(), stamp, shared});
  while (slots_.size() > capacity_) slots_.pop_back();
  return shared;
}

std::uint64_t ArchiveListingCache::reads() const {
  const std::lock_guard lock(mutex_);
  return reads_;
}

ArchiveListingCache& ArchiveListingCache::shared() {
  static ArchiveListingCache cache;
  return cache;
}

std::expected<std::vector<FileEntry>, FileError> list_archive_folder(const ArchiveLocation& where,
                                                                     ArchiveListingCache& cache) {
  // Cleaning comes first, so a bad inner path fails without opening the archive.
  auto folder = clean_inner(where.inner);
  if (!folder) return std::unexpected(std::move(folder.error()));
  auto entries = cache.entries(where.archive);
  if (!entries) return std::unexpected(std::move(entries.error()));
  // Used only to name the path in ENOTDIR and ENOENT errors.
  const std::filesystem::path shown = where.inner.empty() ? where.archive : where.archive / where.inner;
  switch (detail::folder_kind(**entries, *folder)) {
    case detail::FolderKind::Folder:
      break;
    case detail::FolderKind::File:
      return std::unexpected(FileError::system(ENOTDIR, shown));
    case detail::FolderKind::Missing:
      return std::unexpected(FileError::system(ENOENT, shown));
  }
  std::string prefix = where.archive.native();
  // For example, "/tmp/a.zip" with folder "docs/img" gives the prefix "/tmp/a.zip/docs/img".
  if (!folder->empty()) prefix += "/" + *folder;
  return detail::folder_children(**entries, *folder, prefix);
}

std::expected<bool, FileError> is_archive_folder(const ArchiveLocation& where, ArchiveListingCache& cache) {
  auto folder = clean_inner(where.inner);
  if (!folder) return std::unexpected(std::move(folder.error()));
  // The top level is a folder without reading anything, so this is true even for an archive that
  // cannot be read.
  if (folder->empty()) return true;
  auto entries = cache.entries(where.archive);
  if (!entries) return std::unexpected(std::move(entries.error()));
  return detail::folder_kind(**entries, *folder) == detail::FolderKind::Folder;
}

}  // namespace fe
