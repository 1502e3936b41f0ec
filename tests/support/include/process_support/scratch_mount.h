#pragma once
// A file system mounted for one test (a small tmpfs, or a read-only bind of a folder) and detached
// when this goes. Mounting needs privileges: callers skip with the error text when it fails.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

namespace fe::process_support {

class ScratchMount {
 public:
  // A tmpfs of `size_bytes` on the existing empty folder `where`, mode 0755.
  static std::expected<ScratchMount, std::string> tmpfs(const std::filesystem::path& where, std::size_t size_bytes);
  // `source` bound onto the existing folder `where`, read-only there.
  static std::expected<ScratchMount, std::string> read_only_bind(const std::filesystem::path& source,
                                                                 const std::filesystem::path& where);

  ScratchMount(ScratchMount&& other) noexcept;
  ScratchMount& operator=(ScratchMount&&) = delete;
  ScratchMount(const ScratchMount&) = delete;
  ~ScratchMount();

  const std::filesystem::path& path() const { return path_; }
  // Remounts read-only; the error says why not.
  std::expected<void, std::string> make_read_only();

 private:
  explicit ScratchMount(std::filesystem::path path, unsigned long flags) : path_(std::move(path)), flags_(flags) {}
  std::filesystem::path path_;
  unsigned long flags_ = 0;  // the mount's own flags, kept on remount
};

}  // namespace fe::process_support
