#pragma once
// Fixed-length byte strings of the collaborative records: 32-byte keys (Ed25519 public keys and
// other identities, SHA-256 digests) and 64-byte signatures.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace collab_types {

using Key32 = std::array<std::uint8_t, 32>;
using Signature64 = std::array<std::uint8_t, 64>;

// True when every byte is zero: never a usable public key or digest.
bool is_zero_key(const Key32& key) noexcept;

// Exactly 64 bytes as a signature; any other length is the error
// "expected 64-byte signature, got " followed by the length.
std::expected<Signature64, std::string> signature_from_bytes(std::span<const std::uint8_t> bytes);
// That error text for a signature of `length` bytes.
std::string signature_length_error(std::size_t length);

}  // namespace collab_types
