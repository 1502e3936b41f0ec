/*
 * Formats an error as "path: step: reason", for example "/tmp/a/b: open folder: No such file or
 * directory".
 */
#include "vemo_sys/sys_error.h"

#include <cstring>

namespace vemo_sys {

std::string SysError::message() const {
  return path.string() + ": " + step + ": " + std::strerror(code);
}

}  // namespace vemo_sys
