// Listing the items of the user's trash folders from their ".trashinfo" records.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string_view>
#include <utility>

#include "trash_folders.h"
#include "vemo_sys/unique_fd.h"
#include "xdg_trash/mounts.h"
#include "xdg_trash/trash.h"

namespace xdg_trash {
namespace {

namespace fs = std::filesystem;
using detail::OpenTrash;
using vemo_sys::UniqueFd;

constexpr std::string_view kInfoSuffix = ".trashinfo";

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The record's bytes, or none when it is not a regular file or larger than the bound.
std::optional<std::string> read_record(int info_dir, const char* name) {
  UniqueFd fd(::openat(info_dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(kMaxTrashInfoBytes)) {
    return std::nullopt;
  }
  // One byte more than the bound tells a file that grew since the fstat.
  std::string text(kMaxTrashInfoBytes + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > kMaxTrashInfoBytes) return std::nullopt;
  text.resize(got);
  return text;
}

bool has_dot_dot(const fs::path& path) {
  return std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

// Where the record says the item came from; none for a Path the trash folder cannot stand for.
std::optional<fs::path> original_path(const std::string& recorded, const std::optional<fs::path>& topdir) {
  fs::path path(recorded);
  if (path.is_relative()) {
    // Relative paths are only meaningful below a mount's top folder, and must stay below it.
    if (!topdir || has_dot_dot(path)) return std::nullopt;
    path = *topdir / path;
  }
  const fs::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return path;
}

// Appends the usable records of one trash folder. Fails only when its "info" folder cannot be read.
std::expected<void, TrashError> read_trash_folder(const OpenTrash& trash, const std::optional<fs::path>& topdir,
                                                  std::vector<TrashItem>& items) {
  const fs::path info_dir = trash.path / "info";
  const int fd = ::dup(trash.info.get());
  if (fd < 0) return std::unexpected(TrashError::system(errno, info_dir));
  std::unique_ptr<DIR, CloseDir> dir(::fdopendir(fd));
  if (!dir) {
    const int error = errno;
    ::close(fd);
    return std::unexpected(TrashError::system(error, info_dir));
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    const std::string_view file = entry->d_name;
    if (file.size() <= kInfoSuffix.size() || !file.ends_with(kInfoSuffix)) continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    const auto text = read_record(::dirfd(dir.get()), entry->d_name);
    if (!text) continue;
    const auto record = parse_trash_info(*text);
    if (!record) continue;
    auto original = original_path(record->path, topdir);
    if (!original) continue;
    TrashItem item;
    item.id = info_dir / file;
    item.name = original->filename();
    item.original_path = std::move(*original);
    item.deleted = record->deleted;
    item.stored_path = trash.path / "files" / file.substr(0, file.size() - kInfoSuffix.size());
    items.push_back(std::move(item));
  }
  return {};
}

std::vector<fs::path> mounted_topdirs() {
  std::vector<fs::path> topdirs;
  auto mounts = read_mounts();
  if (!mounts) return topdirs;  // without a mount table only the home trash can be read
  for (MountEntry& m : *mounts) {
    if (!is_pseudo_file_system(m.fs_type)) topdirs.push_back(std::move(m.mount_point));
  }
  return topdirs;
}

}  // namespace

std::expected<std::vector<TrashItem>, TrashError> list_trash(const TrashScope& scope) {
  if (scope.home_trash.empty() || !scope.home_trash.is_absolute()) {
    return std::unexpected(TrashError::of(TrashErrc::HomeTrashUnknown, scope.home_trash));
  }
  std::vector<TrashItem> items;
  std::set<std::pair<dev_t, ino_t>> seen;
  auto home = detail::open_home_trash(scope.home_trash, detail::Create::No);
  if (home) {
    seen.emplace(home->dev, home->ino);
    if (auto read = read_trash_folder(*home, std::nullopt, items); !read) return std::unexpected(read.error());
  } else if (home.error().code != TrashErrc::System || home.error().sys != ENOENT) {
    return std::unexpected(std::move(home.error()));
  }
  const std::vector<fs::path> topdirs = scope.topdirs ? *scope.topdirs : mounted_topdirs();
  const uid_t uid = ::getuid();
  for (fs::path topdir : topdirs) {
    // Original paths are built on the top folder, so it must be plain ("/mnt/./x" is not).
    topdir = topdir.lexically_normal();
    if (!topdir.has_filename() && topdir.has_relative_path()) topdir = topdir.parent_path();
    for (const OpenTrash& trash : detail::existing_topdir_trashes(topdir, uid)) {
      if (!seen.emplace(trash.dev, trash.ino).second) continue;
      // A mount's trash that cannot be read is passed over: another drive's trouble must not hide
      // the rest of the Trash.
      (void)read_trash_folder(trash, topdir, items);
    }
  }
  std::sort(items.begin(), items.end(), [](const TrashItem& a, const TrashItem& b) { return a.id < b.id; });
  return items;
}

}  // namespace xdg_trash
