/*
 * Parses JSON text into a Document: a flat vector of nodes in document order plus one text buffer
 * holding decoded strings, member names and the source spelling of non-integer numbers. A scalar's
 * end is the index after it and a container's end the index after its last descendant, so
 * iterators step over a whole subtree in one jump. Value is a document pointer and a node index,
 * and one with no document reads as null and empty. match_members and FieldReader decode
 * fixed-shape records on top of this, and compact_text writes a Value back as JSON without blanks.
 */
#include "collab_types/strict_json.h"

#include <algorithm>

#include "vemo_sys/utf8.h"

namespace collab_types::json {

using Node = Document::Node;

// ---- Parsing -----------------------------------------------------------------------------------------

// A strict JSON parser (RFC 8259) that lays the value out as nodes in document order. It is written
// here rather than taken from nlohmann-json because a listing parses thousands of records: nlohmann's
// lexer builds every token a character at a time, and took 60 µs for the records of one item where
// this takes a fraction of that. It stops at the first fault: bad syntax, a repeated key, nesting
// deeper than allowed, bytes that are not UTF-8, a lone surrogate escape.
class Parser {
 public:
  // Strings are copied into doc's text buffer, so text need only live for the parse.
  Parser(Document& doc, std::string_view text, std::size_t max_depth)
      : doc_(doc), p_(text.data()), end_(text.data() + text.size()), max_depth_(max_depth) {}

  // open_ holds one frame per unclosed container, so nesting costs no call stack; each pass either
  // closes the innermost container or reads one more value into it. A top-level scalar leaves
  // open_ empty and skips the loop, and only blanks may follow the value, so "{} x" fails at the
  // end.
  bool run() {
    skip_blanks();
    if (!begin_value()) return false;
    while (!open_.empty()) {
      skip_blanks();
      if (p_ == end_) return false;
      Frame& frame = open_.back();
      // frame.node is an index, not a pointer, because nodes_ keeps growing while the container is
      // open.
      const bool object = doc_.nodes_[frame.node].kind == Kind::Object;
      if (*p_ == (object ? '}' : ']')) {
        ++p_;
        if (!close_container()) return false;
        continue;
      }
      if (frame.has_value) {
        // A comma is required between values and nowhere else: "[1 2]" fails here, while "[,1]"
        // and "[1,]" fail when begin_value meets the comma or bracket.
        if (*p_ != ',') return false;
        ++p_;
        skip_blanks();
      }
      frame.has_value = true;  // before begin_value, which may open a frame and move this one
      if (object) {
        if (p_ == end_ || *p_ != '"' || !member_name()) return false;
        skip_blanks();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        skip_blanks();
      } else {
        ++doc_.nodes_[frame.node].count;
      }
      if (!begin_value()) return false;
    }
    skip_blanks();
    return p_ == end_;
  }

 private:
  struct Frame {
    std::uint32_t node;
    std::uint32_t first_key;  // objects: where their names start in keys_
    bool has_value = false;
  };
  struct KeyRef {
    std::uint32_t offset, length;
  };
  static constexpr std::size_t kLinearKeys = 16;

  void skip_blanks() noexcept {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  std::uint32_t next_index() const noexcept { return static_cast<std::uint32_t>(doc_.nodes_.size()); }

  void push(Kind kind, bool flag, std::uint32_t count, std::uint64_t bits) {
    // A scalar's end is its own index plus one, which lets the iterators step over it; containers
    // are pushed with end 0 and get theirs in close_container.
    doc_.nodes_.push_back({kind, flag, count, next_index() + 1, bits});
  }

  bool literal(std::string_view word, Kind kind, bool flag) {
    // The whole word must match, so "nul1", or "tru" at the end of the text, fails; "trueX" passes
    // here and fails where a comma or the end is expected.
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    push(kind, flag, 0, 0);
    return true;
  }

  // One value starting at p_: a scalar is complete afterwards, a container is opened.
  bool begin_value() {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
      case '[': {
        // With max_depth_ 2, "[[1]]" parses and "[[[1]]]" fails at its third bracket; a depth of
        // zero refuses every container.
        if (open_.size() >= max_depth_) return false;
        const Kind kind = *p_ == '{' ? Kind::Object : Kind::Array;
        ++p_;
        open_.push_back({next_index(), static_cast<std::uint32_t>(keys_.size())});
        doc_.nodes_.push_back({kind, false, 0, 0, 0});
        return true;
      }
      case '"': {
        std::uint32_t offset, length;
        if (!string(offset, length)) return false;
        push(Kind::String, false, length, offset);
        return true;
      }
      case 't':
        return literal("true", Kind::Bool, true);
      case 'f':
        return literal("false", Kind::Bool, false);
      case 'n':
        return literal("null", Kind::Null, false);
      default:
        // Anything else, including a stray '}' or ',', goes to number(), which refuses a first
        // byte that is neither '-' nor a digit.
        return number();
    }
  }

