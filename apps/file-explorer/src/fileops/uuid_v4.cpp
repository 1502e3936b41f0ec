#include "fileops/uuid_v4.h"

#include <sodium.h>

#include <array>
#include <cstdint>

namespace fe {

std::string random_uuid_v4() {
  // Safe to call from any thread, and again; randombytes would initialise itself, but this also
  // picks the best implementation once.
  static const int kSodium = sodium_init();
  (void)kSodium;

  std::array<std::uint8_t, 16> bytes;
  randombytes_buf(bytes.data(), bytes.size());
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant

  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0f];
  }
  return text;
}

}  // namespace fe
