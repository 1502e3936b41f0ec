#pragma once
// A small tmpfs mounted for one test, to provoke full and read-only file systems for real.

#include <filesystem>
#include <string>

namespace fe::testing {

class ScopedTmpfs {
 public:
  // Mounts a tmpfs of `size` (mount's syntax: "1m") with `extra` options ("ro") on `where`, which is
  // made. ok() is false when mounting is not allowed here; reason() says why.
  ScopedTmpfs(const std::filesystem::path& where, const std::string& size, const std::string& extra = "");
  ~ScopedTmpfs();
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  bool ok() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  // Makes it read-only (or writable again) in place.
  bool remount(const std::string& options);

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace fe::testing
