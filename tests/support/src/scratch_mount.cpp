/*
 * Owns one mount made for a test and removes it when the owner goes: either a size-limited tmpfs
 * or a bind of another path made read-only. flags_ keeps the flags the mount was made with,
 * because a remount sets the per-mount flags afresh and would otherwise drop them.
 */
#include "process_support/scratch_mount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace fe::process_support {
namespace {

// Reads errno itself, so it must run straight after the failed mount call.
std::string failure(const std::string& what, const std::filesystem::path& where) {
  return what + " on " + where.string() + " failed: " + std::strerror(errno);
}

}  // namespace

std::expected<ScratchMount, std::string> ScratchMount::tmpfs(const std::filesystem::path& where,
                                                             std::size_t size_bytes) {
  const std::string options = "size=" + std::to_string(size_bytes) + ",mode=0755";
  if (::mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    return std::unexpected(failure("mounting a tmpfs", where));
  }
  return ScratchMount(where, MS_NOSUID | MS_NODEV);
}

std::expected<ScratchMount, std::string> ScratchMount::read_only_bind(const std::filesystem::path& source,
                                                                      const std::filesystem::path& where) {
  if (::mount(source.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return std::unexpected(failure("binding " + source.string(), where));
  }
  ScratchMount bound(where, MS_BIND);
  // On failure `bound` still owns the bind, so its destructor detaches it and no writable bind is
  // left behind.
  if (auto ro = bound.make_read_only(); !ro) return std::unexpected(ro.error());
  return bound;
}

// The moved-from object is left with an empty path, so only one destructor unmounts.
ScratchMount::ScratchMount(ScratchMount&& other) noexcept
    : path_(std::exchange(other.path_, {})), flags_(other.flags_) {}

ScratchMount::~ScratchMount() {
  // MNT_DETACH lets the unmount succeed even while files under the mount are still open.
  if (!path_.empty()) ::umount2(path_.c_str(), MNT_DETACH);
}

std::expected<void, std::string> ScratchMount::make_read_only() {
  if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | flags_, nullptr) != 0) {
    return std::unexpected(failure("remounting read-only", path_));
  }
  return {};
}

}  // namespace fe::process_support
