/*
 * Finds the user's home, its named content folders, and the XDG config, data and state folders.
 * UserDirs::from_system picks a home: first the argument, then the process-wide override, then
 * $HOME or the password database. It reads user-dirs.dirs below the config folder line by line
 * through parse_line. Each key gets the folder the file names or, when the file does not name it,
 * an existing conventional folder. Every path goes through normal, so dir, content_places and
 * classify compare by plain equality. The override slot is shared by all threads behind a mutex.
 */
#include "vemo_sys/sysdirs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>

#include "vemo_sys/unique_fd.h"

namespace vemo_sys::sysdirs {

namespace fs = std::filesystem;

namespace {

// user-dirs.dirs is a few hundred bytes; anything much larger is not one.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;
// Lines longer than this are skipped whole, not cut.
constexpr std::size_t kMaxLineBytes = 4096;

// --- environment -----------------------------------------------------------------------------------

std::optional<fs::path> absolute_env(const char* name) {
  // Only absolute values count: unset, empty and relative variables all answer nothing.
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

// Lexically normal, without a trailing separator, so that equal folders compare equal.
fs::path normal(const fs::path& p) {
  fs::path n = p.lexically_normal();
  // lexically_normal keeps a trailing separator as an empty file name, and this strips it, so
  // "/a/b/" becomes "/a/b". The root "/" has no relative path and stays as it is.
  if (n.has_relative_path() && !n.has_filename()) n = n.parent_path();
  return n;
}

// --- the home override slot ------------------------------------------------------------------------

struct HomeOverride {
  std::mutex mutex;
  std::optional<fs::path> home;
};

// VEMO_HOME_OVERRIDE (an absolute path) presets the override for the whole process, so that a
// program started by a test sees the test's home without a command-line option.
HomeOverride& home_override() {
  // Built once, thread-safely, on first use and never deleted, so the slot stays usable however
  // late it is called.
  static HomeOverride* slot = [] {
    auto* s = new HomeOverride;
    if (auto env = absolute_env("VEMO_HOME_OVERRIDE")) s->home = normal(*env);
    return s;
  }();
  return *slot;
}

// --- user-dirs.dirs --------------------------------------------------------------------------------

struct DirKey {
  std::string_view name;
  PlaceKind kind;
  std::string_view conventional;  // the folder used when the file does not name one and it exists
};

// The index into this table is also the slot index in from_system's found and slots arrays, so
// this order must match the order of the member pointers there.
constexpr std::array<DirKey, 6> kKeys{{
    {"XDG_DESKTOP_DIR", PlaceKind::Desktop, "Desktop"},
    {"XDG_DOCUMENTS_DIR", PlaceKind::Documents, "Documents"},
    {"XDG_DOWNLOAD_DIR", PlaceKind::Downloads, "Downloads"},
    {"XDG_PICTURES_DIR", PlaceKind::Pictures, "Pictures"},
    {"XDG_MUSIC_DIR", PlaceKind::Music, "Music"},
    {"XDG_VIDEOS_DIR", PlaceKind::Videos, "Videos"},
}};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view skip_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  return s;
}

// One line `KEY="$HOME/rel"` or `KEY="/abs"`, values shell-quoted with backslash escapes. Answers
// the key and the folder; nothing for comments, other keys and lines of any other shape.
struct ParsedLine {
  std::size_t key_index;
  fs::path folder;
};

// The key must be followed by '=' or a blank, so "XDG_DOCUMENTS_DIRS" does not match. Only one
// opening double quote is accepted: single quotes, unquoted values and "${HOME}" all fail.
std::optional<ParsedLine> parse_line(std::string_view line, const fs::path& home) {
  line = skip_blanks(line);
  if (line.empty() || line.front() == '#') return std::nullopt;
  std::optional<std::size_t> key_index;
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (line.starts_with(kKeys[i].name)) {
      const std::string_view rest = line.substr(kKeys[i].name.size());
      if (!rest.empty() && (rest.front() == '=' || is_blank(rest.front()))) {
        key_index = i;
        line = rest;
        break;
      }
    }
  }
  if (!key_index) return std::nullopt;
  line = skip_blanks(line);
  if (line.empty() || line.front() != '=') return std::nullopt;
  line = skip_blanks(line.substr(1));
  if (line.empty() || line.front() != '"') return std::nullopt;
  line.remove_prefix(1);

