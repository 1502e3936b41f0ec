#pragma once
// Where an item's content lives and what the storage service is doing with it
// ("user.vemo.availability"): residency on this device, the current transfer, the storage policy,
// what is known of copies elsewhere, and when each part was last observed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fe {

enum class ResidencyState : std::uint8_t { NotResident, Partial, Resident };
struct Residency {
  ResidencyState state = ResidencyState::NotResident;
  std::uint64_t bytes = 0;  // resident_bytes when Partial, bytes when Resident, 0 otherwise
  friend bool operator==(const Residency&, const Residency&) = default;
};

enum class TransferPhase : std::uint8_t { Idle, Queued, Downloading, Uploading, Verifying };

struct TransferProgress {
  std::uint64_t completed_bytes = 0;
  std::optional<std::uint64_t> total_bytes;  // when given, completed_bytes does not exceed it
  friend bool operator==(const TransferProgress&, const TransferProgress&) = default;
};

struct ProjectedTransfer {
  TransferPhase phase = TransferPhase::Idle;
  std::optional<TransferProgress> progress;
  std::optional<std::string> last_error;  // present exactly when last_error_at_ms is
  std::optional<std::uint64_t> last_error_at_ms;
  bool error_truncated = false;
  friend bool operator==(const ProjectedTransfer&, const ProjectedTransfer&) = default;
};

enum class StoragePolicy : std::uint8_t { Automatic, Pinned };

// Unknown, or known with counts of reachable and durable replicas.
struct ReplicaEvidence {
  bool known = false;
  std::uint32_t reachable = 0;
  std::uint32_t durable = 0;
  friend bool operator==(const ReplicaEvidence&, const ReplicaEvidence&) = default;
};

struct AvailabilityFreshness {
  std::optional<std::uint64_t> metadata_observed_at_ms;
  std::optional<std::uint64_t> local_verified_at_ms;
  std::optional<std::uint64_t> replicas_observed_at_ms;
  friend bool operator==(const AvailabilityFreshness&, const AvailabilityFreshness&) = default;
};

struct AvailabilityProjection {
  std::uint16_t schema_version = 1;
  std::string record_id;
  std::optional<std::string> current_version;  // version id of the local copy
  Residency residency;
  ProjectedTransfer transfer;
  StoragePolicy policy = StoragePolicy::Automatic;
  bool policy_inherited = false;  // the policy comes from a parent folder
  ReplicaEvidence replicas;
  AvailabilityFreshness freshness;
  friend bool operator==(const AvailabilityProjection&, const AvailabilityProjection&) = default;
};

// A raw attribute value as an availability projection: at most kAvailabilityMaxBytes, strict JSON
// of the layout above (a transfer's progress ignores members it does not know), `schema_version` 1,
// an error text exactly when its time is given, progress within its total. None otherwise; never
// throws. Replica counts above 2^32 - 1 are refused.
std::optional<AvailabilityProjection> parse_availability_projection(std::string_view raw) noexcept;

}  // namespace fe
