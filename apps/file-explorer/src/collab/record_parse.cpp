#include "collab/record_parse.h"

namespace fe {

const json::Document* parse_record_text(std::string_view raw, std::size_t max_bytes) noexcept {
  if (raw.size() > max_bytes) return nullptr;
  // One document per thread keeps its buffers between records: a listing parses thousands.
  thread_local json::Document doc;
  if (!doc.parse(raw, {max_bytes, kRecordMaxDepth})) return nullptr;
  return &doc;
}

}  // namespace fe
