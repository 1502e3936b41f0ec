#pragma once
// The media properties the workspace recorded for a file ("user.vemo.metadata"): image size,
// duration, page count, codec and container.

#include <cstdint>
#include <optional>
#include <string_view>

#include "collab/collab_ids.h"
#include "collab_types/file_properties.h"

namespace fe {

using collab_types::FilePropertiesV1;

struct MetadataProjection {
  std::uint16_t schema_version = 1;
  Uuid record_id;  // never the all-zero id
  FilePropertiesV1 properties;
  friend bool operator==(const MetadataProjection&, const MetadataProjection&) = default;
};

// A raw attribute value as a metadata projection: at most kMetadataMaxBytes, strict JSON of the
// layout above, `schema_version` 1, a record id that is a UUID other than all zeros, and properties
// that pass the shared validation. None otherwise; never throws.
std::optional<MetadataProjection> parse_metadata_projection(std::string_view raw) noexcept;

}  // namespace fe
