/*
 * Single-item readers, one per attribute. The JSON records share read_record, which reads the
 * value up to its bound and hands the text to the matching parser. The record id, content hash and
 * sync state use the same fixed-size readers as ItemAttributeReader. Each call does its own read,
 * without the reusable buffers of the listing reader.
 */
#include "collab/projection_readers.h"

#include "collab/attribute_io.h"
#include "collab/attribute_names.h"

namespace fe {
namespace {

// The return type is whatever the parser returns, an optional of its projection, so a failed
// read's nullopt converts to it.
template <typename Parse>
auto read_record(const std::filesystem::path& path, std::string_view name, std::size_t max_bytes, Parse parse)
    -> decltype(parse(std::string_view())) {
  // A missing, unreadable or oversized value comes back empty here and never reaches the parser.
  const auto raw = read_attribute(path.c_str(), name.data(), max_bytes);
  if (!raw) return std::nullopt;
  return parse(*raw);
}

}  // namespace

std::optional<ShareProjection> read_share(const std::filesystem::path& path) {
  return read_record(path, kAttrShare, kShareMaxBytes, parse_share_projection);
}

std::optional<HistoryProjection> read_history(const std::filesystem::path& path) {
  return read_record(path, kAttrHistory, kHistoryMaxBytes, parse_history_projection);
}

std::optional<MetadataProjection> read_metadata(const std::filesystem::path& path) {
  return read_record(path, kAttrMetadata, kMetadataMaxBytes, parse_metadata_projection);
}

std::optional<AvailabilityProjection> read_availability(const std::filesystem::path& path) {
  return read_record(path, kAttrAvailability, kAvailabilityMaxBytes, parse_availability_projection);
}

std::optional<RecordId> read_record_id(const std::filesystem::path& path) {
  return read_exact_attribute<kRecordIdBytes>(path.c_str(), kAttrRecordId.data(), record_id_from_attribute);
}

std::optional<ContentHash> read_content_hash(const std::filesystem::path& path) {
  return read_exact_attribute<kContentHashBytes>(path.c_str(), kAttrContentHash.data(), content_hash_from_attribute);
}

std::optional<SyncState> read_sync_state(const std::filesystem::path& path) {
  return read_sync_attribute(path.c_str());
}

std::optional<std::vector<std::uint8_t>> read_thumbnail_attribute(const std::filesystem::path& path) {
  const auto raw = read_attribute(path.c_str(), kAttrThumbnail.data(), kThumbnailMaxBytes);
  // An empty value is treated as absent, so callers never receive a zero-length image.
  if (!raw || raw->empty()) return std::nullopt;
  return std::vector<std::uint8_t>(raw->begin(), raw->end());
}

}  // namespace fe
