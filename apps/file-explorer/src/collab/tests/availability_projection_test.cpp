/*
 * Checks parse_availability_projection against the shared sample record. One test reads every
 * field, one applies a single change per case to the sample and checks acceptance, and one checks
 * the byte bound. The changes are made to an ordered JSON copy, so dump() keeps the member order.
 */
#include "collab/availability_projection.h"

#include "collab/attribute_names.h"
#include "record_cases.h"

namespace fe {
namespace {

using testing::ordered;
using testing::RecordCase;
namespace samples = test_support::samples;

TEST(AvailabilityProjection, ReadsEveryField) {
  const auto a = parse_availability_projection(samples::availability().dump());
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->record_id, samples::kRecordId);
  EXPECT_EQ(a->current_version, samples::kVersion4);
  // The resident byte count equals the progress total in the sample, so edits to completed_bytes
  // are measured against 48213.
  EXPECT_EQ(a->residency, (Residency{ResidencyState::Resident, 48213}));
  EXPECT_EQ(a->transfer.phase, TransferPhase::Idle);
  EXPECT_EQ(a->transfer.progress, (TransferProgress{48213, 48213}));
  EXPECT_EQ(a->transfer.last_error, std::nullopt);
  EXPECT_EQ(a->policy, StoragePolicy::Automatic);
  EXPECT_FALSE(a->policy_inherited);
  EXPECT_EQ(a->replicas, (ReplicaEvidence{true, 3, 2}));
  EXPECT_EQ(a->freshness.local_verified_at_ms, 1717171716000u);
}

TEST(AvailabilityProjection, AcceptanceAtEachRule) {
  // Members are strict everywhere except inside progress, where unknown members pass. Some fields
  // only come in pairs, and which residency and replica members are allowed depends on the state.
  // A case with no change needs raw text and is handled after the loop.
  const RecordCase cases[] = {
      {"schema version 2", [](ordered& r) { r["schema_version"] = 2; }, false},
      {"extra member", [](ordered& r) { r["size"] = 1; }, false},
      {"extra member in the transfer", [](ordered& r) { r["transfer"]["eta_ms"] = 1; }, false},
      {"extra member in the progress is ignored",
       [](ordered& r) { r["transfer"]["progress"]["rate_bytes_per_s"] = 1000; }, true},
      {"repeated unknown member in the progress is still a repeated key", nullptr, false},
      {"error without its time", [](ordered& r) { r["transfer"]["last_error"] = "disk full"; }, false},
      {"time without its error", [](ordered& r) { r["transfer"]["last_error_at_ms"] = 1; }, false},
      {"error with its time",
       [](ordered& r) {
         // An error and its time are accepted only together; either one alone is rejected.
         r["transfer"]["last_error"] = "disk full";
         r["transfer"]["last_error_at_ms"] = 1717171717000;
       },
       true},
      {"progress beyond its total", [](ordered& r) { r["transfer"]["progress"]["completed_bytes"] = 48214; }, false},
      {"progress at its total", [](ordered& r) { r["transfer"]["progress"]["completed_bytes"] = 48213; }, true},
      {"progress without a total", [](ordered& r) { r["transfer"]["progress"].erase("total_bytes"); }, true},
      {"progress without completed bytes", [](ordered& r) { r["transfer"]["progress"].erase("completed_bytes"); },
       false},
      {"no progress", [](ordered& r) { r["transfer"].erase("progress"); }, true},
      {"phase verifying", [](ordered& r) { r["transfer"]["phase"] = "verifying"; }, true},
      {"unknown phase", [](ordered& r) { r["transfer"]["phase"] = "paused"; }, false},
      {"not resident",
       [](ordered& r) {
         // Each state has its own byte member: not_resident has none, partial has resident_bytes
         // and resident has bytes. A name used under the wrong state is rejected.
         r["residency"] = {{"state", "not_resident"}};
       },
       true},
      {"not resident with bytes",
       [](ordered& r) {
         r["residency"] = {{"state", "not_resident"}, {"bytes", 1}};
       },
       false},
      {"partial",
       [](ordered& r) {
         r["residency"] = {{"state", "partial"}, {"resident_bytes", 10}};
       },
       true},
      {"partial with the resident member name",
       [](ordered& r) {
         r["residency"] = {{"state", "partial"}, {"bytes", 10}};
       },
       false},
      {"resident without bytes",
       [](ordered& r) {
         r["residency"] = {{"state", "resident"}};
       },
       false},
      {"residency without a state",
       [](ordered& r) {
         r["residency"] = {{"bytes", 10}};
       },
       false},
      {"replicas unknown",
       [](ordered& r) {
         // Unknown replicas carry no counts, while known replicas need both counts within 32 bits.
         r["replicas"] = {{"state", "unknown"}};
       },
       true},
      {"replicas unknown with counts",
       [](ordered& r) {
         r["replicas"] = {{"state", "unknown"}, {"reachable", 1}, {"durable", 1}};
       },
       false},
      {"replicas known without durable", [](ordered& r) { r["replicas"].erase("durable"); }, false},
      {"replica count beyond 32 bits", [](ordered& r) { r["replicas"]["reachable"] = 4294967296u; }, false},
      {"policy inherited absent counts as false", [](ordered& r) { r.erase("policy_inherited"); }, true},
      {"policy inherited null", [](ordered& r) { r["policy_inherited"] = nullptr; }, false},
      {"policy pinned", [](ordered& r) { r["policy"] = "pinned"; }, true},
      {"policy unknown", [](ordered& r) { r["policy"] = "Pinned"; }, false},
      {"current version null", [](ordered& r) { r["current_version"] = nullptr; }, true},
      {"current version absent", [](ordered& r) { r.erase("current_version"); }, true},
      {"freshness empty", [](ordered& r) { r["freshness"] = ordered::object(); }, true},
      {"freshness missing", [](ordered& r) { r.erase("freshness"); }, false},
      {"freshness extra member", [](ordered& r) { r["freshness"]["synced_at_ms"] = 1; }, false},
      {"error truncated missing", [](ordered& r) { r["transfer"].erase("error_truncated"); }, false},
  };
  // The repeated-key case cannot be written through a JSON object; it is checked on raw text below.
  for (const RecordCase& c : cases) {
    // Skips the raw-text case, which has no change to apply.
    if (!c.change) continue;
    ordered record = samples::availability();
    c.change(record);
    EXPECT_EQ(parse_availability_projection(record.dump()).has_value(), c.accepted) << c.label;
  }
  // Inserts two "rate" members right after the opening brace of progress. Unknown progress members
  // are otherwise ignored, so the rejection can only come from the repeated key.
  std::string repeated = samples::availability().dump();
  const std::string progress = R"("progress":{)";
  repeated.insert(repeated.find(progress) + progress.size(), R"("rate":1,"rate":2,)");
  EXPECT_FALSE(parse_availability_projection(repeated).has_value());
}

TEST(AvailabilityProjection, BoundIsCheckedOnTheRawBytes) {
  const std::string text = samples::availability().dump();
  // The same valid text padded to exactly kAvailabilityMaxBytes is accepted, and one byte more is
  // rejected. The limit is therefore inclusive and applies to the raw length, whatever the
  // content.
  EXPECT_TRUE(parse_availability_projection(testing::padded_to(text, kAvailabilityMaxBytes)).has_value());
  EXPECT_FALSE(parse_availability_projection(testing::padded_to(text, kAvailabilityMaxBytes + 1)).has_value());
}

}  // namespace
}  // namespace fe
