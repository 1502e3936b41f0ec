#pragma once
// The copy and move engine: one item into a destination folder, never replacing anything, leaving
// either the finished result or the untouched source behind.

#include <cstdint>
#include <expected>
#include <filesystem>

#include "fileops/file_error.h"

namespace fe {

enum class TransferMode : std::uint8_t { Copy, Move };

// Copies or moves `source` (a file, a folder tree or a symbolic link, never followed) into
// `destination` under its own name, or under the first free "stem n.ext" (n = 2..9999) when that is
// taken, and answers the published path.
//
// A move is one no-replace rename when the file system allows it. Otherwise, and for every copy,
// the item is copied into a private staging folder inside `destination` and published there by a
// no-replace rename; a move then retires the source through a private quarantine name beside it
// before publishing, and copies it back to its place when publishing fails.
//
// Refused before anything is touched: a folder into itself or its own subfolder
// (FolderIntoItself), a move into the folder that already holds the item (AlreadyInFolder), a
// source without a name (SourceNoName), a destination name that cannot be checked
// (DestinationInspectFailed). Every other failure is the step's error; when a clean-up fails too,
// `leftovers` names exactly what remains on disk (a retained staging folder, a partial quarantine).
std::expected<std::filesystem::path, FileError> transfer(const std::filesystem::path& source,
                                                         const std::filesystem::path& destination, TransferMode mode);

}  // namespace fe
