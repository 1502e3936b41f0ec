// fe-workspace-fuse: a small workspace file system for tests, standing in for the workspace's
// storage service. It passes every file operation through to a backing folder, keeps the
// "user.vemo.*" attributes there, and answers the control attributes the way the storage service
// does:
//
//   "user.vemo.pin" = "pinned"       the item's availability becomes pinned (not inherited) and
//                                    resident; descendants without a pin of their own become
//                                    pinned by inheritance
//   "user.vemo.pin" = "automatic"    the item's direct pin is dropped; descendants that were pinned
//                                    only by inheritance become automatic
//   "user.vemo.availability-control" = "evict"
//                                    safe only when at least one durable replica is known: the item
//                                    becomes metadata-only (not resident); otherwise EBUSY
//   … = "evict-destructive"          the item becomes metadata-only whatever the replicas
//   … = "retry"                      the transfer's error is cleared and it is queued again
//   "user.vemo.history-control"      kept as written (the test reads what was asked)
//
// Other values answer EINVAL; a control write on an item without an availability record answers
// ENODATA. A test can make every control write on one item fail with an errno of its choice by
// setting "user.peer.fail-control-errno" (decimal) on the backing item; "user.peer.*" attributes
// never show through the mount. Content stays in the backing folder whatever the residency says, so
// a metadata-only file still reads (as if fetched on demand).
//
// Usage: fe-workspace-fuse BACKING MOUNT_POINT READY_FD
// The program mounts, writes "ok\n" (or "error: …\n") to READY_FD, serves requests on one thread
// until SIGTERM, SIGINT or SIGHUP (or the death of its parent), then unmounts.

#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace {

using ordered = nlohmann::ordered_json;

std::string g_backing;  // without a trailing "/"

constexpr std::string_view kPin = "user.vemo.pin";
constexpr std::string_view kAvailabilityControl = "user.vemo.availability-control";
constexpr std::string_view kHistoryControl = "user.vemo.history-control";
constexpr std::string_view kAvailability = "user.vemo.availability";
constexpr std::string_view kPeerPrefix = "user.peer.";
constexpr const char* kFailErrno = "user.peer.fail-control-errno";

std::string backing_path(const char* path) {
  return g_backing + path;  // FUSE paths begin with "/"
}

int errno_result(int rc) {
  return rc < 0 ? -errno : rc;
}

// ---- Attributes of the backing items -----------------------------------------------------------------

std::optional<std::string> get_attribute(const std::string& path, const char* name) {
  const ssize_t size = ::lgetxattr(path.c_str(), name, nullptr, 0);
  if (size < 0) return std::nullopt;
  std::string value(static_cast<std::size_t>(size), '\0');
  const ssize_t n = ::lgetxattr(path.c_str(), name, value.data(), value.size());
  if (n < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(n));
  return value;
}

std::optional<ordered> availability_of(const std::string& path) {
  const auto raw = get_attribute(path, kAvailability.data());
  if (!raw) return std::nullopt;
  ordered record = ordered::parse(*raw, nullptr, /*allow_exceptions=*/false);
  if (!record.is_object()) return std::nullopt;
  return record;
}

int store_availability(const std::string& path, const ordered& record) {
  const std::string text = record.dump();
  return ::lsetxattr(path.c_str(), kAvailability.data(), text.data(), text.size(), 0) == 0 ? 0 : -errno;
}

std::uint64_t size_of(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
}

void make_resident(ordered& record, const std::string& path) {
  record["residency"] = ordered{{"state", "resident"}, {"bytes", size_of(path)}};
}

// Applies `change` to every descendant of a folder that has an availability record.
template <typename Change>
void for_each_descendant(const std::string& folder, Change change) {
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec))) return;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string path = it->path().string();
    if (auto record = availability_of(path)) {
      if (change(*record, path)) store_availability(path, *record);
    }
  }
}

// ---- The storage service's answers to control writes ------------------------------------------------

