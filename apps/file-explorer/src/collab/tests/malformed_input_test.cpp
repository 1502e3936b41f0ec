// Hostile and broken values for every reader: each is absent, never a crash and never an exception.

#include <gtest/gtest.h>

#include <string>

#include "collab/availability_projection.h"
#include "collab/collab_ids.h"
#include "collab/history_projection.h"
#include "collab/metadata_projection.h"
#include "collab/share_projection.h"
#include "collab/sync_state.h"
#include "test_support/collab_samples.h"

namespace fe {
namespace {

namespace samples = test_support::samples;

// One record reader under test: a name for failure messages, its valid sample text, and a function
// that says whether it accepts a raw text.
struct Reader {
  const char* name;
  std::string valid;
  // A plain function pointer is enough because the lambdas in readers() capture nothing.
  bool (*accepts)(std::string_view);
};

std::vector<Reader> readers() {
  // All four JSON record readers are given the same broken inputs.
  return {
      {"share", samples::share().dump(), [](std::string_view raw) { return parse_share_projection(raw).has_value(); }},
      {"history", samples::history().dump(),
       [](std::string_view raw) { return parse_history_projection(raw).has_value(); }},
      {"availability", samples::availability().dump(),
       [](std::string_view raw) { return parse_availability_projection(raw).has_value(); }},
      {"metadata", samples::metadata().dump(),
       [](std::string_view raw) { return parse_metadata_projection(raw).has_value(); }},
  };
}

// Inserts `text` right after the first "{" of the record (a new first member).
std::string with_first_member(const std::string& record, const std::string& text) {
  // Replaces the record's leading "{" with "{", the text and a comma, so the text becomes the
  // first member. It relies on the record starting with "{".
  return "{" + text + "," + record.substr(1);
}

TEST(MalformedRecords, AreAbsentForEveryReader) {
  struct Case {
    const char* label;
    std::string (*make)(const std::string& valid);
  };
  const Case cases[] = {
      {"empty", [](const std::string&) { return std::string(); }},
      {"truncated", [](const std::string& v) { return v.substr(0, v.size() / 2); }},
      {"trailing NUL (a C writer's terminator)", [](const std::string& v) { return v + std::string(1, '\0'); }},
      {"NUL in the middle", [](const std::string& v) { return v.substr(0, 10) + std::string(1, '\0') + v.substr(10); }},
      {"invalid UTF-8 in a string",
       [](const std::string& v) { return with_first_member(v, "\"schema_version\xFF\":1"); }},
      {"invalid UTF-8 in the record id",
       [](const std::string& v) {
         std::string out = v;
         // Replaces the first character of the record id text with a lone byte that is never valid
         // UTF-8.
         out.replace(out.find(samples::kRecordId), 1, "\xC0");
         return out;
       }},
      {"10,000 levels of nesting",
       [](const std::string& v) {
         return with_first_member(v, "\"deep\":" + std::string(10000, '[') + std::string(10000, ']'));
       }},
      {"10,000 open brackets and nothing else", [](const std::string&) { return std::string(10000, '['); }},
      {"a huge number", [](const std::string& v) { return with_first_member(v, "\"n\":1e99999"); }},
      {"a huge integer as the schema version",
       [](const std::string& v) {
         std::string out = v;
         // 18 is the length of "\"schema_version\":1", so only that member's value is replaced,
         // with a far larger integer.
         out.replace(out.find("\"schema_version\":1"), 18,
                     "\"schema_version\":340282366920938463463374607431768211457");
         return out;
       }},
      {"a repeated key", [](const std::string& v) { return with_first_member(v, "\"schema_version\":1"); }},
      {"a byte-order mark", [](const std::string& v) { return "\xEF\xBB\xBF" + v; }},
      {"two records", [](const std::string& v) { return v + v; }},
      {"an array of the record", [](const std::string& v) { return "[" + v + "]"; }},
      {"JSON null", [](const std::string&) { return std::string("null"); }},
      {"binary noise", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }},
  };
  for (const Reader& reader : readers()) {
    // Each reader must accept its valid sample first, so any refusal below comes from the case's
    // change alone.
    ASSERT_TRUE(reader.accepts(reader.valid)) << reader.name;
    for (const Case& c : cases) EXPECT_FALSE(reader.accepts(c.make(reader.valid))) << reader.name << ": " << c.label;
  }
}

TEST(MalformedRecords, RawValuesNeedTheirExactLengths) {
  struct Case {
    std::size_t length;
    bool record_id, content_hash;
  };
  const Case cases[] = {{0, false, false},  {15, false, false}, {16, true, false}, {17, false, false},
                        {31, false, false}, {32, false, true},  {33, false, false}};
  for (const Case& c : cases) {
    // The byte values don't matter here, only the length: 16 bytes make a record id, 32 make a
    // content hash, and every other length, including 0, makes neither.
    const std::string raw(c.length, '\0');  // NUL bytes are plain bytes in these values
    EXPECT_EQ(record_id_from_attribute(raw).has_value(), c.record_id) << c.length;
    EXPECT_EQ(content_hash_from_attribute(raw).has_value(), c.content_hash) << c.length;
  }
}

TEST(SyncState, ValuesAndBrokenText) {
  struct Case {
    std::string raw;
    std::optional<SyncState> expected;
  };
  // Only the exact lowercase names map to states. Any other valid UTF-8, even empty or with a
  // trailing space or NUL, is Unknown, while invalid UTF-8 gives nullopt.
  const Case cases[] = {
      {"local", SyncState::Local},
      {"projected", SyncState::Projected},
      {"downloading", SyncState::Downloading},
      {"Local", SyncState::Unknown},
      {"local ", SyncState::Unknown},
      {std::string("local\0", 6), SyncState::Unknown},
      {"", SyncState::Unknown},
      {"\xE2\x98\x81", SyncState::Unknown},  // valid UTF-8 (a cloud sign), unknown state
      {"loc\xFF", std::nullopt},
      {"\xED\xA0\x80", std::nullopt},  // an encoded surrogate
  };
  // The full std::string is passed, so its length counts the embedded NUL and the "local\0" case
  // is not read as "local".
  for (const Case& c : cases) EXPECT_EQ(sync_state_from_attribute(c.raw), c.expected) << c.raw;
}

}  // namespace
}  // namespace fe