  bool close_container() {
    const Frame frame = open_.back();
    open_.pop_back();
    if (doc_.nodes_[frame.node].kind == Kind::Object) {
      // With exactly kLinearKeys names each was checked as it arrived and no sort runs; with more,
      // the later names were never checked, so all are sorted. Dropping this object's names
      // afterwards keeps them from clashing with names in its parent.
      if (keys_.size() - frame.first_key > kLinearKeys && !distinct_names(frame.first_key)) return false;
      keys_.resize(frame.first_key);
    }
    doc_.nodes_[frame.node].end = next_index();
    return true;
  }

  std::string_view key_text(KeyRef k) const noexcept { return std::string_view(doc_.text_).substr(k.offset, k.length); }

  // A member's name, checked against the names before it in the same object.
  bool member_name() {
    std::uint32_t offset, length;
    if (!string(offset, length)) return false;
    const std::string_view name = key_text({offset, length});
    const Frame& frame = open_.back();
    // Small objects (every record) are checked as names arrive; larger ones once at their end.
    if (keys_.size() - frame.first_key < kLinearKeys) {
      for (std::size_t i = frame.first_key; i < keys_.size(); ++i) {
        if (key_text(keys_[i]) == name) return false;
      }
    }
    keys_.push_back({offset, length});
    // Each member is a name node followed directly by its value node; count is the member count.
    ++doc_.nodes_[frame.node].count;
    push(Kind::String, false, length, offset);
    return true;
  }

  bool distinct_names(std::uint32_t first) {
    sorted_.clear();
    for (std::size_t i = first; i < keys_.size(); ++i) sorted_.push_back(key_text(keys_[i]));
    std::sort(sorted_.begin(), sorted_.end());
    return std::adjacent_find(sorted_.begin(), sorted_.end()) == sorted_.end();
  }

  static int hex_digit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hexadecimal digits after "\u".
  bool code_unit(std::uint32_t& unit) {
    if (end_ - p_ < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = hex_digit(p_[i]);
      if (d < 0) return false;
      unit = unit << 4 | static_cast<std::uint32_t>(d);
    }
    p_ += 4;
    return true;
  }

