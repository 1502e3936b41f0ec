#pragma once
// Removing a folder and everything in it through descriptors, never following a link: a link found
// inside is removed as a link, whatever it points to.

#include <filesystem>
#include <optional>

#include "fileops/file_error.h"

namespace fe::detail {

// Removes `name` (a folder, or anything else) inside the folder open on `parent_fd`. The first
// failure is returned with the path below `shown_as` that failed; the rest is still attempted.
std::optional<FileError> remove_tree_at(int parent_fd, const char* name, const std::filesystem::path& shown_as);

}  // namespace fe::detail
