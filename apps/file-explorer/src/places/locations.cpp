/*
 * Picks the folders the explorer starts in or stores things in, each from a fixed order of
 * sources. The start folder comes from the first workspace root, then "/workspace", then the
 * user's home, then the working directory, and finally "/". The trash and templates folders are
 * derived from the data directory, from XDG_TEMPLATES_DIR, or from home. A workspace root gets a
 * sidebar label from its last path component. Local helpers trim Unicode white space from the
 * templates variable as whole UTF-8 sequences.
 */
#include "places/locations.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "i18n/i18n.h"
#include "model/path_compare.h"
#include "model/utf8.h"
#include "model/workspace.h"
#include "vemo_sys/sysdirs.h"

namespace fe {
namespace {

// Unicode White_Space, as UTF-8 sequences, for trimming the templates variable.
bool whitespace_at(std::string_view text, std::size_t pos, std::size_t& length) {
  // Single-byte white space takes one byte, so the caller skips exactly one character.
  const unsigned char c = static_cast<unsigned char>(text[pos]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
    length = 1;
    return true;
  }
  static constexpr std::string_view kWide[] = {
      "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
      "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
      "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  // Multi-byte sequences are matched as a prefix at pos, and length becomes the full sequence
  // size, so trimming never leaves a partial sequence behind.
  for (std::string_view w : kWide) {
    if (text.substr(pos).starts_with(w)) {
      length = w.size();
      return true;
    }
  }
  return false;
}

// Tries a start 1, 2 and 3 bytes from the end and accepts it only when the sequence found there
// reaches exactly to the end (len == back). For a text ending in a 3-byte sequence, back 1 and 2
// fail and back 3 matches with length 3.
bool trailing_whitespace(std::string_view text, std::size_t& length) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    std::size_t len = 0;
    if (whitespace_at(text, text.size() - back, len) && len == back) {
      length = len;
      return true;
    }
  }
  return false;
}

// Strips repeatedly from both ends; a text made only of white space becomes empty.
std::string_view trim_whitespace(std::string_view text) {
  std::size_t length = 0;
  while (!text.empty() && whitespace_at(text, 0, length)) text.remove_prefix(length);
  while (!text.empty() && trailing_whitespace(text, length)) text.remove_suffix(length);
  return text;
}

// The error_code overload turns failures such as denied access into false instead of an exception.
bool is_folder_or_anything(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

// The first root wins even when later roots exist; the fallbacks apply only when no root is
// returned.
std::filesystem::path start_folder() {
  const auto roots = workspace_roots();
  if (!roots.empty()) return roots.front();
  // "/workspace" is tried only while VEMO_WORKSPACE_ROOTS is entirely unset. Setting it, even to
  // an empty string or to missing folders, skips straight to home.
  if (std::getenv("VEMO_WORKSPACE_ROOTS") == nullptr && is_folder_or_anything("/workspace")) return "/workspace";
  if (auto home = user_home()) return *home;
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  if (!ec) return cwd;
  return "/";
}

// No data directory means no trash folder, rather than a guessed path.
std::optional<std::filesystem::path> trash_files_dir() {
  auto data = vemo_sys::sysdirs::data_dir();
  if (!data) return std::nullopt;
  return *data / "Trash" / "files";
}

// The variable counts only when it is valid UTF-8 and not blank after trimming; otherwise
// home/"Templates" is used, and with no home either the result is nullopt.
std::optional<std::filesystem::path> templates_dir_from(const std::optional<std::string>& variable,
                                                        const std::optional<std::filesystem::path>& home) {
  if (variable && is_valid_utf8(*variable)) {
    const std::string_view trimmed = trim_whitespace(*variable);
    if (!trimmed.empty()) return std::filesystem::path(trimmed);
  }
  if (home) return *home / "Templates";
  return std::nullopt;
}

std::optional<std::filesystem::path> templates_dir() {
  const char* value = std::getenv("XDG_TEMPLATES_DIR");
  return templates_dir_from(value ? std::optional<std::string>(value) : std::nullopt, user_home());
}

// Uses the last component converted lossily to UTF-8. A root of "/" or one ending in "." or ".."
// has no usable name, so it gets the translated generic label.
std::string workspace_place_label(const std::filesystem::path& root) {
  const auto parts = path_components(root.native());
  if (!parts.empty() && parts.back() != "/" && parts.back() != "." && parts.back() != "..") {
    return utf8_lossy(parts.back());
  }
  return tr("files-place-workspace");
}

}  // namespace fe
