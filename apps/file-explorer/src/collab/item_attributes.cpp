/*
 * Reads the collaborative attributes of one listed item with as few system calls as it can. One
 * llistxattr call lists the names, scan_names marks which known names are present, and only those
 * are read. Fixed-size values go through the exact and sync readers. JSON records are read one
 * after another into the single value_ buffer, then parsed into CollabRecords, which are handed
 * out as a shared const pointer. names_ and value_ persist across read calls, so one reader serves
 * a whole listing.
 */
#include "collab/item_attributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>

#include "collab/attribute_io.h"
#include "collab/attribute_names.h"

namespace fe {
namespace {

// Which of the known attributes an item carries.
struct Present {
  // One flag per known name, set only on an exact match.
  bool sync = false;
  bool content_hash = false;
  bool record_id = false;
  bool availability = false;
  bool share = false;
  bool history = false;
  bool metadata = false;
};

// Scans the NUL-separated name list; answers false when none of ours is present.
bool scan_names(std::string_view names, Present& present) {
  bool any = false;
  while (!names.empty()) {
    const std::size_t end = names.find('\0');
    const std::string_view name = names.substr(0, end);
    // When no NUL is left, the last name runs to the end and the whole view is consumed; otherwise
    // the NUL is dropped too. For example, "a\0bc\0" yields "a", then "bc", then an empty view
    // that ends the loop.
    names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
    // Names without this prefix are skipped before the seven comparisons, so a known name is only
    // seen if it carries this prefix.
    if (!name.starts_with("user.vemo.")) continue;
    bool* flag = name == kAttrSync           ? &present.sync
                 : name == kAttrContentHash  ? &present.content_hash
                 : name == kAttrRecordId     ? &present.record_id
                 : name == kAttrAvailability ? &present.availability
                 : name == kAttrShare        ? &present.share
                 : name == kAttrHistory      ? &present.history
                 : name == kAttrMetadata     ? &present.metadata
                                             : nullptr;
    // Sets both the item's flag and the any-result at once; a name listed twice only sets the same
    // flag again.
    if (flag) *flag = any = true;
  }
  return any;
}

// value_ serves all four JSON records, so it holds the largest of their bounds; each read still
// passes its own bound.
constexpr std::size_t kLargestRecordBound =
    std::max({kShareMaxBytes, kHistoryMaxBytes, kMetadataMaxBytes, kAvailabilityMaxBytes});
// Starting size of names_; the retry loop enlarges it, and it stays enlarged for later items.
constexpr std::size_t kInitialNameList = 1024;

}  // namespace

ItemAttributeReader::ItemAttributeReader()
    : names_(kInitialNameList), value_(std::make_unique_for_overwrite<char[]>(kLargestRecordBound)) {}

ItemCollab ItemAttributeReader::read(const char* path, ItemKind kind) {
  ItemCollab out;
  // The attribute names. Rarely they outgrow the buffer: ask for the size and read again (the list
  // may grow in between, hence a few tries).
  ssize_t listed = ::llistxattr(path, names_.data(), names_.size());
  // ERANGE means the list outgrew names_. On any other error, or after three tries, listed stays
  // negative and the item is returned empty.
  for (int attempt = 0; listed < 0 && errno == ERANGE && attempt < 3; ++attempt) {
    const ssize_t want = ::llistxattr(path, nullptr, 0);
    // Zero means no attributes and a negative value is an error; both give an empty result.
    if (want <= 0) return out;
    names_.resize(static_cast<std::size_t>(want));
    listed = ::llistxattr(path, names_.data(), names_.size());
  }
  Present present;
  // Listed items with none of the known names cost only the one list call.
  if (listed <= 0 || !scan_names(std::string_view(names_.data(), static_cast<std::size_t>(listed)), present)) {
    return out;
  }

  // Folders skip sync state, content hash and metadata even when those names are present.
  const bool file = kind == ItemKind::File;
  if (present.record_id)
    out.record_id = read_exact_attribute<kRecordIdBytes>(path, kAttrRecordId.data(), record_id_from_attribute);
  if (file && present.sync) out.sync = read_sync_attribute(path);
  if (file && present.content_hash) {
    out.content_hash =
        read_exact_attribute<kContentHashBytes>(path, kAttrContentHash.data(), content_hash_from_attribute);
  }

  CollabRecords records;
  // Every JSON read lands in the same value_ buffer; each value is parsed before the next read is
  // issued.
  const auto value = [&](std::string_view name, std::size_t bound) {
    return read_attribute_into(path, name.data(), value_.get(), bound);
  };
  if (present.availability) {
    if (const auto raw = value(kAttrAvailability, kAvailabilityMaxBytes)) {
      records.availability = parse_availability_projection(*raw);
    }
  }
  if (present.share) {
    if (const auto raw = value(kAttrShare, kShareMaxBytes)) records.share = parse_share_projection(*raw);
  }
  if (present.history) {
    if (const auto raw = value(kAttrHistory, kHistoryMaxBytes)) records.history = parse_history_projection(*raw);
  }
  if (file && present.metadata) {
    if (const auto raw = value(kAttrMetadata, kMetadataMaxBytes)) {
      records.metadata = parse_metadata_projection(*raw);
    }
  }
  // Without any parsed record, out.records stays null, as the header promises.
  if (!records.empty()) out.records = std::make_shared<const CollabRecords>(std::move(records));
  return out;
}

}  // namespace fe
