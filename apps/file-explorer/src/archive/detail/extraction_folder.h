#pragma once
// The private folder an archive is extracted into: reserved next to the destination under a hidden
// name, filled through descriptors that never follow a link, and published by one rename that
// never replaces anything. Until it is published it is removed with everything in it.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fileops/file_error.h"
#include "vemo_sys/unique_fd.h"

namespace fe::detail {

inline constexpr int kExtractionFolderAttempts = 1000;

class ExtractionFolder {
 public:
  // Creates "." + destination name + ".extracting-" + pid + "-" + n for the first n in 0..999 whose
  // name is free, in the destination's parent (open on `parent_fd`, which must outlive this).
  // All names taken is ExtractionFolderExhausted; any other failure to create is System.
  static std::expected<ExtractionFolder, FileError> reserve(int parent_fd, const std::filesystem::path& destination);

  ExtractionFolder(ExtractionFolder&&) noexcept = default;
  ExtractionFolder& operator=(ExtractionFolder&&) = delete;
  ExtractionFolder(const ExtractionFolder&) = delete;
  ExtractionFolder& operator=(const ExtractionFolder&) = delete;
  // Removes the folder unless it was published or discarded.
  ~ExtractionFolder();

  const std::filesystem::path& path() const noexcept { return path_; }

  // Makes the folder `relative` (a cleaned entry path) with its missing parents. A component that
  // exists as anything but a real folder (a file, a link) fails the call.
  std::expected<void, FileError> make_folder(std::string_view relative);

  // Creates the new file `relative` (create-new, bits 0666 before the umask) after making its parents.
  std::expected<vemo_sys::UniqueFd, FileError> create_file(std::string_view relative);

  // Renames the folder to the destination without replacing anything there (DestinationExists when
  // something appeared meanwhile). After success the folder is the destination's.
  std::expected<void, FileError> publish();

  // Removes the folder and everything in it; what could not be removed is the returned error.
  std::optional<FileError> discard();

 private:
  ExtractionFolder(int parent_fd, std::filesystem::path destination, std::string name, vemo_sys::UniqueFd root);

  // The descriptor of the folder `relative` ("" for the root), made when missing.
  std::expected<int, FileError> folder_fd(std::string_view relative);

  int parent_fd_;
  std::filesystem::path destination_;
  std::string name_;
  std::filesystem::path path_;
  vemo_sys::UniqueFd root_;
  // Folders opened recently: entries tend to arrive folder by folder. Bounded; cleared when full.
  std::unordered_map<std::string, vemo_sys::UniqueFd> folders_;
  bool done_ = false;
};

}  // namespace fe::detail
