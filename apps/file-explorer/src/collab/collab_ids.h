#pragma once
// The identifiers and digests that collaborative records carry, named for the explorer. The types
// and their text forms come from the shared collaborative-types component.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "collab_types/key_bytes.h"
#include "collab_types/uuid.h"

namespace fe {

// The text forms stay collab_types::parse_uuid and collab_types::format_uuid.
using collab_types::Key32;
using collab_types::Uuid;

using ContentHash = std::array<std::uint8_t, 32>;  // SHA-256 of a file's content
using RecordId = std::array<std::uint8_t, 16>;     // collaborative record id (UUID bytes)

// Raw attribute values taken as they are stored: exactly 16 and exactly 32 bytes, else none.
std::optional<RecordId> record_id_from_attribute(std::string_view raw) noexcept;
std::optional<ContentHash> content_hash_from_attribute(std::string_view raw) noexcept;

}  // namespace fe
