#pragma once
// The Properties sheet of one entry: its media type, location, size and modification time, then
// the lines of its collaborative records.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files_app/sheet.h"
#include "model/file_entry.h"

namespace fe {

// Whether the entry carries any collaborative data (records, a record id or a sync state).
bool has_collaborative_data(const FileEntry& entry);

// The lines its collaborative records add after the time line (record, content, media, residency,
// sharing, history), each only when its data exists. The collaborative work fills these in.
std::vector<std::string> collaborative_property_lines(const FileEntry& entry);

// Title "Properties — name", the summary chosen by the collaborative data, and the lines.
Sheet properties_sheet(const FileEntry& entry, const std::optional<std::filesystem::path>& home);

}  // namespace fe
