// A share projection from arbitrary bytes: the reader never crashes or throws, answers the same
// twice, and what it accepts keeps the record's rules.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collab/attribute_names.h"
#include "collab/share_projection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const auto share = fe::parse_share_projection(raw);
  if (share != fe::parse_share_projection(raw)) std::abort();
  if (!share) return 0;
  if (size > fe::kShareMaxBytes || share->schema_version != 1 || share->grants.size() > fe::kMaxShareGrants) {
    std::abort();
  }
  for (const auto& grant : share->grants) {
    if (grant.subject.kind == fe::ShareSubjectKind::BearerLink && grant.subject.person != fe::Key32{}) std::abort();
  }
  return 0;
}
