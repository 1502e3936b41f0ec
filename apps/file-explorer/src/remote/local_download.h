#pragma once
// The local side of a download: the body is written to a private hidden file in the destination
// folder and appears under its name only when complete, without replacing anything. A failed or
// abandoned download leaves nothing behind.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "remote/remote_error.h"
#include "vemo_sys/unique_fd.h"

namespace fe::remote {

class LocalDownload {
 public:
  // Checks that `name` is free in `folder` (LocalExists) and creates the private file beside it
  // (LocalWriteFailed with the errno).
  static std::expected<LocalDownload, RemoteError> begin(const std::filesystem::path& folder, std::string_view name);

  LocalDownload(LocalDownload&& other) noexcept;
  LocalDownload& operator=(LocalDownload&&) = delete;
  LocalDownload(const LocalDownload&) = delete;
  LocalDownload& operator=(const LocalDownload&) = delete;
  // Removes the private file unless it was published.
  ~LocalDownload();

  // Where the body goes.
  int fd() const { return file_.get(); }
  // The private file's name (hidden, in the destination folder).
  const std::string& temp_name() const { return temp_name_; }

  // Closes the file and gives it its name without replacing anything: a name taken meanwhile is
  // LocalExists, and the private file is removed. Answers the published path.
  std::expected<std::filesystem::path, RemoteError> commit();

 private:
  LocalDownload() = default;
  std::filesystem::path folder_;
  std::string name_;
  std::string temp_name_;
  vemo_sys::UniqueFd dir_;
  vemo_sys::UniqueFd file_;
  bool published_ = false;
};

}  // namespace fe::remote
