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

// Title "Properties — name", the summary chosen by the collaborative data, and the lines.
Sheet properties_sheet(const FileEntry& entry, const std::optional<std::filesystem::path>& home);

}  // namespace fe
