/*
 * Decodes the optional media properties of a file record and checks their rules separately: schema
 * version 1, image size given as a non-zero pair or not at all, a non-zero page count, and short
 * printable codec and container names.
 */
#include "collab_types/file_properties.h"

#include <algorithm>
#include <array>

namespace collab_types {
namespace {

bool valid_media_name(const std::optional<std::string>& name) noexcept {
  if (!name) return true;
  // An absent name passes, but a present one must be non-empty, at most kMaxMediaNameBytes bytes
  // and free of C0 controls and DEL; bytes at or above 0x80 pass.
  if (name->empty() || name->size() > kMaxMediaNameBytes) return false;
  return std::none_of(name->begin(), name->end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

}  // namespace

std::optional<FilePropertiesV1> decode_file_properties(json::Value value) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "schema_version", "image_width", "image_height", "duration_ms", "page_count", "codec", "container"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  FilePropertiesV1 p;
  p.schema_version = r.u16(m[0]);
  p.image_width = r.optional_u32(m[1]);
  p.image_height = r.optional_u32(m[2]);
  p.duration_ms = r.optional_u64(m[3]);
  p.page_count = r.optional_u32(m[4]);
  p.codec = r.optional_string(m[5]);
  p.container = r.optional_string(m[6]);
  if (!r.ok()) return std::nullopt;
  return p;
}

bool validate_file_properties(const FilePropertiesV1& p) noexcept {
  if (p.schema_version != 1) return false;
  // Width and height come as a pair: width 640 with no height fails here.
  if (p.image_width.has_value() != p.image_height.has_value()) return false;
  if (p.image_width && (*p.image_width == 0 || *p.image_height == 0)) return false;
  if (p.page_count && *p.page_count == 0) return false;
  return valid_media_name(p.codec) && valid_media_name(p.container);
}

}  // namespace collab_types
