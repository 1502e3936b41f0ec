#pragma once
// Reading one item's collaborative attributes by path, on demand (a single item's records, the
// thumbnail bytes). Attributes are read without following symbolic links: a link's own attributes.
// None of these fails: a missing, unreadable, oversized or invalid value is none.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "collab/collab_ids.h"
#include "collab/collab_records.h"
#include "collab/sync_state.h"

namespace fe {

std::optional<ShareProjection> read_share(const std::filesystem::path& path);
std::optional<HistoryProjection> read_history(const std::filesystem::path& path);
std::optional<MetadataProjection> read_metadata(const std::filesystem::path& path);
std::optional<AvailabilityProjection> read_availability(const std::filesystem::path& path);
// Exactly 16 bytes.
std::optional<RecordId> read_record_id(const std::filesystem::path& path);
// Exactly 32 bytes.
std::optional<ContentHash> read_content_hash(const std::filesystem::path& path);
std::optional<SyncState> read_sync_state(const std::filesystem::path& path);
// The encoded preview image; none when absent or empty.
std::optional<std::vector<std::uint8_t>> read_thumbnail_attribute(const std::filesystem::path& path);

}  // namespace fe
