#pragma once
// The safety limits every archive read is bound by, checked for each entry before it is used.

#include <cstdint>
#include <expected>

#include "fileops/file_error.h"

namespace fe {

inline constexpr std::uint64_t kMaxArchiveEntries = 100'000;
inline constexpr std::uint64_t kMaxArchiveExpansionBytes = std::uint64_t{16} << 30;  // 16 GiB, itself allowed

// Counts the entries accepted so far and the sum of their declared sizes.
class ArchiveLimits {
 public:
  // Accepts one more entry of `declared_size` bytes, or refuses it (and changes nothing) with, in this
  // order: ArchiveTooManyEntries when kMaxArchiveEntries were already accepted, ArchiveSizeOverflow when
  // the sum would not fit 64 bits, ArchiveTooLarge when it would pass kMaxArchiveExpansionBytes.
  std::expected<void, FileError> admit(std::uint64_t declared_size);

  std::uint64_t entries() const noexcept { return entries_; }
  std::uint64_t total_bytes() const noexcept { return total_bytes_; }

 private:
  std::uint64_t entries_ = 0;
  std::uint64_t total_bytes_ = 0;
};

}  // namespace fe
