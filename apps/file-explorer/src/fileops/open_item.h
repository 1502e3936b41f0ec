#pragma once
// Opening a file with the desktop's default application.

#include <expected>
#include <filesystem>

#include "fileops/file_error.h"

namespace fe {

// Hands the path to the toolkit host's document opener. Paths must be UTF-8 for the desktop
// (OpenerNeedsUtf8); the opener's own refusal is OpenerFailed with its text.
std::expected<void, FileError> open_with_desktop(const std::filesystem::path& path);

}  // namespace fe
