#pragma once
// A workspace file system on FUSE for tests: the fe-workspace-fuse program mounted on a folder,
// passing everything through to a backing folder and answering the control attributes the way the
// workspace's storage service does (see workspace_fuse_daemon.cpp for the answers). The mount is
// served by a child process, so a test that fails (or dies) never leaves a dead mount behind: the
// destructor unmounts, and the child unmounts by itself when its parent goes.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace fe::workspace_fuse {

class WorkspaceFuse {
 public:
  // Mounts on `mount_point` (an existing empty folder) over `backing` (an existing folder on a file
  // system with user extended attributes). The error says why it cannot be mounted here.
  static std::expected<WorkspaceFuse, std::string> mount(const std::filesystem::path& backing,
                                                         const std::filesystem::path& mount_point);
  WorkspaceFuse(WorkspaceFuse&& other) noexcept;
  WorkspaceFuse& operator=(WorkspaceFuse&&) = delete;
  WorkspaceFuse(const WorkspaceFuse&) = delete;
  ~WorkspaceFuse();

  const std::filesystem::path& root() const { return mount_point_; }  // the workspace as the explorer sees it
  const std::filesystem::path& backing() const { return backing_; }

  // Makes every control write on the item at `relative` fail with `error_number` (0 clears it).
  void fail_control_writes(const std::filesystem::path& relative, int error_number) const;

  // Unmounts now; true when the mount is gone. The destructor does the same.
  bool unmount();

 private:
  WorkspaceFuse(std::filesystem::path backing, std::filesystem::path mount_point, pid_t pid)
      : backing_(std::move(backing)), mount_point_(std::move(mount_point)), pid_(pid) {}
  std::filesystem::path backing_;
  std::filesystem::path mount_point_;
  pid_t pid_ = -1;
};

// True when `path` is the root of a mount (its device differs from its parent's).
bool is_mount_point(const std::filesystem::path& path);

// An availability record as the storage service writes it ("user.vemo.availability").
struct AvailabilityState {
  std::string record_id = "5f0c6b8e-4a3d-4c1b-9e2f-1a2b3c4d5e6f";
  std::string residency = "resident";       // "not_resident", "partial", "resident"
  std::uint64_t bytes = 0;                  // resident bytes (partial, resident)
  std::string phase = "idle";               // "idle", "queued", "downloading", "uploading", "verifying"
  std::optional<std::string> last_error{};  // with last_error_at_ms = 1700000000000
  std::string policy = "automatic";         // "automatic", "pinned"
  bool policy_inherited = false;
  std::optional<std::uint32_t> durable_replicas{};  // none: replica evidence unknown
};
std::string availability_json(const AvailabilityState& state);

// The item's attribute as the backing folder holds it, read without following links.
std::optional<std::string> backing_attribute(const std::filesystem::path& path, const std::string& name);

}  // namespace fe::workspace_fuse
