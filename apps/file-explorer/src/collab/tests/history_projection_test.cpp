/*
 * Checks parse_history_projection against the shared sample history record in four ways: reading
 * every field back, mapping each provenance form to its kind, running a table of single changes
 * that must each be accepted or refused, and testing the size bound on the raw text. Every case
 * starts from samples::history(), so a failure points at the one change that case makes. The table
 * cases go through expect_record_cases, which first asserts that the unchanged sample is accepted.
 */
#include "collab/history_projection.h"

#include "collab/attribute_names.h"
#include "record_cases.h"

namespace fe {
namespace {

using testing::ordered;
using testing::RecordCase;
namespace samples = test_support::samples;

TEST(HistoryProjection, ReadsEveryField) {
  // The sample is serialised with dump() so that the parser sees raw text, as it would when read
  // from an attribute, rather than the JSON object.
  const auto h = parse_history_projection(samples::history().dump());
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(collab_types::format_uuid(h->record_id), samples::kRecordId);
  // total_versions (9) is larger than the four versions listed, and versions_truncated is set, so
  // the sample stands for a truncated version list.
  EXPECT_EQ(h->total_versions, 9u);
  EXPECT_TRUE(h->versions_truncated);
  // heads keeps the order written in the record: version 3, then version 4.
  EXPECT_EQ(h->heads, (std::vector<std::string>{samples::kVersion3, samples::kVersion4}));
  ASSERT_EQ(h->versions.size(), 4u);
  const HistoryVersion& second = h->versions[1];
  EXPECT_EQ(second.id, samples::kVersion2);
  EXPECT_EQ(second.parents, std::vector<std::string>{samples::kVersion1});
  EXPECT_EQ(second.timestamp_ms, 1717000000002u);
  ASSERT_TRUE(second.content_hash.has_value());
  EXPECT_EQ(second.provenance, HistoryProvenance::Edit);
  // Next to the parsed kind, provenance_json keeps the provenance member's JSON text as written,
  // here including the quotes of the string form.
  EXPECT_EQ(second.provenance_json, "\"Edit\"");
  EXPECT_EQ(h->versions[3].provenance, HistoryProvenance::Restore);
  // The object form of a restore names the version it restores from, and its JSON text is kept
  // whole, with the from member.
  EXPECT_EQ(h->versions[3].provenance_json, std::string(R"({"Restore":{"from":")") + samples::kVersion1 + "\"}}");
  ASSERT_EQ(h->conflicts.size(), 1u);
  EXPECT_EQ(h->conflicts[0].status, ConflictStatus::Open);
  EXPECT_EQ(h->conflicts[0].versions.size(), 2u);
  // The sample's single conflict has Open status, so has_open_conflict must be true.
  EXPECT_TRUE(has_open_conflict(*h));
}

TEST(HistoryProjection, ProvenanceKinds) {
  struct Case {
    ordered value;
    HistoryProvenance kind;
  };
  // Strings match only in exact case, so "create" is Other. Any value that is neither a listed
  // string nor a Restore object is also Other: null, a number, or an object keyed by another kind.
  // The record is still accepted in every case.
  const Case cases[] = {
      {"Create", HistoryProvenance::Create},
      {"Edit", HistoryProvenance::Edit},
      {"Rename", HistoryProvenance::Rename},
      {"Move", HistoryProvenance::Move},
      {"Delete", HistoryProvenance::Delete},
      {"ConflictResolution", HistoryProvenance::ConflictResolution},
      {{{"Restore", {{"from", "x"}}}}, HistoryProvenance::Restore},
      {"Restore", HistoryProvenance::Other},  // only the object form is a restore
      {"create", HistoryProvenance::Other},
      {{{"Edit", 1}}, HistoryProvenance::Other},
      {nullptr, HistoryProvenance::Other},
      {42, HistoryProvenance::Other},
  };
  for (const Case& c : cases) {
    ordered record = samples::history();
    // Only the first version's provenance is replaced, so every other field stays valid and the
    // outcome depends on this value alone.
    record["versions"][0]["provenance"] = c.value;
    const auto h = parse_history_projection(record.dump());
    ASSERT_TRUE(h.has_value()) << c.value.dump();
    EXPECT_EQ(h->versions[0].provenance, c.kind) << c.value.dump();
    // provenance_json must equal the dump of the value put in, so the raw text is kept even when
    // the kind is Other.
    EXPECT_EQ(h->versions[0].provenance_json, c.value.dump());
  }
}

TEST(HistoryProjection, AcceptanceAtEachCheck) {
  // versions_of(count) builds a change that replaces the versions with count Edit versions and
  // sets total_versions to count. The total rule then stays met, and only the list bound decides
  // acceptance.
  const auto versions_of = [](int count) {
    return [count](ordered& r) {
      r["versions"] = ordered::array();
      for (int i = 0; i < count; ++i) {
        r["versions"].push_back(samples::version(samples::kVersion1, {}, i, "Edit"));
        // Each version gets its own id ("v0", "v1", …) so that the versions are told apart by id.
        r["versions"].back()["id"] = "v" + std::to_string(i);
      }
      r["total_versions"] = count;
    };
  };
  const RecordCase cases[] = {
      // 1. the record id is a UUID, in any accepted form
      {"record id no UUID", [](ordered& r) { r["record_id"] = "doc-1"; }, false},
      {"record id in simple form everywhere",
       [](ordered& r) {
         // The 32-digit form without hyphens is written on every version as well, because a
         // version whose record id text differs from the record's is refused further down.
         const std::string simple = "3f6a1c2e8b4d4e7f9a015c2d3e4f6a7b";
         r["record_id"] = simple;
         for (auto& v : r["versions"]) v["record_id"] = simple;
       },
       true},
      // 2. schema version
      {"schema version 2", [](ordered& r) { r["schema_version"] = 2; }, false},
      // 3. list bounds and the total
      {"12 versions", versions_of(12), true},
      {"13 versions", versions_of(13), false},
      {"total below the listed versions", [](ordered& r) { r["total_versions"] = 3; }, false},
      {"total equal to the listed versions", [](ordered& r) { r["total_versions"] = 4; }, true},
      {"8 heads", [](ordered& r) { r["heads"] = std::vector<std::string>(8, "h"); }, true},
      {"9 heads", [](ordered& r) { r["heads"] = std::vector<std::string>(9, "h"); }, false},
      {"8 conflicts",
       [](ordered& r) {
         // Eight open conflicts are accepted and nine are refused, so the conflict list is bounded
         // at eight.
         r["conflicts"] = ordered::array();
         for (int i = 0; i < 8; ++i) r["conflicts"].push_back(samples::open_conflict());
       },
       true},
      {"9 conflicts",
       [](ordered& r) {
         r["conflicts"] = ordered::array();
         for (int i = 0; i < 9; ++i) r["conflicts"].push_back(samples::open_conflict());
       },
       false},
      // 4. every version
      {"version of another record",
       [](ordered& r) { r["versions"][1]["record_id"] = "3f6a1c2e-8b4d-4e7f-9a01-5c2d3e4f6a7c"; }, false},
      {"version record id differing only in case",
       [](ordered& r) { r["versions"][1]["record_id"] = "3F6A1C2E-8B4D-4E7F-9A01-5C2D3E4F6A7B"; }, false},
      {"version listing itself as a parent",
       [](ordered& r) { r["versions"][1]["parents"].push_back(samples::kVersion2); }, false},
      {"8 parents", [](ordered& r) { r["versions"][1]["parents"] = std::vector<std::string>(8, "p"); }, true},
      {"9 parents", [](ordered& r) { r["versions"][1]["parents"] = std::vector<std::string>(9, "p"); }, false},
      {"version without content", [](ordered& r) { r["versions"][1]["content_hash"] = nullptr; }, true},
      {"version without metadata hash", [](ordered& r) { r["versions"][1].erase("metadata_hash"); }, false},
      {"version without provenance", [](ordered& r) { r["versions"][1].erase("provenance"); }, false},
      {"version with a short actor key", [](ordered& r) { r["versions"][1]["actor"]["device"].erase(0); }, false},
      {"version with an extra member", [](ordered& r) { r["versions"][1]["size"] = 3; }, false},
      // 5. every conflict
      {"conflict record id in another form",
       [](ordered& r) { r["conflicts"][0]["record_id"] = "{3F6A1C2E-8B4D-4E7F-9A01-5C2D3E4F6A7B}"; }, true},
      {"conflict of another record",
       [](ordered& r) { r["conflicts"][0]["record_id"] = "3f6a1c2e-8b4d-4e7f-9a01-5c2d3e4f6a7c"; }, false},
      {"conflict failing the shared rules", [](ordered& r) { r["conflicts"][0]["versions"].erase(1); }, false},
      {"resolved conflict",
       [](ordered& r) {
         r["conflicts"][0]["status"] = "Resolved";
         // A resolved conflict carries a resolution with a strategy, a result version, an actor
         // with person and device keys, and a time; the record is accepted.
         r["conflicts"][0]["resolution"] = {{"strategy", "Merge"},
                                            {"result", samples::kVersion1},
                                            {"actor", {{"person", samples::key32(1)}, {"device", samples::key32(2)}}},
                                            {"timestamp_ms", 1717000000009}};
       },
       true},
      // layout
      {"extra member", [](ordered& r) { r["owner"] = 1; }, false},
      {"truncation flag missing", [](ordered& r) { r.erase("conflicts_truncated"); }, false},
      {"heads holding a number", [](ordered& r) { r["heads"][0] = 3; }, false},
  };
  testing::expect_record_cases(samples::history(), cases, parse_history_projection);
}

TEST(HistoryProjection, BoundIsCheckedOnTheRawBytes) {
  const std::string text = samples::history().dump();
  // padded_to fills with blanks to an exact size. The same JSON is accepted at exactly
  // kHistoryMaxBytes bytes and refused one byte over, so the bound applies to the raw byte count.
  EXPECT_TRUE(parse_history_projection(testing::padded_to(text, kHistoryMaxBytes)).has_value());
  EXPECT_FALSE(parse_history_projection(testing::padded_to(text, kHistoryMaxBytes + 1)).has_value());
}

}  // namespace
}  // namespace fe
