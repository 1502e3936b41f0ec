/*
 * Builds a ZIP from the selected paths by writing a new ".zip.part" file beside the destination
 * and then renaming it into place without replacing anything. ZipFiller walks each source: folders
 * recursively through descriptors opened relative to their parent, files only when they are
 * regular. Anything with the part file's device and inode is skipped, so the archive never
 * contains itself. write_zip finishes and flushes the writer. create_zip checks names, creates the
 * part file, renames it and removes it on any failure. compress_destination is a separate step
 * that picks a free name beforehand.
 */
#include "archive/create_zip.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "archive/detail/archive_reader.h"
#include "archive/detail/zip_writer.h"
#include "fileops/names.h"
#include "model/utf8.h"
#include "vemo_sys/unique_fd.h"

namespace fe {
namespace {

constexpr int kLastNumber = 9999;

bool has_usable_name(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  return !name.empty() && name != "." && name != "..";
}

struct Item {
  std::string name;
  unsigned char type;  // DT_* as the directory says
};

std::expected<std::vector<Item>, int> items_in(int fd) {
  // fdopendir takes over the descriptor it is given and closedir closes it, so a copy is used and
  // the caller's fd stays open for openat on the children.
  const int copy = ::dup(fd);
  if (copy < 0) return std::unexpected(errno);
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    const int error = errno;
    ::close(copy);
    return std::unexpected(error);
  }
  std::vector<Item> items;
  // readdir returns null both at the end and on error; errno is reset so the two can be told apart
  // afterwards.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") items.push_back({std::string(name), entry->d_type});
    errno = 0;
  }
  // Saved before closedir, which may change errno.
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return std::unexpected(error);
  return items;
}

// Walks the sources into the writer; skips the archive being written should it lie among them.
class ZipFiller {
 public:
  ZipFiller(detail::ZipWriter& writer, const struct stat& part) : writer_(writer), part_(part) {}

  std::expected<void, FileError> add_source(const std::filesystem::path& source) {
    // Only the last component is used, so entry names are relative to the source's parent.
    const std::string name = utf8_lossy(source.filename().native());
    struct stat followed;
    // stat follows links, so a link to a folder is walked as a folder. If stat fails, the code
    // falls through to the open below, which reports the error.
    if (::stat(source.c_str(), &followed) == 0 && S_ISDIR(followed.st_mode)) {
      const vemo_sys::UniqueFd fd(::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (!fd.valid()) return std::unexpected(FileError::system(errno, source));
      struct stat status;
      if (::fstat(fd.get(), &status) != 0) return std::unexpected(FileError::system(errno, source));
      return add_folder(fd.get(), name, status, source);
    }
    // Not a folder: only a regular file in its own right, never a link's target.
    const vemo_sys::UniqueFd fd(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
      // With O_NOFOLLOW, ELOOP means the source is a symbolic link; it is skipped without an
      // error.
      if (errno == ELOOP) return {};
      return std::unexpected(FileError::system(errno, source));
    }
    return add_if_regular(fd.get(), name, source);
  }

 private:
  std::expected<void, FileError> add_if_regular(int fd, const std::string& name, const std::filesystem::path& path) {
    struct stat status;
    if (::fstat(fd, &status) != 0) return std::unexpected(FileError::system(errno, path));
    // The type is checked on the opened descriptor, so what is added is exactly what was opened.
    if (!S_ISREG(status.st_mode) || is_part(status)) return {};
    return writer_.add_file(name, fd, status, path);
  }

  std::expected<void, FileError> add_folder(int fd, const std::string& name, const struct stat& status,
                                            const std::filesystem::path& path) {
    // The folder entry is written before its contents.
    if (auto added = writer_.add_folder(name, status); !added) return added;
    auto items = items_in(fd);
    if (!items) return std::unexpected(FileError::system(items.error(), path));
    for (const Item& item : *items) {
      // For example, folder "docs" and item "a.txt" give "docs/a.txt"; the path on disk keeps the
      // raw bytes.
      const std::string child_name = name + "/" + utf8_lossy(item.name);
      const std::filesystem::path child_path = path / item.name;
      // Only files and folders are taken; the directory's type saves a stat for everything else.
      if (item.type != DT_UNKNOWN && item.type != DT_DIR && item.type != DT_REG) continue;
      // O_NONBLOCK and O_NOCTTY keep a FIFO or a terminal that appears here from stalling or
      // taking over the open.
      const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
      const vemo_sys::UniqueFd child(
          ::openat(fd, item.name.c_str(), item.type == DT_DIR ? flags | O_DIRECTORY : flags));
      if (!child.valid()) {
        if (errno == ELOOP || errno == ENOTDIR) continue;  // replaced by a link or a file meanwhile
        return std::unexpected(FileError::system(errno, child_path));
      }
      struct stat child_status;
      if (::fstat(child.get(), &child_status) != 0) return std::unexpected(FileError::system(errno, child_path));
      // Recursion goes as deep as the folder tree, with one descriptor held open per level.
      if (S_ISDIR(child_status.st_mode)) {
        if (auto added = add_folder(child.get(), child_name, child_status, child_path); !added) return added;
      } else if (S_ISREG(child_status.st_mode) && !is_part(child_status)) {
        if (auto added = writer_.add_file(child_name, child.get(), child_status, child_path); !added) return added;
      }
    }
    return {};
  }

  bool is_part(const struct stat& status) const {
    return status.st_dev == part_.st_dev && status.st_ino == part_.st_ino;
  }

  detail::ZipWriter& writer_;
  // A reference: the status must outlive the filler, as it does in write_zip.
  const struct stat& part_;
};

std::expected<void, FileError> write_zip(int fd, const struct stat& part_status, const std::filesystem::path& part,
                                         std::span<const std::filesystem::path> sources) {
  detail::ScopedUtf8Names utf8_names;
  auto writer = detail::ZipWriter::open(fd, part);
  if (!writer) return std::unexpected(std::move(writer.error()));
  ZipFiller filler(*writer, part_status);
  for (const std::filesystem::path& source : sources) {
    if (auto added = filler.add_source(source); !added) return added;
  }
  if (auto finished = writer->finish(); !finished) return finished;
  // Flushed before the rename, so the published name never points at data not yet on disk.
  if (::fsync(fd) != 0) return std::unexpected(FileError::system(errno, part));
  return {};
}

}  // namespace

