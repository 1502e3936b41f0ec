/*
 * Builds the screen-reader description of a file entry by joining catalogue texts with ". "
 * between them. The parts come in order: folder, or file with its size; availability, taken from
 * the availability projection or else the sync state; the count of active share grants; and an
 * open conflict. EntryDescriber caches each text by id, the file part by size text and the share
 * part by count, so describing many entries calls tr and tr_args once per distinct value.
 * entry_description uses a fresh describer on each call.
 */
#include "views/entry_description.h"

#include <algorithm>
#include <string_view>

#include "i18n/formatting.h"
#include "i18n/i18n.h"

namespace fe {
namespace {

// Picks one message id. A transfer error wins over the phase, and an active phase wins over
// residency; Idle with Resident falls through to "available offline".
std::string_view transfer_part(const AvailabilityProjection& a) {
  if (a.transfer.last_error) return "files-a11y-transfer-failed";
  switch (a.transfer.phase) {
    case TransferPhase::Queued:
      return "files-a11y-transfer-queued";
    case TransferPhase::Downloading:
      return "files-a11y-downloading";
    case TransferPhase::Uploading:
      return "files-a11y-uploading";
    case TransferPhase::Verifying:
      return "files-a11y-verifying";
    case TransferPhase::Idle:
      break;
  }
  switch (a.residency.state) {
    case ResidencyState::NotResident:
      return "files-a11y-online-only";
    case ResidencyState::Partial:
      return "files-a11y-partly-offline";
    case ResidencyState::Resident:
      break;
  }
  return "files-a11y-available-offline";
}

}  // namespace

bool has_open_conflict(const FileEntry& entry) {
  const HistoryProjection* h = entry.history();
  return h &&
         std::ranges::any_of(h->conflicts, [](const FileConflictV1& c) { return c.status == ConflictStatus::Open; });
}

std::string entry_description(const FileEntry& entry) {
  return EntryDescriber().describe(entry);
}

// The map keeps the string_view key, not a copy of its characters. Every call in this file passes
// a string literal, which outlives the describer.
const std::string& EntryDescriber::text(std::string_view id) {
  auto it = texts_.find(id);
  if (it == texts_.end()) it = texts_.emplace(id, tr(id)).first;
  return it->second;
}

std::string EntryDescriber::describe(const FileEntry& entry) {
  std::string out;
  auto part = [&out](const std::string& text) {
    // The separator goes only between parts, so a folder with one share part reads as the folder
    // text, ". ", then the share text.
    if (!out.empty()) out += ". ";
    out += text;
  };
  if (entry.is_dir) {
    part(text("files-a11y-folder"));
  } else {
    // Two files whose sizes format to the same text share one tr_args result.
    std::string size = format_entry_size(false, entry.size);
    auto it = file_parts_.find(size);
    if (it == file_parts_.end()) {
      std::string described = tr_args("files-a11y-file", {{"size", size}});
      it = file_parts_.emplace(std::move(size), std::move(described)).first;
    }
    part(it->second);
  }
  if (const AvailabilityProjection* a = entry.availability()) {
    part(text(transfer_part(*a)));
    // A pinned policy adds a kept-offline part, in its parent variant when the policy is
    // inherited.
    if (a->policy == StoragePolicy::Pinned) {
      part(text(a->policy_inherited ? "files-a11y-kept-offline-parent" : "files-a11y-kept-offline"));
    }
    // Replicas report either unknown, or durable or not durable according to whether the durable
    // count is above 0.
    if (!a->replicas.known) {
      part(text("files-a11y-replica-unknown"));
    } else {
      part(text(a->replicas.durable > 0 ? "files-a11y-durably-replicated" : "files-a11y-not-durably-replicated"));
    }
  } else if (entry.sync) {
    // The sync state is used only when there is no availability projection; Unknown adds no part.
    switch (*entry.sync) {
      case SyncState::Local:
        part(text("files-a11y-available-offline"));
        break;
      case SyncState::Projected:
        part(text("files-a11y-online-only"));
        break;
      case SyncState::Downloading:
        part(text("files-a11y-downloading"));
        break;
      case SyncState::Unknown:
        break;
    }
  }
  if (const ShareProjection* share = entry.share()) {
    // Only Active grants are counted. The count is passed to tr_args as a double, and the cache is
    // keyed by the count.
    const long active = std::ranges::count_if(
        share->grants, [](const ShareGrantProjection& g) { return g.status == GrantStatus::Active; });
    auto it = share_parts_.find(active);
    if (it == share_parts_.end()) {
      it = share_parts_
               .emplace(active, tr_args("files-a11y-shared-recipients", {{"count", static_cast<double>(active)}}))
               .first;
    }
    part(it->second);
  }
  // The conflict part always comes last, after any share part.
  if (has_open_conflict(entry)) part(text("files-a11y-version-conflict"));
  return out;
}

}  // namespace fe
