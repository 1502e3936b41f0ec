#pragma once
// The entry list of an archive: what browsing shows and what opening an item inside one checks.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "fileops/file_error.h"
#include "model/archive_kind.h"

namespace fe {

struct ArchiveEntry {
  std::string path;        // cleaned: plain components joined by "/", bytes as in the archive
  std::uint64_t size = 0;  // declared uncompressed size
  bool is_dir = false;

  friend bool operator==(const ArchiveEntry&, const ArchiveEntry&) = default;
};

// The entries of the archive at `archive`, of the kind its name announces (not an archive by name
// is ArchiveLibrary), in archive order. Symbolic links (and TAR hard links) are left out before
// the safety limits (`ArchiveLimits`) are applied to each further entry; its path is then cleaned
// (`clean_entry_path`), except that a folder entry naming the archive's root ("./") is left out.
// ZIP is read from its central directory alone; TAR headers are read in order (through gzip for
// TAR.GZ). Any read or format error fails the whole call: ArchiveLibrary with the reader's text,
// System for the file itself.
std::expected<std::vector<ArchiveEntry>, FileError> read_archive_entries(const std::filesystem::path& archive);

// The same for an archive of `kind` already open on `fd` (a regular file, read from its start);
// `archive` only names it in errors.
std::expected<std::vector<ArchiveEntry>, FileError> read_archive_entries(int fd, ArchiveKind kind,
                                                                         const std::filesystem::path& archive);

}  // namespace fe
