#pragma once
// Opening trash folders through descriptors, with the safety checks of the freedesktop.org layout:
// no symbolic link is followed below a top folder or a home trash, and a per-user folder must belong
// to the user.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <vector>

#include "vemo_sys/unique_fd.h"
#include "xdg_trash/trash_error.h"

namespace xdg_trash::detail {

using vemo_sys::UniqueFd;

// A trash folder with its "files" and "info" folders open.
struct OpenTrash {
  std::filesystem::path path;
  UniqueFd root;
  UniqueFd files;
  UniqueFd info;
  dev_t dev = 0;
  ino_t ino = 0;
};

enum class Create : bool { No, Yes };

// Opens `dir` below `parent` without following a final symbolic link; errno on failure.
std::expected<UniqueFd, int> open_folder_at(int parent, const char* name);

// The home trash at `path`: created (with its missing ancestors) 0700 when `create` says so;
// "files" and "info" must be real folders.
std::expected<OpenTrash, TrashError> open_home_trash(const std::filesystem::path& path, Create create);

// The trash folder that a move puts an item of the mount `topdir` into: "$topdir/.Trash/$uid" when
// ".Trash" is a sticky real folder and "$uid" is (or can be made) the user's own real folder, else
// "$topdir/.Trash-$uid", made 0700 when missing. NoTrashOnMount (with `item` and the errno) when
// neither can be had, UnsafeTrashFolder for a ".Trash-$uid" that is a link, not a folder or not the
// user's.
std::expected<OpenTrash, TrashError> open_topdir_trash_for_move(const std::filesystem::path& topdir,
                                                                const std::filesystem::path& item, uid_t uid);

// The existing trash folders of the mount `topdir` that pass the safety checks, both kinds when both
// exist; nothing is created.
std::vector<OpenTrash> existing_topdir_trashes(const std::filesystem::path& topdir, uid_t uid);

}  // namespace xdg_trash::detail
