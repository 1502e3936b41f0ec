#pragma once
// Reading a ZIP file's central directory: the names, declared sizes and kinds of its entries,
// without touching their data or their local headers. Listing a large archive for browsing is a
// walk over one contiguous block of records, so this takes a fraction of the time a full
// reader spends per entry.

#include <cstdint>
#include <expected>
#include <functional>
#include <string_view>

#include "fileops/file_error.h"

namespace fe::detail {

struct ZipDirectoryRecord {
  std::string_view name;    // raw bytes as stored; valid only during the callback
  std::uint64_t size = 0;   // declared uncompressed size (the ZIP64 field when the short one is full)
  bool is_dir = false;      // a trailing "/", or the folder type in the Unix or DOS attributes
  bool is_symlink = false;  // Unix attributes whose file type is a symbolic link
};

// Calls `visit` for each central directory record of the ZIP file open on `fd` (`file_size` bytes
// long), in directory order, stopping at the first error `visit` returns. Anything that is not a
// well-formed single-disk ZIP directory (ZIP64 included) is ArchiveLibrary with a short reason;
// a read error of the descriptor is a System error on `path`.
std::expected<void, FileError> read_zip_directory(
    int fd, std::uint64_t file_size, const std::filesystem::path& path,
    const std::function<std::expected<void, FileError>(const ZipDirectoryRecord&)>& visit);

}  // namespace fe::detail
