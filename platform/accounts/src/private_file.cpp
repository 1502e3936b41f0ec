#include "private_file.h"

#include <unistd.h>

#include <cerrno>

namespace accounts::detail {

int read_bounded(int fd, std::size_t max_bytes, std::string& out) {
  out.clear();
  // One byte more than allowed tells an overlong file from one that fits exactly.
  std::string buffer(max_bytes + 1, '\0');
  std::size_t used = 0;
  while (used < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + used, buffer.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > max_bytes) return EFBIG;
  buffer.resize(used);
  out = std::move(buffer);
  return 0;
}

}  // namespace accounts::detail
