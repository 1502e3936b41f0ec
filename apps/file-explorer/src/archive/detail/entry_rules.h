#pragma once
// The rules every entry goes through, in the same order for listing and extraction.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "archive/archive_limits.h"
#include "archive/detail/archive_reader.h"
#include "fileops/file_error.h"

namespace fe::detail {

// The cleaned path of an entry, or none for one that is left out: symbolic and hard links (before
// the limits count them) and a folder entry naming the root itself ("./", which every TAR made of
// "." starts with). Otherwise the limits admit the entry first, then its path is cleaned.
std::expected<std::optional<std::string>, FileError> accept_entry(ArchiveLimits& limits, std::string_view raw_path,
                                                                  std::uint64_t declared_size, EntryType type);

}  // namespace fe::detail
