/*
 * Decodes the JSON availability record into an AvailabilityProjection: the text is parsed under
 * its size bound, then one decoder per nested object fills its part and returns none on any bad
 * member. Each decoder matches the object's members against a fixed name list, reads them through
 * a FieldReader, and checks ok() once at the end. After the parts are combined, the record-level
 * rules (schema version, paired error text and time, progress within total) are applied, and any
 * exception becomes none.
 */
#include "collab/availability_projection.h"

#include <array>
#include <utility>

#include "collab/attribute_names.h"
#include "collab/record_parse.h"

namespace fe {
namespace {

// Text-to-enum tables for one_of; a tag not listed here fails the read and the record is refused.
constexpr std::pair<std::string_view, ResidencyState> kResidencyStates[] = {
    {"not_resident", ResidencyState::NotResident},
    {"partial", ResidencyState::Partial},
    {"resident", ResidencyState::Resident},
};
constexpr std::pair<std::string_view, TransferPhase> kPhases[] = {
    {"idle", TransferPhase::Idle},
    {"queued", TransferPhase::Queued},
    {"downloading", TransferPhase::Downloading},
    {"uploading", TransferPhase::Uploading},
    {"verifying", TransferPhase::Verifying},
};
constexpr std::pair<std::string_view, StoragePolicy> kPolicies[] = {
    {"automatic", StoragePolicy::Automatic},
    {"pinned", StoragePolicy::Pinned},
};
// Used only to turn the replicas tag into the known flag; "unknown" and "known" are the only tags
// accepted.
enum class ReplicaState : std::uint8_t { Unknown, Known };
constexpr std::pair<std::string_view, ReplicaState> kReplicaStates[] = {
    {"unknown", ReplicaState::Unknown},
    {"known", ReplicaState::Known},
};

// Tagged by "state": "not_resident", "partial" with resident_bytes, "resident" with bytes.
std::optional<Residency> decode_residency(json::Value value) {
  static constexpr std::array<std::string_view, 3> kNames = {"state", "resident_bytes", "bytes"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  // Members come back in kNames order in m; only decode_progress passes Ignore, so here a member
  // outside kNames fails the match.
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  Residency out;
  out.state = r.one_of(m[0], kResidencyStates);
  // The state decides which byte member must appear. Example:
  // {"state":"partial","resident_bytes":4096} gives Partial with 4096 bytes; adding "bytes" fails
  // the require, and NotResident keeps bytes at 0.
  switch (out.state) {
    case ResidencyState::NotResident:
      r.require(!m[1] && !m[2]);
      break;
    case ResidencyState::Partial:
      r.require(!m[2]);
      out.bytes = r.u64(m[1]);
      break;
    case ResidencyState::Resident:
      r.require(!m[1]);
      out.bytes = r.u64(m[2]);
      break;
  }
  if (!r.ok()) return std::nullopt;
  return out;
}

// Members it does not know are ignored here, unlike every other record.
std::optional<TransferProgress> decode_progress(json::Value value) {
  static constexpr std::array<std::string_view, 2> kNames = {"completed_bytes", "total_bytes"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m, json::UnknownMembers::Ignore)) return std::nullopt;
  json::FieldReader r;
  TransferProgress out{r.u64(m[0]), r.optional_u64(m[1])};
  if (!r.ok()) return std::nullopt;
  return out;
}

std::optional<ProjectedTransfer> decode_transfer(json::Value value) {
  static constexpr std::array<std::string_view, 5> kNames = {"phase", "progress", "last_error", "last_error_at_ms",
                                                             "error_truncated"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  ProjectedTransfer out;
  out.phase = r.one_of(m[0], kPhases);
  // A null progress is taken as no progress; a present object that fails to decode fails the whole
  // transfer through require.
  if (m[1] && !m[1]->is_null()) {
    out.progress = decode_progress(*m[1]);
    r.require(out.progress.has_value());
  }
  out.last_error = r.optional_string(m[2]);
  out.last_error_at_ms = r.optional_u64(m[3]);
  out.error_truncated = r.boolean(m[4]);
  if (!r.ok()) return std::nullopt;
  return out;
}

// Tagged by "state": "unknown", or "known" with reachable and durable.
std::optional<ReplicaEvidence> decode_replicas(json::Value value) {
  static constexpr std::array<std::string_view, 3> kNames = {"state", "reachable", "durable"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  ReplicaEvidence out;
  out.known = r.one_of(m[0], kReplicaStates) == ReplicaState::Known;
  if (out.known) {
    out.reachable = r.u32(m[1]);
    out.durable = r.u32(m[2]);
  } else {
    // With the "unknown" tag both counts must be absent, so counts without knowledge are refused.
    r.require(!m[1] && !m[2]);
  }
  if (!r.ok()) return std::nullopt;
  return out;
}

std::optional<AvailabilityFreshness> decode_freshness(json::Value value) {
  static constexpr std::array<std::string_view, 3> kNames = {"metadata_observed_at_ms", "local_verified_at_ms",
                                                             "replicas_observed_at_ms"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  AvailabilityFreshness out{r.optional_u64(m[0]), r.optional_u64(m[1]), r.optional_u64(m[2])};
  if (!r.ok()) return std::nullopt;
  return out;
}

std::optional<AvailabilityProjection> decode_availability(json::Value value) {
  static constexpr std::array<std::string_view, 9> kNames = {"schema_version",   "record_id", "current_version",
                                                             "residency",        "transfer",  "policy",
                                                             "policy_inherited", "replicas",  "freshness"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  AvailabilityProjection a;
  a.schema_version = r.u16(m[0]);
  a.record_id = r.string(m[1]);
  a.current_version = r.optional_string(m[2]);
  // Each nested object is decoded with its own reader; their results join r only at the require
  // below, so one bad part refuses the whole record.
  const auto residency = decode_residency(r.object(m[3]));
  const auto transfer = decode_transfer(r.object(m[4]));
  a.policy = r.one_of(m[5], kPolicies);
  a.policy_inherited = r.boolean_or_false(m[6]);
  const auto replicas = decode_replicas(r.object(m[7]));
  const auto freshness = decode_freshness(r.object(m[8]));
  if (!r.require(residency && transfer && replicas && freshness)) return std::nullopt;
  a.residency = *residency;
  a.transfer = std::move(*transfer);
  a.replicas = *replicas;
  a.freshness = *freshness;

  // The availability checks.
  if (a.schema_version != 1) return std::nullopt;
  // Example: a last_error of "timeout" with no last_error_at_ms is refused, as is a time with no
  // text.
  if (a.transfer.last_error.has_value() != a.transfer.last_error_at_ms.has_value()) return std::nullopt;
  // Only applies when a total is given. Example: 150 completed of a 100 total is refused; 150
  // completed with no total passes.
  if (const auto& p = a.transfer.progress; p && p->total_bytes && p->completed_bytes > *p->total_bytes) {
    return std::nullopt;
  }
  return a;
}

}  // namespace

std::optional<AvailabilityProjection> parse_availability_projection(std::string_view raw) noexcept {
  try {
    // The text is checked against kAvailabilityMaxBytes while parsing; a null document ends with
    // none before any decoding.
    const json::Document* doc = parse_record_text(raw, kAvailabilityMaxBytes);
    if (!doc) return std::nullopt;
    return decode_availability(doc->root());
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace fe
