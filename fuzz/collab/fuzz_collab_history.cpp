// A history projection from arbitrary bytes: never a crash or an exception, the same answer twice,
// and every accepted value passes the history checks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collab/attribute_names.h"
#include "collab/history_projection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const auto history = fe::parse_history_projection(raw);
  // The same bytes are parsed a second time, and the two results must compare equal, so any parse
  // that depends on hidden state aborts here.
  if (history != fe::parse_history_projection(raw)) std::abort();
  if (!history) return 0;
  if (size > fe::kHistoryMaxBytes || history->schema_version != 1) std::abort();
  // total_versions may exceed the listed versions but never fall below their count.
  if (history->versions.size() > fe::kMaxHistoryVersions || history->conflicts.size() > fe::kMaxHistoryConflicts ||
      history->heads.size() > fe::kMaxHistoryHeads || history->total_versions < history->versions.size()) {
    std::abort();
  }
  for (const auto& v : history->versions) {
    if (v.parents.size() > fe::kMaxVersionParents) std::abort();
    // A version naming itself among its parents aborts.
    if (std::find(v.parents.begin(), v.parents.end(), v.id) != v.parents.end()) std::abort();
    // front() is only reached inside this loop, so versions is nonempty here.
    if (v.record_id != history->versions.front().record_id) std::abort();
  }
  for (const auto& c : history->conflicts) {
    // Each conflict must belong to the history's own record and pass the conflict check.
    if (c.record_id != history->record_id || !collab_types::validate_file_conflict(c)) std::abort();
  }
  return 0;
}
