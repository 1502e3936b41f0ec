/*
 * Starts the fe-workspace-fuse program over a backing folder and owns its mount for one test.
 * mount passes the program the write end of a pipe as descriptor 3 and waits for a one-line
 * report; any report other than "ok" unmounts and returns the message. unmount, which the
 * destructor also runs, stops the child and detaches any mount it left behind. Test knobs and
 * availability records are written as extended attributes, which the daemon reads.
 */
#include "workspace_fuse/workspace_fuse.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "process_support/child_process.h"

namespace fe::workspace_fuse {
namespace {

using namespace std::chrono_literals;

constexpr auto kMountTimeout = 10s;
constexpr auto kUnmountTimeout = 5s;

// Reads the child's one-line report, waiting at most the mount timeout.
std::string read_report(int fd) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + kMountTimeout;
  // Reads accumulate until a newline arrives, since one read may return only part of the line;
  // anything after the first newline is dropped on return.
  while (line.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) return "error: fe-workspace-fuse did not report within 10 s";
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // End of file means every write end is closed, which is why mount closes its own copy first; a
    // partial line without a newline is still returned as the report.
    if (n <= 0) return line.empty() ? "error: fe-workspace-fuse ended before mounting" : line;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  return line.substr(0, line.find('\n'));
}

}  // namespace

bool is_mount_point(const std::filesystem::path& path) {
  struct stat self, parent;
  // Mounting over a path gives it a different st_dev from its parent folder; a path that cannot be
  // stat'ed, or whose parent cannot, counts as not mounted.
  if (::lstat(path.c_str(), &self) != 0 || ::lstat(path.parent_path().c_str(), &parent) != 0) return false;
  return self.st_dev != parent.st_dev;
}

std::expected<WorkspaceFuse, std::string> WorkspaceFuse::mount(const std::filesystem::path& backing,
                                                               const std::filesystem::path& mount_point) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    return std::unexpected(std::string("no usable /dev/fuse: ") + std::strerror(errno));
  }
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return std::unexpected(std::string("pipe: ") + std::strerror(errno));
  const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // The child's descriptor 3 is the write end of the report pipe; its errors go to ours.
  const int fds[] = {devnull, devnull, STDERR_FILENO, ready[1]};
  auto pid = process_support::spawn({FE_WORKSPACE_FUSE_PROGRAM, std::filesystem::absolute(backing).string(),
                                     std::filesystem::absolute(mount_point).string(), "3"},
                                    {"PATH=/usr/bin:/bin"}, fds);
  ::close(ready[1]);
  ::close(devnull);
  if (!pid) {
    ::close(ready[0]);
    return std::unexpected("cannot start fe-workspace-fuse: " + pid.error());
  }
  // ready[1] was closed above, so a child that exits without reporting gives end of file at once
  // instead of waiting out the timeout.
  const std::string report = read_report(ready[0]);
  ::close(ready[0]);
  // Built even on failure, so that unmount can stop the child and detach any mount it made.
  WorkspaceFuse mounted(std::filesystem::absolute(backing), std::filesystem::absolute(mount_point), *pid);
  if (report != "ok") {
    mounted.unmount();
    // Strips the 7-character "error: " prefix, so "error: fuse_new failed" comes back as "fuse_new
    // failed"; read_report's own messages lose the same prefix.
    return std::unexpected(report.starts_with("error: ") ? report.substr(7) : report);
  }
  return mounted;
}

// The source is left with pid -1, so its destructor no longer signals the child.
WorkspaceFuse::WorkspaceFuse(WorkspaceFuse&& other) noexcept
    : backing_(std::move(other.backing_)),
      mount_point_(std::move(other.mount_point_)),
      pid_(std::exchange(other.pid_, -1)) {}

WorkspaceFuse::~WorkspaceFuse() {
  unmount();
}

bool WorkspaceFuse::unmount() {
  // Without a child, only reports whether the mount point is free; this is why a second unmount
  // returns true and does nothing else.
  if (pid_ <= 0) return !is_mount_point(mount_point_);
  // Asked to stop, the child leaves its loop and unmounts; a child that hangs is killed and the
  // mount detached from here.
  ::kill(pid_, SIGTERM);
  const auto exit = process_support::wait_for_exit(pid_, kUnmountTimeout, 2ms);
  pid_ = -1;
  if (is_mount_point(mount_point_)) {
    if (::umount2(mount_point_.c_str(), MNT_DETACH) != 0) {
      const std::string path = mount_point_.string();
      // Not root: the setuid helper can still detach our own mount.
      auto helper = process_support::spawn({"/usr/bin/fusermount3", "-u", "-z", path}, {"PATH=/usr/bin:/bin"}, {});
      if (helper) process_support::wait_for_exit(*helper, kUnmountTimeout, 2ms);
    }
  }
  (void)exit;
  return !is_mount_point(mount_point_);
}

// Written on the backing item directly, because the mount refuses user.peer.* writes with EPERM.
// The errno is stored as decimal text, so 28 becomes "28"; 0 removes the attribute, and control
// writes then behave normally again.
void WorkspaceFuse::fail_control_writes(const std::filesystem::path& relative, int error_number) const {
  const std::filesystem::path item = backing_ / relative;
  if (error_number == 0) {
    ::lremovexattr(item.c_str(), "user.peer.fail-control-errno");
    return;
  }
  const std::string value = std::to_string(error_number);
  ::lsetxattr(item.c_str(), "user.peer.fail-control-errno", value.data(), value.size(), 0);
}

std::string availability_json(const AvailabilityState& s) {
  std::string residency = R"({"state":")" + s.residency + "\"";
  // Only "partial" and "resident" carry a byte count, under different keys; any other residency is
  // written with its state alone.
  if (s.residency == "partial") residency += ",\"resident_bytes\":" + std::to_string(s.bytes);
  if (s.residency == "resident") residency += ",\"bytes\":" + std::to_string(s.bytes);
  residency += "}";
  std::string transfer = R"({"phase":")" + s.phase + "\"";
  if (s.last_error) transfer += R"(,"last_error":")" + *s.last_error + R"(","last_error_at_ms":1700000000000)";
  transfer += R"(,"error_truncated":false})";
  // A known replica count reports one more reachable than durable, so durable_replicas 2 gives
  // reachable 3 and durable 2; the daemon allows a plain evict only when durable is above zero.
  const std::string replicas = s.durable_replicas
                                   ? R"({"state":"known","reachable":)" + std::to_string(*s.durable_replicas + 1) +
                                         ",\"durable\":" + std::to_string(*s.durable_replicas) + "}"
                                   : R"({"state":"unknown"})";
  return R"({"schema_version":1,"record_id":")" + s.record_id + R"(","current_version":null,"residency":)" + residency +
         ",\"transfer\":" + transfer + R"(,"policy":")" + s.policy + R"(","policy_inherited":)" +
         (s.policy_inherited ? "true" : "false") + ",\"replicas\":" + replicas +
         R"(,"freshness":{"metadata_observed_at_ms":1700000000000}})";
}

std::optional<std::string> backing_attribute(const std::filesystem::path& path, const std::string& name) {
  const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
  if (size < 0) return std::nullopt;
  std::string value(static_cast<std::size_t>(size), '\0');
  const ssize_t n = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
  if (n < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(n));
  return value;
}

}  // namespace fe::workspace_fuse
