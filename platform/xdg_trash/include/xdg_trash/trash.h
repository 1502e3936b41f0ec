#pragma once
// The user's Trash in the freedesktop.org layout: moving items into it, and listing what it holds.
//
// A trash folder holds "files/" (the items, under their stored names) and "info/" (one
// "<stored name>.trashinfo" record per item). The home trash is $XDG_DATA_HOME/Trash (by default
// ~/.local/share/Trash). An item on another mount goes to that mount's top folder instead:
// "$topdir/.Trash/$uid" when "$topdir/.Trash" is a real folder with the sticky bit, else
// "$topdir/.Trash-$uid". Nothing is ever copied between file systems, and nothing is replaced.

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "xdg_trash/trash_error.h"
#include "xdg_trash/trash_info.h"

namespace xdg_trash {

// $XDG_DATA_HOME/Trash when that variable is absolute, else <home>/.local/share/Trash with home
// from $HOME (when absolute) or the password database; none when no home is known.
std::optional<std::filesystem::path> default_home_trash();

// Which trash folders a listing reads.
struct TrashScope {
  std::filesystem::path home_trash;
  // The top folders whose trash folders are read as well; none: every mounted file system of
  // /proc/self/mountinfo except the kernel's pseudo file systems.
  std::optional<std::vector<std::filesystem::path>> topdirs;
};

// One item that a move put into a trash folder.
struct TrashedItem {
  std::filesystem::path original_path;  // the path as given, lexically normal
  std::filesystem::path stored_path;    // <trash>/files/<stored name>
  std::filesystem::path info_path;      // <trash>/info/<stored name>.trashinfo
};

// Moves each of `paths` (absolute; symbolic links are moved, not followed) into the trash folder of
// its mount, in order. For each item the record is written first with create-new semantics (that
// reserves the stored name: the item's name, then "stem 2.ext", "stem 3.ext", … on a clash), then
// the item is renamed into "files/" without replacing anything; if that rename fails the record is
// removed again. Folders "files" and "info" (and the home trash itself) are created with mode 0700
// as needed. The record's Path is the absolute path for the home trash and the path relative to the
// top folder for a mount's trash; DeletionDate is the local time of the call.
// All or error: on the first failure the items already moved are put back (without replacing
// anything; one that cannot be put back stays in the trash with its record) and the error returned.
// Errors: NotAbsolute, NoName, IsTrashFolder, NoTrashOnMount (another mount without a usable trash
// folder, e.g. read-only), UnsafeTrashFolder (".Trash-$uid" is a link, not a folder or not the
// user's), NamesExhausted, HomeTrashUnknown (empty `home_trash`), or System with the failing path.
std::expected<std::vector<TrashedItem>, TrashError> move_to_trash(std::span<const std::filesystem::path> paths,
                                                                  const std::filesystem::path& home_trash);

// One item of a trash folder, as its record describes it.
struct TrashItem {
  std::filesystem::path id;             // the path of its ".trashinfo" record
  std::filesystem::path name;           // the original name: the last component of original_path
  std::filesystem::path original_path;  // absolute, exactly as recorded (not normalised: may hold "..")
  DeletionDate deleted;
  std::filesystem::path stored_path;  // "files/<record name minus .trashinfo>" beside the "info" folder

  std::filesystem::path original_parent() const { return original_path.parent_path(); }
};

// Every item of the home trash and of the mounts' trash folders (each trash folder read once even
// when mounted twice), sorted by id. Records that cannot be used are skipped, never fatal: not a
// regular file, larger than kMaxTrashInfoBytes, unparsable (see parse_trash_info), a relative Path in
// the home trash, a relative Path with a ".." component in a mount's trash, or a Path naming no item
// ("/", ending in "." or ".."). The stored file need not exist. A home trash that does not exist is
// empty; one that cannot be read is the error. Mount trash folders that cannot be read, or that
// fail the safety checks (".Trash" not a sticky real folder, "$uid" or ".Trash-$uid" a link or not
// the user's), are passed over.
std::expected<std::vector<TrashItem>, TrashError> list_trash(const TrashScope& scope);

}  // namespace xdg_trash
