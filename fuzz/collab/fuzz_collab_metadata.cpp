// A metadata projection from arbitrary bytes: never a crash or an exception, the same answer twice,
// and every accepted value has a record id and properties that pass their rules.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collab/attribute_names.h"
#include "collab/metadata_projection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const auto m = fe::parse_metadata_projection(raw);
  if (m != fe::parse_metadata_projection(raw)) std::abort();
  if (!m) return 0;
  if (size > fe::kMetadataMaxBytes || m->schema_version != 1 || m->record_id.is_nil()) std::abort();
  if (!collab_types::validate_file_properties(m->properties)) std::abort();
  return 0;
}
