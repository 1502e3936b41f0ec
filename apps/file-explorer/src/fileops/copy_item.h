#pragma once
// Copying one item (a file, a folder tree or a symbolic link) to a new path.

#include <expected>
#include <filesystem>

#include "fileops/file_error.h"

namespace fe {

// Copies `source` to `target`, where nothing may exist yet: a file's contents, a folder with its
// whole tree, a symbolic link as a new link with the same target text (links are never followed,
// dangling ones are copied too). Only names, contents, link texts and the rwx permission bits are
// reproduced; owner, times, extended attributes and hard links are not.
//
// The source is read handle by handle from its parent folder without following links, so a link
// swapped in during the copy cannot redirect it. FIFOs, sockets and devices, and an item whose kind
// changes while it is copied, fail with SourceTypeChanged; a tree that would contain the target
// fails with FolderIntoItself. Everything is created new (never replacing); the first failure
// stops the copy and leaves what was made under `target` for the caller to remove. A source
// without a parent folder is SourceNoParent, one without a name SourceNoName.
std::expected<void, FileError> copy_item(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace fe
