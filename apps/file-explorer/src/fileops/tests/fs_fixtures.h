#pragma once
// Helpers for the transfer tests: snapshots of trees to prove that nothing was lost or overwritten,
// mounts that make real faults (a read-only folder, a full file system, a second file system), the
// immutable flag, predictable private names and captured log lines.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace spdlog {
class logger;
}

namespace fe::testing {

// Every item under `root` (not `root` itself) by relative path: its kind, permission bits, and a
// file's contents or a link's target text. Links are not followed.
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot snapshot(const std::filesystem::path& root);
// One item the same way, for a single file or link.
std::string describe_item(const std::filesystem::path& item);

// The names in `folder` that begin with ".vemo-transfer" (staging containers and quarantines).
std::vector<std::string> private_names(const std::filesystem::path& folder);

// Writes a new file with exactly these permission bits.
void write_file(const std::filesystem::path& path, const std::string& content, mode_t mode = 0644);
std::string read_file(const std::filesystem::path& path);

// Creates `count` empty files named as the numbered candidates of `name` ("name", "stem 2.ext", ...).
void take_numbered_names(const std::filesystem::path& folder, const std::string& name, int count);

// Why this process cannot mount file systems of its own, or empty when it can. Mounts live in a
// private mount namespace entered when the test program starts, so that they vanish with it.
const std::string& mount_unavailable();

// A file system mounted over an existing folder for the life of the object.
class Mount {
 public:
  // A tmpfs with `options` (for example "size=1m").
  static std::unique_ptr<Mount> tmpfs(const std::filesystem::path& at, const std::string& options);
  // `source` again at `at`, read-only.
  static std::unique_ptr<Mount> read_only_bind(const std::filesystem::path& source, const std::filesystem::path& at);
  ~Mount();
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;

 private:
  explicit Mount(std::filesystem::path at) : at_(std::move(at)) {}
  std::filesystem::path at_;
};

// Sets the immutable flag on a file or folder (nobody, root included, may change or remove it)
// and clears it again at the end of the scope. ok() is false where the file system has no such flag.
class Immutable {
 public:
  explicit Immutable(std::filesystem::path path);
  ~Immutable();
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  bool ok() const { return ok_; }
  // The item was renamed: clear the flag there at the end.
  void moved_to(std::filesystem::path path) { path_ = std::move(path); }

 private:
  std::filesystem::path path_;
  bool ok_ = false;
};

// Predictable UUIDs for private names: "00000000-0000-4000-8000-000000000001", then 2, 3, ...
class SequentialUuids {
 public:
  std::string operator()() { return nth(++count_); }
  static std::string nth(int n);

 private:
  int count_ = 0;
};

// Collects what is logged through the default logger while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::string text() const { return stream_->str(); }

 private:
  std::shared_ptr<std::ostringstream> stream_;
  std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace fe::testing
