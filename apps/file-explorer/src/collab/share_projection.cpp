/*
 * Turns a raw share attribute value into a ShareProjection. parse_share_projection bounds and
 * strictly parses the text. decode_share checks the four top-level members and the schema version,
 * decode_grant reads each grant, and decode_subject reads each grant's tagged subject. Each
 * decoder reads its fields in sequence through one FieldReader and checks the outcome through ok()
 * or require(). Any failure anywhere rejects the whole record; a bad grant is not just dropped.
 */
#include "collab/share_projection.h"

#include <array>
#include <utility>

#include "collab/attribute_names.h"
#include "collab/record_parse.h"

namespace fe {
namespace {

// The record's spellings for each enum: permissions are capitalised, while subject kinds and
// statuses are lowercase.
constexpr std::pair<std::string_view, ShareSubjectKind> kSubjectKinds[] = {
    {"person", ShareSubjectKind::Person},
    {"bearer_link", ShareSubjectKind::BearerLink},
};
constexpr std::pair<std::string_view, SharePermission> kPermissions[] = {
    {"View", SharePermission::View},
    {"Edit", SharePermission::Edit},
};
constexpr std::pair<std::string_view, GrantStatus> kStatuses[] = {
    {"active", GrantStatus::Active},
    {"expired", GrantStatus::Expired},
    {"revoked", GrantStatus::Revoked},
    {"exhausted", GrantStatus::Exhausted},
};

// Tagged by "kind": a person carries one more member, a bearer link none.
std::optional<ShareSubject> decode_subject(json::Value value) {
  static constexpr std::array<std::string_view, 2> kNames = {"kind", "person"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  ShareSubject subject;
  subject.kind = r.one_of(m[0], kSubjectKinds);
  // A person must carry "person" as a Key32; a bearer link must not have the member at all, so its
  // key stays zero.
  if (subject.kind == ShareSubjectKind::Person) {
    subject.person = r.key32(m[1]);
  } else {
    r.require(!m[1].has_value());
  }
  if (!r.ok()) return std::nullopt;
  return subject;
}

std::optional<ShareGrantProjection> decode_grant(json::Value value) {
  static constexpr std::array<std::string_view, 11> kNames = {
      "grant_id", "subject",   "permission", "expires_at_ms", "revoked",        "expired",
      "used",     "exhausted", "status",     "redemptions",   "max_redemptions"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  ShareGrantProjection g;
  g.grant_id = r.string(m[0]);
  const auto subject = decode_subject(r.object(m[1]));
  g.permission = r.one_of(m[2], kPermissions);
  g.expires_at_ms = r.optional_u64(m[3]);
  g.revoked = r.boolean(m[4]);
  g.expired = r.boolean(m[5]);
  g.used = r.boolean(m[6]);
  g.exhausted = r.boolean(m[7]);
  g.status = r.one_of(m[8], kStatuses);
  g.redemptions = r.u32(m[9]);
  g.max_redemptions = r.optional_u32(m[10]);
  // The subject was decoded with its own reader, so its result is folded into this grant's reader
  // here; either a bad subject or a bad grant field rejects the grant.
  if (!r.require(subject.has_value())) return std::nullopt;
  g.subject = *subject;
  return g;
}

std::optional<ShareProjection> decode_share(json::Value value) {
  static constexpr std::array<std::string_view, 4> kNames = {"schema_version", "record_id", "observed_at_ms", "grants"};
  std::array<std::optional<json::Value>, kNames.size()> m;
  if (!json::match_members(value, kNames, m)) return std::nullopt;
  json::FieldReader r;
  ShareProjection share;
  share.schema_version = r.u16(m[0]);
  share.record_id = r.string(m[1]);
  share.observed_at_ms = r.u64(m[2]);
  // The version is checked before any grant is walked, so a version-2 record is rejected without
  // decoding its grants.
  if (!r.require(share.schema_version == 1)) return std::nullopt;
  // At most kMaxShareGrants entries are accepted; a longer array fails the reader.
  const auto grants = r.array(m[3], kMaxShareGrants);
  if (!r.ok()) return std::nullopt;
  // m[3] is dereferenced for the reservation only after ok() has accepted the array read.
  share.grants.reserve(m[3]->size());
  for (json::Value v : grants) {
    auto grant = decode_grant(v);
    // One invalid grant rejects the whole share record.
    if (!grant) return std::nullopt;
    share.grants.push_back(std::move(*grant));
  }
  return share;
}

}  // namespace

std::optional<ShareProjection> parse_share_projection(std::string_view raw) noexcept {
  try {
    const json::Document* doc = parse_record_text(raw, kShareMaxBytes);
    if (!doc) return std::nullopt;
    return decode_share(doc->root());
  } catch (...) {
    return std::nullopt;  // out of memory while copying texts: as if the value were absent
  }
}

}  // namespace fe
