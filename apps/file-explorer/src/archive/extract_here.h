#pragma once
// "Extract here": each selected archive into a new folder beside it, named after it.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "fileops/file_error.h"

namespace fe {

// The folder `archive` is extracted to: its file name as UTF-8 (invalid bytes replaced) with
// trailing ".gz", ".tar" and ".zip" removed as long as one is there (case-sensitive), "Archive" when
// that leaves no usable name; beside the archive; while that exists, the name + " " + n for
// n = 2, 3, … 9999 (NamesExhausted after). "photos.tar.gz" gives "photos"; "photos.tgz" gives
// "photos.tgz 2", since the archive itself holds that name. Inspection errors are returned.
std::expected<std::filesystem::path, FileError> extract_here_destination(const std::filesystem::path& archive);

struct ExtractFailure {
  std::filesystem::path archive;
  FileError error;

  friend bool operator==(const ExtractFailure&, const ExtractFailure&) = default;
};

struct ExtractHereResult {
  std::size_t archives = 0;              // how many of the items were archives by name; none means nothing to do
  std::uint64_t extracted = 0;           // entries extracted, summed over the archives (saturating)
  std::vector<ExtractFailure> failures;  // in the order of the items
};

// Extracts each item that is an archive by name (`is_archive`) to its `extract_here_destination`;
// other items are passed over. A failing archive does not stop the others.
ExtractHereResult extract_here(std::span<const std::filesystem::path> items);

// "<archive path>: <error>", the archive path as UTF-8 with invalid bytes replaced.
std::string describe(const ExtractFailure& failure);

// Every failure described, joined by "; ".
std::string describe_failures(std::span<const ExtractFailure> failures);

}  // namespace fe
