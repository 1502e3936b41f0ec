#include "archive/archive_browser.h"

#include <cerrno>
#include <string_view>
#include <unordered_map>

#include "archive/detail/archive_file.h"
#include "archive/entry_path.h"
#include "model/compact_path.h"
#include "model/media_type.h"
#include "model/utf8.h"

namespace fe {
namespace {

// The inner path as entry paths are written ("" for the top level).
std::expected<std::string, FileError> clean_inner(const std::filesystem::path& inner) {
  auto clean = clean_entry_path(inner.native());
  if (clean) return std::move(*clean);
  if (clean.error().code == FileErrc::EntryEmpty) return std::string();
  return std::unexpected(std::move(clean.error()));
}

// The part of `path` below the folder `folder` ("" for the top level), if it lies below it.
std::optional<std::string_view> below(std::string_view path, std::string_view folder) {
  if (folder.empty()) return path;
  if (path.size() <= folder.size() + 1 || !path.starts_with(folder) || path[folder.size()] != '/') {
    return std::nullopt;
  }
  return path.substr(folder.size() + 1);
}

enum class FolderCheck : std::uint8_t { Folder, File, Missing };

FolderCheck check_folder(const std::vector<ArchiveEntry>& entries, std::string_view folder) {
  if (folder.empty()) return FolderCheck::Folder;
  FolderCheck found = FolderCheck::Missing;
  for (const ArchiveEntry& entry : entries) {
    if (entry.path == folder) {
      if (entry.is_dir) return FolderCheck::Folder;
      found = FolderCheck::File;
    } else if (below(entry.path, folder)) {
      return FolderCheck::Folder;
    }
  }
  return found;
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
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if (it->archive != archive.native()) continue;
      if (it->stamp == stamp) {
        slots_.splice(slots_.begin(), slots_, it);
        return slots_.front().entries;
      }
      slots_.erase(it);
      break;
    }
  }
  auto read = read_archive_entries(file->fd(), file->kind(), archive);
  if (!read) return std::unexpected(std::move(read.error()));
  auto shared = std::make_shared<const std::vector<ArchiveEntry>>(std::move(*read));
  const std::lock_guard lock(mutex_);
  ++reads_;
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
  auto folder = clean_inner(where.inner);
  if (!folder) return std::unexpected(std::move(folder.error()));
  auto entries = cache.entries(where.archive);
  if (!entries) return std::unexpected(std::move(entries.error()));
  const std::filesystem::path shown = where.inner.empty() ? where.archive : where.archive / where.inner;
  switch (check_folder(**entries, *folder)) {
    case FolderCheck::Folder:
      break;
    case FolderCheck::File:
      return std::unexpected(FileError::system(ENOTDIR, shown));
    case FolderCheck::Missing:
      return std::unexpected(FileError::system(ENOENT, shown));
  }

  std::string prefix = where.archive.native();
  if (!folder->empty()) prefix += "/" + *folder;
  MediaTypeGuesser guesser;
  std::vector<FileEntry> children;
  std::unordered_map<std::string_view, std::size_t> by_name;  // child name → index in `children`
  for (const ArchiveEntry& entry : **entries) {
    const auto rest = below(entry.path, *folder);
    if (!rest) continue;
    const std::size_t slash = rest->find('/');
    const std::string_view name = rest->substr(0, slash);
    const bool is_dir = slash != std::string_view::npos || entry.is_dir;
    auto [it, inserted] = by_name.emplace(name, children.size());
    if (inserted) {
      FileEntry& child = children.emplace_back();
      child.name = is_valid_utf8(name) ? std::string(name) : utf8_lossy(name);
      child.path = CompactPath::join(prefix, name);
    }
    FileEntry& child = children[it->second];
    child.is_dir = child.is_dir || is_dir;
    if (slash == std::string_view::npos && !entry.is_dir) child.size = entry.size;
  }
  for (FileEntry& child : children) {
    if (child.is_dir) {
      child.size = 0;
      child.mime = MediaType(kInodeDirectory);
    } else {
      child.mime = guesser.guess(child.name);
    }
  }
  return children;
}

std::expected<bool, FileError> is_archive_folder(const ArchiveLocation& where, ArchiveListingCache& cache) {
  auto folder = clean_inner(where.inner);
  if (!folder) return std::unexpected(std::move(folder.error()));
  if (folder->empty()) return true;
  auto entries = cache.entries(where.archive);
  if (!entries) return std::unexpected(std::move(entries.error()));
  return check_folder(**entries, *folder) == FolderCheck::Folder;
}

}  // namespace fe
