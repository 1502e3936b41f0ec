/*
 * Decides whether one archive entry is skipped, refused or kept under a cleaned path, the same way
 * for listing and extraction.
 */
#include "archive/detail/entry_rules.h"

#include "archive/entry_path.h"

namespace fe::detail {

std::expected<std::optional<std::string>, FileError> accept_entry(ArchiveLimits& limits, std::string_view raw_path,
                                                                  std::uint64_t declared_size, EntryType type) {
  if (type == EntryType::SymbolicLink || type == EntryType::HardLink) return std::nullopt;
  // Limits are checked before the path, so an oversized entry fails on the limits even when its
  // path is bad too.
  if (auto admitted = limits.admit(declared_size); !admitted) return std::unexpected(std::move(admitted.error()));
  auto clean = clean_entry_path(raw_path);
  if (!clean) {
    if (clean.error().code == FileErrc::EntryEmpty && type == EntryType::Folder) return std::nullopt;
    return std::unexpected(std::move(clean.error()));
  }
  return std::move(*clean);
}

}  // namespace fe::detail
