#pragma once
// Asking the workspace's storage service to keep an item offline, hand it back to automatic storage,
// release its local copy or retry its transfer. Each request is one control attribute written on
// the item (set without following links); the service acts on its own and reports through the
// item's availability record. Which items a request applies to is decided here from that record.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "collab/availability_projection.h"
#include "collab/item_attributes.h"

namespace fe {

// The user's requests that a selection is filtered for.
enum class AvailabilityRequest : std::uint8_t { KeepOffline, AutomaticStorage, FreeLocalSpace, RetryTransfer };

// Whether an item with this availability record (null: none, never a target) is a target:
//   KeepOffline       policy automatic (folders too)
//   AutomaticStorage  pinned by a pin of its own, not inherited (folders too)
//   FreeLocalSpace    a file, automatic and not inherited, idle transfer, some content stored
//   RetryTransfer     not fully stored, idle transfer
bool is_eligible(AvailabilityRequest request, const AvailabilityProjection* availability, ItemKind kind) noexcept;

// Kept offline only through a parent folder's pin.
bool pinned_by_parent(const AvailabilityProjection* availability) noexcept;

// The control values the storage service understands.
enum class ControlWrite : std::uint8_t { Pin, Unpin, Evict, EvictDestructive, Retry };

// "user.vemo.pin" or "user.vemo.availability-control".
std::string_view control_attribute(ControlWrite write) noexcept;
// "pinned", "automatic", "evict", "evict-destructive" or "retry" (ASCII, written without terminator).
std::string_view control_value(ControlWrite write) noexcept;

// Writes one control value on `item` (creating or replacing the attribute, never following a link);
// the error is the errno of the failed write.
std::expected<void, int> write_control(const std::filesystem::path& item, ControlWrite write) noexcept;

struct ControlFailure {
  std::filesystem::path path;
  int error = 0;  // errno
  friend bool operator==(const ControlFailure&, const ControlFailure&) = default;
};

// What a batch of writes came to. For Evict, EBUSY is the service's answer that it could not prove
// the release safe: such paths are `unverified`, not failures.
struct ControlReport {
  std::size_t written = 0;
  std::vector<ControlFailure> failures;
  std::vector<std::filesystem::path> unverified;
};

// Writes on every target in order; a failure never stops the others.
ControlReport write_controls(std::span<const std::filesystem::path> targets, ControlWrite write);

}  // namespace fe
