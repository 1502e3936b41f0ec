/*
 * Builds TrashError values and turns them into messages. system wraps an errno for a path, and of
 * sets a code, a path and an optional errno. describe picks one sentence per code and adds
 * strerror text in two cases: as the message for System, and as a parenthesised cause for
 * NoTrashOnMount when an errno was kept. The stream operator writes the same text that describe
 * returns.
 */
#include "xdg_trash/trash_error.h"

#include <cstring>
#include <ostream>

namespace xdg_trash {

TrashError TrashError::system(int error, std::filesystem::path path) {
  return of(TrashErrc::System, std::move(path), error);
}

TrashError TrashError::of(TrashErrc code, std::filesystem::path path, int error) {
  TrashError e;
  e.code = code;
  e.sys = error;
  e.path = std::move(path);
  return e;
}

std::string describe(const TrashError& e) {
  const std::string path = e.path.string();
  // Computed for every code but used only by NoTrashOnMount. An errno of 0 gives no suffix, so a
  // NoTrashOnMount without a system cause reads without an empty parenthesis.
  const std::string cause = e.sys != 0 ? std::string(" (") + std::strerror(e.sys) + ")" : std::string();
  switch (e.code) {
    case TrashErrc::System:
      return path + ": " + std::strerror(e.sys);
    case TrashErrc::HomeTrashUnknown:
      return "the home trash folder is unknown: neither XDG_DATA_HOME nor a home folder is set";
    case TrashErrc::NotAbsolute:
      return path + ": only absolute paths can be moved to the trash";
    case TrashErrc::NoName:
      return path + ": names no item";
    case TrashErrc::IsTrashFolder:
      return path + ": is, or holds, a trash folder";
    case TrashErrc::NoTrashOnMount:
      return path + ": its file system has no usable trash folder" + cause;
    case TrashErrc::UnsafeTrashFolder:
      return path + ": trash folder is a symbolic link, not a folder, or not owned by the user";
    case TrashErrc::NamesExhausted:
      return path + ": no free name left for " + e.name;
  }
  // Reached only for a code value outside the enumerators, such as one cast from an integer, and
  // falls back to the System wording.
  return path + ": " + std::strerror(e.sys);
}

std::ostream& operator<<(std::ostream& out, const TrashError& error) {
  return out << describe(error);
}

}  // namespace xdg_trash
