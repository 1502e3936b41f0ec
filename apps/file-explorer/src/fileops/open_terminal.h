#pragma once
// Opening a terminal in a folder.

#include <expected>
#include <filesystem>

#include "fileops/file_error.h"

namespace fe {

// Starts the program "terminal", found on the executable search path, with `folder` as its working
// folder, no arguments, the explorer's environment and standard streams. It is not waited for, and
// is reaped in the background when it ends, so it never lingers as a zombie. A program that cannot
// be started (not found, not executable, the folder cannot be entered) is the system's error.
std::expected<void, FileError> open_terminal(const std::filesystem::path& folder);

}  // namespace fe
