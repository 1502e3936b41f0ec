/*
 * Builds sample records as nlohmann ordered_json, which keeps members in the order they were
 * written, so each record serialises the same way on every call. Every builder returns a fresh
 * value, and the fixed ids link the records together: each record names kRecordId, and the version
 * ids reappear as parents, as history heads and as the members of the conflict.
 */
#pragma once
// Collaborative records as the workspace services write them, with realistic values: the valid
// starting points that record tests change one member at a time, and the values benchmarks set.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace test_support::samples {

using ordered = nlohmann::ordered_json;

inline constexpr const char* kRecordId = "3f6a1c2e-8b4d-4e7f-9a01-5c2d3e4f6a7b";
inline constexpr const char* kConflictId = "7d1e2f3a-4b5c-4d6e-8f70-81a2b3c4d5e6";
inline constexpr const char* kVersion1 = "0a1b2c3d-0000-4000-8000-000000000001";
inline constexpr const char* kVersion2 = "0a1b2c3d-0000-4000-8000-000000000002";
inline constexpr const char* kVersion3 = "0a1b2c3d-0000-4000-8000-000000000003";
inline constexpr const char* kVersion4 = "0a1b2c3d-0000-4000-8000-000000000004";

// A 32-byte key as the records write it: an array of 32 integers.
inline ordered key32(int seed) {
  ordered out = ordered::array();
  // Byte i is (seed*37 + i*11) % 256, so seed 1 gives 37, 48, 59 and reaches 122 at i = 31.
  // Because 37 is odd, seeds less than 256 apart give different keys.
  for (int i = 0; i < 32; ++i) out.push_back((seed * 37 + i * 11) % 256);
  return out;
}

// An active Edit grant to one person, used once, with no expiry and no redemption cap.
inline ordered person_grant(int seed) {
  return {{"grant_id", "g-" + std::to_string(seed)},
          {"subject", {{"kind", "person"}, {"person", key32(seed)}}},
          {"permission", "Edit"},
          {"expires_at_ms", nullptr},
          {"revoked", false},
          {"expired", false},
          {"used", true},
          {"exhausted", false},
          {"status", "active"},
          {"redemptions", 1},
          {"max_redemptions", nullptr}};
}

// An active View link with an expiry and a cap of 5 redemptions, none of them used yet.
inline ordered link_grant(int seed) {
  return {{"grant_id", "link-" + std::to_string(seed)},
          {"subject", {{"kind", "bearer_link"}}},
          {"permission", "View"},
          {"expires_at_ms", 1767225600000},
          {"revoked", false},
          {"expired", false},
          {"used", false},
          {"exhausted", false},
          {"status", "active"},
          {"redemptions", 0},
          {"max_redemptions", 5}};
}

// Mixes both subject kinds, with the distinct grant ids g-1, g-2 and link-3.
inline ordered share() {
  return {{"schema_version", 1},
          {"record_id", kRecordId},
          {"observed_at_ms", 1717171717171},
          {"grants", {person_grant(1), person_grant(2), link_grant(3)}}};
}

// A consistent resident state: the resident bytes and both transfer byte counts all equal 48213,
// the phase is idle and there is no error, and two of the three reachable replicas are durable.
inline ordered availability() {
  return {{"schema_version", 1},
          {"record_id", kRecordId},
          {"current_version", kVersion4},
          {"residency", {{"state", "resident"}, {"bytes", 48213}}},
          {"transfer",
           {{"phase", "idle"},
            {"progress", {{"completed_bytes", 48213}, {"total_bytes", 48213}}},
            {"last_error", nullptr},
            {"last_error_at_ms", nullptr},
            {"error_truncated", false}}},
          {"policy", "automatic"},
          {"policy_inherited", false},
          {"replicas", {{"state", "known"}, {"reachable", 3}, {"durable", 2}}},
          {"freshness",
           {{"metadata_observed_at_ms", 1717171717000},
            {"local_verified_at_ms", 1717171716000},
            {"replicas_observed_at_ms", 1717171700000}}}};
}

// Each key takes `actor` plus a fixed offset for its role (device 100, content 200, metadata 300),
// so actor 1 uses seeds 1, 101, 201 and 301 and its keys all differ. `provenance` is stored as
// given, whether a string or an object.
inline ordered version(const char* id, std::vector<const char*> parents, int actor, ordered provenance) {
  ordered p = ordered::array();
  for (const char* parent : parents) p.push_back(parent);
  return {{"id", id},
          {"record_id", kRecordId},
          {"parents", p},
          {"actor", {{"person", key32(actor)}, {"device", key32(actor + 100)}}},
          {"timestamp_ms", 1717000000000 + actor},
          {"content_hash", key32(actor + 200)},
          {"metadata_hash", key32(actor + 300)},
          {"provenance", provenance}};
}

inline ordered open_conflict() {
  return {{"id", kConflictId},
          {"record_id", kRecordId},
          {"versions", {kVersion3, kVersion4}},
          {"status", "Open"},
          {"resolution", nullptr}};
}

// Shows four of nine versions, hence versions_truncated. Versions 3 and 4 both have version 2 as
// parent, so they are the two heads and also the pair in the open conflict.
inline ordered history() {
  return {{"schema_version", 1},
          {"record_id", kRecordId},
          {"total_versions", 9},
          {"versions_truncated", true},
          {"heads", {kVersion3, kVersion4}},
          {"versions",
           {version(kVersion1, {}, 1, "Create"), version(kVersion2, {kVersion1}, 2, "Edit"),
            version(kVersion3, {kVersion2}, 1, "Rename"),
            version(kVersion4, {kVersion2}, 3, {{"Restore", {{"from", kVersion1}}}})}},
          {"conflicts_truncated", false},
          {"conflicts", {open_conflict()}}};
}

inline ordered metadata() {
  return {{"schema_version", 1},
          {"record_id", kRecordId},
          {"properties",
           {{"schema_version", 1},
            {"image_width", 4032},
            {"image_height", 3024},
            {"duration_ms", nullptr},
            {"page_count", nullptr},
            {"codec", "jpeg"},
            {"container", "jfif"}}}};
}

// The raw 16-byte record id and 32-byte digest values.
inline std::string record_id_bytes() {
  // The explicit length keeps all 16 bytes, including any zero byte.
  return std::string("\x3f\x6a\x1c\x2e\x8b\x4d\x4e\x7f\x9a\x01\x5c\x2d\x3e\x4f\x6a\x7b", 16);
}
inline std::string content_hash_bytes() {
  std::string out(32, '\0');
  // Byte i is i*7 + 1, so the bytes run 1, 8, 15 up to 218 at i = 31, and none is zero.
  for (int i = 0; i < 32; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(i * 7 + 1);
  return out;
}

}  // namespace test_support::samples
