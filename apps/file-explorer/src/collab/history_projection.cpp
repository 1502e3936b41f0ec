/*
 * Decodes the JSON history record into a HistoryProjection in stages: top-level scalars and the
 * record id first, then the bounded lists, then each version and conflict with its cross-checks
 * against the record id. Actors and conflicts use the shared collab_types decoders and conflict
 * rules. Any failed check or thrown exception yields none, and has_open_conflict scans the decoded
 * conflicts.
 */
#include "collab/history_projection.h"

#include <algorithm>
#include <array>
#include <utility>

#include "collab/attribute_names.h"
#include "collab/record_parse.h"

namespace fe {
namespace {

constexpr std::pair<std::string_view, HistoryProvenance> kProvenanceNames[] = {
    {"Create", HistoryProvenance::Create}, {"Edit", HistoryProvenance::Edit},
    {"Rename", HistoryProvenance::Rename}, {"Move", HistoryProvenance::Move},
    {"Delete", HistoryProvenance::Delete}, {"ConflictResolution", HistoryProvenance::ConflictResolution},
};

// A string is matched exactly against the six names, so a "Restore" string or a lowercase "edit"
// is Other; otherwise the members are scanned for one named "Restore", whatever its value.
HistoryProvenance provenance_kind(json::Value value) noexcept {
  if (const auto text = value.string()) {
    for (const auto& [name, kind] : kProvenanceNames) {
      if (name == *text) return kind;
    }
    return HistoryProvenance::Other;
  }
  for (const auto& [name, member] : value.members()) {
    if (name == "Restore") return HistoryProvenance::Restore;
  }
  return HistoryProvenance::Other;
}

// Strings of an array of at most `max` elements.
std::vector<std::string> string_list(json::FieldReader& r, const std::optional<json::Value>& v, std::size_t max) {
  std::vector<std::string> out;
  for (json::Value e : r.array(v, max)) out.push_back(r.string(e));
  return out;
}

std::optional<HistoryVersion> decode_version(json::Value value) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "id", "record_id", "parents", "actor", "timestamp_ms", "content_hash", "metadata_hash", "provenance"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  HistoryVersion v;
  v.id = r.string(m[0]);
  v.record_id = r.string(m[1]);
  v.parents = string_list(r, m[2], kMaxVersionParents);
  const auto actor = collab_types::decode_file_actor(r.object(m[3]));
  v.timestamp_ms = r.u64(m[4]);
  v.content_hash = r.optional_key32(m[5]);
  v.metadata_hash = r.key32(m[6]);
  // Kept raw so both the kind and the compact text come from the same value.
  const json::Value provenance = r.any(m[7]);
  if (!r.require(actor.has_value())) return std::nullopt;
  v.actor = *actor;
  v.provenance = provenance_kind(provenance);
  v.provenance_json = provenance.compact_text();
  return v;
}

std::optional<HistoryProjection> decode_history(json::Value value) {
  static constexpr std::array<std::string_view, 8> kNames = {"schema_version",      "record_id", "total_versions",
                                                             "versions_truncated",  "heads",     "versions",
                                                             "conflicts_truncated", "conflicts"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  HistoryProjection h;
  h.schema_version = r.u16(m[0]);
  // Kept as text because versions are compared to it by exact text, while conflicts are compared
  // to the parsed UUID.
  const std::string record_text = r.string(m[1]);
  h.total_versions = r.u64(m[2]);
  h.versions_truncated = r.boolean(m[3]);
  h.conflicts_truncated = r.boolean(m[6]);
  // Check 1 and 2 before the lists are read.
  const auto record_id = collab_types::parse_uuid(record_text);
  // Stops before any list is read when a scalar read failed, the id is not a UUID or the schema is
  // not 1.
  if (!r.ok() || !record_id || h.schema_version != 1) return std::nullopt;
  h.record_id = *record_id;
  // Check 3: the list bounds hold before any element is decoded.
  h.heads = string_list(r, m[4], kMaxHistoryHeads);
  const auto versions = r.array(m[5], kMaxHistoryVersions);
  const auto conflicts = r.array(m[7], kMaxHistoryConflicts);
  // Example: total_versions 10 with 12 listed versions is refused; 20 with 12 listed passes, with
  // versions_truncated as given.
  if (!r.ok() || h.total_versions < m[5]->size()) return std::nullopt;

  for (json::Value e : versions) {
    auto version = decode_version(e);
    if (!version) return std::nullopt;
    // Check 4.
    if (version->record_id != record_text) return std::nullopt;
    // A version that names its own id among its parents is refused.
    if (std::find(version->parents.begin(), version->parents.end(), version->id) != version->parents.end()) {
      return std::nullopt;
    }
    h.versions.push_back(std::move(*version));
  }
  for (json::Value e : conflicts) {
    auto conflict = collab_types::decode_file_conflict(e);
    // Check 5.
    if (!conflict || conflict->record_id != h.record_id || !collab_types::validate_file_conflict(*conflict)) {
      return std::nullopt;
    }
    h.conflicts.push_back(std::move(*conflict));
  }
  return h;
}

}  // namespace

std::optional<HistoryProjection> parse_history_projection(std::string_view raw) noexcept {
  try {
    const json::Document* doc = parse_record_text(raw, kHistoryMaxBytes);
    if (!doc) return std::nullopt;
    return decode_history(doc->root());
  } catch (...) {
    return std::nullopt;
  }
}

// Looks only at the listed conflicts, so an empty list gives false even when conflicts_truncated
// is set.
bool has_open_conflict(const HistoryProjection& history) noexcept {
  return std::any_of(history.conflicts.begin(), history.conflicts.end(),
                     [](const FileConflictV1& c) { return c.status == ConflictStatus::Open; });
}

}  // namespace fe
