/*
 * Tests parse_uuid over the forms it accepts and refuses, checking that every accepted one formats
 * to the same canonical text. It also tests Uuid::is_nil, and checks that signature_from_bytes
 * takes exactly 64 bytes, with its error messages for other lengths.
 */
#include <gtest/gtest.h>

#include <vector>

#include "collab_types/key_bytes.h"
#include "collab_types/uuid.h"

namespace collab_types {
namespace {

// Every accepted case spells this one id, so each must format back to it.
constexpr const char* kCanonical = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";

TEST(Uuid, AcceptsEveryInputFormAndWritesOne) {
  struct Case {
    const char* label;
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {"hyphenated", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", true},
      {"upper case", "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", true},
      {"simple", "0f1e2d3c4b5a69788796a5b4c3d2e1f0", true},
      {"braced", "{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}", true},
      {"urn", "urn:uuid:0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", true},
      {"urn in capitals", "URN:UUID:0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", true},
      {"empty", "", false},
      {"one digit short", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f", false},
      {"one digit long", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f00", false},
      {"hyphen misplaced", "0f1e2d3c4-b5a-6978-8796-a5b4c3d2e1f0", false},
      {"non-hex digit", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1g0", false},
      {"blank around", " 0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", false},
      {"braced simple form", "{0f1e2d3c4b5a69788796a5b4c3d2e1f0}", false},
      {"one brace", "{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", false},
      {"urn with simple form", "urn:uuid:0f1e2d3c4b5a69788796a5b4c3d2e1f0", false},
      {"other urn", "urn:uuie:0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", false},
      {"simple form with a hyphen inside", "0f1e2d3c-4b5a69788796a5b4c3d2e1f", false},
  };
  // An accepted id is formatted, and the result must equal kCanonical whatever input form it came
  // from.
  for (const Case& c : cases) {
    const auto id = parse_uuid(c.text);
    EXPECT_EQ(id.has_value(), c.accepted) << c.label;
    if (id && c.accepted) {
      EXPECT_EQ(format_uuid(*id), kCanonical) << c.label;
    }
  }
}

TEST(Uuid, NilIsTheAllZeroId) {
  EXPECT_TRUE(parse_uuid("00000000-0000-0000-0000-000000000000")->is_nil());
  EXPECT_FALSE(parse_uuid("00000000-0000-0000-0000-000000000001")->is_nil());
  // A default-built Uuid is all zeros and therefore nil.
  EXPECT_TRUE(Uuid{}.is_nil());
}

TEST(Signature, ExactlySixtyFourBytes) {
  struct Case {
    std::size_t length;
    const char* error;  // null: accepted
  };
  const Case cases[] = {
      {64, nullptr},
      {63, "expected 64-byte signature, got 63"},
      {65, "expected 64-byte signature, got 65"},
      {0, "expected 64-byte signature, got 0"},
  };
  for (const Case& c : cases) {
    // Filled with 7 so the check on element 63 shows the content was copied.
    const std::vector<std::uint8_t> bytes(c.length, 7);
    const auto signature = signature_from_bytes(bytes);
    if (c.error) {
      ASSERT_FALSE(signature.has_value()) << c.length;
      EXPECT_EQ(signature.error(), c.error);
    } else {
      ASSERT_TRUE(signature.has_value()) << c.length;
      // Index 63 is the last of the 64 bytes.
      EXPECT_EQ((*signature)[63], 7);
    }
  }
}

}  // namespace
}  // namespace collab_types