  // escape never passes a surrogate here, and a pair combines to at most 0x10FFFF, so four bytes
  // suffice.
  void append_utf8(std::uint32_t cp) {
    std::string& out = doc_.text_;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | cp >> 6));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | cp >> 12));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | cp >> 18));
      out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // The escape after a backslash.
  bool escape() {
    if (p_ == end_) return false;
    const char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        doc_.text_.push_back(c);
        return true;
      case 'b':
        doc_.text_.push_back('\b');
        return true;
      case 'f':
        doc_.text_.push_back('\f');
        return true;
      case 'n':
        doc_.text_.push_back('\n');
        return true;
      case 'r':
        doc_.text_.push_back('\r');
        return true;
      case 't':
        doc_.text_.push_back('\t');
        return true;
      case 'u': {
        std::uint32_t unit;
        if (!code_unit(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low surrogate alone
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          std::uint32_t low;
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
          p_ += 2;
          if (!code_unit(low) || low < 0xDC00 || low > 0xDFFF) return false;
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(unit);
        return true;
      }
      default:
        return false;
    }
  }

  // A string starting at the opening quote, decoded into the text buffer.
  bool string(std::uint32_t& offset, std::uint32_t& length) {
    ++p_;
    offset = static_cast<std::uint32_t>(doc_.text_.size());
    for (;;) {
      // A run of plain bytes: neither quote, backslash nor control character.
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
      const std::string_view plain(run, static_cast<std::size_t>(p_ - run));
      // Each run is checked on its own; runs end only at ASCII bytes, so a valid multi-byte
      // sequence is never split between runs.
      if (!vemo_sys::is_valid_utf8(plain)) return false;
      doc_.text_.append(plain);
      if (p_ == end_) return false;
      if (*p_ == '"') {
        ++p_;
        // length counts decoded bytes: the four source bytes a, backslash, n, b give three.
        length = static_cast<std::uint32_t>(doc_.text_.size() - offset);
        return true;
      }
      if (*p_ != '\\') return false;  // a raw control character
      ++p_;
      if (!escape()) return false;
    }
  }

  static bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

  // A number: whole numbers without sign that fit 64 bits are Unsigned, negative whole numbers
  // that fit are Signed, anything else (fraction, exponent, out of range) is Float, kept as written.
  bool number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    // "-", "+1" and ".5" all fail here.
    if (p_ == end_ || !is_digit(*p_)) return false;
    std::uint64_t value = 0;
    bool overflow = false;
    // A leading zero ends the integer part, so "01" reads as 0 and then fails where a comma or the
    // end is expected.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && is_digit(*p_)) {
        const auto digit = static_cast<std::uint64_t>(*p_ - '0');
        // Overflow only marks the number; value wraps but is never used, since an overflowed
        // number is stored as Float text, e.g. 18446744073709551616.
        if (value > (UINT64_MAX - digit) / 10) overflow = true;
        value = value * 10 + digit;
        ++p_;
      }
    }
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || !is_digit(*p_)) return false;
      while (p_ != end_ && is_digit(*p_)) ++p_;
      whole = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !is_digit(*p_)) return false;
      while (p_ != end_ && is_digit(*p_)) ++p_;
      whole = false;
    }
    if (whole && !overflow && !negative) {
      push(Kind::Unsigned, false, 0, value);
      return true;
    }
    // value - 1 is negated before subtracting one, so -9223372036854775808 gives -(2^63 - 1) - 1
    // without overflowing int64; "-0" ends up as Signed 0.
    if (whole && !overflow && value <= std::uint64_t{1} << 63) {
      push(Kind::Signed, false, 0, static_cast<std::uint64_t>(-static_cast<std::int64_t>(value - 1) - 1));
      return true;
    }
    const auto offset = static_cast<std::uint32_t>(doc_.text_.size());
    doc_.text_.append(start, p_);
    // A Float keeps its source spelling, so compact_text writes 1.50e+2 back as 1.50e+2.
    push(Kind::Float, false, static_cast<std::uint32_t>(p_ - start), offset);
    return true;
  }

  Document& doc_;
  const char* p_;
  const char* end_;
  std::size_t max_depth_;
  std::vector<Frame> open_;   // containers not yet closed, innermost last
  std::vector<KeyRef> keys_;  // names of the open objects' members so far
  std::vector<std::string_view> sorted_;
};

// Both buffers are cleared first so a Document can be parsed again, and on any failure, out of
// memory included, cleared again so no partial tree is left.
bool Document::parse(std::string_view text, const ParseLimits& limits) noexcept {
  nodes_.clear();
  text_.clear();
  // Offsets and counts are 32-bit; no record comes near either bound.
  if (text.size() > limits.max_bytes || text.size() > (1u << 30)) return false;
  // A NUL byte is never valid JSON text (inside strings it must be escaped); a byte-order mark is
  // refused like any other stray byte.
  if (text.find('\0') != std::string_view::npos) return false;
  try {
    // Decoded strings are never longer than their source, so the buffer never moves while parsing.
    text_.reserve(text.size());
    Parser parser(*this, text, limits.max_depth);
    if (parser.run()) return true;
  } catch (...) {
    // Out of memory: the text is simply not accepted.
  }
  nodes_.clear();
  text_.clear();
  return false;
}

// ---- Reading values --------------------------------------------------------------------------------

Kind Value::kind() const noexcept {
  return doc_ ? doc_->nodes_[index_].kind : Kind::Null;
}

std::optional<bool> Value::boolean() const noexcept {
  if (!doc_) return std::nullopt;
  const Node& n = doc_->nodes_[index_];
  if (n.kind != Kind::Bool) return std::nullopt;
  return n.flag;
}

std::optional<std::uint64_t> Value::unsigned_integer(std::uint64_t max) const noexcept {
  if (!doc_) return std::nullopt;
  const Node& n = doc_->nodes_[index_];
  // Only nodes parsed as Unsigned pass: 5 does, while -5, 5.0 and 5e0 do not, and a value above
  // max is refused rather than clipped.
  if (n.kind != Kind::Unsigned || n.bits > max) return std::nullopt;
  return n.bits;
}

std::optional<std::string_view> Value::string() const noexcept {
  if (!doc_) return std::nullopt;
  const Node& n = doc_->nodes_[index_];
  if (n.kind != Kind::String) return std::nullopt;
  return std::string_view(doc_->text_).substr(n.bits, n.count);
}

std::size_t Value::size() const noexcept {
  if (!doc_) return 0;
  const Node& n = doc_->nodes_[index_];
  return n.kind == Kind::Array || n.kind == Kind::Object ? n.count : 0;
}

