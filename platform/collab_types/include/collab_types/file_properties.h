#pragma once
// The media properties that the workspace records for a file (dimensions, duration, pages, codec),
// shared by the services that write them and the explorer that shows them.
//
// Rules of a valid record (validate_file_properties), beyond the JSON layout:
// - `schema_version` is 1;
// - `image_width` and `image_height` are given together or not at all, and neither is 0;
// - `page_count`, when given, is not 0;
// - `codec` and `container`, when given, are 1 to 64 bytes without control characters.
// A duration of 0 ms is allowed (a still frame or an empty recording).

#include <cstdint>
#include <optional>
#include <string>

#include "collab_types/strict_json.h"

namespace collab_types {

struct FilePropertiesV1 {
  std::uint16_t schema_version = 1;
  std::optional<std::uint32_t> image_width;
  std::optional<std::uint32_t> image_height;
  std::optional<std::uint64_t> duration_ms;
  std::optional<std::uint32_t> page_count;
  std::optional<std::string> codec;
  std::optional<std::string> container;
  friend bool operator==(const FilePropertiesV1&, const FilePropertiesV1&) = default;
};

inline constexpr std::size_t kMaxMediaNameBytes = 64;

// The record's JSON layout only (7 members, `schema_version` required, the rest optional).
std::optional<FilePropertiesV1> decode_file_properties(json::Value value);

// The rules above.
bool validate_file_properties(const FilePropertiesV1& properties) noexcept;

}  // namespace collab_types
