#pragma once
// "Compress to ZIP": selected items into a new ZIP file, published only when complete.

#include <expected>
#include <filesystem>
#include <span>

#include "fileops/file_error.h"

namespace fe {

// The new archive's path in `folder`: the single source's file name without its extension ("Archive"
// when there are several sources or the name has no stem) + ".zip"; while that exists,
// the name + " " + n + ".zip" for n = 2, 3, … 9999 (NamesExhausted after). Inspection errors are
// returned.
std::expected<std::filesystem::path, FileError> compress_destination(const std::filesystem::path& folder,
                                                                     std::span<const std::filesystem::path> sources);

// Writes `sources` into the ZIP file `destination`.
//
// Every source must have a file name (PathNoName), the destination too (DestinationNoName). The
// archive is written to `destination` with its extension replaced by "zip.part", created new: an
// existing ".zip.part" is someone's file and is never truncated (NameExists). A source that is a
// folder (links followed) becomes a folder entry named after it, then its contents in directory
// order, named by their path below the source's parent joined with "/" (UTF-8, invalid bytes
// replaced); inside folders only files and folders are taken, links never followed. A source that is
// not a folder is taken only when it is a regular file itself (not a link). File data is compressed
// with Deflate. The finished file is flushed to stable storage and renamed to `destination` without
// replacing anything (DestinationExists). On failure the ".zip.part" this call created is removed
// (the leftovers say so when that fails too) and the error returned.
std::expected<void, FileError> create_zip(std::span<const std::filesystem::path> sources,
                                          const std::filesystem::path& destination);

}  // namespace fe
