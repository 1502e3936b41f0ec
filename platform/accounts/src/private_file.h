#pragma once
// Descriptor ownership and bounded reads for the account components' small files.

#include <cstddef>
#include <string>
#include <utility>

namespace accounts::detail {

class Fd {
 public:
  explicit Fd(int fd = -1) noexcept : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();

  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }
  int release() noexcept { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Reads all of `fd` into `out` while it stays within `max_bytes`. Answers 0, EFBIG when the file is
// longer, or the errno of the read.
int read_bounded(int fd, std::size_t max_bytes, std::string& out);

}  // namespace accounts::detail
