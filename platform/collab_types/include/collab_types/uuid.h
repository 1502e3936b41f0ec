#pragma once
// Collaborative record, version and conflict ids: 16-byte UUIDs written as text in records.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace collab_types {

struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  // The all-zero id, which no record, version or conflict may carry.
  bool is_nil() const noexcept;
  friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

// Accepts the hyphenated form (8-4-4-4-12 hexadecimal digits), the simple form (32 digits), the
// braced form ("{" hyphenated "}") and the URN form ("urn:uuid:" hyphenated, prefix in any case);
// digits in either case. Anything else, including surrounding blanks, is none.
std::optional<Uuid> parse_uuid(std::string_view text) noexcept;

// The hyphenated lower-case form, the only form this system writes.
std::string format_uuid(const Uuid& id);

}  // namespace collab_types
