/*
 * Turns raw record-id and content-hash attribute values into fixed arrays by copying the stored
 * bytes unchanged.
 */
#include "collab/collab_ids.h"

#include <cstring>

namespace fe {
namespace {

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> exact_bytes(std::string_view raw) noexcept {
  // A 15- or 17-byte value for a record id is none, never truncated or padded.
  if (raw.size() != N) return std::nullopt;
  std::array<std::uint8_t, N> out;
  std::memcpy(out.data(), raw.data(), N);
  return out;
}

}  // namespace

std::optional<RecordId> record_id_from_attribute(std::string_view raw) noexcept {
  return exact_bytes<16>(raw);
}

std::optional<ContentHash> content_hash_from_attribute(std::string_view raw) noexcept {
  return exact_bytes<32>(raw);
}

}  // namespace fe
