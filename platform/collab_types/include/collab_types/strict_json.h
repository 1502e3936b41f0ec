#pragma once
// Strict reading of the JSON records that collaborative services write: the text is parsed once into
// a flat, read-only document, and record decoders walk it with the helpers below.
//
// Strict means: one value and nothing after it (blanks aside), no byte-order mark, well-formed UTF-8
// in strings, a key given twice in one object refuses the whole text, nesting is bounded. Integers
// are numbers without sign, fraction or exponent in the range a field names. Decoders refuse members
// that a record does not define (match_members) and every value of the wrong type (FieldReader).
// Nothing here throws.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab_types/key_bytes.h"
#include "collab_types/uuid.h"

namespace collab_types::json {

enum class Kind : std::uint8_t { Null, Bool, Unsigned, Signed, Float, String, Array, Object };

struct ParseLimits {
  std::size_t max_bytes = 65536;  // longer texts are refused unread
  std::size_t max_depth = 32;     // arrays and objects open at once
};

class Document;

// One value inside a Document; valid while the document lives and is not parsed again.
class Value {
 public:
  // No value at all; reads like JSON null (what failed FieldReader reads hand back).
  Value() noexcept = default;

  Kind kind() const noexcept;
  bool is_null() const noexcept { return kind() == Kind::Null; }
  std::optional<bool> boolean() const noexcept;
  // A number without sign, fraction or exponent, at most `max`.
  std::optional<std::uint64_t> unsigned_integer(std::uint64_t max = UINT64_MAX) const noexcept;
  std::optional<std::string_view> string() const noexcept;
  // Elements of an array or members of an object; 0 for any other value.
  std::size_t size() const noexcept;

  class ElementIterator;
  class MemberIterator;
  struct Elements {
    ElementIterator begin() const noexcept;
    ElementIterator end() const noexcept;
    const Document* doc;
    std::uint32_t first, last;
  };
  struct Members {
    MemberIterator begin() const noexcept;
    MemberIterator end() const noexcept;
    const Document* doc;
    std::uint32_t first, last;
  };
  // The elements of an array in order (none for other values).
  Elements elements() const noexcept;
  // The (name, value) members of an object in order (none for other values).
  Members members() const noexcept;

  // The value written back as compact JSON (no blanks; numbers as they were written).
  std::string compact_text() const;

 private:
  friend class Document;
  Value(const Document* doc, std::uint32_t index) noexcept : doc_(doc), index_(index) {}
  const Document* doc_ = nullptr;
  std::uint32_t index_ = 0;
};

class Value::ElementIterator {
 public:
  Value operator*() const noexcept { return Value(doc_, index_); }
  ElementIterator& operator++() noexcept;
  bool operator==(const ElementIterator& other) const noexcept { return index_ == other.index_; }

 private:
  friend struct Value::Elements;
  ElementIterator(const Document* doc, std::uint32_t index) noexcept : doc_(doc), index_(index) {}
  const Document* doc_;
  std::uint32_t index_;
};

class Value::MemberIterator {
 public:
  std::pair<std::string_view, Value> operator*() const noexcept;
  MemberIterator& operator++() noexcept;
  bool operator==(const MemberIterator& other) const noexcept { return index_ == other.index_; }

 private:
  friend struct Value::Members;
  MemberIterator(const Document* doc, std::uint32_t index) noexcept : doc_(doc), index_(index) {}
  const Document* doc_;
  std::uint32_t index_;  // the member's name node; its value follows
};

class Document {
 public:
  // Parses `text` strictly; false (and an empty document) when it breaks any rule above. A document
  // may be parsed into again and keeps its buffers, so a reader of many values allocates once.
  bool parse(std::string_view text, const ParseLimits& limits = {}) noexcept;
  // The parsed value; only after parse() answered true.
  Value root() const noexcept { return Value(this, 0); }

