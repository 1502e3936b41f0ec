/*
 * Provides fixtures for the file operation tests. Snapshots describe each item under a tree
 * through lstat, and the file helpers throw std::system_error when they fail. Mounts and the
 * immutable flag provoke real faults, and LogCapture swaps spdlog's default logger to collect
 * lines. The mount namespace is entered by a static initializer before main, and
 * mount_unavailable() returns its failure text. Mount and Immutable undo their change in their
 * destructors and report a failure there through ADD_FAILURE instead of throwing.
 */
#include "fs_fixtures.h"

#include "fileops/names.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fe::testing {
namespace fs = std::filesystem;
namespace {

// Entered before main, while the program has one thread (a mount namespace cannot be left or
// entered later by a threaded process), and made private so that nothing propagates to the host.
std::string enter_private_mount_namespace() {
  // Failures come back as text instead of an exception, because this runs during static
  // initialization, where an exception would end the program.
  if (::unshare(CLONE_NEWNS) != 0) return std::string("cannot enter a mount namespace: ") + std::strerror(errno);
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("cannot make mounts private: ") + std::strerror(errno);
  }
  return {};
}

const std::string kMountUnavailable = enter_private_mount_namespace();

// Only the permission, setuid, setgid and sticky bits are kept, as four octal digits: mode 0100644
// gives "0644".
std::string permission_text(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

std::string describe_item(const fs::path& item) {
  struct stat st;
  if (::lstat(item.c_str(), &st) != 0) return std::string("missing: ") + std::strerror(errno);
  const std::string bits = permission_text(st.st_mode);
  if (S_ISDIR(st.st_mode)) return "folder " + bits;
  // A link is described by its target text, without following it, so a dangling link still gets a
  // description.
  if (S_ISLNK(st.st_mode)) return "link -> " + fs::read_symlink(item).native();
  // The whole contents are part of the text, so comparing snapshots also catches changed data, not
  // only changed names or bits.
  if (S_ISREG(st.st_mode)) return "file " + bits + " " + read_file(item);
  if (S_ISFIFO(st.st_mode)) return "fifo " + bits;
  return "other " + bits;
}

TreeSnapshot snapshot(const fs::path& root) {
  TreeSnapshot tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    // Keys are relative to root, so snapshots of two different roots compare equal when their
    // trees match; links to folders are not descended into.
    tree[it->path().lexically_relative(root).native()] = describe_item(it->path());
  }
  return tree;
}

std::vector<std::string> private_names(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing or unreadable folder sets ec and gives an empty list instead of throwing.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().native();
    if (name.starts_with(".vemo-transfer")) names.push_back(name);
  }
  return names;
}

void write_file(const fs::path& path, const std::string& content, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::system_error(errno, std::system_category(), "write " + path.native());
  }
  // chmod runs after the stream is closed and sets the exact bits, whatever umask applied when the
  // file was created.
  if (::chmod(path.c_str(), mode) != 0) throw std::system_error(errno, std::system_category(), "chmod");
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void take_numbered_names(const fs::path& folder, const std::string& name, int count) {
  const NumberedName names(name);
  for (int n = 1; n <= count; ++n) {
    const fs::path path = folder / names.candidate(n);
    // O_EXCL makes an already existing name an error, so the helper never counts a file it did not
    // create.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw std::system_error(errno, std::system_category(), "create " + path.native());
    ::close(fd);
  }
}

const std::string& mount_unavailable() {
  return kMountUnavailable;
}

std::unique_ptr<Mount> Mount::tmpfs(const fs::path& at, const std::string& options) {
  if (::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    ADD_FAILURE() << "mount tmpfs at " << at << ": " << std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<Mount>(new Mount(at));
}

std::unique_ptr<Mount> Mount::read_only_bind(const fs::path& source, const fs::path& at) {
  if (::mount(source.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    ADD_FAILURE() << "bind " << source << " at " << at << ": " << std::strerror(errno);
    return nullptr;
  }
  auto mount = std::unique_ptr<Mount>(new Mount(at));
  // A bind mount ignores MS_RDONLY when it is first made, so read-only needs this second remount.
  // On failure the local Mount is dropped, and its destructor unmounts the bind again.
  if (::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    ADD_FAILURE() << "remount " << at << " read-only: " << std::strerror(errno);
    return nullptr;
  }
  return mount;
}

Mount::~Mount() {
  // MNT_DETACH lets the unmount go through even while something in the test still holds files open
  // below it.
  if (::umount2(at_.c_str(), MNT_DETACH) != 0) ADD_FAILURE() << "umount " << at_ << ": " << std::strerror(errno);
}

namespace {

bool set_immutable(const fs::path& path, bool on) {
  // O_NONBLOCK keeps the open from blocking on a FIFO, and O_NOFOLLOW refuses to act through a
  // link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first, so that only the immutable bit changes and the item's other
  // attribute bits are kept.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

}  // namespace

Immutable::Immutable(fs::path path) : path_(std::move(path)) {
  ok_ = set_immutable(path_, true);
}

Immutable::~Immutable() {
  // The flag is cleared only when this object managed to set it; path_ follows moved_to() after a
  // rename.
  if (ok_ && !set_immutable(path_, false)) ADD_FAILURE() << "cannot clear the immutable flag of " << path_;
}

std::string SequentialUuids::nth(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return text;
}

// The previous logger is saved before the swap so that the destructor can restore it. The pattern
// "%l: %v" makes each captured line start with its level name, such as "warning: ".
LogCapture::LogCapture() : stream_(std::make_shared<std::ostringstream>()), previous_(spdlog::default_logger()) {
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(*stream_);
  sink->set_pattern("%l: %v");
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
}

LogCapture::~LogCapture() {
  spdlog::set_default_logger(previous_);
}

}  // namespace fe::testing
