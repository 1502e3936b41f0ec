#pragma once
// Which availability items the context menu offers for a selection. The menu builds its items from
// this answer; the commands run by the items decide their targets with the same rules
// (collab/availability_control.h), so an offered item always has something to act on.

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/file_entry.h"

namespace fe {

// The middle item: Use Automatic Storage when some entry has a pin of its own, otherwise the
// inactive Pinned by Parent Folder when some entry is pinned only through a parent, else nothing.
enum class AutomaticStorageItem : std::uint8_t { Hidden, UseAutomaticStorage, PinnedByParent };

struct AvailabilityMenu {
  bool shown = false;  // some selected entry has an availability record: the group and its separator
  bool keep_offline = false;
  AutomaticStorageItem automatic_storage = AutomaticStorageItem::Hidden;
  bool free_local_space = false;
  bool retry_download = false;
  friend bool operator==(const AvailabilityMenu&, const AvailabilityMenu&) = default;
};

// The group for the entries at `selected` (indices into `entries`; out-of-range ones are ignored).
AvailabilityMenu availability_menu(std::span<const FileEntry> entries, std::span<const std::size_t> selected);

// "Availability…" among the single-selection items: the one selected entry has an availability record.
bool offers_availability_sheet(std::span<const FileEntry> entries, std::span<const std::size_t> selected);

}  // namespace fe