int answer_pin(const std::string& path, std::string_view value) {
  auto record = availability_of(path);
  if (!record) return -ENODATA;
  if (value == "pinned") {
    (*record)["policy"] = "pinned";
    (*record)["policy_inherited"] = false;
    make_resident(*record, path);
    for_each_descendant(path, [](ordered& child, const std::string& child_path) {
      const bool direct_pin = child.value("policy", "") == "pinned" && !child.value("policy_inherited", false);
      if (direct_pin) return false;
      child["policy"] = "pinned";
      child["policy_inherited"] = true;
      make_resident(child, child_path);
      return true;
    });
  } else if (value == "automatic") {
    (*record)["policy"] = "automatic";
    (*record)["policy_inherited"] = false;
    for_each_descendant(path, [](ordered& child, const std::string&) {
      if (!child.value("policy_inherited", false)) return false;
      child["policy"] = "automatic";
      child["policy_inherited"] = false;
      return true;
    });
  } else {
    return -EINVAL;
  }
  return store_availability(path, *record);
}

bool has_durable_replica(const ordered& record) {
  const auto it = record.find("replicas");
  if (it == record.end() || !it->is_object() || it->value("state", "") != "known") return false;
  const auto durable = it->find("durable");
  return durable != it->end() && durable->is_number_unsigned() && durable->get<std::uint64_t>() > 0;
}

int answer_availability_control(const std::string& path, std::string_view value) {
  auto record = availability_of(path);
  if (!record) return -ENODATA;
  if (value == "evict" || value == "evict-destructive") {
    if (value == "evict" && !has_durable_replica(*record)) return -EBUSY;  // safety not proved
    (*record)["residency"] = ordered{{"state", "not_resident"}};
  } else if (value == "retry") {
    auto& transfer = (*record)["transfer"];
    if (!transfer.is_object()) transfer = ordered::object();
    transfer.erase("last_error");
    transfer.erase("last_error_at_ms");
    transfer["phase"] = "queued";
  } else {
    return -EINVAL;
  }
  return store_availability(path, *record);
}

// ---- Operations -----------------------------------------------------------------------------------------

void* ws_init(struct fuse_conn_info* /*conn*/, struct fuse_config* cfg) {
  // Tests change the backing items directly too: no caching of entries or attributes.
  cfg->entry_timeout = 0;
  cfg->attr_timeout = 0;
  cfg->negative_timeout = 0;
  cfg->use_ino = 1;
  return nullptr;
}

int ws_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  if (fi) return errno_result(::fstat(static_cast<int>(fi->fh), st));
  return errno_result(::lstat(backing_path(path).c_str(), st));
}

int ws_readlink(const char* path, char* buf, size_t size) {
  const ssize_t n = ::readlink(backing_path(path).c_str(), buf, size - 1);
  if (n < 0) return -errno;
  buf[n] = '\0';
  return 0;
}

int ws_mkdir(const char* path, mode_t mode) {
  return errno_result(::mkdir(backing_path(path).c_str(), mode));
}

int ws_mknod(const char* path, mode_t mode, dev_t rdev) {
  return errno_result(::mknod(backing_path(path).c_str(), mode, rdev));
}

int ws_unlink(const char* path) {
  return errno_result(::unlink(backing_path(path).c_str()));
}

int ws_rmdir(const char* path) {
  return errno_result(::rmdir(backing_path(path).c_str()));
}

int ws_symlink(const char* target, const char* path) {
  return errno_result(::symlink(target, backing_path(path).c_str()));
}

int ws_rename(const char* from, const char* to, unsigned int flags) {
  return errno_result(::renameat2(AT_FDCWD, backing_path(from).c_str(), AT_FDCWD, backing_path(to).c_str(), flags));
}

int ws_link(const char* from, const char* to) {
  return errno_result(::link(backing_path(from).c_str(), backing_path(to).c_str()));
}

int ws_chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
  if (fi) return errno_result(::fchmod(static_cast<int>(fi->fh), mode));
  return errno_result(::chmod(backing_path(path).c_str(), mode));
}

int ws_chown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
  if (fi) return errno_result(::fchown(static_cast<int>(fi->fh), uid, gid));
  return errno_result(::lchown(backing_path(path).c_str(), uid, gid));
}

int ws_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
  if (fi) return errno_result(::ftruncate(static_cast<int>(fi->fh), size));
  return errno_result(::truncate(backing_path(path).c_str(), size));
}

