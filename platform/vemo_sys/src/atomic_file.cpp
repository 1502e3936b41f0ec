/*
 * Writes a whole file so that readers see either the old target or the complete new bytes. The
 * bytes go to a fresh hidden temporary file in the target's folder, are synced and closed, and
 * only then is the temporary file renamed onto the target, which either replaces it or, on
 * request, refuses to. Every step works relative to one open folder descriptor, and a guard
 * removes the temporary file on any early return. Failures come back as a SysError that holds the
 * step, the errno and the path.
 */
#include "vemo_sys/atomic_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <string>
#include <system_error>

#include "vemo_sys/unique_fd.h"

namespace vemo_sys {
namespace {

// Each attempt draws a new name, and only an EEXIST collision moves on to the next attempt.
constexpr int kTemporaryAttempts = 16;

// Removes the temporary file unless the rename has taken it.
class TemporaryName {
 public:
  TemporaryName(int dir_fd, std::string name) : dir_fd_(dir_fd), name_(std::move(name)) {}
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  // The guard is declared after the folder descriptor in write_file_atomic, so it is destroyed
  // first and the unlink still has an open folder to work in.
  ~TemporaryName() {
    if (!kept_) ::unlinkat(dir_fd_, name_.c_str(), 0);
  }
  const char* c_str() const { return name_.c_str(); }
  void keep() { kept_ = true; }

 private:
  int dir_fd_;
  std::string name_;
  bool kept_ = false;
};

// Builds "." + target + ".tmp-<pid>-<16 hex digits>". For target "state.json", pid 1234 and nonce
// 0xab that gives ".state.json.tmp-1234-00000000000000ab". When getrandom cannot fill all eight
// bytes, a process-wide counter supplies the nonce.
std::string temporary_name(const std::string& target) {
  std::uint64_t nonce = 0;
  if (::getrandom(&nonce, sizeof nonce, GRND_NONBLOCK) != sizeof nonce) {
    static std::uint64_t counter = 0;
    nonce = ++counter;
  }
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".tmp-%d-%016" PRIx64, static_cast<int>(::getpid()), nonce);
  return "." + target + suffix;
}

// write may take fewer bytes than asked, so this loops until the span is empty. EINTR is retried;
// any other failure answers false and leaves errno for the caller.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

// Renames within one folder but fails with EEXIST when `to` exists. Where renameat2 or its flag is
// unsupported (ENOSYS, EINVAL), a hard link gives the same refusal, and the temporary name is
// unlinked afterwards.
int rename_without_replacing(int dir_fd, const char* from, const char* to) {
  if (::renameat2(dir_fd, from, dir_fd, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::linkat(dir_fd, from, dir_fd, to, 0) != 0) return -1;
  ::unlinkat(dir_fd, from, 0);
  return 0;
}

std::expected<void, SysError> write_file_atomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                                AtomicWrite options) {
  auto fail = [&](std::string step, int error) { return std::unexpected(SysError{error, std::move(step), path}); };
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return fail("not a file name", EINVAL);
  std::filesystem::path parent = path.parent_path();
  // A bare name such as "state.json" has an empty parent, so "." makes it the working folder.
  if (parent.empty()) parent = ".";

  if (options.parents == Parents::Create) {
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec) return fail("create folder " + parent.string(), ec.value());
  }
  UniqueFd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return fail("open folder", errno);

  UniqueFd file;
  std::string temporary;
  for (int attempt = 0; attempt < kTemporaryAttempts && !file; ++attempt) {
    temporary = temporary_name(name);
    // O_EXCL never reuses an existing file, and O_NOFOLLOW refuses a link planted at the temporary
    // name. The mode is still reduced by the umask.
    file.reset(
        ::openat(dir.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, options.mode));
    if (!file && errno != EEXIST) return fail("create temporary file", errno);
  }
  if (!file) return fail("create temporary file", EEXIST);
  TemporaryName guard(dir.get(), temporary);

  if (!write_all(file.get(), bytes)) return fail("write", errno);
  // Syncing and checking the close before the rename means the target name never points at data
  // that could still be lost or short.
  if (::fsync(file.get()) != 0) return fail("sync", errno);
  if (const int error = file.close_checked(); error != 0) return fail("close", error);

  const int renamed = options.replace == Replace::Yes
                          ? ::renameat(dir.get(), guard.c_str(), dir.get(), name.c_str())
                          : rename_without_replacing(dir.get(), guard.c_str(), name.c_str());
  if (renamed != 0) return fail("rename", errno);
  guard.keep();
  // The rename is durable once the folder is; the file is complete either way, so a failure here
  // is not the caller's problem.
  ::fsync(dir.get());
  return {};
}

}  // namespace vemo_sys
