#pragma once
// Moving an item into a folder on the same file system without ever replacing anything.

#include <expected>
#include <filesystem>
#include <string>

#include "fileops/file_error.h"

namespace fe {

// Renames `item` to `folder`/its name with the no-replace rename. A name already taken fails with
// NameExists; other refusals are System errors.
std::expected<void, FileError> move_into(const std::filesystem::path& item, const std::filesystem::path& folder);

}  // namespace fe
