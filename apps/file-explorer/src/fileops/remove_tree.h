#pragma once
// Removing an item with everything inside it, handle by handle, never following a link.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "fileops/file_error.h"

namespace fe {

// Whose tree is removed, which decides whether its folders' permissions may be changed.
enum class TreeOwner : std::uint8_t {
  User,      // the user's items: permissions stay as they are, a folder that refuses stops the removal
  Transfer,  // a private copy the transfer made itself: its folders are made writable first
};

// Removes `path`: a folder with its whole tree, anything else (a link too) by unlinking it. Links
// are removed, never followed; nothing at `path` (or no parent folder) counts as success. The first
// refusal stops the removal with the system's error on the item that refused; what was removed
// before stays removed.
std::expected<void, FileError> remove_tree(const std::filesystem::path& path, TreeOwner owner);

// The same for the item `name` inside the folder open on `parent_fd`; `path` names it in errors.
std::expected<void, FileError> remove_tree_at(int parent_fd, const std::string& name, const std::filesystem::path& path,
                                              TreeOwner owner);

}  // namespace fe
