/*
 * Turns the textual UUID forms into 16 bytes and writes them back in one lowercase hyphenated
 * form. parse_uuid chooses the form by length alone: 32 is simple, 36 is hyphenated, 38 is braced
 * and 45 carries the urn:uuid: prefix. It then hands the 32 digits to parse_digits, which reads
 * two hex digits per byte and expects the hyphens before bytes 4, 6, 8 and 10. format_uuid puts
 * its hyphens at those same byte positions, so every accepted form formats to the same 36
 * characters.
 */
#include "collab_types/uuid.h"

#include <algorithm>

namespace collab_types {
namespace {

// Returns 0 to 15 for a hex digit in either case, and -1 for any other character; callers test for
// a negative result.
int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 32 hexadecimal digits, with hyphens after digits 8, 12, 16 and 20 when `hyphenated`.
std::optional<Uuid> parse_digits(std::string_view text, bool hyphenated) noexcept {
  // Checking the exact length first keeps text[pos + 1] in bounds: 16 bytes are 32 digits, and the
  // hyphenated form adds 4 hyphens for 36.
  if (text.size() != (hyphenated ? 36u : 32u)) return std::nullopt;
  Uuid id;
  std::size_t pos = 0;
  for (std::size_t byte = 0; byte < 16; ++byte) {
    // Byte 4 starts at digit 8, so its hyphen sits at index 8, giving the 8-4-4-4-12 grouping.
    if (hyphenated && (byte == 4 || byte == 6 || byte == 8 || byte == 10)) {
      if (text[pos] != '-') return std::nullopt;
      ++pos;
    }
    const int hi = hex_value(text[pos]);
    const int lo = hex_value(text[pos + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // High nibble first, so "0f" gives 0 << 4 | 15 = 15.
    id.bytes[byte] = static_cast<std::uint8_t>(hi << 4 | lo);
    pos += 2;
  }
  return id;
}

// Only the text side is lowered, so the prefix must already be lowercase, as kUrn is.
bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) noexcept {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char p, char t) { return p == (t >= 'A' && t <= 'Z' ? static_cast<char>(t - 'A' + 'a') : t); });
}

}  // namespace

bool Uuid::is_nil() const noexcept {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

std::optional<Uuid> parse_uuid(std::string_view text) noexcept {
  constexpr std::string_view kUrn = "urn:uuid:";
  switch (text.size()) {
    case 32:
      return parse_digits(text, false);
    case 36:
      return parse_digits(text, true);
    case 38:
      // The inside must be the hyphenated form; a braced simple form is 34 long and falls to the
      // default case.
      if (text.front() != '{' || text.back() != '}') return std::nullopt;
      return parse_digits(text.substr(1, 36), true);
    case 45:
      // 45 is the 9-character prefix plus the 36-character hyphenated form; the prefix matches in
      // any letter case.
      if (!starts_with_ignoring_ascii_case(text, kUrn)) return std::nullopt;
      return parse_digits(text.substr(kUrn.size()), true);
    default:
      return std::nullopt;
  }
}

std::string format_uuid(const Uuid& id) {
  // Each byte yields two indexes into this table, high nibble then low, each in 0 to 15.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t byte = 0; byte < 16; ++byte) {
    if (byte == 4 || byte == 6 || byte == 8 || byte == 10) out.push_back('-');
    out.push_back(kHex[id.bytes[byte] >> 4]);
    out.push_back(kHex[id.bytes[byte] & 15]);
  }
  return out;
}

}  // namespace collab_types
