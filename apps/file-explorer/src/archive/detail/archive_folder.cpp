/*
 * Treats a flat list of cleaned entry paths as a folder tree, one level at a time. below() strips
 * a folder prefix from a path. folder_kind scans the whole list to classify a path, and
 * folder_children groups the entries below a folder by their first component.
 */
#include "archive/detail/archive_folder.h"

#include <optional>
#include <unordered_map>

#include "model/compact_path.h"
#include "model/media_type.h"
#include "model/utf8.h"

namespace fe::detail {
namespace {

// The part of `path` below the folder `folder` ("" for the top level), if it lies below it.
std::optional<std::string_view> below(std::string_view path, std::string_view folder) {
  if (folder.empty()) return path;
  // A slash must follow the folder, with at least one byte after it: for folder "docs",
  // "docs/a.txt" gives "a.txt", while "docs2/a" and "docs/" give nothing.
  if (path.size() <= folder.size() + 1 || !path.starts_with(folder) || path[folder.size()] != '/') {
    return std::nullopt;
  }
  return path.substr(folder.size() + 1);
}

}  // namespace

FolderKind folder_kind(const std::vector<ArchiveEntry>& entries, std::string_view folder) {
  if (folder.empty()) return FolderKind::Folder;
  FolderKind found = FolderKind::Missing;
  for (const ArchiveEntry& entry : entries) {
    if (entry.path == folder) {
      if (entry.is_dir) return FolderKind::Folder;
      // A file entry does not end the scan: a later folder entry of the same path, or a deeper
      // entry, still makes it a Folder.
      found = FolderKind::File;
    } else if (below(entry.path, folder)) {
      return FolderKind::Folder;
    }
  }
  return found;
}

std::vector<FileEntry> folder_children(const std::vector<ArchiveEntry>& entries, std::string_view folder,
                                       std::string_view shown_prefix) {
  MediaTypeGuesser guesser;
  std::vector<FileEntry> children;
  // The keys view into `entries`, which outlives the map.
  std::unordered_map<std::string_view, std::size_t> by_name;  // child name → index in `children`
  for (const ArchiveEntry& entry : entries) {
    const auto rest = below(entry.path, folder);
    if (!rest) continue;
    const std::size_t slash = rest->find('/');
    const std::string_view name = rest->substr(0, slash);
    // A name with deeper entries below it is a folder even without an entry of its own.
    const bool is_dir = slash != std::string_view::npos || entry.is_dir;
    auto [it, inserted] = by_name.emplace(name, children.size());
    if (inserted) {
      FileEntry& child = children.emplace_back();
      child.name = is_valid_utf8(name) ? std::string(name) : utf8_lossy(name);
      child.path = CompactPath::join(shown_prefix, name);
    }
    FileEntry& child = children[it->second];
    child.is_dir = child.is_dir || is_dir;
    // Only a direct entry that is not a folder sets the size; a later duplicate overwrites it.
    if (slash == std::string_view::npos && !entry.is_dir) child.size = entry.size;
  }
  for (FileEntry& child : children) {
    if (child.is_dir) {
      // A folder shows 0 even if a file entry of the same name had set a size.
      child.size = 0;
      child.mime = MediaType(kInodeDirectory);
    } else {
      child.mime = guesser.guess(child.name);
    }
  }
  return children;
}

}  // namespace fe::detail
