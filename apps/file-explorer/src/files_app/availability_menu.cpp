/*
 * Builds the availability group of the context menu. It walks the selected entries that have
 * availability records and ORs together, item by item, whether any entry is eligible for that
 * request under the same rules the commands use.
 */
#include "files_app/availability_menu.h"

#include "collab/availability_control.h"

namespace fe {

AvailabilityMenu availability_menu(std::span<const FileEntry> entries, std::span<const std::size_t> selected) {
  AvailabilityMenu menu;
  bool own_pin = false, parent_pin = false;
  for (std::size_t i : selected) {
    if (i >= entries.size()) continue;
    const FileEntry& entry = entries[i];
    const AvailabilityProjection* a = entry.availability();
    if (!a) continue;
    const ItemKind kind = entry.is_dir ? ItemKind::Folder : ItemKind::File;
    menu.shown = true;
    menu.keep_offline |= is_eligible(AvailabilityRequest::KeepOffline, a, kind);
    own_pin |= is_eligible(AvailabilityRequest::AutomaticStorage, a, kind);
    parent_pin |= pinned_by_parent(a);
    menu.free_local_space |= is_eligible(AvailabilityRequest::FreeLocalSpace, a, kind);
    menu.retry_download |= is_eligible(AvailabilityRequest::RetryTransfer, a, kind);
  }
  // A direct pin wins over an inherited one: if one entry is pinned itself and another only by its
  // parent, the menu offers Use Automatic Storage.
  if (own_pin) {
    menu.automatic_storage = AutomaticStorageItem::UseAutomaticStorage;
  } else if (parent_pin) {
    menu.automatic_storage = AutomaticStorageItem::PinnedByParent;
  }
  return menu;
}

bool offers_availability_sheet(std::span<const FileEntry> entries, std::span<const std::size_t> selected) {
  return selected.size() == 1 && selected.front() < entries.size() && entries[selected.front()].availability();
}

}  // namespace fe