  bool relative = false;
  // "$HOME" counts only when followed by '/' or the closing quote, so "$HOMEDIR/Docs" is rejected.
  // For "$HOME/Docs" the value collected below is "/Docs".
  if (line.starts_with("$HOME") && line.size() > 5 && (line[5] == '/' || line[5] == '"')) {
    relative = true;
    line.remove_prefix(5);
  } else if (line.empty() || line.front() != '/') {
    return std::nullopt;
  }

  std::string value;
  bool closed = false;
  while (!line.empty()) {
    char c = line.front();
    line.remove_prefix(1);
    if (c == '"') {
      closed = true;
      break;
    }
    if (c == '\\') {
      if (line.empty()) return std::nullopt;
      c = line.front();
      line.remove_prefix(1);
    }
    value.push_back(c);
  }
  if (!closed) return std::nullopt;
  line = skip_blanks(line);
  // After the closing quote only blanks or a comment may follow, so trailing words reject the
  // line.
  if (!line.empty() && line.front() != '#') return std::nullopt;

  // With home /h, "/Docs" becomes "/h/Docs". For "$HOME" alone the value is empty and the folder
  // is home itself, which from_system reads as disabled.
  fs::path folder = relative ? fs::path(home.native() + value) : fs::path(value);
  return ParsedLine{*key_index, normal(folder)};
}

// Reads at most kMaxUserDirsBytes of the file; nothing when it cannot be read or is larger.
std::optional<std::string> read_bounded(const fs::path& file) {
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd) return std::nullopt;
  std::string text;
  std::array<char, 4096> buf{};
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    text.append(buf.data(), static_cast<std::size_t>(n));
    // The size is checked per chunk, so up to one 4096-byte read past the limit is held before the
    // whole file is dropped.
    if (text.size() > kMaxUserDirsBytes) {
      ok = false;
      break;
    }
  }
  if (!ok) return std::nullopt;
  return text;
}

bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

}  // namespace

// --- UserDirs --------------------------------------------------------------------------------------

UserDirs UserDirs::from_system(std::optional<fs::path> home) {
  UserDirs dirs;
  // `platform` is true only when neither the argument nor the override gave a home. Only in that
  // case may $XDG_CONFIG_HOME choose the config folder.
  if (!home) home = user_home_override();
  const bool platform = !home;
  if (!home) home = platform_home();
  // A relative or empty home gives a UserDirs with no home and no folders.
  if (!home || home->empty() || !home->is_absolute()) return dirs;
  dirs.home_ = normal(*home);
  const fs::path& h = *dirs.home_;

  // $XDG_CONFIG_HOME belongs to the platform's home; another home keeps its file under .config.
  fs::path config = h / ".config";
  if (platform) {
    if (auto env = absolute_env("XDG_CONFIG_HOME")) config = *env;
  }

  // One slot per key: unset (take the conventional folder when it exists), or set (maybe disabled).
  std::array<std::optional<std::optional<fs::path>>, kKeys.size()> found;
  if (auto text = read_bounded(config / "user-dirs.dirs")) {
    std::string_view rest = *text;
    while (!rest.empty()) {
      const std::size_t eol = rest.find('\n');
      std::string_view line = rest.substr(0, eol);
      if (line.ends_with('\r')) line.remove_suffix(1);  // edited on another system
      // The last line may lack a newline; npos empties rest, which ends the loop after that line.
      rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
      // Lines holding a NUL byte are skipped along with overlong ones, and the remaining lines are
      // still read.
      if (line.size() > kMaxLineBytes || line.find('\0') != std::string_view::npos) continue;
      if (auto parsed = parse_line(line, h)) {
        // A folder equal to home means the user turned that folder off.
        auto& slot = found[parsed->key_index];
        if (parsed->folder == h) {
          slot.emplace(std::nullopt);
        } else {
          slot.emplace(parsed->folder);
        }
      }
    }
  }

  std::array<std::optional<fs::path>*, kKeys.size()> slots{&dirs.desktop_,  &dirs.documents_, &dirs.downloads_,
                                                           &dirs.pictures_, &dirs.music_,     &dirs.videos_};
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    // A key the file named, even as disabled, never falls back. An unnamed key takes
    // home/<conventional> only when that path is a directory.
    if (found[i]) {
      *slots[i] = *found[i];
    } else if (fs::path conventional = h / kKeys[i].conventional; is_folder(conventional)) {
      *slots[i] = conventional;
    }
  }
  return dirs;
}

