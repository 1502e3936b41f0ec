#pragma once
// Reading a folder through one descriptor: the folder is opened once, its items come from
// getdents64 in large batches, and callers stat each item relative to the descriptor.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "vemo_sys/unique_fd.h"

namespace fe {

// One item as the directory reports it; `name` points into the reader's buffer.
struct RawDirItem {
  std::string_view name;  // raw bytes, never "." or ".."
  unsigned char type;     // DT_* value; DT_UNKNOWN when the file system does not say
};

// The items of one folder batch by batch through one reused buffer, for callers that handle each
// item as it comes: only the buffer's pages are ever touched, however large the folder.
class DirStream {
 public:
  // Opens `folder` like DirListing::read; fails with the error of the open.
  static std::expected<DirStream, std::error_code> open(const std::filesystem::path& folder);

  int fd() const noexcept { return fd_.get(); }
  // The next batch; its names point into the stream's buffer and stay valid until the next call.
  // Empty at the end, and after a read error (which ends the stream early).
  std::span<const RawDirItem> next_batch();
  // About how many items the folder holds, from the size the file system reports for it (ext4 and
  // tmpfs report sizes that grow with the entries); 0 when it says nothing useful. For reserving.
  std::size_t size_hint() const noexcept { return size_hint_; }

 private:
  vemo_sys::UniqueFd fd_;
  std::unique_ptr<char[]> buffer_;
  std::vector<RawDirItem> batch_;
  std::size_t size_hint_ = 0;
};

// All items of one folder, read in one go (so the caller can size its result exactly).
class DirListing {
 public:
  // Opens `folder` (O_DIRECTORY, no other flags that follow anything but the path itself) and reads
  // every item. Fails with the error of the open; a read error part way ends the list early.
  static std::expected<DirListing, std::error_code> read(const std::filesystem::path& folder);

  int fd() const noexcept { return fd_.get(); }
  std::size_t size() const noexcept { return items_.size(); }
  const std::vector<RawDirItem>& items() const noexcept { return items_; }

 private:
  vemo_sys::UniqueFd fd_;
  std::vector<std::unique_ptr<char[]>> batches_;  // uninitialised: the kernel fills what is used
  std::vector<RawDirItem> items_;
};

}  // namespace fe
