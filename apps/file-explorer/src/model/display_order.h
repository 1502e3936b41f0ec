#pragma once
// The display order of a folder's items, computed from compact precomputed keys rather than by
// comparing (and moving) whole entries: the listing feeds each item's fields while they are still
// in the cache and builds its entries straight in the final order; sort_entries feeds existing
// entries and moves each once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/local_time.h"
#include "model/media_type.h"
#include "model/sort_entries.h"

namespace fe {

class DisplayOrderBuilder {
 public:
  // `expected_items` sizes the buffers; more may be added.
  DisplayOrderBuilder(SortKey key, std::size_t expected_items);
  // Sizes the buffers for `items` items in all.
  void reserve(std::size_t items);

  // One item, in the order of the list being sorted; only the field the key uses is read.
  void add(std::string_view name, bool is_dir, std::uint64_t size, const std::optional<LocalDateTime>& modified,
           MediaType mime);

  // Positions of the added items in display order (element k is the index of the item shown k-th):
  // folders first in both orders, then by key (Descending reverses the key only), items that
  // compare equal in the order they were added.
  std::vector<std::uint32_t> finish(SortOrder order);

 private:
  struct Item {
    std::uint64_t primary;    // Name: first 8 folded bytes; Size; Modified: packed date and time; Type: rank
    std::uint32_t secondary;  // Modified: nanoseconds
    std::uint32_t index;
  };

  SortKey key_;
  std::vector<Item> folders_;
  std::vector<Item> files_;
  // Name: every folded name in one buffer, found by index.
  std::string folded_;
  std::vector<std::uint32_t> folded_end_;
  // Type: the media types seen, ranked in finish().
  std::vector<const char*> type_of_;
};

}  // namespace fe
