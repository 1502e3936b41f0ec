/*
 * Builds the availability sheets as localized text filled from an entry's availability record. The
 * destructive eviction sheet also carries the paths that its action will release.
 */
#include "files_app/availability_sheets.h"

#include "i18n/i18n.h"

namespace fe {
namespace {

// Lowercase phase names for the transfer line; a value outside the listed phases gives an empty
// name.
std::string_view phase_name(TransferPhase phase) {
  switch (phase) {
    case TransferPhase::Idle:
      return "idle";
    case TransferPhase::Queued:
      return "queued";
    case TransferPhase::Downloading:
      return "downloading";
    case TransferPhase::Uploading:
      return "uploading";
    case TransferPhase::Verifying:
      return "verifying";
  }
  return {};
}

// Resident, and any state not listed, falls through to the full "stored" text; both stored texts
// include the byte count.
std::string storage_line(const Residency& residency) {
  switch (residency.state) {
    case ResidencyState::NotResident:
      return tr("files-not-stored");
    case ResidencyState::Partial:
      return tr_args("files-partly-stored", {{"bytes", format_size(residency.bytes)}});
    case ResidencyState::Resident:
      break;
  }
  return tr_args("files-stored", {{"bytes", format_size(residency.bytes)}});
}

std::string policy_line(const AvailabilityProjection& a) {
  if (a.policy == StoragePolicy::Automatic) return tr("files-automatic-storage");
  // A kept-offline policy says where it comes from: the entry's own pin or a parent folder's.
  return tr(a.policy_inherited ? "files-kept-offline-parent" : "files-kept-offline");
}

std::string replica_line(const ReplicaEvidence& replicas) {
  // Counts are shown only when the replica evidence is known; otherwise the sheet shows a single
  // unverified line.
  if (!replicas.known) return tr("files-replica-unverified");
  return tr_args("files-replica-counts", {{"reachable", static_cast<double>(replicas.reachable)},
                                          {"durable", static_cast<double>(replicas.durable)}});
}

}  // namespace

std::string transfer_state_text(const ProjectedTransfer& transfer) {
  std::string state(phase_name(transfer.phase));
  // For example "downloading · <last error>"; with no error, just the phase name.
  if (transfer.last_error) state += " · " + *transfer.last_error;
  return state;
}

Sheet availability_sheet(const FileEntry& entry, const AvailabilityProjection& a) {
  Sheet sheet;
  sheet.title = tr_args("files-availability-title", {{"name", entry.name}});
  sheet.lines = {storage_line(a.residency), policy_line(a), replica_line(a.replicas),
                 tr_args("files-transfer-state", {{"state", transfer_state_text(a.transfer)}})};
  return sheet;
}

Sheet destructive_eviction_sheet(std::span<const std::filesystem::path> unverified) {
  Sheet sheet;
  sheet.title = tr("files-destructive-eviction-title");
  sheet.summary = tr_args("files-destructive-eviction-summary", {{"count", static_cast<double>(unverified.size())}});
  // The same three warning lines, in this order, whatever paths are given.
  for (const char* id : {"files-destructive-eviction-no-replica", "files-destructive-eviction-loss",
                         "files-destructive-eviction-protected"}) {
    sheet.lines.push_back(tr(id));
  }
  sheet.action = SheetAction::RemoveLocalCopy;
  // The paths are copied, so the sheet owns them independently of the span's storage.
  sheet.targets.assign(unverified.begin(), unverified.end());
  return sheet;
}

}  // namespace fe