int ws_utimens(const char* path, const struct timespec tv[2], struct fuse_file_info* fi) {
  if (fi) return errno_result(::futimens(static_cast<int>(fi->fh), tv));
  return errno_result(::utimensat(AT_FDCWD, backing_path(path).c_str(), tv, AT_SYMLINK_NOFOLLOW));
}

int ws_open(const char* path, struct fuse_file_info* fi) {
  const int fd = ::open(backing_path(path).c_str(), fi->flags | O_CLOEXEC);
  if (fd < 0) return -errno;
  fi->fh = static_cast<std::uint64_t>(fd);
  return 0;
}

int ws_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
  const int fd = ::open(backing_path(path).c_str(), fi->flags | O_CREAT | O_CLOEXEC, mode);
  if (fd < 0) return -errno;
  fi->fh = static_cast<std::uint64_t>(fd);
  return 0;
}

int ws_read(const char* /*path*/, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
  const ssize_t n = ::pread(static_cast<int>(fi->fh), buf, size, offset);
  return n < 0 ? -errno : static_cast<int>(n);
}

int ws_write(const char* /*path*/, const char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
  const ssize_t n = ::pwrite(static_cast<int>(fi->fh), buf, size, offset);
  return n < 0 ? -errno : static_cast<int>(n);
}

int ws_statfs(const char* path, struct statvfs* st) {
  return errno_result(::statvfs(backing_path(path).c_str(), st));
}

int ws_release(const char* /*path*/, struct fuse_file_info* fi) {
  ::close(static_cast<int>(fi->fh));
  return 0;
}

int ws_fsync(const char* /*path*/, int datasync, struct fuse_file_info* fi) {
  const int fd = static_cast<int>(fi->fh);
  return errno_result(datasync ? ::fdatasync(fd) : ::fsync(fd));
}

int ws_opendir(const char* path, struct fuse_file_info* fi) {
  DIR* dir = ::opendir(backing_path(path).c_str());
  if (!dir) return -errno;
  fi->fh = reinterpret_cast<std::uint64_t>(dir);
  return 0;
}

