#pragma once
// The JSON projection records of one item, held together: most items have none, so a listed entry
// carries them behind one shared pointer and copies of the entry share them.

#include <optional>

#include "collab/availability_projection.h"
#include "collab/history_projection.h"
#include "collab/metadata_projection.h"
#include "collab/share_projection.h"

namespace fe {

struct CollabRecords {
  std::optional<AvailabilityProjection> availability;
  std::optional<ShareProjection> share;
  std::optional<HistoryProjection> history;
  std::optional<MetadataProjection> metadata;  // files only

  bool empty() const noexcept { return !availability && !share && !history && !metadata; }
  friend bool operator==(const CollabRecords&, const CollabRecords&) = default;
};

}  // namespace fe
