/*
 * Turns a parsed conflict record into a FileConflictV1 and, in a separate step, checks the rules a
 * decoded record must keep. Decoding checks only shape and types: members are matched by name,
 * every read goes through one FieldReader whose failure carries over to later reads, and one check
 * at the end turns any failure into none. Validation then checks the ids, the version list and
 * that status and resolution agree.
 */
#include "collab_types/file_conflict.h"

#include <algorithm>
#include <array>
#include <utility>

namespace collab_types {
namespace {

constexpr std::pair<std::string_view, ConflictStrategy> kStrategies[] = {
    {"KeepCurrent", ConflictStrategy::KeepCurrent},
    {"UseOther", ConflictStrategy::UseOther},
    {"KeepBoth", ConflictStrategy::KeepBoth},
    {"Merge", ConflictStrategy::Merge},
};
constexpr std::pair<std::string_view, ConflictStatus> kStatuses[] = {
    {"Open", ConflictStatus::Open},
    {"Resolved", ConflictStatus::Resolved},
};

// The actor is decoded by its own reader, so its failure reaches this one only through require,
// whose result also covers a failed strategy, result or timestamp; a missing actor fails r.object,
// and decode_file_actor refuses the null Value it returns.
std::optional<ConflictResolution> decode_resolution(json::Value value) {
  static constexpr std::array<std::string_view, 4> kNames = {"strategy", "result", "actor", "timestamp_ms"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  ConflictResolution out;
  out.strategy = r.one_of(m[0], kStrategies);
  out.result = r.uuid(m[1]);
  const auto actor = decode_file_actor(r.object(m[2]));
  out.timestamp_ms = r.u64(m[3]);
  if (!r.require(actor.has_value())) return std::nullopt;
  out.actor = *actor;
  return out;
}

}  // namespace

std::string_view conflict_strategy_name(ConflictStrategy strategy) noexcept {
  for (const auto& [name, value] : kStrategies) {
    if (value == strategy) return name;
  }
  // Reached only for a value outside the table, such as an integer cast to the enum.
  return "KeepCurrent";
}

std::optional<ConflictStrategy> conflict_strategy_from_name(std::string_view name) noexcept {
  for (const auto& [text, value] : kStrategies) {
    if (text == name) return value;
  }
  return std::nullopt;
}

std::optional<FileActor> decode_file_actor(json::Value value) {
  static constexpr std::array<std::string_view, 2> kNames = {"person", "device"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  FileActor actor{r.key32(m[0]), r.key32(m[1])};
  if (!r.ok()) return std::nullopt;
  return actor;
}

std::optional<FileConflictV1> decode_file_conflict(json::Value value) {
  static constexpr std::array<std::string_view, 5> kNames = {"id", "record_id", "versions", "status", "resolution"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  FileConflictV1 c;
  c.id = r.uuid(m[0]);
  c.record_id = r.uuid(m[1]);
  // The layout bounds nothing; the rules do, but a list longer than any valid one is not read.
  for (json::Value v : r.array(m[2], kMaxConflictVersions)) c.versions.push_back(r.uuid(v));
  c.status = r.one_of(m[3], kStatuses);
  if (m[4] && !m[4]->is_null()) {
    c.resolution = decode_resolution(*m[4]);
    // A present, non-null resolution that fails to decode fails the whole record; an absent or
    // null one leaves it empty.
    r.require(c.resolution.has_value());
  }
  if (!r.ok()) return std::nullopt;
  return c;
}

bool validate_file_conflict(const FileConflictV1& c) noexcept {
  if (c.id.is_nil() || c.record_id.is_nil()) return false;
  if (c.versions.size() < kMinConflictVersions || c.versions.size() > kMaxConflictVersions) return false;
  for (std::size_t i = 0; i < c.versions.size(); ++i) {
    if (c.versions[i].is_nil()) return false;
    // Each version is compared with every earlier one, so {A, B, A} fails at i = 2.
    for (std::size_t j = 0; j < i; ++j) {
      if (c.versions[i] == c.versions[j]) return false;
    }
  }
  // An open conflict must have no resolution; any other status needs one with a non-nil result, a
  // non-zero timestamp and non-zero actor keys, while its strategy is not checked.
  if (c.status == ConflictStatus::Open) return !c.resolution.has_value();
  if (!c.resolution) return false;
  const ConflictResolution& res = *c.resolution;
  return !res.result.is_nil() && res.timestamp_ms != 0 && !is_zero_key(res.actor.person) &&
         !is_zero_key(res.actor.device);
}

}  // namespace collab_types
