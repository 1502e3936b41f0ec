#pragma once
// The version history of an item as the history service last projected it ("user.vemo.history"):
// the newest versions, the current heads, and open and resolved conflicts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/collab_ids.h"
#include "collab_types/file_conflict.h"

namespace fe {

using collab_types::ConflictResolution;
using collab_types::ConflictStatus;
using collab_types::ConflictStrategy;
using collab_types::FileActor;
using collab_types::FileConflictV1;
using HistoryActor = collab_types::FileActor;  // the same two keys: person and device

// What a version did, from its free-form `provenance` value: one of the six plain names, an object
// with the member "Restore", or anything else (a plain "Restore" string among them).
enum class HistoryProvenance : std::uint8_t { Create, Edit, Rename, Move, Delete, ConflictResolution, Restore, Other };

struct HistoryVersion {
  std::string id;
  std::string record_id;  // the projection's record id, same text
  std::vector<std::string> parents;
  HistoryActor actor;
  std::uint64_t timestamp_ms = 0;
  std::optional<Key32> content_hash;  // none: the version has no content (a deletion)
  Key32 metadata_hash{};
  HistoryProvenance provenance = HistoryProvenance::Other;
  std::string provenance_json;  // the value as compact JSON, for readers that need more than the kind
  friend bool operator==(const HistoryVersion&, const HistoryVersion&) = default;
};

inline constexpr std::size_t kMaxHistoryVersions = 12;
inline constexpr std::size_t kMaxHistoryConflicts = 8;
inline constexpr std::size_t kMaxHistoryHeads = 8;
inline constexpr std::size_t kMaxVersionParents = 8;

struct HistoryProjection {
  std::uint16_t schema_version = 1;
  Uuid record_id;
  std::uint64_t total_versions = 0;  // at least versions.size()
  bool versions_truncated = false;
  std::vector<std::string> heads;  // more than one: divergent edits
  std::vector<HistoryVersion> versions;
  bool conflicts_truncated = false;
  std::vector<FileConflictV1> conflicts;
  friend bool operator==(const HistoryProjection&, const HistoryProjection&) = default;
};

// A raw attribute value as a history projection: at most kHistoryMaxBytes, strict JSON of the
// layout above, and the history checks: the record id is a UUID; `schema_version` 1; at most 12
// versions, 8 conflicts and 8 heads, and no fewer `total_versions` than listed versions; every
// version has the projection's record id (same text), at most 8 parents and not itself among them;
// every conflict has the projection's record id (as a UUID) and passes the shared conflict rules.
// None otherwise; never throws.
std::optional<HistoryProjection> parse_history_projection(std::string_view raw) noexcept;

// True when some conflict of the history is still open.
bool has_open_conflict(const HistoryProjection& history) noexcept;

}  // namespace fe
