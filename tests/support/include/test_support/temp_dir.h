#pragma once
// Test helpers for real folders: a temporary folder removed with everything in it (also what a test
// made unreadable or unwritable), and small helpers to make and read files.

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

class TempDir {
 public:
  // Made as `<prefix>-XXXXXX` in $TMPDIR (when absolute) or /tmp.
  explicit TempDir(std::string_view prefix = "fe-test") : TempDir(prefix, default_base()) {}
  // Made as `<prefix>-XXXXXX` in `base`.
  TempDir(std::string_view prefix, const std::filesystem::path& base) {
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::system_category(), "mkdtemp");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // Make folders accessible again so that what a test locked can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    ::chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

  // A file with `content` (replacing one of that name), answered with its path.
  std::filesystem::path file(const std::filesystem::path& name, const std::string& content = {}) const {
    const auto p = path_ / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
    return p;
  }
  // A folder and its missing parents, answered with its path.
  std::filesystem::path folder(const std::filesystem::path& name) const {
    const auto p = path_ / name;
    std::filesystem::create_directories(p);
    return p;
  }

 private:
  static std::filesystem::path default_base() {
    const char* base = std::getenv("TMPDIR");
    return base != nullptr && base[0] == '/' ? base : "/tmp";
  }
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

inline std::optional<std::string> read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names directly inside a folder.
inline std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Sets a user.* attribute without following links; false when the file system has none.
inline bool set_attribute(const std::filesystem::path& path, const std::string& name, const std::string& value) {
  if (::lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0) return true;
  if (errno == ENOTSUP) return false;
  throw std::system_error(errno, std::system_category(), "lsetxattr " + name);
}

// A temporary folder on a file system that stores user.* attributes of `value_bytes` bytes: /dev/shm
// (tmpfs keeps values up to 64 KiB) first, then $TMPDIR or /tmp (ext4 keeps about 4 KiB per item).
// Null when neither does; callers skip and say so.
inline std::unique_ptr<TempDir> temp_dir_with_attributes(std::size_t value_bytes, std::string_view prefix) {
  const char* tmp = std::getenv("TMPDIR");
  for (const std::filesystem::path& base :
       {std::filesystem::path("/dev/shm"), std::filesystem::path(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp")}) {
    std::unique_ptr<TempDir> dir;
    try {
      dir = std::make_unique<TempDir>(prefix, base);
    } catch (const std::system_error&) {
      continue;
    }
    const auto probe = dir->file(".attribute-probe");
    const std::string value(value_bytes, 'p');
    const bool stored = ::lsetxattr(probe.c_str(), "user.probe", value.data(), value.size(), 0) == 0;
    std::filesystem::remove(probe);
    if (stored) return dir;
  }
  return nullptr;
}

}  // namespace test_support