Value::Elements Value::elements() const noexcept {
  if (!doc_) return {nullptr, 0, 0};
  const Node& n = doc_->nodes_[index_];
  // A non-array gives an empty range that starts and ends at the node, so a loop over it runs zero
  // times.
  if (n.kind != Kind::Array) return {doc_, index_, index_};
  return {doc_, index_ + 1, n.end};
}

Value::Members Value::members() const noexcept {
  if (!doc_) return {nullptr, 0, 0};
  const Node& n = doc_->nodes_[index_];
  if (n.kind != Kind::Object) return {doc_, index_, index_};
  return {doc_, index_ + 1, n.end};
}

Value::ElementIterator Value::Elements::begin() const noexcept {
  return ElementIterator(doc, first);
}
Value::ElementIterator Value::Elements::end() const noexcept {
  return ElementIterator(doc, last);
}
Value::ElementIterator& Value::ElementIterator::operator++() noexcept {
  // Jumping to end skips the element's subtree: in [[1,2],3] the iterator moves from the inner
  // array node straight to 3.
  index_ = doc_->nodes_[index_].end;
  return *this;
}

Value::MemberIterator Value::Members::begin() const noexcept {
  return MemberIterator(doc, first);
}
Value::MemberIterator Value::Members::end() const noexcept {
  return MemberIterator(doc, last);
}
std::pair<std::string_view, Value> Value::MemberIterator::operator*() const noexcept {
  const Node& name = doc_->nodes_[index_];
  return {std::string_view(doc_->text_).substr(name.bits, name.count), Value(doc_, index_ + 1)};
}
Value::MemberIterator& Value::MemberIterator::operator++() noexcept {
  index_ = doc_->nodes_[index_ + 1].end;
  return *this;
}

