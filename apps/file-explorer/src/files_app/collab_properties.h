#pragma once
// The collaborative lines of the Properties sheet: record, content, media properties, storage on
// this device, sharing and history, each only when the workspace recorded it.

#include <cstdint>
#include <string>
#include <vector>

#include "model/file_entry.h"

namespace fe {

// Whether the entry carries any collaborative attribute at all.
bool has_collab_data(const FileEntry& entry);

// Appends, in this order and each when its data exists: record, content (the digest's first hex
// digits), then with a metadata record dimensions, duration, pages, codec and container (a value the
// record lacks shows "Unknown"), storage on this device, active sharing grants, versions and open
// conflicts.
void append_collab_property_lines(const FileEntry& entry, std::vector<std::string>& lines);

// A duration as "m:ss", or "h:mm:ss" from an hour on; milliseconds are cut.
std::string format_duration_ms(std::uint64_t ms);

}  // namespace fe
