// An availability projection from arbitrary bytes: never a crash or an exception, the same answer
// twice, and every accepted value passes the availability checks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collab/attribute_names.h"
#include "collab/availability_projection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const auto a = fe::parse_availability_projection(raw);
  if (a != fe::parse_availability_projection(raw)) std::abort();
  if (!a) return 0;
  if (size > fe::kAvailabilityMaxBytes || a->schema_version != 1) std::abort();
  if (a->transfer.last_error.has_value() != a->transfer.last_error_at_ms.has_value()) std::abort();
  if (const auto& p = a->transfer.progress; p && p->total_bytes && p->completed_bytes > *p->total_bytes) std::abort();
  if (!a->replicas.known && (a->replicas.reachable != 0 || a->replicas.durable != 0)) std::abort();
  return 0;
}