namespace {

void append_json_string(std::string_view s, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (u < 0x20) {
      out.append("\\u00");
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace

std::string Value::compact_text() const {
  if (!doc_) return "null";
  std::string out;
  const auto write = [&](const auto& self, Value v) -> void {
    const Node& n = v.doc_->nodes_[v.index_];
    switch (n.kind) {
      case Kind::Null:
        out.append("null");
        return;
      case Kind::Bool:
        out.append(n.flag ? "true" : "false");
        return;
      case Kind::Unsigned:
        out.append(std::to_string(n.bits));
        return;
      case Kind::Signed:
        // The bits hold the two's-complement pattern number() stored, so the cast restores the
        // negative value.
        out.append(std::to_string(static_cast<std::int64_t>(n.bits)));
        return;
      case Kind::Float:
        out.append(std::string_view(v.doc_->text_).substr(n.bits, n.count));
        return;
      case Kind::String:
        append_json_string(*v.string(), out);
        return;
      case Kind::Array: {
        out.push_back('[');
        bool first = true;
        for (Value e : v.elements()) {
          if (!first) out.push_back(',');
          first = false;
          self(self, e);
        }
        out.push_back(']');
        return;
      }
      case Kind::Object: {
        out.push_back('{');
        bool first = true;
        for (const auto& [name, member] : v.members()) {
          if (!first) out.push_back(',');
          first = false;
          append_json_string(name, out);
          out.push_back(':');
          self(self, member);
        }
        out.push_back('}');
        return;
      }
    }
  };
  write(write, *this);
  return out;
}

// ---- Matching members and typed reads ---------------------------------------------------------------

bool match_members(Value object, std::span<const std::string_view> names, std::span<std::optional<Value>> found,
                   UnknownMembers unknown) noexcept {
  // found[i] pairs with names[i] and must have room for every name; slots are cleared first, so a
  // name the object lacks leaves its slot empty. Repeated names cannot occur because the parser
  // refuses them.
  if (object.kind() != Kind::Object || found.size() < names.size()) return false;
  std::fill(found.begin(), found.end(), std::nullopt);
  for (const auto& [name, value] : object.members()) {
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
      if (unknown == UnknownMembers::Refuse) return false;
      continue;
    }
    found[static_cast<std::size_t>(it - names.begin())] = value;
  }
  return true;
}

// Once false, ok_ stays false; the return reports the reader's overall state, not only this
// condition.
bool FieldReader::require(bool condition) noexcept {
  if (!condition) ok_ = false;
  return ok_;
}

std::uint64_t FieldReader::uint(const std::optional<Value>& v, std::uint64_t max) noexcept {
  // After any failure every typed read returns a default without reading, so decoders may read all
  // fields and check ok() once.
  if (ok_ && v) {
    if (const auto n = v->unsigned_integer(max)) return *n;
  }
  fail();
  return 0;
}

std::optional<std::uint64_t> FieldReader::optional_uint(const std::optional<Value>& v, std::uint64_t max) noexcept {
  // Absent and null both give none without failing; a present value of the wrong kind or above max
  // fails.
  if (!ok_ || !v || v->is_null()) return std::nullopt;
  if (const auto n = v->unsigned_integer(max)) return n;
  fail();
  return std::nullopt;
}

std::optional<std::uint32_t> FieldReader::optional_u32(const std::optional<Value>& v) noexcept {
  const auto n = optional_uint(v, UINT32_MAX);
  if (!n) return std::nullopt;
  return static_cast<std::uint32_t>(*n);
}

bool FieldReader::boolean(const std::optional<Value>& v) noexcept {
  if (ok_ && v) {
    if (const auto b = v->boolean()) return *b;
  }
  fail();
  return false;
}

bool FieldReader::boolean_or_false(const std::optional<Value>& v) noexcept {
  if (!v) return false;
  return boolean(v);
}

std::optional<std::string_view> FieldReader::string_view(const std::optional<Value>& v) noexcept {
  if (!ok_ || !v) return std::nullopt;
  return v->string();
}

std::string FieldReader::string(const std::optional<Value>& v) {
  if (const auto s = string_view(v)) return std::string(*s);
  fail();
  return {};
}

std::optional<std::string> FieldReader::optional_string(const std::optional<Value>& v) {
  if (!ok_ || !v || v->is_null()) return std::nullopt;
  if (const auto s = v->string()) return std::string(*s);
  fail();
  return std::nullopt;
}

Value FieldReader::any(const std::optional<Value>& v) noexcept {
  if (!v) fail();
  return v.value_or(Value());
}

Uuid FieldReader::uuid(const std::optional<Value>& v) noexcept {
  if (const auto s = string_view(v)) {
    // Any form parse_uuid accepts is taken, and nil ids are not refused here.
    if (const auto id = parse_uuid(*s)) return *id;
  }
  fail();
  return {};
}

namespace {

// An array of exactly N integers 0–255.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> byte_array(Value v) noexcept {
  // The length is checked before the loop, so out[i++] stays in bounds; each element must be
  // Unsigned and at most 255, so -1, 1.0 and 256 fail.
  if (v.kind() != Kind::Array || v.size() != N) return std::nullopt;
  std::array<std::uint8_t, N> out{};
  std::size_t i = 0;
  for (Value e : v.elements()) {
    const auto b = e.unsigned_integer(255);
    if (!b) return std::nullopt;
    out[i++] = static_cast<std::uint8_t>(*b);
  }
  return out;
}

}  // namespace

Key32 FieldReader::key32(const std::optional<Value>& v) noexcept {
  if (ok_ && v) {
    if (const auto key = byte_array<32>(*v)) return *key;
  }
  fail();
  return {};
}

std::optional<Key32> FieldReader::optional_key32(const std::optional<Value>& v) noexcept {
  if (!ok_ || !v || v->is_null()) return std::nullopt;
  if (const auto key = byte_array<32>(*v)) return key;
  fail();
  return std::nullopt;
}

Value::Elements FieldReader::array(const std::optional<Value>& v, std::size_t max_elements) noexcept {
  // An array longer than max_elements fails as a whole rather than being cut; the empty range
  // returned on failure makes a caller's loop run zero times.
  if (ok_ && v && v->kind() == Kind::Array && v->size() <= max_elements) return v->elements();
  fail();
  return {nullptr, 0, 0};
}

Value FieldReader::object(const std::optional<Value>& v) noexcept {
  if (ok_ && v && v->kind() == Kind::Object) return *v;
  fail();
  return Value();
}

std::expected<Signature64, std::string> decode_signature64(Value v) {
  // A string is taken as its decoded bytes, which must number exactly 64; a non-ASCII character
  // counts as all its UTF-8 bytes.
  if (const auto text = v.string()) {
    return signature_from_bytes(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
  }
  if (v.kind() != Kind::Array) return std::unexpected(std::string("expected 64-byte signature"));
  // Only an array of the wrong size gets the length message; a 64-element array with a bad element
  // gets the plain one.
  if (v.size() != 64) return std::unexpected(signature_length_error(v.size()));
  if (const auto bytes = byte_array<64>(v)) return *bytes;
  return std::unexpected(std::string("expected 64-byte signature"));
}

}  // namespace collab_types::json