  struct Node {
    Kind kind;
    bool flag;            // Bool: the value
    std::uint32_t count;  // Array: elements; Object: members; String and Float: byte length
    std::uint32_t end;    // index of the first node after this value
    std::uint64_t bits;   // Unsigned/Signed: the value; String and Float: offset into the text buffer
  };

 private:
  friend class Value;
  friend class Parser;
  std::vector<Node> nodes_;
  std::string text_;  // decoded strings and the written form of fractional numbers
};

// How match_members treats a member whose name the record does not define.
enum class UnknownMembers : std::uint8_t { Refuse, Ignore };

// Sorts the members of `object` by name: found[i] receives the member named names[i]. False when
// `object` is no object, or has a member not in `names` and `unknown` is Refuse. (Repeated names
// never reach here: the document refuses them.)
bool match_members(Value object, std::span<const std::string_view> names, std::span<std::optional<Value>> found,
                   UnknownMembers unknown = UnknownMembers::Refuse) noexcept;

// Typed reads of matched members. The first value that is missing when required or of the wrong
// type marks the reader failed; later reads answer defaults, so a decoder reads every field and
// checks ok() once. "Absent" below means the member is missing or JSON null.
class FieldReader {
 public:
  bool ok() const noexcept { return ok_; }
  void fail() noexcept { ok_ = false; }
  // Marks the reader failed when `condition` is false; answers ok().
  bool require(bool condition) noexcept;

  std::uint64_t uint(const std::optional<Value>& v, std::uint64_t max) noexcept;
  std::uint16_t u16(const std::optional<Value>& v) noexcept { return static_cast<std::uint16_t>(uint(v, UINT16_MAX)); }
  std::uint32_t u32(const std::optional<Value>& v) noexcept { return static_cast<std::uint32_t>(uint(v, UINT32_MAX)); }
  std::uint64_t u64(const std::optional<Value>& v) noexcept { return uint(v, UINT64_MAX); }
  std::optional<std::uint64_t> optional_uint(const std::optional<Value>& v, std::uint64_t max) noexcept;
  std::optional<std::uint32_t> optional_u32(const std::optional<Value>& v) noexcept;
  std::optional<std::uint64_t> optional_u64(const std::optional<Value>& v) noexcept {
    return optional_uint(v, UINT64_MAX);
  }

  bool boolean(const std::optional<Value>& v) noexcept;
  // A member that may be missing and then counts as false (null is not accepted).
  bool boolean_or_false(const std::optional<Value>& v) noexcept;

  std::string string(const std::optional<Value>& v);
  std::optional<std::string> optional_string(const std::optional<Value>& v);
  // A required member that is present (of any type, null included).
  Value any(const std::optional<Value>& v) noexcept;

  // A string that parses as a UUID in any accepted form.
  Uuid uuid(const std::optional<Value>& v) noexcept;
  // An array of exactly 32 integers 0–255.
  Key32 key32(const std::optional<Value>& v) noexcept;
  std::optional<Key32> optional_key32(const std::optional<Value>& v) noexcept;

  // An array of at most `max_elements` elements (checked before any element is read).
  Value::Elements array(const std::optional<Value>& v, std::size_t max_elements) noexcept;
  // An object (its members are matched by the caller).
  Value object(const std::optional<Value>& v) noexcept;

  // A string that is one of `names` (exact spelling); answers its value.
  template <typename E, std::size_t N>
  E one_of(const std::optional<Value>& v, const std::pair<std::string_view, E> (&names)[N]) noexcept {
    if (const auto text = string_view(v)) {
      for (const auto& [name, value] : names) {
        if (name == *text) return value;
      }
    }
    fail();
    return E{};
  }

 private:
  std::optional<std::string_view> string_view(const std::optional<Value>& v) noexcept;
  bool ok_ = true;
};

// A signature member: an array of 64 integers 0–255, or a string whose raw bytes are taken. Other
// lengths give signature_from_bytes' error text; other types "expected 64-byte signature".
std::expected<Signature64, std::string> decode_signature64(Value v);

}  // namespace collab_types::json
