/*
 * Names and parses the sort keys and orders, drops hidden names, and sorts an already built entry
 * list. sort_entries feeds each entry's fields to DisplayOrderBuilder to get a permutation, then
 * apply_order moves every entry into its place in the same vector.
 */
#include "model/sort_entries.h"

#include "model/display_order.h"

namespace fe {
namespace {

// Moves entries into the given order in place, cycle by cycle: no second list of entries (a fresh
// 17 MB block for 100,000 entries, all of it page faults) is needed.
void apply_order(std::vector<FileEntry>& entries, std::vector<std::uint32_t> source) {
  // Position k receives entry source[k].
  for (std::uint32_t i = 0; i < source.size(); ++i) {
    // Positions already settled, by being fixed in place or by an earlier cycle, are skipped.
    if (source[i] == i) continue;
    // Following a cycle, with source = {2,0,1}, i = 0: entry 0 is held, slot 0 takes entry 2, slot
    // 2 takes entry 1, and k returns to 0, so slot 1 gets the held entry, giving {e2,e0,e1}.
    FileEntry held = std::move(entries[i]);
    std::uint32_t j = i;
    for (;;) {
      const std::uint32_t k = source[j];
      // Marks the slot as settled so the outer loop skips it; source is taken by value so it can
      // be rewritten here.
      source[j] = j;
      if (k == i) {
        entries[j] = std::move(held);
        break;
      }
      entries[j] = std::move(entries[k]);
      j = k;
    }
  }
}

}  // namespace

std::string_view sort_key_name(SortKey key) noexcept {
  switch (key) {
    case SortKey::Name:
      return "Name";
    case SortKey::Size:
      return "Size";
    case SortKey::Modified:
      return "Modified";
    case SortKey::Type:
      return "Type";
  }
  // Reached only for a value outside the enumerators.
  return "Name";
}

std::string_view sort_order_name(SortOrder order) noexcept {
  return order == SortOrder::Descending ? "Descending" : "Ascending";
}

std::optional<SortKey> sort_key_from_name(std::string_view name) noexcept {
  for (SortKey key : {SortKey::Name, SortKey::Size, SortKey::Modified, SortKey::Type}) {
    // Matching is exact and case-sensitive: "name" gives no key.
    if (sort_key_name(key) == name) return key;
  }
  return std::nullopt;
}

std::optional<SortOrder> sort_order_from_name(std::string_view name) noexcept {
  if (name == "Ascending") return SortOrder::Ascending;
  if (name == "Descending") return SortOrder::Descending;
  return std::nullopt;
}

bool is_hidden_name(std::string_view name) noexcept {
  // An empty name is not treated as hidden.
  return !name.empty() && name.front() == '.';
}

void remove_hidden_entries(std::vector<FileEntry>& entries) {
  std::erase_if(entries, [](const FileEntry& e) { return is_hidden_name(e.name); });
}

void sort_entries(std::vector<FileEntry>& entries, SortKey key, SortOrder order) {
  // With fewer than two entries there is nothing to order, so no builder is made.
  if (entries.size() < 2) return;
  DisplayOrderBuilder builder(key, entries.size());
  for (const FileEntry& e : entries) builder.add(e.name, e.is_dir, e.size, e.modified, e.mime);
  apply_order(entries, builder.finish(order));
}

}  // namespace fe
