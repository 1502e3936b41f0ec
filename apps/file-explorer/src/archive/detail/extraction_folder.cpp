/*
 * Builds an extraction in a hidden folder beside the destination. reserve creates and opens that
 * folder, and create_file and make_folder reach entries through folder_fd, which makes missing
 * parents and caches open folder descriptors by relative path. publish renames the folder into
 * place; otherwise discard, or the destructor when neither ran, removes it, and done_ keeps the
 * destructor from acting after either.
 */
#include "archive/detail/extraction_folder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fileops/remove_tree.h"

namespace fe::detail {
namespace {

// Bound on folders_: reaching it clears the whole cache instead of evicting single entries.
constexpr std::size_t kCachedFolders = 64;

// Opens the folder `name` inside `parent_fd`, refusing links and anything but a folder.
int open_folder_at(int parent_fd, const std::string& name) {
  // O_NOFOLLOW with O_DIRECTORY makes a link or a file at `name` fail to open, which is how an
  // existing non-folder component fails the caller.
  return ::openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

ExtractionFolder::ExtractionFolder(int parent_fd, std::filesystem::path destination, std::string name,
                                   vemo_sys::UniqueFd root)
    : parent_fd_(parent_fd),
      destination_(std::move(destination)),
      name_(std::move(name)),
      path_(destination_.parent_path() / name_),
      root_(std::move(root)) {}

ExtractionFolder::~ExtractionFolder() {
  if (!done_ && root_.valid()) (void)discard();
}

std::expected<ExtractionFolder, FileError> ExtractionFolder::reserve(int parent_fd,
                                                                     const std::filesystem::path& destination) {
  // For destination /data/photos and pid 4242 the names tried are .photos.extracting-4242-0, then
  // -1, and so on.
  const std::string prefix = "." + destination.filename().native() + ".extracting-" + std::to_string(::getpid()) + "-";
  for (int n = 0; n < kExtractionFolderAttempts; ++n) {
    std::string name = prefix + std::to_string(n);
    if (::mkdirat(parent_fd, name.c_str(), 0777) != 0) {
      if (errno == EEXIST) continue;
      return std::unexpected(FileError::system(errno, destination.parent_path() / name));
    }
    vemo_sys::UniqueFd root(open_folder_at(parent_fd, name));
    if (!root.valid()) {
      // errno is saved before unlinkat can change it, and the empty folder just made is removed so
      // a failed reserve leaves nothing behind.
      const int error = errno;
      ::unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR);
      return std::unexpected(FileError::system(error, destination.parent_path() / name));
    }
    return ExtractionFolder(parent_fd, destination, std::move(name), std::move(root));
  }
  return std::unexpected(FileErrc::ExtractionFolderExhausted);
}

std::expected<int, FileError> ExtractionFolder::folder_fd(std::string_view relative) {
  if (relative.empty()) return root_.get();
  if (auto it = folders_.find(std::string(relative)); it != folders_.end()) return it->second.get();

  // Start from the nearest folder above that is still open, then make and open each component.
  std::size_t done = 0;
  int base = root_.get();
  // Tries the prefixes from longest to shortest: for "a/b/c" with only "a" cached it misses "a/b",
  // finds "a", and resumes at done = 2 to make just "b" and "c".
  for (std::size_t slash = relative.rfind('/'); slash != std::string_view::npos && slash > 0;
       slash = relative.rfind('/', slash - 1)) {
    if (auto it = folders_.find(std::string(relative.substr(0, slash))); it != folders_.end()) {
      base = it->second.get();
      done = slash + 1;
      break;
    }
  }
  vemo_sys::UniqueFd current;
  while (done < relative.size()) {
    std::size_t end = relative.find('/', done);
    if (end == std::string_view::npos) end = relative.size();
    const std::string component(relative.substr(done, end - done));
    // The first component is made in the cached ancestor or the root, each later one in the folder
    // just opened.
    const int at = current.valid() ? current.get() : base;
    // An existing name is accepted here; whether it really is a folder is settled by the open
    // below.
    if (::mkdirat(at, component.c_str(), 0777) != 0 && errno != EEXIST) {
      return std::unexpected(FileError::system(errno, destination_ / std::string(relative.substr(0, end))));
    }
    vemo_sys::UniqueFd next(open_folder_at(at, component));
    if (!next.valid()) {
      return std::unexpected(FileError::system(errno, destination_ / std::string(relative.substr(0, end))));
    }
    current = std::move(next);
    done = end + 1;
  }
  // Only the full path is cached, not its intermediate folders; clearing closes every cached
  // descriptor, so a returned int stays valid only until a later call, publish or discard.
  if (folders_.size() >= kCachedFolders) folders_.clear();
  const int fd = current.get();
  folders_.emplace(std::string(relative), std::move(current));
  return fd;
}

std::expected<void, FileError> ExtractionFolder::make_folder(std::string_view relative) {
  auto fd = folder_fd(relative);
  if (!fd) return std::unexpected(std::move(fd.error()));
  return {};
}

std::expected<vemo_sys::UniqueFd, FileError> ExtractionFolder::create_file(std::string_view relative) {
  const std::size_t slash = relative.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
  const std::string leaf(slash == std::string_view::npos ? relative : relative.substr(slash + 1));
  auto at = folder_fd(folder);
  if (!at) return std::unexpected(std::move(at.error()));
  // O_EXCL makes any existing name, file or link, fail instead of being overwritten or followed.
  vemo_sys::UniqueFd file(::openat(*at, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!file.valid()) return std::unexpected(FileError::system(errno, destination_ / std::string(relative)));
  return file;
}

std::expected<void, FileError> ExtractionFolder::publish() {
  folders_.clear();
  const std::string target = destination_.filename().native();
  if (::renameat2(parent_fd_, name_.c_str(), parent_fd_, target.c_str(), RENAME_NOREPLACE) != 0) {
    // RENAME_NOREPLACE reports an occupied destination as EEXIST; on any failure done_ stays
    // false, so the destructor still removes the folder.
    if (errno == EEXIST) {
      FileError taken(FileErrc::DestinationExists);
      taken.path = destination_;
      return std::unexpected(std::move(taken));
    }
    return std::unexpected(FileError::system(errno, destination_));
  }
  // From here the folder is the destination's: the destructor leaves it alone, and the root
  // descriptor is closed.
  done_ = true;
  root_ = vemo_sys::UniqueFd();
  return {};
}

std::optional<FileError> ExtractionFolder::discard() {
  folders_.clear();
  root_ = vemo_sys::UniqueFd();
  // Set before removing so the destructor does not try again even when removal fails.
  done_ = true;
  // The private folder is the extraction's own: its folders may be made writable to remove them.
  auto removed = remove_tree_at(parent_fd_, name_, path_, TreeOwner::Transfer);
  if (!removed) return std::move(removed.error());
  return std::nullopt;
}

}  // namespace fe::detail
