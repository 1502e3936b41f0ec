/*
 * Keeps the sidebar's favourites list. The constructor reads the configuration file through a
 * size-capped read that does not follow links, and turns each non-blank trimmed line into a
 * labelled Favourite. When nothing was loaded, it falls back to home and the content folders. add,
 * remove and move change the in-memory vector and then call save, which rewrites the whole file
 * atomically. Entries are matched with same_path, not by byte equality. A store built without a
 * configuration folder never reads or writes a file.
 */
#include "favorites/favorites.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "i18n/i18n.h"
#include "model/path_compare.h"
#include "model/utf8.h"
#include "vemo_sys/atomic_file.h"

namespace fe {
namespace {

// A favourites file is a short list of paths; anything larger is not ours to parse.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Maps the system's place kind onto the sidebar's enum one to one; the trailing return covers a
// value outside the listed enumerators.
FavouriteKind kind_of(vemo_sys::sysdirs::PlaceKind kind) {
  using P = vemo_sys::sysdirs::PlaceKind;
  switch (kind) {
    case P::Home:
      return FavouriteKind::Home;
    case P::Desktop:
      return FavouriteKind::Desktop;
    case P::Documents:
      return FavouriteKind::Documents;
    case P::Downloads:
      return FavouriteKind::Downloads;
    case P::Pictures:
      return FavouriteKind::Pictures;
    case P::Music:
      return FavouriteKind::Music;
    case P::Videos:
      return FavouriteKind::Videos;
    case P::Folder:
      return FavouriteKind::Folder;
  }
  return FavouriteKind::Folder;
}

// Strips leading and trailing ASCII white space, so "  /gone/away  " becomes "/gone/away"; a line
// of only white space gives an empty view, which the loader skips.
std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// Gives nullopt when the file cannot be opened (a final symbolic link is refused by O_NOFOLLOW) or
// once more than kMaxFileBytes were read, so an oversized file loads as if absent; a read error
// other than EINTR ends the loop and keeps what was read.
std::optional<std::string> read_bounded(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // The check follows each append, so up to one buffer past the cap is held before giving up.
    if (bytes.size() > kMaxFileBytes) {
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::filesystem::path favourites_file(const std::filesystem::path& config_folder) {
  return config_folder / "favorites";
}

Favourite label_favourite(const std::filesystem::path& path, const vemo_sys::sysdirs::UserDirs& dirs) {
  // Home is recognised with same_path, and gets the translated Home label and is_home whatever its
  // last component is called.
  if (dirs.home() && same_path(path, *dirs.home())) return {path, tr("files-place-home"), FavouriteKind::Home, true};
  std::string label = utf8_lossy(path.filename().native());
  // A path with no last component, such as "/" or one ending in a slash, falls back to its whole
  // text as the label.
  if (label.empty()) label = utf8_lossy(path.native());
  // Paths the user-folder classification does not know become plain Folder.
  auto kind = dirs.classify(path);
  return {path, std::move(label), kind ? kind_of(*kind) : FavouriteKind::Folder, false};
}

std::vector<Favourite> default_favourites(const vemo_sys::sysdirs::UserDirs& dirs) {
  std::vector<Favourite> out;
  // Without a known home the defaults are empty, so the constructor's fallback can still leave the
  // store empty.
  if (!dirs.home()) return out;
  out.push_back({*dirs.home(), tr("files-place-home"), FavouriteKind::Home, true});
  for (const auto& place : dirs.content_places()) out.push_back({place.path, place.label, kind_of(place.kind), false});
  return out;
}

FavouritesStore::FavouritesStore(std::optional<std::filesystem::path> config_folder, vemo_sys::sysdirs::UserDirs dirs)
    : config_folder_(std::move(config_folder)), dirs_(std::move(dirs)) {
  if (config_folder_) {
    if (auto text = read_bounded(favourites_file(*config_folder_))) {
      std::istringstream lines(*text);
      std::string line;
      while (std::getline(lines, line)) {
        auto trimmed = trim(line);
        // The path keeps the line's raw bytes; only the label is made lossy, so a name that is not
        // UTF-8 still resolves.
        if (!trimmed.empty()) items_.push_back(label_favourite(std::filesystem::path(std::string(trimmed)), dirs_));
      }
    }
  }
  // A missing, oversized or all-blank file yields the defaults, which are only written once the
  // user changes something.
  if (items_.empty()) items_ = default_favourites(dirs_);
}

bool FavouritesStore::contains(const std::filesystem::path& path) const {
  return std::ranges::any_of(items_, [&](const Favourite& f) { return same_path(f.path, path); });
}

bool FavouritesStore::add(const std::filesystem::path& path) {
  if (contains(path)) return false;
  items_.push_back(label_favourite(path, dirs_));
  save();
  return true;
}

bool FavouritesStore::remove(const std::filesystem::path& path) {
  // Every entry equal under same_path goes, so duplicates loaded from the file are dropped
  // together.
  auto removed = std::erase_if(items_, [&](const Favourite& f) { return same_path(f.path, path); });
  if (removed == 0) return false;
  save();
  return true;
}

bool FavouritesStore::move(std::size_t from, std::size_t to) {
  // The item is erased before the insert, so it lands at final index `to`: with a b c d, move(0,
  // 3) gives b c d a.
  if (from >= items_.size() || to >= items_.size()) return false;
  Favourite moved = std::move(items_[from]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(from));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
  save();
  return true;
}

// Paths are joined with '\n' and no trailing newline, each through utf8_lossy, so a path that is
// not UTF-8 is saved in its lossy form.
void FavouritesStore::save() const {
  if (!config_folder_) return;
  std::string text;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i) text.push_back('\n');
    text += utf8_lossy(items_[i].path.native());
  }
  // A write failure leaves the in-memory list as it is.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  (void)vemo_sys::write_file_atomic(favourites_file(*config_folder_), {bytes, text.size()},
                                    {vemo_sys::Replace::Yes, vemo_sys::Parents::Create});
}

}  // namespace fe
