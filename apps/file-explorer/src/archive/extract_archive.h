#pragma once
// Extracting a whole archive into a new folder, all or nothing.

#include <cstdint>
#include <expected>
#include <filesystem>

#include "fileops/file_error.h"

namespace fe {

// Extracts `archive` into the new folder `destination` and answers the number of entries accepted.
//
// Refused before anything is written: an existing destination (DestinationExists, links not
// followed), a destination without a file name (DestinationNoName). The destination's parent folders
// are made; then a hidden folder ".<name>.extracting-<pid>-<n>" is reserved beside it and the entries
// are written there, read with the rules of `read_archive_entries` (links left out, the safety
// limits, cleaned paths). For a ZIP the whole central directory is checked first, so a limit or an
// escaping path fails before any data is written. Folders are made with their parents; files are
// created new (bits 0666 before the umask) below folders that are never links, with exactly their
// declared size: fewer bytes is TruncatedZipEntry or TruncatedTarEntry, more is EntryOversized and
// nothing past the declared size is written. Other TAR entry kinds are counted but not created; the
// archive's permissions, owners and times are not applied.
//
// On success one no-replace rename publishes the folder as `destination` (DestinationExists if
// something appeared there meanwhile). On any failure the hidden folder is removed and the error
// returned; what could not be removed is named in the error's leftovers.
std::expected<std::uint64_t, FileError> extract_archive(const std::filesystem::path& archive,
                                                        const std::filesystem::path& destination);

}  // namespace fe
