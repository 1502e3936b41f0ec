/*
 * Moves the selection to an entry when the user types letters, by keeping the typed characters as
 * a UTF-8 prefix and searching the entries for a name that starts with it, ignoring case and
 * wrapping round the list. The buffer and the time of the last key persist between calls to
 * type(). A gap longer than kPause clears the buffer before the new character is added.
 */
#include "files_app/type_ahead.h"

#include <algorithm>

#include "model/case_fold.h"

namespace fe {
namespace {

// Picks 1 to 4 bytes by the size of the code point; for example, U+00E9 becomes 0xC3 0xA9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Whether the text is one character repeated ("aaa"): that cycles through names starting with it.
bool one_letter_repeated(const std::string& typed) {
  // Compares bytes, so cycling happens only for a repeated one-byte character: "éé" is C3 A9 C3
  // A9, whose bytes differ, so it is searched as a plain prefix.
  return !typed.empty() && std::ranges::all_of(typed, [&](char c) { return c == typed.front(); });
}

}  // namespace

std::optional<std::size_t> TypeAhead::type(char32_t character, const std::vector<FileEntry>& entries,
                                           std::optional<std::size_t> cursor, Clock::time_point now) {
  if (now - last_ > kPause) typed_.clear();
  last_ = now;
  append_utf8(typed_, character);
  // The keystroke is still recorded when the list is empty.
  if (entries.empty()) return std::nullopt;

  const bool cycle = one_letter_repeated(typed_);
  const std::string prefix = cycle ? typed_.substr(0, 1) : typed_;
  const std::size_t n = entries.size();
  // A plain prefix starts its search at the cursor, so the current entry stays selected while it
  // still matches. A cycle starts one past the cursor: with n=5, cursor 4 and "aa", the search
  // starts at (4+1)%5=0. With no cursor, the search starts at 0.
  const std::size_t start = cursor ? (*cursor + (cycle ? 1 : 0)) % n : 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = (start + k) % n;
    if (starts_with_ignoring_case(entries[i].name, prefix)) return i;
  }
  return std::nullopt;
}

}  // namespace fe
