/*
 * Closes descriptors for UniqueFd. close_checked releases first, so the object is empty even when
 * close fails.
 */
#include "vemo_sys/unique_fd.h"

#include <unistd.h>

#include <cerrno>

namespace vemo_sys {

void UniqueFd::reset(int fd) noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

int UniqueFd::close_checked() noexcept {
  const int fd = release();
  if (fd < 0) return 0;
  return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace vemo_sys
