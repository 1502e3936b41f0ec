#pragma once
// The error value of the Trash facility: a kind (the system's errno, or one of the facility's own
// codes) and the path it concerns. Callers turn it into their own texts; `describe` gives a plain
// English one for logs and tests.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace xdg_trash {

enum class TrashErrc : std::uint8_t {
  System,             // the system refused: `sys` holds errno, `path` what it refused
  HomeTrashUnknown,   // neither $XDG_DATA_HOME nor a home folder is known
  NotAbsolute,        // `path` to be trashed is not absolute
  NoName,             // `path` names no item ("/", or ending in "..")
  IsTrashFolder,      // `path` is a trash folder, lies inside one, or holds the home trash
  NoTrashOnMount,     // `path` lies on a mount without a usable trash folder; `sys` says why when known
  UnsafeTrashFolder,  // the trash folder `path` is a symbolic link, not a folder, or not the user's
  NamesExhausted,     // no free stored name for `name` in the trash folder `path`
};

struct TrashError {
  TrashErrc code = TrashErrc::System;
  int sys = 0;
  std::filesystem::path path;
  std::string name;

  static TrashError system(int error, std::filesystem::path path);
  static TrashError of(TrashErrc code, std::filesystem::path path, int error = 0);

  friend bool operator==(const TrashError&, const TrashError&) = default;
};

// Plain English, naming the path; for logs and test output.
std::string describe(const TrashError& error);
std::ostream& operator<<(std::ostream& out, const TrashError& error);

}  // namespace xdg_trash
