#pragma once
// The private container a transfer builds its copy in before publishing it.

#include <expected>
#include <filesystem>

#include "fileops/file_error.h"

namespace fe {

// A folder ".vemo-transfer-<UUID>" (bits 0700, hidden from listings by its leading '.') inside the
// folder where the copy will be published, so that the final rename stays on one file system.
// It is armed while it holds work in progress: dropping it armed removes it with all it holds, and
// a failure to do so is logged as a warning, so that an abandoned transfer leaves nothing behind.
class StagingFolder {
 public:
  // Creates the container in the folder open as `folder_fd` (at `folder`). Up to 32 fresh names are
  // tried; when all are taken the result is StagingExhausted, any other refusal is the system's.
  static std::expected<StagingFolder, FileError> create(int folder_fd, const std::filesystem::path& folder);
  // The same, opening `folder` first.
  static std::expected<StagingFolder, FileError> create(const std::filesystem::path& folder);

  StagingFolder(StagingFolder&& other) noexcept;
  StagingFolder& operator=(StagingFolder&&) = delete;
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  ~StagingFolder();

  const std::filesystem::path& path() const { return path_; }
  // Where the copied item is built: path()/"payload".
  std::filesystem::path payload() const { return path_ / "payload"; }

  // Removes the container with all it holds and disarms; the error is the removal's, and then the
  // container (or what is left of it) stays where it is.
  std::expected<void, FileError> remove();
  // Disarms and keeps the container: an error names it as retained.
  void retain() noexcept;
  // Disarms after the payload was published: removes the now empty container, and only logs a
  // warning when that fails.
  void finish();

 private:
  explicit StagingFolder(std::filesystem::path path) : path_(std::move(path)) {}

  std::filesystem::path path_;
  bool armed_ = true;
};

}  // namespace fe
