#include "collab_types/strict_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace collab_types::json {

using Node = Document::Node;

// ---- Building the document from parser events ------------------------------------------------------

// Receives nlohmann's SAX events and lays the value out as nodes in document order. Returning false
// from any event stops the parser at once, which is how a repeated key or too deep a nesting ends
// the parse without reading further.
struct Builder {
  using json_t = nlohmann::json;

  Builder(Document& doc, std::size_t max_depth) : doc_(doc), max_depth_(max_depth) {}

  bool null() { return scalar(Kind::Null, false, 0); }
  bool boolean(bool value) { return scalar(Kind::Bool, value, 0); }
  bool number_integer(json_t::number_integer_t value) {
    return scalar(Kind::Signed, false, static_cast<std::uint64_t>(value));
  }
  bool number_unsigned(json_t::number_unsigned_t value) { return scalar(Kind::Unsigned, false, value); }
  bool number_float(json_t::number_float_t /*value*/, const json_t::string_t& written) {
    // Kept as written: no record takes fractions, and compact_text gives them back unchanged.
    return text_node(Kind::Float, written);
  }
  bool string(json_t::string_t& value) { return text_node(Kind::String, value); }
  bool binary(json_t::binary_t& /*value*/) { return false; }  // never produced from JSON text

  bool start_object(std::size_t /*elements*/) {
    if (!open_container(Kind::Object)) return false;
    key_starts_.push_back(static_cast<std::uint32_t>(keys_.size()));
    return true;
  }
  bool key(json_t::string_t& name) {
    const std::uint32_t first = key_starts_.back();
    const std::size_t in_object = keys_.size() - first;
    // Small objects (every record) are checked as names arrive; larger ones once at their end.
    if (in_object < kLinearKeys) {
      for (std::size_t i = first; i < keys_.size(); ++i) {
        if (key_text(keys_[i]) == name) return false;
      }
    }
    const auto offset = static_cast<std::uint32_t>(doc_.text_.size());
    doc_.text_.append(name);
    keys_.push_back({offset, static_cast<std::uint32_t>(name.size())});
    ++doc_.nodes_[open_.back()].count;
    doc_.nodes_.push_back({Kind::String, false, static_cast<std::uint32_t>(name.size()), 0, offset});
    doc_.nodes_.back().end = static_cast<std::uint32_t>(doc_.nodes_.size());
    return true;
  }
  bool end_object() {
    const std::uint32_t first = key_starts_.back();
    if (keys_.size() - first > kLinearKeys && !distinct_names(first)) return false;
    keys_.resize(first);
    key_starts_.pop_back();
    return close_container();
  }
  bool start_array(std::size_t /*elements*/) { return open_container(Kind::Array); }
  bool end_array() { return close_container(); }
  bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& /*error*/) {
    return false;
  }

 private:
  static constexpr std::size_t kLinearKeys = 16;
  struct KeyRef {
    std::uint32_t offset, length;
  };

  std::string_view key_text(KeyRef k) const { return std::string_view(doc_.text_).substr(k.offset, k.length); }

  bool distinct_names(std::uint32_t first) {
    sorted_.clear();
    for (std::size_t i = first; i < keys_.size(); ++i) sorted_.push_back(key_text(keys_[i]));
    std::sort(sorted_.begin(), sorted_.end());
    return std::adjacent_find(sorted_.begin(), sorted_.end()) == sorted_.end();
  }

  // A value directly inside an array counts as one of its elements (members count at their key).
  void count_element() {
    if (!open_.empty() && doc_.nodes_[open_.back()].kind == Kind::Array) ++doc_.nodes_[open_.back()].count;
  }
  bool scalar(Kind kind, bool flag, std::uint64_t bits) {
    count_element();
    doc_.nodes_.push_back({kind, flag, 0, static_cast<std::uint32_t>(doc_.nodes_.size() + 1), bits});
    return true;
  }
  bool text_node(Kind kind, std::string_view text) {
    count_element();
    const auto offset = static_cast<std::uint32_t>(doc_.text_.size());
    doc_.text_.append(text);
    doc_.nodes_.push_back({kind, false, static_cast<std::uint32_t>(text.size()),
                           static_cast<std::uint32_t>(doc_.nodes_.size() + 1), offset});
    return true;
  }
  bool open_container(Kind kind) {
    if (open_.size() >= max_depth_) return false;
    count_element();
    open_.push_back(static_cast<std::uint32_t>(doc_.nodes_.size()));
    doc_.nodes_.push_back({kind, false, 0, 0, 0});
    return true;
  }
  bool close_container() {
    doc_.nodes_[open_.back()].end = static_cast<std::uint32_t>(doc_.nodes_.size());
    open_.pop_back();
    return true;
  }

  Document& doc_;
  std::size_t max_depth_;
  std::vector<std::uint32_t> open_;        // containers not yet closed, innermost last
  std::vector<KeyRef> keys_;               // names of the open objects' members so far
  std::vector<std::uint32_t> key_starts_;  // per open object: its first entry in keys_
  std::vector<std::string_view> sorted_;
};

bool Document::parse(std::string_view text, const ParseLimits& limits) noexcept {
  nodes_.clear();
  text_.clear();
  // Offsets and counts are 32-bit; no record comes near either bound.
  if (text.size() > limits.max_bytes || text.size() > (1u << 30)) return false;
  // A leading byte-order mark is refused rather than skipped: services write plain UTF-8. A NUL byte
  // is never valid JSON text, but the parser takes one as the end of input, which would accept
  // anything after it.
  if (text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos) return false;
  try {
    // Decoded strings are never longer than their source, so the buffer never moves while parsing.
    text_.reserve(text.size());
    Builder builder(*this, limits.max_depth);
    if (nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                  /*strict=*/true, /*ignore_comments=*/false) &&
        !nodes_.empty()) {
      return true;
    }
  } catch (...) {
    // Out of memory or a library surprise: the text is simply not accepted.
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

bool FieldReader::require(bool condition) noexcept {
  if (!condition) ok_ = false;
  return ok_;
}

std::uint64_t FieldReader::uint(const std::optional<Value>& v, std::uint64_t max) noexcept {
  if (ok_ && v) {
    if (const auto n = v->unsigned_integer(max)) return *n;
  }
  fail();
  return 0;
}

std::optional<std::uint64_t> FieldReader::optional_uint(const std::optional<Value>& v, std::uint64_t max) noexcept {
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
    if (const auto id = parse_uuid(*s)) return *id;
  }
  fail();
  return {};
}

namespace {

// An array of exactly N integers 0–255.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> byte_array(Value v) noexcept {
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
  if (const auto text = v.string()) {
    return signature_from_bytes(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
  }
  if (v.kind() != Kind::Array) return std::unexpected(std::string("expected 64-byte signature"));
  if (v.size() != 64) return std::unexpected(signature_length_error(v.size()));
  if (const auto bytes = byte_array<64>(v)) return *bytes;
  return std::unexpected(std::string("expected 64-byte signature"));
}

}  // namespace collab_types::json
