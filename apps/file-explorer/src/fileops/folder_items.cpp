/*
 * Reads every entry of an open folder with the raw getdents64 call, batch by batch into one reused
 * buffer, skipping "." and ".." and stopping at the first read that returns zero bytes.
 */
#include "fileops/folder_items.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace fe {
namespace {

struct LinuxDirent64 {
  std::uint64_t d_ino;
  std::int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

constexpr std::size_t kBatchBytes = 64 * 1024;

}  // namespace

std::expected<std::vector<FolderItem>, int> read_folder_items(int folder_fd) {
  std::vector<FolderItem> items;
  const auto batch = std::make_unique_for_overwrite<char[]>(kBatchBytes);
  for (;;) {
    const long n = ::syscall(SYS_getdents64, folder_fd, batch.get(), kBatchBytes);
    if (n == 0) return items;
    if (n < 0) {
      // An interrupted call is retried; any other errno fails the whole listing.
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    for (long pos = 0; pos < n;) {
      const auto* d = reinterpret_cast<const LinuxDirent64*>(batch.get() + pos);
      // Advance by the record length, which includes padding, before the dot check so a skipped
      // entry still moves on.
      pos += d->d_reclen;
      const char* name = d->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      items.push_back({std::string(name, std::strlen(name)), d->d_type});
    }
  }
}

}  // namespace fe
