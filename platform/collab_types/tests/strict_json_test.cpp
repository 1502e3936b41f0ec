/*
 * Tests the strict JSON layer. Document::parse accepts exactly one value and refuses repeated
 * keys, trailing text, NUL bytes, a byte-order mark, bad UTF-8 and lone surrogates. It also
 * refuses raw control characters, comments, trailing commas, single quotes and nesting past 32
 * levels. The tests then read the parsed tree through Value's accessors and match_members, read
 * typed fields through a FieldReader whose ok() reports whether any read failed, and read
 * signatures through decode_signature64.
 */
#include "collab_types/strict_json.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace collab_types::json {
namespace {

TEST(StrictJson, RefusesWhatLaxParsersLetThrough) {
  struct Case {
    const char* label;
    std::string text;
    bool accepted;
  };
  // Nesting far beyond the limit is expected to be refused.
  const std::string nested_deep = std::string(10000, '[') + std::string(10000, ']');
  // 32 and 33 levels bracket the depth limit: the first is accepted, the second refused.
  const std::string nested_ok = std::string(32, '[') + std::string(32, ']');
  const std::string nested_over = std::string(33, '[') + std::string(33, ']');
  const Case cases[] = {
      {"plain object", R"({"a":1,"b":[true,null,"x"]})", true},
      {"blanks around", " \n\t{\"a\":1} \r\n", true},
      {"repeated key", R"({"a":1,"a":2})", false},
      {"repeated key in a nested object", R"({"a":{"b":1,"c":2,"b":3}})", false},
      {"same key in sibling objects", R"([{"a":1},{"a":2}])", true},
      {"repeated key among many",
       [] {
         std::string s = "{";
         // Forty distinct keys, then k7 again as the last member, so a repeat is caught far from
         // its first use.
         for (int i = 0; i < 40; ++i) s += "\"k" + std::to_string(i) + "\":0,";
         return s + "\"k7\":1}";
       }(),
       false},
      {"many distinct keys",
       [] {
         std::string s = "{";
         for (int i = 0; i < 40; ++i) s += "\"k" + std::to_string(i) + "\":0,";
         return s + "\"last\":1}";
       }(),
       true},
      {"trailing text", R"({"a":1} x)", false},
      {"two values", R"({"a":1}{"a":1})", false},
      {"trailing NUL", std::string("{\"a\":1}\0", 8), false},
      {"NUL inside", std::string("{\"a\"\0:1}", 8), false},
      {"byte-order mark", "\xEF\xBB\xBF{\"a\":1}", false},
      {"invalid UTF-8 in a string", "{\"a\":\"\xC3\x28\"}", false},
      {"overlong UTF-8", "{\"a\":\"\xC0\xAF\"}", false},
      {"lone surrogate escape", R"({"a":"\ud800"})", false},
      {"raw control character", "{\"a\":\"\x01\"}", false},
      {"escaped NUL is text", R"({"a":"\u0000"})", true},
      {"comment", R"({"a":1 /* no */})", false},
      {"trailing comma", R"({"a":1,})", false},
      {"single quotes", R"({'a':1})", false},
      {"empty", "", false},
      {"blank only", "   ", false},
      {"10,000 levels", nested_deep, false},
      {"32 levels", nested_ok, true},
      {"33 levels", nested_over, false},
  };
  Document doc;
  // One Document serves every case, and each parse result is checked on its own.
  for (const Case& c : cases) EXPECT_EQ(doc.parse(c.text), c.accepted) << c.label;
}

TEST(StrictJson, LengthIsCheckedBeforeParsing) {
  Document doc;
  const std::string text = R"({"a":1})";
  // The first limit is the byte length: a text of exactly that length passes, and one byte over
  // the limit fails before any parsing.
  EXPECT_TRUE(doc.parse(text, {text.size(), 32}));
  EXPECT_FALSE(doc.parse(text, {text.size() - 1, 32}));
}

// Only plain digits count: a sign (even -0), a fraction, an exponent, a string or a boolean gives
// none. max is inclusive, as 65535 against UINT16_MAX shows.
TEST(StrictJson, IntegersAreUnsignedWholeNumbersWithinTheirWidth) {
  struct Case {
    const char* text;
    std::uint64_t max;
    std::optional<std::uint64_t> expected;
  };
  const Case cases[] = {
      {"0", UINT64_MAX, 0},
      {"65535", UINT16_MAX, 65535},
      {"65536", UINT16_MAX, std::nullopt},
      {"4294967295", UINT32_MAX, 4294967295u},
      {"4294967296", UINT32_MAX, std::nullopt},
      {"18446744073709551615", UINT64_MAX, UINT64_MAX},
      {"18446744073709551616", UINT64_MAX, std::nullopt},
      {"99999999999999999999999999999", UINT64_MAX, std::nullopt},
      {"1e400", UINT64_MAX, std::nullopt},
      {"-1", UINT64_MAX, std::nullopt},
      {"-0", UINT64_MAX, std::nullopt},
      {"1.0", UINT64_MAX, std::nullopt},
      {"1e2", UINT64_MAX, std::nullopt},
      {"\"1\"", UINT64_MAX, std::nullopt},
      {"true", UINT64_MAX, std::nullopt},
  };
  Document doc;
  for (const Case& c : cases) {
    // A text the parser refuses must be one that expects no number.
    if (!doc.parse(c.text)) {
      EXPECT_FALSE(c.expected.has_value()) << c.text;
      continue;
    }
    // Digits beyond max give none, e.g. 65536 against UINT16_MAX.
    EXPECT_EQ(doc.root().unsigned_integer(c.max), c.expected) << c.text;
  }
}

TEST(StrictJson, WalksArraysAndObjectsInOrder) {
  Document doc;
  ASSERT_TRUE(doc.parse(R"({"list":[1,[2,3],{"x":4}],"name":"v\u00e9","none":null,"flag":false})"));
  const Value root = doc.root();
  ASSERT_EQ(root.kind(), Kind::Object);
  ASSERT_EQ(root.size(), 4u);
  std::vector<std::string> names;
  // members() yields names in document order, not sorted.
  for (const auto& [name, value] : root.members()) names.emplace_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"list", "name", "none", "flag"}));

  // Slots in `m` follow the order of `keys`, not the document; a name absent from the object
  // leaves its slot empty.
  const std::string_view keys[] = {"flag", "list", "name", "none", "missing"};
  std::array<std::optional<Value>, 5> m;
  ASSERT_TRUE(match_members(root, keys, m));
  EXPECT_EQ(m[0]->boolean(), false);
  EXPECT_EQ(m[1]->size(), 3u);
  EXPECT_EQ(m[2]->string(), "v\xC3\xA9");
  EXPECT_TRUE(m[3]->is_null());
  EXPECT_FALSE(m[4].has_value());
  std::vector<Kind> kinds;
  for (Value e : m[1]->elements()) kinds.push_back(e.kind());
  // The number 1 reads as Kind::Unsigned.
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Unsigned, Kind::Array, Kind::Object}));

  const std::string_view too_few[] = {"flag", "list"};
  std::array<std::optional<Value>, 2> some;
  // Every member must be named unless Ignore is passed, and a non-object never matches.
  EXPECT_FALSE(match_members(root, too_few, some)) << "unknown members are refused";
  EXPECT_TRUE(match_members(root, too_few, some, UnknownMembers::Ignore));
  EXPECT_FALSE(match_members(*m[1], too_few, some)) << "an array is no object";
}