int ws_readdir(const char* /*path*/, void* buf, fuse_fill_dir_t filler, off_t /*offset*/, struct fuse_file_info* fi,
               enum fuse_readdir_flags /*flags*/) {
  DIR* dir = reinterpret_cast<DIR*>(fi->fh);
  ::rewinddir(dir);
  while (struct dirent* e = ::readdir(dir)) {
    struct stat st {};
    st.st_ino = e->d_ino;
    st.st_mode = static_cast<mode_t>(DTTOIF(e->d_type));
    if (filler(buf, e->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
  }
  return 0;
}

int ws_releasedir(const char* /*path*/, struct fuse_file_info* fi) {
  ::closedir(reinterpret_cast<DIR*>(fi->fh));
  return 0;
}

int ws_access(const char* path, int mask) {
  return errno_result(::faccessat(AT_FDCWD, backing_path(path).c_str(), mask, AT_SYMLINK_NOFOLLOW));
}

int ws_setxattr(const char* path, const char* name, const char* value, size_t size, int flags) {
  const std::string target = backing_path(path);
  const std::string_view n(name);
  if (n.starts_with(kPeerPrefix)) return -EPERM;  // the test's knobs are not the explorer's to set
  if (n == kPin || n == kAvailabilityControl || n == kHistoryControl) {
    if (const auto forced = get_attribute(target, kFailErrno)) {
      const int code = std::atoi(forced->c_str());
      if (code > 0) return -code;
    }
    const std::string_view text(value, size);
    try {
      if (n == kPin) return answer_pin(target, text);
      if (n == kAvailabilityControl) return answer_availability_control(target, text);
    } catch (...) {
      return -EIO;  // a record of the wrong shape (set by a test): the service cannot act on it
    }
  }
  return errno_result(::lsetxattr(target.c_str(), name, value, size, flags));
}

int ws_getxattr(const char* path, const char* name, char* value, size_t size) {
  if (std::string_view(name).starts_with(kPeerPrefix)) return -ENODATA;
  const ssize_t n = ::lgetxattr(backing_path(path).c_str(), name, value, size);
  return n < 0 ? -errno : static_cast<int>(n);
}

int ws_listxattr(const char* path, char* list, size_t size) {
  const std::string target = backing_path(path);
  const ssize_t want = ::llistxattr(target.c_str(), nullptr, 0);
  if (want < 0) return -errno;
  std::string all(static_cast<std::size_t>(want), '\0');
  const ssize_t n = ::llistxattr(target.c_str(), all.data(), all.size());
  if (n < 0) return -errno;
  all.resize(static_cast<std::size_t>(n));
  std::string shown;
  for (std::size_t pos = 0; pos < all.size();) {
    const std::string_view name(all.c_str() + pos);
    if (!name.starts_with(kPeerPrefix)) shown.append(name).push_back('\0');
    pos += name.size() + 1;
  }
  if (size == 0) return static_cast<int>(shown.size());
  if (shown.size() > size) return -ERANGE;
  std::memcpy(list, shown.data(), shown.size());
  return static_cast<int>(shown.size());
}

int ws_removexattr(const char* path, const char* name) {
  if (std::string_view(name).starts_with(kPeerPrefix)) return -ENODATA;
  return errno_result(::lremovexattr(backing_path(path).c_str(), name));
}

fuse_operations operations() {
  fuse_operations ops{};
  ops.init = ws_init;
  ops.getattr = ws_getattr;
  ops.readlink = ws_readlink;
  ops.mknod = ws_mknod;
  ops.mkdir = ws_mkdir;
  ops.unlink = ws_unlink;
  ops.rmdir = ws_rmdir;
  ops.symlink = ws_symlink;
  ops.rename = ws_rename;
  ops.link = ws_link;
  ops.chmod = ws_chmod;
  ops.chown = ws_chown;
  ops.truncate = ws_truncate;
  ops.utimens = ws_utimens;
  ops.open = ws_open;
  ops.create = ws_create;
  ops.read = ws_read;
  ops.write = ws_write;
  ops.statfs = ws_statfs;
  ops.release = ws_release;
  ops.fsync = ws_fsync;
  ops.opendir = ws_opendir;
  ops.readdir = ws_readdir;
  ops.releasedir = ws_releasedir;
  ops.access = ws_access;
  ops.setxattr = ws_setxattr;
  ops.getxattr = ws_getxattr;
  ops.listxattr = ws_listxattr;
  ops.removexattr = ws_removexattr;
  return ops;
}

void report(int fd, const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t ignored = ::write(fd, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fe-workspace-fuse BACKING MOUNT_POINT READY_FD\n");
    return 2;
  }
  // The test that started us may die without cleaning up: then unmount all the same.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int ready_fd = std::atoi(argv[3]);
  g_backing = argv[1];
  while (g_backing.size() > 1 && g_backing.back() == '/') g_backing.pop_back();

  char program[] = "fe-workspace-fuse";
  char* fuse_argv[] = {program, nullptr};
  struct fuse_args args = FUSE_ARGS_INIT(1, fuse_argv);
  const fuse_operations ops = operations();
  struct fuse* fs = fuse_new(&args, &ops, sizeof ops, nullptr);
  if (!fs) {
    report(ready_fd, "error: fuse_new failed");
    return 1;
  }
  if (fuse_mount(fs, argv[2]) != 0) {
    report(ready_fd, std::string("error: cannot mount FUSE on ") + argv[2] + " (/dev/fuse: " +
                         (::access("/dev/fuse", R_OK | W_OK) == 0 ? "present" : std::strerror(errno)) + ")");
    fuse_destroy(fs);
    return 1;
  }
  struct fuse_session* session = fuse_get_session(fs);
  if (fuse_set_signal_handlers(session) != 0) {
    report(ready_fd, "error: cannot install signal handlers");
    fuse_unmount(fs);
    fuse_destroy(fs);
    return 1;
  }
  report(ready_fd, "ok");
  ::close(ready_fd);
  const int rc = fuse_loop(fs);
  fuse_remove_signal_handlers(session);
  fuse_unmount(fs);
  fuse_destroy(fs);
  fuse_opt_free_args(&args);
  return rc == 0 ? 0 : 1;
}
