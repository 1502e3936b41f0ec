/*
 * Checks parse_share_projection against the sample share record, which has three grants: a person
 * grant first and a bearer link third. One test reads the fields back, a table of single changes
 * pins each rule to acceptance or refusal, and a last test checks the raw size bound. Each table
 * case copies the sample, applies one change and runs through expect_record_cases.
 */
#include "collab/share_projection.h"

#include "collab/attribute_names.h"
#include "record_cases.h"

namespace fe {
namespace {

using testing::ordered;
using testing::RecordCase;
namespace samples = test_support::samples;

TEST(ShareProjection, ReadsEveryField) {
  const auto share = parse_share_projection(samples::share().dump());
  ASSERT_TRUE(share.has_value());
  EXPECT_EQ(share->schema_version, 1);
  // Unlike history and metadata, record_id is kept and compared as plain text; the table below
  // accepts any text there.
  EXPECT_EQ(share->record_id, samples::kRecordId);
  EXPECT_EQ(share->observed_at_ms, 1717171717171u);
  ASSERT_EQ(share->grants.size(), 3u);
  const ShareGrantProjection& person = share->grants[0];
  EXPECT_EQ(person.grant_id, "g-1");
  EXPECT_EQ(person.subject.kind, ShareSubjectKind::Person);
  // subject.person holds the person's key bytes; the sample's first byte is 37.
  EXPECT_EQ(person.subject.person[0], 37);
  EXPECT_EQ(person.permission, SharePermission::Edit);
  EXPECT_EQ(person.expires_at_ms, std::nullopt);
  EXPECT_TRUE(person.used);
  EXPECT_EQ(person.status, GrantStatus::Active);
  EXPECT_EQ(person.redemptions, 1u);
  const ShareGrantProjection& link = share->grants[2];
  EXPECT_EQ(link.subject.kind, ShareSubjectKind::BearerLink);
  // A bearer link has no person key, so its person field equals a default-constructed Key32.
  EXPECT_EQ(link.subject.person, Key32{});
  EXPECT_EQ(link.expires_at_ms, 1767225600000u);
  EXPECT_EQ(link.max_redemptions, 5u);
}

TEST(ShareProjection, AcceptanceAtEachRule) {
  // grants_of(count) replaces the grants with count link grants built by the sample helper, one
  // per index.
  const auto grants_of = [](int count) {
    return [count](ordered& r) {
      r["grants"] = ordered::array();
      for (int i = 0; i < count; ++i) r["grants"].push_back(samples::link_grant(i));
    };
  };
  const RecordCase cases[] = {
      {"32 grants", grants_of(32), true},
      {"33 grants", grants_of(33), false},
      {"no grants", grants_of(0), true},
      {"schema version 2", [](ordered& r) { r["schema_version"] = 2; }, false},
      {"schema version 0", [](ordered& r) { r["schema_version"] = 0; }, false},
      {"schema version beyond 16 bits", [](ordered& r) { r["schema_version"] = 65537; }, false},
      {"record id any text", [](ordered& r) { r["record_id"] = "not a uuid"; }, true},
      {"record id missing", [](ordered& r) { r.erase("record_id"); }, false},
      {"record id null", [](ordered& r) { r["record_id"] = nullptr; }, false},
      {"observed at 2^64-1", [](ordered& r) { r["observed_at_ms"] = UINT64_MAX; }, true},
      {"observed at negative", [](ordered& r) { r["observed_at_ms"] = -1; }, false},
      {"observed at as fraction", [](ordered& r) { r["observed_at_ms"] = 1.5; }, false},
      {"observed at as text", [](ordered& r) { r["observed_at_ms"] = "1717171717171"; }, false},
      {"extra member", [](ordered& r) { r["owner"] = "me"; }, false},
      {"extra member in a grant", [](ordered& r) { r["grants"][0]["note"] = 1; }, false},
      {"extra member in a person subject", [](ordered& r) { r["grants"][0]["subject"]["name"] = "x"; }, false},
      {"bearer link with a person key", [](ordered& r) { r["grants"][2]["subject"]["person"] = samples::key32(4); },
       false},
      {"person without a key", [](ordered& r) { r["grants"][0]["subject"].erase("person"); }, false},
      {"person key of 31 bytes", [](ordered& r) { r["grants"][0]["subject"]["person"].erase(0); }, false},
      {"person key of 33 bytes", [](ordered& r) { r["grants"][0]["subject"]["person"].push_back(1); }, false},
      {"person key byte 256", [](ordered& r) { r["grants"][0]["subject"]["person"][5] = 256; }, false},
      {"unknown subject kind", [](ordered& r) { r["grants"][0]["subject"]["kind"] = "group"; }, false},
      {"permission in lower case", [](ordered& r) { r["grants"][0]["permission"] = "edit"; }, false},
      {"status in capitals", [](ordered& r) { r["grants"][0]["status"] = "Active"; }, false},
      {"each status",
       [](ordered& r) {
         const char* statuses[] = {"active", "expired", "revoked", "exhausted"};
         // Sets grants 0 to 2 to expired, revoked and exhausted; "active" is one of the listed
         // status names too, but it is not written in this case.
         for (int i = 0; i < 3; ++i) r["grants"][i]["status"] = statuses[i + 1];
       },
       true},
      {"redemptions 2^32-1", [](ordered& r) { r["grants"][0]["redemptions"] = 4294967295u; }, true},
      {"redemptions 2^32", [](ordered& r) { r["grants"][0]["redemptions"] = 4294967296u; }, false},
      {"max redemptions 2^32", [](ordered& r) { r["grants"][2]["max_redemptions"] = 4294967296u; }, false},
      {"optional members absent",
       [](ordered& r) {
         // expires_at_ms and max_redemptions may be absent, while flags such as revoked and used
         // are required and may not be null.
         r["grants"][2].erase("expires_at_ms");
         r["grants"][2].erase("max_redemptions");
       },
       true},
      {"required flag missing", [](ordered& r) { r["grants"][0].erase("revoked"); }, false},
      {"flag null", [](ordered& r) { r["grants"][0]["used"] = nullptr; }, false},
      {"grants not an array", [](ordered& r) { r["grants"] = ordered::object(); }, false},
      {"a grant not an object", [](ordered& r) { r["grants"][1] = "g"; }, false},
      {"not an object", [](ordered& r) { r = ordered::array({1}); }, false},
  };
  testing::expect_record_cases(samples::share(), cases, parse_share_projection);
}

TEST(ShareProjection, BoundIsCheckedOnTheRawBytes) {
  const std::string text = samples::share().dump();
  // Blank padding to exactly kShareMaxBytes is accepted and one byte more is refused, so the bound
  // applies to the raw bytes.
  EXPECT_TRUE(parse_share_projection(testing::padded_to(text, kShareMaxBytes)).has_value());
  EXPECT_FALSE(parse_share_projection(testing::padded_to(text, kShareMaxBytes + 1)).has_value());
}

}  // namespace
}  // namespace fe