TEST(StrictJson, CompactTextWritesTheValueBack) {
  Document doc;
  ASSERT_TRUE(doc.parse(R"( { "Restore" : { "from" : [ 1 , -2 , 2.50 , "a\"b\\c\n" ] , "x" : null } } )"));
  const std::string compact = doc.root().compact_text();
  EXPECT_EQ(compact, R"({"Restore":{"from":[1,-2,2.50,"a\"b\\c\u000a"],"x":null}})");
  Document again;
  ASSERT_TRUE(again.parse(compact));
  EXPECT_EQ(again.root().compact_text(), compact);
}

TEST(StrictJson, FieldReaderStopsAtTheFirstBadValue) {
  Document doc;
  ASSERT_TRUE(doc.parse(
      R"({"u16":65535,"big":65536,"key":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,255],"short_key":[1,2],"id":"{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}","opt":null})"));
  const std::string_view names[] = {"u16", "big", "key", "short_key", "id", "opt"};
  std::array<std::optional<Value>, 6> m;
  ASSERT_TRUE(match_members(doc.root(), names, m));
  {
    // Each of these reads succeeds, so ok() stays true afterwards.
    FieldReader r;
    EXPECT_EQ(r.u16(m[0]), 65535);
    // key32 yields 32 bytes; the last element, 255, lands at index 31.
    EXPECT_EQ(r.key32(m[2])[31], 255);
    // The braced form reads to the same id that formats as the canonical text.
    EXPECT_EQ(format_uuid(r.uuid(m[4])), "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    EXPECT_EQ(r.optional_u64(m[5]), std::nullopt);
    EXPECT_EQ(r.optional_string(m[5]), std::nullopt);
    EXPECT_TRUE(r.ok());
  }
  struct Case {
    const char* label;
    // Captureless lambdas convert to this function pointer.
    bool (*read)(FieldReader&, const std::array<std::optional<Value>, 6>&);
  };
  const Case failing[] = {
      {"u16 too large",
       [](FieldReader& r, const auto& m) {
         r.u16(m[1]);
         return r.ok();
       }},
      {"short key",
       [](FieldReader& r, const auto& m) {
         r.key32(m[3]);
         return r.ok();
       }},
      {"required but null",
       [](FieldReader& r, const auto& m) {
         r.u64(m[5]);
         return r.ok();
       }},
      {"required but missing",
       [](FieldReader& r, const auto&) {
         r.boolean(std::nullopt);
         return r.ok();
       }},
      {"null is not false",
       [](FieldReader& r, const auto& m) {
         r.boolean_or_false(m[5]);
         return r.ok();
       }},
      {"string is no UUID",
       [](FieldReader& r, const auto& m) {
         r.uuid(m[0]);
         return r.ok();
       }},
      {"array too long",
       [](FieldReader& r, const auto& m) {
         // The key array holds 32 elements, one over the maximum of 31.
         r.array(m[2], 31);
         return r.ok();
       }},
  };
  for (const Case& c : failing) {
    // A fresh reader for each case, so one failure cannot leak into the next case.
    FieldReader r;
    EXPECT_FALSE(c.read(r, m)) << c.label;
  }
  FieldReader absent;
  // An absent member reads as false without failing, whereas a null one fails, as the "null is not
  // false" case shows.
  EXPECT_FALSE(absent.boolean_or_false(std::nullopt));
  EXPECT_TRUE(absent.ok()) << "a missing default-false member is false";
}

TEST(StrictJson, SignaturesAreSixtyFourBytesAsArrayOrString) {
  struct Case {
    const char* label;
    std::string text;
    const char* error;  // null: accepted
  };
  std::string array64 = "[";
  // Builds "[0,1,...,63]", 64 numbers.
  for (int i = 0; i < 64; ++i) array64 += (i ? "," : "") + std::to_string(i);
  array64 += "]";
  const Case cases[] = {
      {"array", array64, nullptr},
      {"string of 64 bytes", "\"" + std::string(64, 's') + "\"", nullptr},
      {"string of 63 bytes", "\"" + std::string(63, 's') + "\"", "expected 64-byte signature, got 63"},
      {"array of 2", "[1,2]", "expected 64-byte signature, got 2"},
      {"number", "5", "expected 64-byte signature"},
  };
  Document doc;
  for (const Case& c : cases) {
    ASSERT_TRUE(doc.parse(c.text)) << c.label;
    const auto signature = decode_signature64(doc.root());
    if (c.error) {
      ASSERT_FALSE(signature.has_value()) << c.label;
      // A wrong-length array or string names its length in the message; a number has none to name.
      EXPECT_EQ(signature.error(), c.error) << c.label;
    } else {
      EXPECT_TRUE(signature.has_value()) << c.label;
    }
  }
}

}  // namespace
}  // namespace collab_types::json
