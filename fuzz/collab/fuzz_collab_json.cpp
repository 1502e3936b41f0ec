// The strict JSON document from arbitrary bytes: never a crash; whatever it accepts, written back
// compactly, is accepted again and writes back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "collab_types/strict_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  collab_types::json::Document doc;
  if (!doc.parse(text)) return 0;
  const std::string compact = doc.root().compact_text();
  collab_types::json::Document again;
  if (!again.parse(compact) || again.root().compact_text() != compact) std::abort();
  return 0;
}
