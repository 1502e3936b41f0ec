/*
 * Checks parse_metadata_projection against the sample metadata record: its fields read back, a
 * table of single changes each expected to be accepted or refused, and the raw size bound. The
 * cases show that the record id is read as a UUID in more than one text form. The nested
 * properties object has its own schema version and member rules, and a failure inside it refuses
 * the whole record.
 */
#include "collab/metadata_projection.h"

#include "collab/attribute_names.h"
#include "record_cases.h"

namespace fe {
namespace {

using testing::ordered;
using testing::RecordCase;
namespace samples = test_support::samples;

TEST(MetadataProjection, ReadsEveryField) {
  const auto m = parse_metadata_projection(samples::metadata().dump());
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(collab_types::format_uuid(m->record_id), samples::kRecordId);
  EXPECT_EQ(m->properties.image_width, 4032u);
  EXPECT_EQ(m->properties.image_height, 3024u);
  EXPECT_EQ(m->properties.codec, "jpeg");
  // The sample describes an image, so it has no duration.
  EXPECT_EQ(m->properties.duration_ms, std::nullopt);
}

TEST(MetadataProjection, AcceptanceAtEachRule) {
  const RecordCase cases[] = {
      {"all-zero record id", [](ordered& r) { r["record_id"] = "00000000-0000-0000-0000-000000000000"; }, false},
      {"simple-form record id", [](ordered& r) { r["record_id"] = "3f6a1c2e8b4d4e7f9a015c2d3e4f6a7b"; }, true},
      {"URN record id", [](ordered& r) { r["record_id"] = "urn:uuid:3f6a1c2e-8b4d-4e7f-9a01-5c2d3e4f6a7b"; }, true},
      {"record id no UUID", [](ordered& r) { r["record_id"] = "photo-1"; }, false},
      {"schema version 2", [](ordered& r) { r["schema_version"] = 2; }, false},
      {"properties of version 2", [](ordered& r) { r["properties"]["schema_version"] = 2; }, false},
      {"properties failing their rules", [](ordered& r) { r["properties"]["image_height"] = nullptr; }, false},
      {"properties with an extra member", [](ordered& r) { r["properties"]["bitrate"] = 1; }, false},
      {"properties missing", [](ordered& r) { r.erase("properties"); }, false},
      {"extra member", [](ordered& r) { r["taken_at_ms"] = 1; }, false},
      {"audio",
       [](ordered& r) {
         // Properties may take an audio form, with duration, codec and container and no image
         // size.
         r["properties"] = {{"schema_version", 1}, {"duration_ms", 215000}, {"codec", "opus"}, {"container", "ogg"}};
       },
       true},
  };
  testing::expect_record_cases(samples::metadata(), cases, parse_metadata_projection);
}

TEST(MetadataProjection, BoundIsCheckedOnTheRawBytes) {
  const std::string text = samples::metadata().dump();
  // As for history, the bound is on raw bytes: blank padding to exactly kMetadataMaxBytes is
  // accepted, and one byte more is refused.
  EXPECT_TRUE(parse_metadata_projection(testing::padded_to(text, kMetadataMaxBytes)).has_value());
  EXPECT_FALSE(parse_metadata_projection(testing::padded_to(text, kMetadataMaxBytes + 1)).has_value());
}

}  // namespace
}  // namespace fe
