/*
 * Checks Key32 values for all zeros and builds a Signature64 from exactly 64 bytes, reporting any
 * other length in a message the JSON signature decoder also uses.
 */
#include "collab_types/key_bytes.h"

#include <algorithm>

namespace collab_types {

bool is_zero_key(const Key32& key) noexcept {
  return std::all_of(key.begin(), key.end(), [](std::uint8_t b) { return b == 0; });
}

std::expected<Signature64, std::string> signature_from_bytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != 64) return std::unexpected(signature_length_error(bytes.size()));
  Signature64 out;
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

std::string signature_length_error(std::size_t length) {
  return "expected 64-byte signature, got " + std::to_string(length);
}

}  // namespace collab_types
