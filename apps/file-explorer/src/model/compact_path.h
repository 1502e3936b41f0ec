#pragma once
// A file-system path kept as bytes, in the smallest form a folder of 100,000 entries can afford.
// std::filesystem::path keeps a parsed list of its components on the heap (about 250 bytes for a
// five-component path), and even a plain string per entry costs an allocation and its page faults.
// Here the entries of one listing share one block that holds the folder's text and every raw name;
// each path is a reference to that block and its name inside it. A path made from a whole text
// holds the text alone. Converts to std::filesystem::path where a caller needs one.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fe {

// The bytes that the paths of one listing share: the folder's text and the raw names.
struct PathBlock {
  std::string head;                                // the folder (or, for a path made whole, the path itself)
  std::vector<std::unique_ptr<char[]>> name_runs;  // the raw names, each followed by a NUL
};

class CompactPath {
 public:
  CompactPath() = default;
  CompactPath(const std::filesystem::path& path) : CompactPath(std::string(path.native())) {}  // NOLINT: same value
  CompactPath(std::filesystem::path&& path) : CompactPath(std::move(path).native()) {}         // NOLINT
  explicit CompactPath(std::string bytes);
  CompactPath(const char* bytes) : CompactPath(std::string(bytes)) {}  // NOLINT

  // Folder joined with one raw file name, with exactly one "/" between them.
  static CompactPath join(std::string_view folder, std::string_view name);
  // The name `leaf` (bytes inside one of block->name_runs, NUL after them) in the block's folder.
  static CompactPath in_block(std::shared_ptr<const PathBlock> block, std::string_view leaf) noexcept;

  // The path's bytes.
  std::string native() const;
  std::string string() const { return native(); }
  bool empty() const noexcept { return size() == 0; }
  std::size_t size() const noexcept;
  // Appends the path's bytes to `out` (callers that build many paths reuse one buffer).
  void append_to(std::string& out) const;

  std::filesystem::path fs() const { return std::filesystem::path(native()); }
  operator std::filesystem::path() const { return fs(); }  // NOLINT: lets entries feed path APIs

  std::filesystem::path filename() const { return fs().filename(); }
  std::filesystem::path parent_path() const { return fs().parent_path(); }
  std::filesystem::path extension() const { return fs().extension(); }

  // Byte equality; a path equals another only when the same bytes were stored.
  friend bool operator==(const CompactPath& a, const CompactPath& b) noexcept;
  // Against a std::filesystem::path: the usual component-wise comparison of paths.
  friend bool operator==(const CompactPath& a, const std::filesystem::path& b) { return a.fs() == b; }

 private:
  struct Pieces {
    std::string_view head, separator, leaf;
  };
  Pieces pieces() const noexcept;

  std::shared_ptr<const PathBlock> block_;
  const char* leaf_ = nullptr;  // inside block_->name_runs; null for a path held whole
  std::uint32_t leaf_size_ = 0;
  bool separator_ = false;  // a "/" goes between the folder and the leaf
};

inline std::filesystem::path operator/(const CompactPath& a, const std::filesystem::path& b) {
  return a.fs() / b;
}

}  // namespace fe
