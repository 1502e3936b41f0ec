#pragma once
// The mounted file systems, as /proc/self/mountinfo lists them: where each trash may have a top
// folder ("topdir") of its own.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "xdg_trash/trash_error.h"

namespace xdg_trash {

struct MountEntry {
  std::uint64_t id = 0;  // the kernel's mount id (statx's stx_mnt_id)
  unsigned major = 0;    // the file system's device
  unsigned minor = 0;
  std::filesystem::path mount_point;  // octal escapes ("\040") decoded
  std::string fs_type;
};

// The entries of a mountinfo text in its order; malformed lines are skipped.
std::vector<MountEntry> parse_mountinfo(std::string_view text);

// This process's mount table from /proc/self/mountinfo (read up to 16 MiB).
std::expected<std::vector<MountEntry>, TrashError> read_mounts();

// Kernel pseudo file systems (proc, sysfs, cgroup, devpts, autofs, …) that never hold a user's
// files; trash folders are not looked for on them.
bool is_pseudo_file_system(std::string_view fs_type);

}  // namespace xdg_trash
