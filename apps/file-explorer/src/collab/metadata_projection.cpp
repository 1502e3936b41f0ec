/*
 * Turns a raw metadata attribute value into a MetadataProjection. parse_record_text enforces the
 * byte bound and parses strictly. decode_metadata then matches the three members and reads them
 * through one FieldReader. It rejects any other schema version, a nil record id, or properties
 * that fail the shared validation.
 */
#include "collab/metadata_projection.h"

#include <array>

#include "collab/attribute_names.h"
#include "collab/record_parse.h"

namespace fe {
namespace {

std::optional<MetadataProjection> decode_metadata(json::Value value) {
  static constexpr std::array<std::string_view, 3> kNames = {"schema_version", "record_id", "properties"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  MetadataProjection out;
  out.schema_version = r.u16(m[0]);
  out.record_id = r.uuid(m[1]);
  const auto properties = collab_types::decode_file_properties(r.object(m[2]));
  if (!r.require(properties.has_value())) return std::nullopt;
  out.properties = *properties;
  if (out.schema_version != 1 || out.record_id.is_nil()) return std::nullopt;
  if (!collab_types::validate_file_properties(out.properties)) return std::nullopt;
  return out;
}

}  // namespace

std::optional<MetadataProjection> parse_metadata_projection(std::string_view raw) noexcept {
  try {
    const json::Document* doc = parse_record_text(raw, kMetadataMaxBytes);
    if (!doc) return std::nullopt;
    return decode_metadata(doc->root());
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace fe
