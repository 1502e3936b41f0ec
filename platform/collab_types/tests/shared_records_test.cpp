// The records the services share with the explorer: their layouts and the rules of their own.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

#include "collab_types/file_conflict.h"
#include "collab_types/file_properties.h"

namespace collab_types {
namespace {

using ordered = nlohmann::ordered_json;

// A JSON array of 32 copies of `fill`, the shape the actor keys take in a conflict record.
ordered key(int fill) {
  return ordered(std::vector<int>(32, fill));
}

// Baseline that both the decoder and the rules accept; each case edits a fresh copy of it.
ordered valid_properties() {
  return {{"schema_version", 1},   {"image_width", 4032}, {"image_height", 3024}, {"duration_ms", nullptr},
          {"page_count", nullptr}, {"codec", "jpeg"},     {"container", "jfif"}};
}

// Baseline conflict with status Resolved, so it carries a full resolution with strategy, result,
// actor and timestamp.
ordered valid_conflict() {
  return {{"id", "c0000000-0000-4000-8000-000000000001"},
          {"record_id", "a0000000-0000-4000-8000-000000000001"},
          {"versions", {"b0000000-0000-4000-8000-000000000001", "b0000000-0000-4000-8000-000000000002"}},
          {"status", "Resolved"},
          {"resolution",
           {{"strategy", "KeepBoth"},
            {"result", "b0000000-0000-4000-8000-000000000003"},
            {"actor", {{"person", key(1)}, {"device", key(2)}}},
            {"timestamp_ms", 1700000000000}}}};
}

// Parses `record`, decodes it, and answers whether the decoder and then the rules accept it.
struct Verdict {
  // False also when the dumped text fails to parse, because the decoder is then never run.
  bool decoded;
  // Never true unless decoded is true, because validate only runs on a decoded value.
  bool valid;
};
// The record is dumped to text and reparsed by the strict parser, so every case also passes
// through that parser.
template <typename Decode, typename Validate>
Verdict judge(const ordered& record, Decode decode, Validate validate) {
  json::Document doc;
  // A parse failure counts as neither decoded nor valid.
  if (!doc.parse(record.dump())) return {false, false};
  const auto value = decode(doc.root());
  return {value.has_value(), value && validate(*value)};
}

struct Case {
  const char* label;
  // Applied to a new copy of the baseline, so the cases never build on each other.
  std::function<void(ordered&)> change;
  bool decoded;
  bool valid;
};

// decoded false marks layout failures: a missing version, an unknown member, a width that needs
// more than 32 bits, or a codec of the wrong type. decoded true with valid false marks rule
// failures: version 2, width without height, a zero size or page count, or a codec outside 1 to 64
// bytes.
TEST(FilePropertiesV1, LayoutAndRules) {
  const Case cases[] = {
      {"valid", [](ordered&) {}, true, true},
      {"only the version",
       [](ordered& r) {
         // Replacing the whole record with the version alone shows that every other member may be
         // absent.
         r = {{"schema_version", 1}};
       },
       true, true},
      {"version missing", [](ordered& r) { r.erase("schema_version"); }, false, false},
      {"version 2", [](ordered& r) { r["schema_version"] = 2; }, true, false},
      {"unknown member", [](ordered& r) { r["bitrate"] = 5; }, false, false},
      {"width above 32 bits", [](ordered& r) { r["image_width"] = 4294967296ull; }, false, false},
      {"width without height", [](ordered& r) { r["image_height"] = nullptr; }, true, false},
      {"zero width", [](ordered& r) { r["image_width"] = 0; }, true, false},
      {"zero pages", [](ordered& r) { r["page_count"] = 0; }, true, false},
      {"pages", [](ordered& r) { r["page_count"] = 12; }, true, true},
      {"zero duration", [](ordered& r) { r["duration_ms"] = 0; }, true, true},
      {"empty codec", [](ordered& r) { r["codec"] = ""; }, true, false},
      {"codec of 64 bytes", [](ordered& r) { r["codec"] = std::string(64, 'c'); }, true, true},
      {"codec of 65 bytes", [](ordered& r) { r["codec"] = std::string(65, 'c'); }, true, false},
      {"control character in container", [](ordered& r) { r["container"] = "mp\n4"; }, true, false},
      {"codec a number", [](ordered& r) { r["codec"] = 7; }, false, false},
  };
  // Each case is labelled so a failing expectation names the case.
  for (const Case& c : cases) {
    ordered record = valid_properties();
    c.change(record);
    const Verdict v = judge(record, decode_file_properties, validate_file_properties);
    EXPECT_EQ(v.decoded, c.decoded) << c.label;
    EXPECT_EQ(v.valid, c.valid) << c.label;
  }
}

// The status and strategy names are case-sensitive, so "open" fails at decoding. Any UUID text
// form decodes, the simple form included. An uppercase copy of a version counts as a repeat, so
// versions are compared as parsed ids rather than as text.
TEST(FileConflictV1, LayoutAndRules) {
  const Case cases[] = {
      {"valid", [](ordered&) {}, true, true},
      {"open without resolution",
       [](ordered& r) {
         // Open needs no resolution; the next step removes it.
         r["status"] = "Open";
         r.erase("resolution");
       },
       true, true},
      {"open with null resolution",
       [](ordered& r) {
         // A null resolution is taken like an absent one.
         r["status"] = "Open";
         r["resolution"] = nullptr;
       },
       true, true},
      {"open but resolved", [](ordered& r) { r["status"] = "Open"; }, true, false},
      {"resolved without resolution", [](ordered& r) { r.erase("resolution"); }, true, false},
      {"unknown status", [](ordered& r) { r["status"] = "open"; }, false, false},
      {"unknown strategy", [](ordered& r) { r["resolution"]["strategy"] = "Discard"; }, false, false},
      {"simple-form ids", [](ordered& r) { r["id"] = "c0000000000040008000000000000001"; }, true, true},
      {"nil id", [](ordered& r) { r["id"] = "00000000-0000-0000-0000-000000000000"; }, true, false},
      {"id no UUID", [](ordered& r) { r["id"] = "conflict-1"; }, false, false},
      {"one version", [](ordered& r) { r["versions"].erase(1); }, true, false},
      {"same version twice", [](ordered& r) { r["versions"][1] = "B0000000-0000-4000-8000-000000000001"; }, true,
       false},
      {"eight versions",
       [](ordered& r) {
         // Eight distinct ids ending in 1 to 8, the most the cases accept.
         r["versions"] = ordered::array();
         for (int i = 1; i <= 8; ++i)
           r["versions"].push_back("b0000000-0000-4000-8000-00000000000" + std::to_string(i));
       },
       true, true},
      {"nine versions",
       [](ordered& r) {
         // A ninth id is refused at decoding, not by the rules.
         r["versions"] = ordered::array();
         for (int i = 1; i <= 9; ++i)
           r["versions"].push_back("b0000000-0000-4000-8000-00000000000" + std::to_string(i));
       },
       false, false},
      {"zero actor key", [](ordered& r) { r["resolution"]["actor"]["device"] = key(0); }, true, false},
      {"short actor key",
       [](ordered& r) {
         // A two-element key does not decode, since keys are 32 bytes.
         r["resolution"]["actor"]["device"] = ordered::array({1, 2});
       },
       false, false},
      {"zero time", [](ordered& r) { r["resolution"]["timestamp_ms"] = 0; }, true, false},
      {"extra member in the actor", [](ordered& r) { r["resolution"]["actor"]["name"] = "x"; }, false, false},
      {"extra member", [](ordered& r) { r["note"] = "x"; }, false, false},
  };
  for (const Case& c : cases) {
    ordered record = valid_conflict();
    c.change(record);
    const Verdict v = judge(record, decode_file_conflict, validate_file_conflict);
    EXPECT_EQ(v.decoded, c.decoded) << c.label;
    EXPECT_EQ(v.valid, c.valid) << c.label;
  }
}

TEST(ConflictStrategy, NamesBothWays) {
  for (ConflictStrategy s : {ConflictStrategy::KeepCurrent, ConflictStrategy::UseOther, ConflictStrategy::KeepBoth,
                             ConflictStrategy::Merge}) {
    // Each strategy's name maps back to the same strategy.
    EXPECT_EQ(conflict_strategy_from_name(conflict_strategy_name(s)), s);
  }
  EXPECT_EQ(conflict_strategy_name(ConflictStrategy::UseOther), "UseOther");
  // Lookup is case-sensitive: "merge" matches no strategy.
  EXPECT_EQ(conflict_strategy_from_name("merge"), std::nullopt);
}

}  // namespace
}  // namespace collab_types
