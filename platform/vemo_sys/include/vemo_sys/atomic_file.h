#pragma once
// Writing a whole file so that readers see the old content or the new, never a part: the bytes go
// to a fresh hidden file beside the target (created exclusively, never following a link), are
// flushed to stable storage and then renamed over the target (or beside it, without replacing).

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>

#include "vemo_sys/sys_error.h"

namespace vemo_sys {

enum class Replace : bool {
  No,   // an existing target wins: the write fails with EEXIST and the target is untouched
  Yes,  // the target is replaced (for the caller's own output files only)
};
enum class Parents : bool { MustExist, Create };

struct AtomicWrite {
  Replace replace = Replace::Yes;
  Parents parents = Parents::MustExist;
  mode_t mode = 0644;  // of a new file, before the umask
};

// Writes `bytes` as `path`. On failure nothing but the target's previous state remains (the
// temporary file is removed); the error names the step and the target.
std::expected<void, SysError> write_file_atomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                                AtomicWrite options = {});

// Renames `from` to `to` inside one folder unless `to` exists (EEXIST then), with a link-and-unlink
// fallback where the file system has no no-replace rename. Answers 0, or -1 with errno set.
int rename_without_replacing(int dir_fd, const char* from, const char* to);

}  // namespace vemo_sys
