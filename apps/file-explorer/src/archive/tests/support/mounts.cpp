/*
 * Mounts a size-limited tmpfs for one test and lazily unmounts it when the object goes away. A
 * failed mount is recorded rather than thrown, so callers check ok() and can skip with reason().
 * remount() switches the same mount between read-only and writable.
 */
#include "mounts.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace fe::testing {

ScopedTmpfs::ScopedTmpfs(const std::filesystem::path& where, const std::string& size, const std::string& extra)
    : where_(where) {
  // The mount point must exist before mount() is called.
  std::filesystem::create_directories(where);
  std::string options = "size=" + size + ",mode=0755";
  unsigned long flags = 0;
  // Only "ro" is recognised in `extra`; any other value is ignored.
  if (extra == "ro") flags |= MS_RDONLY;
  if (::mount("tmpfs", where.c_str(), "tmpfs", flags, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    // errno is read right after the failed mount, before any other call can change it.
    reason_ = std::string("cannot mount a tmpfs here (") + std::strerror(errno) +
              "); the test needs root or CAP_SYS_ADMIN to provoke the fault for real";
  }
}

ScopedTmpfs::~ScopedTmpfs() {
  // MNT_DETACH lets the unmount succeed even while files under it are still open.
  if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
}

// Any option other than "ro" remounts writable; nullptr data leaves the size as it was mounted.
bool ScopedTmpfs::remount(const std::string& options) {
  unsigned long flags = MS_REMOUNT;
  if (options == "ro") flags |= MS_RDONLY;
  return ::mount("tmpfs", where_.c_str(), "tmpfs", flags, nullptr) == 0;
}

}  // namespace fe::testing
