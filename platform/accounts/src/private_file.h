#pragma once
// Bounded reads for the account components' small files.

#include <cstddef>
#include <string>
#include <utility>

#include "vemo_sys/unique_fd.h"

namespace accounts::detail {

using vemo_sys::UniqueFd;

// Reads all of `fd` into `out` while it stays within `max_bytes`. Answers 0, EFBIG when the file is
// longer, or the errno of the read.
int read_bounded(int fd, std::size_t max_bytes, std::string& out);

}  // namespace accounts::detail
