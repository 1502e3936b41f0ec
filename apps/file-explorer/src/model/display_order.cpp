/*
 * Computes a display permutation from compact per-item keys instead of comparing whole entries.
 * add() turns the item's key field into a 64-bit primary key, plus a nanosecond secondary key for
 * Modified, and files the item under folders or files. finish() sorts each group with a stable
 * sort and emits folder indices first, then file indices. Name keys keep every lower-cased name in
 * one buffer, so a tie on the 8-byte prefix falls back to comparing the remaining bytes. Type keys
 * become ranks only inside finish(), so finish() must come after every add().
 */
#include "model/display_order.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "model/case_fold.h"

namespace fe {
namespace {

// The first 8 bytes, big-endian, zero-padded: names hold no NUL, so a shorter name sorts first.
std::uint64_t prefix_of(std::string_view key) noexcept {
  std::uint64_t prefix = 0;
  for (std::size_t b = 0; b < 8; ++b) {
    // Each step shifts in one byte, with 0 past the end, so "ab" packs to 0x6162000000000000 and
    // sorts below "abc" at 0x6162630000000000.
    prefix = (prefix << 8) | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
  }
  return prefix;
}

// Absent times first; then date, time of day, sub-second (the wall-clock fields, not the instant).
std::uint64_t packed_time(const std::optional<LocalDateTime>& t) noexcept {
  // Absent is 0, and every present time sets bit 63, so absent times sort below every present one.
  if (!t) return 0;
  // Adding 2^30 keeps years below zero beneath later years as an unsigned value: year -1 becomes
  // 2^30-1 and year 0 becomes 2^30. The fields then fill bits 0-5 (second), 6-11 (minute), 12-16
  // (hour), 17-21 (day), 22-25 (month) and 26 upward (year), so a numeric compare is a
  // chronological compare.
  const auto year = static_cast<std::uint64_t>(static_cast<std::int64_t>(t->year) + (std::int64_t{1} << 30));
  return (std::uint64_t{1} << 63) | year << 26 | std::uint64_t{t->month} << 22 | std::uint64_t{t->day} << 17 |
         std::uint64_t{t->hour} << 12 | std::uint64_t{t->minute} << 6 | std::uint64_t{t->second};
}

}  // namespace

DisplayOrderBuilder::DisplayOrderBuilder(SortKey key, std::size_t expected_items) : key_(key) {
  reserve(expected_items);
}

void DisplayOrderBuilder::reserve(std::size_t items) {
  files_.reserve(items);
  if (key_ == SortKey::Name) {
    // Guesses 24 folded bytes per name; longer names only grow the buffer.
    folded_.reserve(items * 24);
    folded_end_.reserve(items);
  }
  if (key_ == SortKey::Type) type_of_.reserve(items);
}

void DisplayOrderBuilder::add(std::string_view name, bool is_dir, std::uint64_t size,
                              const std::optional<LocalDateTime>& modified, MediaType mime) {
  // The count across both groups is the item's position in add order. folded_end_ and type_of_
  // gain one element per add whatever the group, so this index also finds the item's folded name
  // and media type.
  const auto index = static_cast<std::uint32_t>(folders_.size() + files_.size());
  Item item{0, 0, index};
  switch (key_) {
    case SortKey::Name: {
      const std::size_t start = folded_.size();
      append_lower_case(name, folded_);
      folded_end_.push_back(static_cast<std::uint32_t>(folded_.size()));
      // Only this item's bytes, from start onward, go into the prefix.
      item.primary = prefix_of(std::string_view(folded_).substr(start));
      break;
    }
    case SortKey::Size:
      item.primary = size;
      break;
    case SortKey::Modified:
      item.primary = packed_time(modified);
      // Items modified in the same second are ordered by their nanoseconds.
      item.secondary = modified ? modified->nanosecond : 0;
      break;
    case SortKey::Type:
      // Primary stays 0 here; finish() overwrites it with the type's rank.
      type_of_.push_back(mime.text().data());  // interned: one pointer per distinct text
      break;
  }
  (is_dir ? folders_ : files_).push_back(item);
}

std::vector<std::uint32_t> DisplayOrderBuilder::finish(SortOrder order) {
  if (key_ == SortKey::Type) {
    // Rank the distinct media types by their text, then sort by rank.
    std::unordered_map<const char*, std::uint32_t> rank;
    // Keyed by pointer, so each distinct text appears once whatever the item count.
    for (const char* t : type_of_) rank.emplace(t, 0);
    std::vector<std::string_view> distinct;
    distinct.reserve(rank.size());
    for (const auto& [text, unused] : rank) distinct.emplace_back(text);
    std::sort(distinct.begin(), distinct.end());
    // Ranks follow the sorted text: with "text/plain" and "image/png", image/png gets rank 0 and
    // text/plain rank 1.
    for (std::uint32_t r = 0; r < distinct.size(); ++r) rank[distinct[r].data()] = r;
    for (auto* part : {&folders_, &files_}) {
      for (Item& item : *part) item.primary = rank[type_of_[item.index]];
    }
  }

  // These are only read for Name keys, where the buffers are filled.
  const char* folded = folded_.data();
  const std::uint32_t* ends = folded_end_.data();
  const auto less = [&](const Item& a, const Item& b) {
    if (a.primary != b.primary) return a.primary < b.primary;
    if (key_ != SortKey::Name) return a.secondary < b.secondary;
    // Equal first 8 bytes: compare what follows them.
    const std::uint32_t a_begin = a.index == 0 ? 0 : ends[a.index - 1];
    const std::uint32_t b_begin = b.index == 0 ? 0 : ends[b.index - 1];
    const std::uint32_t a_len = ends[a.index] - a_begin, b_len = ends[b.index] - b_begin;
    // If either name fits within the 8 equal prefix bytes, the shorter one sorts first: "abcdefgh"
    // comes before "abcdefghX". Equal names give false.
    if (a_len <= 8 || b_len <= 8) return a_len < b_len;
    // Only the bytes past the prefix, up to the shorter length, are compared: for "abcdefgh1"
    // against "abcdefgh12", n = 1, the bytes match, and the 9-byte name comes first.
    const std::uint32_t n = std::min(a_len, b_len) - 8;
    const int c = std::memcmp(folded + a_begin + 8, folded + b_begin + 8, n);
    return c != 0 ? c < 0 : a_len < b_len;
  };

  std::vector<std::uint32_t> out;
  out.reserve(folders_.size() + files_.size());
  for (auto* part : {&folders_, &files_}) {
    if (order == SortOrder::Ascending) {
      std::stable_sort(part->begin(), part->end(), less);
    } else {
      // The comparator is flipped rather than the result reversed, so equal items keep their add
      // order in both directions.
      std::stable_sort(part->begin(), part->end(), [&](const Item& a, const Item& b) { return less(b, a); });
    }
    // All folders are emitted before any file, whatever the order.
    for (const Item& item : *part) out.push_back(item.index);
  }
  return out;
}

}  // namespace fe
