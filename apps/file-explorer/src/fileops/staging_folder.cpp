/*
 * Creates a private, randomly named hidden folder for a transfer and owns its removal. While
 * armed, the destructor deletes its whole tree; remove, retain and finish each disarm it and
 * decide whether the tree is deleted, kept, or only an empty folder is removed.
 */
#include "fileops/staging_folder.h"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "fileops/remove_tree.h"
#include "fileops/transfer_hooks.h"
#include "vemo_sys/unique_fd.h"

namespace fe {
namespace {

constexpr int kAttempts = 32;
constexpr char kPrefix[] = ".vemo-transfer-";

}  // namespace

std::expected<StagingFolder, FileError> StagingFolder::create(int folder_fd, const std::filesystem::path& folder) {
  // A name collision (EEXIST) only draws a new name; after 32 collisions the result is
  // StagingExhausted, and any other mkdir failure ends the search at once.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string name = kPrefix + private_name_uuid();
    if (::mkdirat(folder_fd, name.c_str(), 0700) == 0) return StagingFolder(folder / name);
    if (errno != EEXIST) return std::unexpected(FileError::system(errno, folder / name));
  }
  return std::unexpected(FileErrc::StagingExhausted);
}

std::expected<StagingFolder, FileError> StagingFolder::create(const std::filesystem::path& folder) {
  const vemo_sys::UniqueFd folder_fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder_fd.valid()) return std::unexpected(FileError::system(errno, folder));
  return create(folder_fd.get(), folder);
}

// The moved-from folder is disarmed so that only one object deletes the tree.
StagingFolder::StagingFolder(StagingFolder&& other) noexcept
    : path_(std::move(other.path_)), armed_(std::exchange(other.armed_, false)) {}

StagingFolder::~StagingFolder() {
  if (!armed_) return;
  bool removed = false;
  try {
    removed = remove_tree(path_, TreeOwner::Transfer).has_value();
  } catch (...) {  // a destructor must not throw; the warning below says it stayed
  }
  if (!removed) spdlog::warn("Files transfer staging cleanup failed during unwinding");
}

std::expected<void, FileError> StagingFolder::remove() {
  armed_ = false;
  return remove_tree(path_, TreeOwner::Transfer);
}

void StagingFolder::retain() noexcept {
  armed_ = false;
}

// rmdir succeeds only on an empty folder, so the staged items must already be gone; a failure is
// only logged.
void StagingFolder::finish() {
  armed_ = false;
  if (::rmdir(path_.c_str()) != 0) spdlog::warn("empty Files transfer staging container could not be removed");
}

}  // namespace fe
