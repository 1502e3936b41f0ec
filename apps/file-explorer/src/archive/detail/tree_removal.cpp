/*
 * Removes a tree depth-first through descriptors: each folder's names are read whole first, then
 * every child is removed recursively, then the folder itself, with the first error carried upward.
 */
#include "archive/detail/tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <expected>
#include <string>
#include <vector>

namespace fe::detail {
namespace {

// The names in the folder open on `fd` (which stays open for the caller).
std::expected<std::vector<std::string>, int> names_in(int fd) {
  // fdopendir gets a duplicate because closedir closes the descriptor it was given, and the
  // caller's must stay open.
  const int copy = ::dup(fd);
  if (copy < 0) return std::unexpected(errno);
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    const int error = errno;
    ::close(copy);
    return std::unexpected(error);
  }
  std::vector<std::string> names;
  // readdir returns null both at the end and on error; resetting errno to 0 before each call tells
  // the two apart.
  errno = 0;
  while (const dirent* item = ::readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return std::unexpected(error);
  return names;
}

}  // namespace

std::optional<FileError> remove_tree_at(int parent_fd, const char* name, const std::filesystem::path& shown_as) {
  // Files and links go with the plain unlink; on Linux a folder fails with EISDIR and is emptied
  // first.
  if (::unlinkat(parent_fd, name, 0) == 0) return std::nullopt;
  if (errno != EISDIR) return FileError::system(errno, shown_as);

  const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return FileError::system(errno, shown_as);
  std::optional<FileError> first;
  auto names = names_in(fd);
  if (!names) {
    first = FileError::system(names.error(), shown_as);
  } else {
    for (const std::string& child : *names) {
      auto failed = remove_tree_at(fd, child.c_str(), shown_as / child);
      if (failed && !first) first = std::move(failed);
    }
  }
  ::close(fd);
  if (::unlinkat(parent_fd, name, AT_REMOVEDIR) != 0 && !first) first = FileError::system(errno, shown_as);
  return first;
}

}  // namespace fe::detail
