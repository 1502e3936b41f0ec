#pragma once
// Reading the names in a folder that is already open, for walks that go handle by handle.

#include <expected>
#include <string>
#include <vector>

namespace fe {

struct FolderItem {
  std::string name;    // raw bytes, never "." or ".."
  unsigned char type;  // DT_* value; DT_UNKNOWN when the file system does not say
};

// Every item of the folder open as `folder_fd` (read from the descriptor's position to the end).
// A read error fails the whole call with its errno: a tree walk that copies or deletes must never
// take part of a folder for all of it.
std::expected<std::vector<FolderItem>, int> read_folder_items(int folder_fd);

}  // namespace fe
