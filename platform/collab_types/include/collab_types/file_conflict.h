#pragma once
// A version conflict of one collaborative record: the versions that diverged, whether it is still
// open, and how it was resolved. Shared by the history service that writes it and the explorer.
//
// Rules of a valid conflict (validate_file_conflict), beyond the JSON layout:
// - `id` and `record_id` are not the all-zero UUID;
// - `versions` names 2 to 8 versions, none all-zero, none twice;
// - an "Open" conflict has no `resolution`; a "Resolved" one has it;
// - a resolution's `result` is not all-zero, its `timestamp_ms` is not 0, and neither key of its
//   actor is all zero.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "collab_types/key_bytes.h"
#include "collab_types/strict_json.h"
#include "collab_types/uuid.h"

namespace collab_types {

enum class ConflictStatus : std::uint8_t { Open, Resolved };
enum class ConflictStrategy : std::uint8_t { KeepCurrent, UseOther, KeepBoth, Merge };

// Who acted: the person's root key and the device's key.
struct FileActor {
  Key32 person{};
  Key32 device{};
  friend bool operator==(const FileActor&, const FileActor&) = default;
};

struct ConflictResolution {
  ConflictStrategy strategy = ConflictStrategy::KeepCurrent;
  Uuid result;  // the version that resulted
  FileActor actor;
  std::uint64_t timestamp_ms = 0;
  friend bool operator==(const ConflictResolution&, const ConflictResolution&) = default;
};

struct FileConflictV1 {
  Uuid id;
  Uuid record_id;
  std::vector<Uuid> versions;  // the conflicting versions
  ConflictStatus status = ConflictStatus::Open;
  std::optional<ConflictResolution> resolution;
  friend bool operator==(const FileConflictV1&, const FileConflictV1&) = default;
};

inline constexpr std::size_t kMinConflictVersions = 2;
inline constexpr std::size_t kMaxConflictVersions = 8;

// "KeepCurrent", "UseOther", "KeepBoth", "Merge".
std::string_view conflict_strategy_name(ConflictStrategy strategy) noexcept;
std::optional<ConflictStrategy> conflict_strategy_from_name(std::string_view name) noexcept;

// The JSON layouts only: a 2-member actor object of two 32-byte keys.
std::optional<FileActor> decode_file_actor(json::Value value);
// A 5-member conflict object (`resolution` optional) with its 4-member resolution.
std::optional<FileConflictV1> decode_file_conflict(json::Value value);

// The rules above.
bool validate_file_conflict(const FileConflictV1& conflict) noexcept;

}  // namespace collab_types