std::expected<std::filesystem::path, FileError> compress_destination(const std::filesystem::path& folder,
                                                                     std::span<const std::filesystem::path> sources) {
  std::string base = "Archive";
  if (sources.size() == 1) {
    const std::filesystem::path stem = sources.front().filename().stem();
    // filename().stem() drops only the last extension: "report.tar.gz" gives "report.tar".
    if (!stem.empty() && stem != "." && stem != "..") base = stem.native();
  }
  for (int n = 1; n <= kLastNumber; ++n) {
    // For example, with "report.zip" taken, the next try is "report 2.zip".
    const std::filesystem::path candidate = folder / ((n == 1 ? base : base + " " + std::to_string(n)) + ".zip");
    auto taken = destination_exists(candidate);
    if (!taken) return std::unexpected(std::move(taken.error()));
    if (!*taken) return candidate;
  }
  return std::unexpected(FileError::named(FileErrc::NamesExhausted, base + ".zip", folder));
}

std::expected<void, FileError> create_zip(std::span<const std::filesystem::path> sources,
                                          const std::filesystem::path& destination) {
  // All names are checked before any file is created.
  if (!has_usable_name(destination)) return std::unexpected(FileErrc::DestinationNoName);
  for (const std::filesystem::path& source : sources) {
    if (!has_usable_name(source)) {
      FileError nameless(FileErrc::PathNoName);
      nameless.path = source;
      return std::unexpected(std::move(nameless));
    }
  }
  std::filesystem::path part = destination;
  // Both "Photos.zip" and "Photos" give "Photos.zip.part".
  part.replace_extension("zip.part");
  const std::string part_name = part.filename().native();
  std::filesystem::path parent = destination.parent_path();
  if (parent.empty()) parent = ".";
  // Creation, rename and unlink all go through this descriptor, so they act on the same folder.
  const vemo_sys::UniqueFd parent_fd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent_fd.valid()) return std::unexpected(FileError::system(errno, parent));

  // O_EXCL: an existing part file is refused rather than truncated.
  vemo_sys::UniqueFd fd(::openat(parent_fd.get(), part_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd.valid()) {
    if (errno == EEXIST) return std::unexpected(FileError::named(FileErrc::NameExists, part_name, parent));
    return std::unexpected(FileError::system(errno, part));
  }
  struct stat part_status;
  std::expected<void, FileError> result;
  if (::fstat(fd.get(), &part_status) != 0) {
    result = std::unexpected(FileError::system(errno, part));
  } else {
    result = write_zip(fd.get(), part_status, part, sources);
  }
  // close is checked because write errors can surface only there; release hands the descriptor to
  // close so it is not closed twice.
  if (result && ::close(fd.release()) != 0) result = std::unexpected(FileError::system(errno, part));
  if (result) {
    const std::string target = destination.filename().native();
    // RENAME_NOREPLACE makes the existence check and the rename a single step.
    if (::renameat2(parent_fd.get(), part_name.c_str(), parent_fd.get(), target.c_str(), RENAME_NOREPLACE) == 0) {
      return {};
    }
    if (errno == EEXIST) {
      FileError taken(FileErrc::DestinationExists);
      taken.path = destination;
      result = std::unexpected(std::move(taken));
    } else {
      result = std::unexpected(FileError::system(errno, destination));
    }
  }
  // The part file is ours (created new above): leaving it would block the next try of this name.
  fd = vemo_sys::UniqueFd();
  // Only failure paths reach here, so result always holds an error.
  FileError error = std::move(result.error());
  // A failed unlink does not replace the original error; it is recorded as a leftover.
  if (::unlinkat(parent_fd.get(), part_name.c_str(), 0) != 0) {
    error.leftovers.push_back({LeftoverKind::PartialZipRetained, part, FileError::system(errno, part).cause()});
  }
  return std::unexpected(std::move(error));
}

}  // namespace fe
