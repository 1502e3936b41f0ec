#pragma once
// Browsing inside an archive: one folder level at a time, from an entry list read once per archive
// version and kept while the file stays the same.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <expected>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "archive/archive_entries.h"
#include "fileops/file_error.h"
#include "model/file_entry.h"
#include "model/list_folder.h"

namespace fe {

// The entry lists of the archives browsed last, each kept while its file has the same identity,
// size and modification time. Safe to use from several threads.
class ArchiveListingCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 4;

  explicit ArchiveListingCache(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  // The entries of `archive` (`read_archive_entries`), read again only when the file changed.
  std::expected<std::shared_ptr<const std::vector<ArchiveEntry>>, FileError> entries(
      const std::filesystem::path& archive);

  // How many times an archive was actually read; lets tests tell a hit from a miss.
  std::uint64_t reads() const;

  // The cache the explorer shares.
  static ArchiveListingCache& shared();

 private:
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const Stamp& other) const {
      return device == other.device && inode == other.inode && size == other.size &&
             modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
  };
  struct Slot {
    std::string archive;
    Stamp stamp;
    std::shared_ptr<const std::vector<ArchiveEntry>> entries;
  };

  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::list<Slot> slots_;  // most recently used first
  std::uint64_t reads_ = 0;
};

// The items directly inside the folder `where.inner` of the archive `where.archive` (empty inner:
// its top level), as entries for the file view: name (UTF-8, invalid bytes replaced), path = archive
// path joined with the inner path and the name, folder flag, the declared size (0 for folders), no
// time, "inode/directory" for folders and the media type guessed from the name otherwise, no
// collaborative fields. A folder that only occurs as the prefix of deeper entries is listed once.
// The inner path is cleaned like an entry path (EntryEscapes); one that names a file of the archive
// is ENOTDIR, one that names nothing in it ENOENT (System errors on the joined path). Reading errors
// of the archive are returned.
std::expected<std::vector<FileEntry>, FileError> list_archive_folder(
    const ArchiveLocation& where, ArchiveListingCache& cache = ArchiveListingCache::shared());

// Whether `where.inner` names a folder of the archive: empty (the archive itself), an entry that is
// a folder, or the prefix of deeper entries. Used to decide whether opening the item navigates.
std::expected<bool, FileError> is_archive_folder(const ArchiveLocation& where,
                                                 ArchiveListingCache& cache = ArchiveListingCache::shared());

}  // namespace fe
