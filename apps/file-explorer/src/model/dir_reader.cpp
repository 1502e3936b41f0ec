#include "model/dir_reader.h"
#include "vemo_sys/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace fe {
namespace {

struct LinuxDirent64 {
  std::uint64_t d_ino;
  std::int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

constexpr std::size_t kBatchBytes = 256 * 1024;
constexpr std::size_t kStreamBytes = 128 * 1024;
// A directory entry takes at least this much of a folder's reported size on the file systems that
// report one (ext4 at least 12 bytes plus the name, tmpfs 20), and no hint exceeds this many items.
constexpr std::size_t kMinReportedEntryBytes = 16;
constexpr std::size_t kMaxHint = 1u << 20;

}  // namespace

std::expected<DirStream, std::error_code> DirStream::open(const std::filesystem::path& folder) {
  DirStream stream;
  stream.fd_ = vemo_sys::UniqueFd(::open(folder.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC));
  if (!stream.fd_.valid()) return std::unexpected(std::error_code(errno, std::system_category()));
  struct stat st;
  if (::fstat(stream.fd_.get(), &st) == 0 && st.st_size > 0) {
    stream.size_hint_ = std::min(static_cast<std::size_t>(st.st_size) / kMinReportedEntryBytes, kMaxHint);
  }
  stream.buffer_ = std::make_unique_for_overwrite<char[]>(kStreamBytes);
  return stream;
}

std::span<const RawDirItem> DirStream::next_batch() {
  batch_.clear();
  while (batch_.empty()) {
    const long n = ::syscall(SYS_getdents64, fd_.get(), buffer_.get(), kStreamBytes);
    if (n <= 0) return {};  // end, or an error that ends the stream
    for (long pos = 0; pos < n;) {
      const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer_.get() + pos);
      pos += d->d_reclen;
      const char* name = d->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      batch_.push_back({std::string_view(name, std::strlen(name)), d->d_type});
    }
  }
  return batch_;
}

std::expected<DirListing, std::error_code> DirListing::read(const std::filesystem::path& folder) {
  DirListing listing;
  listing.fd_ = vemo_sys::UniqueFd(::open(folder.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC));
  if (!listing.fd_.valid()) return std::unexpected(std::error_code(errno, std::system_category()));

  for (;;) {
    auto batch = std::make_unique_for_overwrite<char[]>(kBatchBytes);
    const long n = ::syscall(SYS_getdents64, listing.fd_.get(), batch.get(), kBatchBytes);
    if (n <= 0) break;  // end, or an error that ends the stream: keep what was read
    for (long pos = 0; pos < n;) {
      const auto* d = reinterpret_cast<const LinuxDirent64*>(batch.get() + pos);
      pos += d->d_reclen;
      const char* name = d->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      listing.items_.push_back({std::string_view(name, std::strlen(name)), d->d_type});
    }
    listing.batches_.push_back(std::move(batch));  // the views above point into it; moving keeps them valid
  }
  return listing;
}

}  // namespace fe
