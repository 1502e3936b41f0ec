#pragma once
// Turning the path an archive gives an entry into one that stays below the folder it is extracted to.

#include <expected>
#include <string>
#include <string_view>

#include "fileops/file_error.h"

namespace fe {

// `name` as plain components joined by "/": empty components and "." are dropped; a leading "/", a
// ".." anywhere or a NUL byte (the system would read a shorter name) is EntryEscapes; nothing left is
// EntryEmpty. The bytes of each component are kept as they are (a file name on Linux is bytes), so
// the result names the same item on disk.
std::expected<std::string, FileError> clean_entry_path(std::string_view name);

}  // namespace fe