// Folder has no fixed folder, and the trailing return covers enum values outside the listed ones.
std::optional<fs::path> UserDirs::dir(PlaceKind kind) const {
  switch (kind) {
    case PlaceKind::Home:
      return home_;
    case PlaceKind::Desktop:
      return desktop_;
    case PlaceKind::Documents:
      return documents_;
    case PlaceKind::Downloads:
      return downloads_;
    case PlaceKind::Pictures:
      return pictures_;
    case PlaceKind::Music:
      return music_;
    case PlaceKind::Videos:
      return videos_;
    case PlaceKind::Folder:
      return std::nullopt;
  }
  return std::nullopt;
}

std::vector<ContentPlace> UserDirs::content_places() const {
  std::vector<ContentPlace> places;
  for (PlaceKind kind :
       {PlaceKind::Documents, PlaceKind::Downloads, PlaceKind::Pictures, PlaceKind::Music, PlaceKind::Videos}) {
    const std::optional<fs::path> folder = dir(kind);
    // Desktop is not among the listed kinds. Unset folders and folders equal to home are left out
    // too.
    if (!folder || folder == home_) continue;
    // The folder's own name, so that localized folders ("Dokumente") show as the user named them.
    std::string label = folder->filename().string();
    // A folder such as "/" has no file name, so the whole path becomes the label.
    if (label.empty()) label = folder->string();
    places.push_back({*folder, std::move(label), kind});
  }
  return places;
}

std::optional<PlaceKind> UserDirs::classify(const fs::path& path) const {
  if (path.empty()) return std::nullopt;
  // Only exact matches after normalization count, so a subfolder of Documents is not Documents.
  // Home is tried before the named folders.
  const fs::path p = normal(path);
  for (PlaceKind kind : {PlaceKind::Home, PlaceKind::Desktop, PlaceKind::Documents, PlaceKind::Downloads,
                         PlaceKind::Pictures, PlaceKind::Music, PlaceKind::Videos}) {
    if (dir(kind) == p) return kind;
  }
  return std::nullopt;
}

// --- process-wide folders --------------------------------------------------------------------------

std::optional<fs::path> user_home_override() {
  HomeOverride& slot = home_override();
  std::lock_guard lock(slot.mutex);
  return slot.home;
}

void set_user_home_override(std::optional<fs::path> home) {
  HomeOverride& slot = home_override();
  std::lock_guard lock(slot.mutex);
  // Normalized on the way in, so a later from_system compares it directly.
  slot.home = home ? std::optional(normal(*home)) : std::nullopt;
}

std::optional<fs::path> platform_home() {
  if (auto env = absolute_env("HOME")) return normal(*env);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buf(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* result = nullptr;
  // getpwuid_r answers ERANGE when the buffer is too small. The buffer doubles until the entry
  // fits or the size reaches 1 MiB: from 16384 that takes six doublings to 1048576.
  while (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &result) == ERANGE && buf.size() < (1u << 20)) {
    buf.resize(buf.size() * 2);
  }
  // A missing entry, or a home that is not absolute, answers nothing.
  if (result == nullptr || result->pw_dir == nullptr || result->pw_dir[0] != '/') return std::nullopt;
  return normal(fs::path(result->pw_dir));
}

namespace {
// The fallback is the platform home; the home override is not consulted.
std::optional<fs::path> xdg_dir(const char* env, const char* below_home) {
  if (auto dir = absolute_env(env)) return normal(*dir);
  if (auto home = platform_home()) return *home / below_home;
  return std::nullopt;
}
}  // namespace

std::optional<fs::path> config_dir() {
  return xdg_dir("XDG_CONFIG_HOME", ".config");
}
std::optional<fs::path> data_dir() {
  return xdg_dir("XDG_DATA_HOME", ".local/share");
}
std::optional<fs::path> state_dir() {
  return xdg_dir("XDG_STATE_HOME", ".local/state");
}

}  // namespace vemo_sys::sysdirs
