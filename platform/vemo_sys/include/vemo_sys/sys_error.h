#pragma once
// A failed system call as a value: the errno, the step that failed and the path it failed on.

#include <filesystem>
#include <string>

namespace vemo_sys {

struct SysError {
  int code = 0;                // errno
  std::string step;            // "create temporary file", "sync", "rename", …
  std::filesystem::path path;  // what the step worked on

  // "<path>: <step>: <system text>".
  std::string message() const;

  friend bool operator==(const SysError&, const SysError&) = default;
};

}  // namespace vemo_sys
