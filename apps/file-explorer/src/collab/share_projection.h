#pragma once
// The sharing state of an item ("user.vemo.share"): who has been granted access and the one-use
// links, as the sharing service last saw them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/collab_ids.h"

namespace fe {

enum class ShareSubjectKind : std::uint8_t { Person, BearerLink };
enum class SharePermission : std::uint8_t { View, Edit };
enum class GrantStatus : std::uint8_t { Active, Expired, Revoked, Exhausted };

// A named person (their root public key) or anyone who holds the link.
struct ShareSubject {
  ShareSubjectKind kind = ShareSubjectKind::BearerLink;
  Key32 person{};  // Person only; zero for a bearer link
  friend bool operator==(const ShareSubject&, const ShareSubject&) = default;
};

struct ShareGrantProjection {
  std::string grant_id;
  ShareSubject subject;
  SharePermission permission = SharePermission::View;
  std::optional<std::uint64_t> expires_at_ms;  // none: no expiry
  bool revoked = false;
  bool expired = false;
  bool used = false;
  bool exhausted = false;
  GrantStatus status = GrantStatus::Active;
  std::uint32_t redemptions = 0;  // times a link was redeemed
  std::optional<std::uint32_t> max_redemptions;
  friend bool operator==(const ShareGrantProjection&, const ShareGrantProjection&) = default;
};

inline constexpr std::size_t kMaxShareGrants = 32;

struct ShareProjection {
  std::uint16_t schema_version = 1;
  std::string record_id;
  std::uint64_t observed_at_ms = 0;
  std::vector<ShareGrantProjection> grants;  // at most kMaxShareGrants
  friend bool operator==(const ShareProjection&, const ShareProjection&) = default;
};

// A raw attribute value as a share projection: at most kShareMaxBytes, strict JSON of the layout
// above, `schema_version` 1, at most 32 grants. None for anything else; never throws.
std::optional<ShareProjection> parse_share_projection(std::string_view raw) noexcept;

}  // namespace fe
