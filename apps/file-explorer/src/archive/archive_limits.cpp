/*
 * Admits an entry only when the entry count and the byte total both stay within their limits. Both
 * counters are updated together, after all checks, so a refused entry leaves them as they were.
 */
#include "archive/archive_limits.h"

namespace fe {

std::expected<void, FileError> ArchiveLimits::admit(std::uint64_t declared_size) {
  if (entries_ >= kMaxArchiveEntries) return std::unexpected(FileErrc::ArchiveTooManyEntries);
  std::uint64_t total = 0;
  if (__builtin_add_overflow(total_bytes_, declared_size, &total)) {
    return std::unexpected(FileErrc::ArchiveSizeOverflow);
  }
  if (total > kMaxArchiveExpansionBytes) return std::unexpected(FileErrc::ArchiveTooLarge);
  ++entries_;
  total_bytes_ = total;
  return {};
}

}  // namespace fe
