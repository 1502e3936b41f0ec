/*
 * Picks a free folder beside each archive and extracts the archive into it, collecting failures
 * instead of stopping at the first one. `extract_here_destination` derives a base name from the
 * archive's file name, then probes numbered candidates with `destination_exists` until one is
 * free. `extract_here` runs that and `extract_archive` for each item that is an archive by name,
 * and sums the entry counts with saturation. The `describe` helpers turn the collected failures
 * into a single text joined by "; ".
 */
#include "archive/extract_here.h"

#include <limits>

#include "archive/extract_archive.h"
#include "fileops/names.h"
#include "model/archive_kind.h"
#include "model/utf8.h"

namespace fe {
namespace {

// Candidate numbers run from 1 (the bare name) to 9999; past that the result is NamesExhausted.
constexpr int kLastNumber = 9999;

std::string extract_here_base(const std::filesystem::path& archive) {
  std::string base = utf8_lossy(archive.filename().native());
  bool trimmed = true;
  // Passes repeat until one trims nothing, so stacked suffixes all come off: "a.zip.tar.gz" loses
  // ".gz", then ".tar", then ".zip" in the first pass, leaving "a", and the second pass changes
  // nothing.
  while (trimmed) {
    trimmed = false;
    for (const std::string_view suffix : {".gz", ".tar", ".zip"}) {
      if (base.ends_with(suffix)) {
        base.resize(base.size() - suffix.size());
        trimmed = true;
      }
    }
  }
  // "..zip" would leave ".", which names the archive's own folder.
  if (base.empty() || base == "." || base == "..") return "Archive";
  return base;
}

}  // namespace

std::expected<std::filesystem::path, FileError> extract_here_destination(const std::filesystem::path& archive) {
  const std::string base = extract_here_base(archive);
  const std::filesystem::path folder = archive.parent_path();
  for (int n = 1; n <= kLastNumber; ++n) {
    // Number 1 is the bare base; later numbers append " n", so "photos" is followed by "photos 2",
    // "photos 3", and so on.
    const std::filesystem::path candidate = folder / (n == 1 ? base : base + " " + std::to_string(n));
    auto taken = destination_exists(candidate);
    if (!taken) return std::unexpected(std::move(taken.error()));
    if (!*taken) return candidate;
  }
  return std::unexpected(FileError::named(FileErrc::NamesExhausted, base, folder));
}

ExtractHereResult extract_here(std::span<const std::filesystem::path> items) {
  ExtractHereResult result;
  for (const std::filesystem::path& item : items) {
    if (!is_archive(item)) continue;
    ++result.archives;
    auto destination = extract_here_destination(item);
    // A destination error is wrapped in the same expected type as a failed extraction, so both
    // failures take the single branch below.
    auto count = destination ? extract_archive(item, *destination)
                             : std::expected<std::uint64_t, FileError>(std::unexpected(destination.error()));
    if (!count) {
      result.failures.push_back({item, std::move(count.error())});
      continue;
    }
    // The sum is clamped at the largest uint64 value instead of wrapping around to a small count.
    if (__builtin_add_overflow(result.extracted, *count, &result.extracted)) {
      result.extracted = std::numeric_limits<std::uint64_t>::max();
    }
  }
  return result;
}

std::string describe(const ExtractFailure& failure) {
  return utf8_lossy(failure.archive.native()) + ": " + describe(failure.error);
}

std::string describe_failures(std::span<const ExtractFailure> failures) {
  std::string text;
  for (const ExtractFailure& failure : failures) {
    if (!text.empty()) text += "; ";
    text += describe(failure);
  }
  return text;
}

}  // namespace fe
