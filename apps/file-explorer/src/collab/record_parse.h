#pragma once
// The common first steps of every JSON record reader: the bound is checked before anything is
// parsed, then the text is parsed strictly into a document that the record's decoder walks.

#include <cstddef>
#include <string_view>

#include "collab_types/strict_json.h"

namespace fe {

namespace json = collab_types::json;

// Deepest nesting any record of this module needs (share subjects and history actors sit five
// levels down; a free-form provenance value gets the rest).
inline constexpr std::size_t kRecordMaxDepth = 32;

// `raw` parsed into this thread's scratch document, or null when it is longer than `max_bytes` or
// not strict JSON. The document stays valid until the next call on the same thread.
const json::Document* parse_record_text(std::string_view raw, std::size_t max_bytes) noexcept;

}  // namespace fe
