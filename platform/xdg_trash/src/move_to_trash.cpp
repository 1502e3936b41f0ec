// Moving items into the trash folder of their mount: write the record first (create-new: it reserves
// the stored name), then rename the item in without replacing anything.

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>  // renameat2
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "trash_folders.h"
#include "vemo_sys/unique_fd.h"
#include "xdg_trash/mounts.h"
#include "xdg_trash/trash.h"

namespace xdg_trash {
namespace {

namespace fs = std::filesystem;
using detail::OpenTrash;
using vemo_sys::UniqueFd;

// The byte limit on one file name; the record's name must fit it, so stored names are kept 10
// bytes shorter.
constexpr std::size_t kNameMax = 255;
constexpr std::string_view kInfoSuffix = ".trashinfo";
// Stored names are tried for n = 1 through this number before the move fails with NamesExhausted.
constexpr unsigned kLastNumber = 9999;

// The mount a folder belongs to: its mount id where the kernel reports one, else its device.
struct MountPlace {
  bool has_id = false;
  std::uint64_t id = 0;
  dev_t dev = 0;

  // Mount ids are compared only when both places have one; otherwise the device numbers decide.
  bool same_mount(const MountPlace& other) const { return has_id && other.has_id ? id == other.id : dev == other.dev; }
};

// Callers pass "" with AT_EMPTY_PATH to describe an open folder itself. A kernel that leaves
// STATX_MNT_ID out of the mask yields a place judged by device only; a failure gives the errno.
std::expected<MountPlace, int> place_of(int dirfd, const char* path, int flags) {
  struct statx sx {};
  if (::statx(dirfd, path, flags, STATX_MNT_ID, &sx) != 0) return std::unexpected(errno);
  MountPlace place;
  place.has_id = (sx.stx_mask & STATX_MNT_ID) != 0;
  place.id = sx.stx_mnt_id;
  place.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  return place;
}

// `path` equals `folder` or lies below it (both absolute, lexically normal).
bool within(std::string_view path, std::string_view folder) {
  if (folder == "/") return true;
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// At most `max` bytes of `text`, not cutting a UTF-8 sequence in two.
std::string_view truncate_utf8(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text;
  // text[max] exists since text is longer than max; while it is a UTF-8 continuation byte the cut
  // moves back to the start of its sequence. For "aé" (61 C3 A9) and max 2, text[2] is A9, so the
  // result is "a".
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The stored name for the n-th try: the name itself, then "stem n.ext"; shortened so that the record's
// name ("<stored>.trashinfo") stays within one file name.
std::string stored_name(std::string_view name, unsigned n) {
  std::string_view stem = name;
  std::string_view ext;
  // Only the last dot splits, and a leading one does not: for n = 2, "a.tar.gz" gives "a.tar 2.gz"
  // and ".bashrc" gives ".bashrc 2".
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) {
    stem = name.substr(0, dot);
    ext = name.substr(dot);
  }
  const std::string number = n > 1 ? " " + std::to_string(n) : std::string();
  const std::size_t budget = kNameMax - kInfoSuffix.size();
  // The budget is 245 bytes. When number and extension take half of it or more the extension is
  // dropped, and the stem is cut to what is left: a 300-byte "x…x.txt" at n = 3 keeps a 239-byte
  // stem, " 3" and ".txt", 245 bytes, so its record name is 255.
  if (stem.size() + number.size() + ext.size() > budget) {
    if (number.size() + ext.size() >= budget / 2) ext = {};
    stem = truncate_utf8(stem, budget - number.size() - ext.size());
  }
  std::string out;
  out.reserve(stem.size() + number.size() + ext.size());
  out.append(stem).append(number).append(ext);
  return out;
}

std::optional<std::string> real_path(const fs::path& path) {
  // realpath resolves every symbolic link and "..", and on failure leaves errno set, which
  // parent() reports.
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

// Repeats the write until all bytes are out, retrying EINTR; returns 0 or the errno of the failed
// write.
int write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t wrote = ::write(fd, data.data(), data.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

// One call's moves: the trash folders and parent folders it has opened, kept for the next item.
class Mover {
 public:
  // The date is taken once, so every record written by one call carries the same time.
  explicit Mover(const fs::path& home_trash)
      : home_trash_(home_trash.lexically_normal()), date_(local_deletion_date(std::time(nullptr))) {}

  std::expected<TrashedItem, TrashError> move(const fs::path& path);

 private:
  // A parent folder as opened: the path as given, an O_PATH handle used for the fstatat and the
  // rename, its realpath, and its mount.
  struct Parent {
    fs::path path;
    UniqueFd fd;
    std::string canonical;
    MountPlace place;
  };
  struct Destination {
    OpenTrash trash;
    std::string topdir;  // empty for the home trash
  };

  std::expected<Parent*, TrashError> parent(const fs::path& folder);
  std::expected<Destination*, TrashError> destination(const fs::path& item, const Parent& parent);
  std::expected<std::string, TrashError> topdir_of(const fs::path& item, const Parent& parent);
  std::expected<TrashedItem, TrashError> store(const fs::path& item, const std::string& name, const Parent& parent,
                                               const Destination& dest, std::string_view recorded_path);

  fs::path home_trash_;
  DeletionDate date_;
  // Filled on first use by move(): the home trash's realpath, or its lexical path when it does not
  // resolve.
  std::optional<std::string> home_canonical_;
  // Found once; a failure is kept too, and then no item is taken to share the home trash's mount.
  std::optional<std::expected<MountPlace, int>> home_place_;
  std::unique_ptr<Destination> home_;
  // Each mount's opened trash, keyed by top folder and reused by later items on that mount.
  std::map<std::string, std::unique_ptr<Destination>> mounts_;
  // Kept only after a successful read; a failed read is tried again by the next item.
  std::optional<std::vector<MountEntry>> mount_table_;
  // One-entry cache: consecutive items in one folder share the open handle.
  Parent last_parent_;
};

std::expected<Mover::Parent*, TrashError> Mover::parent(const fs::path& folder) {
  if (last_parent_.fd.valid() && last_parent_.path == folder) return &last_parent_;
  // Cleared first, so a failure below leaves no valid handle and the next call opens afresh.
  last_parent_ = Parent{};
  // Symbolic links in the folder path are followed; only the item's own last component is later
  // taken without following.
  UniqueFd fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return std::unexpected(TrashError::system(errno, folder));
  auto place = place_of(fd.get(), "", AT_EMPTY_PATH);
  if (!place) return std::unexpected(TrashError::system(place.error(), folder));
  auto canonical = real_path(folder);
  if (!canonical) return std::unexpected(TrashError::system(errno, folder));
  last_parent_ = Parent{folder, std::move(fd), std::move(*canonical), *place};
  return &last_parent_;
}

std::expected<std::string, TrashError> Mover::topdir_of(const fs::path& item, const Parent& parent) {
  if (!mount_table_) {
    auto table = read_mounts();
    if (!table) return std::unexpected(TrashError::of(TrashErrc::NoTrashOnMount, item, table.error().sys));
    mount_table_ = std::move(*table);
  }
  // The mount with the folder's id; without ids, the deepest mount of its device above the folder.
  const MountEntry* best = nullptr;
  // With ids the matching entry wins. Without them, a parent at /mnt/data/photos on device 8:17,
  // with entries / on 8:1 and /mnt/data on 8:17, gets /mnt/data.
  for (const MountEntry& m : *mount_table_) {
    if (parent.place.has_id) {
      if (m.id == parent.place.id) best = &m;
    } else if (makedev(m.major, m.minor) == parent.place.dev && within(parent.canonical, m.mount_point.native()) &&
               (best == nullptr || m.mount_point.native().size() > best->mount_point.native().size())) {
      best = &m;
    }
  }
  // Even a mount found by id must hold the canonical parent below its mount point, since move()
  // cuts the record's relative Path from that prefix.
  if (best == nullptr || !within(parent.canonical, best->mount_point.native())) {
    return std::unexpected(TrashError::of(TrashErrc::NoTrashOnMount, item));
  }
  return best->mount_point.native();
}

std::expected<Mover::Destination*, TrashError> Mover::destination(const fs::path& item, const Parent& parent) {
  if (!home_place_) {
    // The home trash may not exist yet: its mount is that of its nearest existing ancestor.
    fs::path probe = home_trash_;
    // For a missing /home/u/.local/share/Trash, /home/u/.local/share is tried next, and so on; the
    // loop ends on success, on an error other than ENOENT, or at "/".
    for (;;) {
      home_place_ = place_of(AT_FDCWD, probe.c_str(), 0);
      if (*home_place_ || home_place_->error() != ENOENT || probe == probe.root_path()) break;
      probe = probe.parent_path();
    }
  }
  // Items on the home trash's mount go there rather than to their top folder's trash; the home
  // trash is created on first need and kept once opened.
  if (*home_place_ && (*home_place_)->same_mount(parent.place)) {
    if (!home_) {
      auto trash = detail::open_home_trash(home_trash_, detail::Create::Yes);
      if (!trash) return std::unexpected(std::move(trash.error()));
      home_ = std::make_unique<Destination>(Destination{std::move(*trash), {}});
    }
    return home_.get();
  }
  auto topdir = topdir_of(item, parent);
  if (!topdir) return std::unexpected(std::move(topdir.error()));
  // operator[] makes an empty slot for a new top folder; a failed open erases it again, so the
  // next item on that mount tries afresh.
  auto& slot = mounts_[*topdir];
  if (!slot) {
    auto trash = detail::open_topdir_trash_for_move(*topdir, item, ::getuid());
    if (!trash) {
      mounts_.erase(*topdir);
      return std::unexpected(std::move(trash.error()));
    }
    slot = std::make_unique<Destination>(Destination{std::move(*trash), *topdir});
  }
  return slot.get();
}

std::expected<TrashedItem, TrashError> Mover::move(const fs::path& path) {
  if (!path.is_absolute()) return std::unexpected(TrashError::of(TrashErrc::NotAbsolute, path));
  // "/a/b/" normalises to "/a/b/" with an empty file name; dropping the separator makes the name
  // "b". "/" and "/a/.." (normalised to "/") end with no name.
  fs::path item = path.lexically_normal();
  if (!item.has_filename() && item.has_relative_path()) item = item.parent_path();
  const std::string name = item.filename().native();
  if (name.empty() || name == "." || name == "..") return std::unexpected(TrashError::of(TrashErrc::NoName, path));

  auto folder = parent(item.parent_path());
  if (!folder) return std::unexpected(std::move(folder.error()));
  const Parent& in = **folder;
  struct stat st {};
  // The item must exist, and a symbolic link counts as itself; the stat result is not otherwise
  // used.
  if (::fstatat(in.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::unexpected(TrashError::system(errno, item));
  }

  // Never move a trash folder into itself, nor anything inside one into another.
  const std::string canonical = in.canonical == "/" ? "/" + name : in.canonical + "/" + name;
  // `canonical` resolves only the parent, so a link is compared at its own place.
  if (!home_canonical_) home_canonical_ = real_path(home_trash_).value_or(home_trash_.native());
  // Checked both ways, lexically and resolved: an item inside the home trash, or one holding it
  // such as ~/.local, whose move would carry the trash into itself.
  if (within(item.native(), home_trash_.native()) || within(home_trash_.native(), item.native()) ||
      within(canonical, *home_canonical_) || within(*home_canonical_, canonical)) {
    return std::unexpected(TrashError::of(TrashErrc::IsTrashFolder, item));
  }

  auto dest = destination(item, in);
  if (!dest) return std::unexpected(std::move(dest.error()));
  // The home trash records the absolute, lexically normal path, not the resolved one.
  if ((*dest)->topdir.empty()) return store(item, name, in, **dest, item.native());

  const std::string& topdir = (*dest)->topdir;
  // Empty for the root mount, so that "/.Trash" is not built as "//.Trash".
  const std::string base = topdir == "/" ? "" : topdir;
  if (within(canonical, base + "/.Trash") || within(canonical, base + "/.Trash-" + std::to_string(::getuid()))) {
    return std::unexpected(TrashError::of(TrashErrc::IsTrashFolder, item));
  }
  // The item must lie strictly below the top folder: for topdir /mnt/data and canonical
  // /mnt/data/photos/a.jpg the record gets "photos/a.jpg".
  if (!within(canonical, topdir) || canonical.size() <= base.size() + 1) {
    return std::unexpected(TrashError::of(TrashErrc::NoTrashOnMount, item));
  }
  return store(item, name, in, **dest, std::string_view(canonical).substr(base.size() + 1));
}

std::expected<TrashedItem, TrashError> Mover::store(const fs::path& item, const std::string& name, const Parent& parent,
                                                    const Destination& dest, std::string_view recorded_path) {
  // The record text is the same for every name tried, so it is built once.
  const std::string record = format_trash_info(recorded_path, date_);
  const OpenTrash& trash = dest.trash;
  for (unsigned n = 1; n <= kLastNumber; ++n) {
    const std::string stored = stored_name(name, n);
    const std::string info_name = stored + std::string(kInfoSuffix);
    const fs::path info_path = trash.path / "info" / info_name;
    // O_CREAT | O_EXCL makes creating the record the reservation of the name; on EEXIST the next n
    // is tried.
    UniqueFd info(
        ::openat(trash.info.get(), info_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!info.valid()) {
      if (errno == EEXIST) continue;
      return std::unexpected(TrashError::system(errno, info_path));
    }
    int error = write_all(info.get(), record);
    // A close failure counts only when the write succeeded; either way the partly written record
    // is removed.
    if (::close(info.release()) != 0 && error == 0) error = errno;
    if (error != 0) {
      ::unlinkat(trash.info.get(), info_name.c_str(), 0);
      return std::unexpected(TrashError::system(error, info_path));
    }
    // RENAME_NOREPLACE never overwrites an existing stored file, and renameat2 never copies.
    if (::renameat2(parent.fd.get(), name.c_str(), trash.files.get(), stored.c_str(), RENAME_NOREPLACE) == 0) {
      return TrashedItem{item, trash.path / "files" / stored, info_path};
    }
    // The record is removed on every rename failure; only EEXIST moves on to the next name.
    error = errno;
    ::unlinkat(trash.info.get(), info_name.c_str(), 0);
    if (error != EEXIST) return std::unexpected(TrashError::system(error, item));
    // A stored file without a record holds this name: take the next one.
  }
  // Every name up to kLastNumber was taken; the error names the files folder and the item's name.
  TrashError exhausted = TrashError::of(TrashErrc::NamesExhausted, trash.path / "files");
  exhausted.name = name;
  return std::unexpected(std::move(exhausted));
}

}  // namespace

std::optional<fs::path> default_home_trash() {
  // Only absolute values count: a relative $XDG_DATA_HOME or $HOME is passed over.
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return (fs::path(data) / "Trash").lexically_normal();
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return (fs::path(home) / ".local/share/Trash").lexically_normal();
  // The buffer starts at the system's hint, or 16 KiB without one, and doubles on ERANGE up to 1
  // MiB; no entry or a relative home gives none.
  const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::nullopt;
  return (fs::path(found->pw_dir) / ".local/share/Trash").lexically_normal();
}

std::expected<std::vector<TrashedItem>, TrashError> move_to_trash(std::span<const fs::path> paths,
                                                                  const fs::path& home_trash) {
  if (home_trash.empty() || !home_trash.is_absolute()) {
    return std::unexpected(TrashError::of(TrashErrc::HomeTrashUnknown, home_trash));
  }
  // One Mover per call: its opened folders, mount table and date serve all items of the call.
  Mover mover(home_trash);
  std::vector<TrashedItem> done;
  done.reserve(paths.size());
  for (const fs::path& path : paths) {
    auto moved = mover.move(path);
    if (moved) {
      done.push_back(std::move(*moved));
      continue;
    }
    // All or nothing: put back what this call moved, newest first, never replacing anything.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      // Put back by path to the lexical original; the record is removed only when the item is
      // back, so one that cannot return keeps its record in the trash.
      if (::renameat2(AT_FDCWD, it->stored_path.c_str(), AT_FDCWD, it->original_path.c_str(), RENAME_NOREPLACE) == 0) {
        ::unlink(it->info_path.c_str());
      }
    }
    return std::unexpected(std::move(moved.error()));
  }
  return done;
}

}  // namespace xdg_trash
