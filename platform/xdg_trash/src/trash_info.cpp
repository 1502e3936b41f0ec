/*
 * Reads and writes .trashinfo records: a "[Trash Info]" group holding a percent-encoded Path and a
 * local DeletionDate in the form YYYY-MM-DDThh:mm:ss. Writing combines percent_encode_path and
 * format_deletion_date inside format_trash_info. Reading goes through parse_trash_info, which
 * checks the group structure and duplicate keys, then passes the raw values to percent_decode_path
 * and parse_deletion_date. Any malformed part makes the parsers return nullopt rather than a
 * partial result.
 */
#include "xdg_trash/trash_info.h"

#include <array>

namespace xdg_trash {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Bytes left as they are when encoding: ASCII letters, digits, "-._~" and the separator "/". Every
// other byte, including spaces and bytes above 127, becomes %XX.
bool kept_raw(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be validated to 1..12. February gets 29 days in a year divisible by 4
  // but not by 100, or divisible by 400, so 2000-02 has 29 days and 1900-02 has 28.
  return month == 2 && leap_year(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// `count` decimal digits at `pos`, or -1.
int digits_at(std::string_view text, std::size_t pos, std::size_t count) {
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Reads text[pos + i] without a bounds check. parse_deletion_date calls this only after
    // requiring exactly 19 characters, which covers every position read.
    const char c = text[pos + i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

void append_digits(std::string& out, int value, int width) {
  char buffer[8];
  // Fills from the right, so 7 with width 2 becomes "07"; the width must fit the 8-byte buffer.
  for (int i = width - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buffer, static_cast<std::size_t>(width));
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

DeletionDate local_deletion_date(std::time_t when) {
  std::tm tm{};
  ::localtime_r(&when, &tm);
  return DeletionDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string format_deletion_date(const DeletionDate& d) {
  std::string out;
  // 19 is the exact length of YYYY-MM-DDThh:mm:ss.
  out.reserve(19);
  append_digits(out, d.year, 4);
  out += '-';
  append_digits(out, d.month, 2);
  out += '-';
  append_digits(out, d.day, 2);
  out += 'T';
  append_digits(out, d.hour, 2);
  out += ':';
  append_digits(out, d.minute, 2);
  out += ':';
  append_digits(out, d.second, 2);
  return out;
}

std::optional<DeletionDate> parse_deletion_date(std::string_view text) {
  // Separators are checked by position before any digits are read, so "2024-03-04 05:06:07", with
  // a space at index 10, fails here.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  DeletionDate d;
  d.year = digits_at(text, 0, 4);
  d.month = digits_at(text, 5, 2);
  d.day = digits_at(text, 8, 2);
  d.hour = digits_at(text, 11, 2);
  d.minute = digits_at(text, 14, 2);
  d.second = digits_at(text, 17, 2);
  // A failed digit group is -1, which every range test rejects. The second may be 60 for a leap
  // second. The day limit follows the month, so 2024-02-30 fails and 2024-02-29 passes.
  if (d.year < 0 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > days_in_month(d.year, d.month) || d.hour < 0 ||
      d.hour > 23 || d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 60) {
    return std::nullopt;
  }
  return d;
}

std::string percent_encode_path(std::string_view bytes) {
  std::string out;
  // Reserves a quarter more than the input, allowing for a few escaped bytes; the string still
  // grows if more are needed.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (kept_raw(c)) {
      out += ch;
    } else {
      out += '%';
      // Writes the high nibble and then the low one in uppercase, so a space (0x20) becomes %20
      // and a newline becomes %0A.
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::optional<std::string> percent_decode_path(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // A '%' needs two more characters; "%4" at the end fails because i + 2 equals the size.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // A NUL byte, whether literal or decoded, is refused because it cannot appear in a file path,
    // so "%00" fails.
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

std::string format_trash_info(std::string_view path, const DeletionDate& date) {
  std::string out = "[Trash Info]\nPath=";
  out += percent_encode_path(path);
  out += "\nDeletionDate=";
  out += format_deletion_date(date);
  out += '\n';
  return out;
}

std::optional<TrashInfo> parse_trash_info(std::string_view text) {
  // Size and NUL are checked on the whole text before any line is parsed, so kMaxTrashInfoBytes
  // bounds the work done for any file found in the trash.
  if (text.size() > kMaxTrashInfoBytes || text.find('\0') != std::string_view::npos) return std::nullopt;
  enum class Where { BeforeGroup, InGroup, After } where = Where::BeforeGroup;
  std::optional<std::string_view> path_value;
  std::optional<std::string_view> date_value;
  // Stops at the first group header after "[Trash Info]", so keys in later groups are ignored. A
  // key line or another header before the group makes the record invalid.
  while (!text.empty() && where != Where::After) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    // CRLF line endings are accepted by dropping the trailing CR.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string_view trimmed = trim_blanks(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    if (trimmed.front() == '[') {
      if (where == Where::InGroup) {
        where = Where::After;
      } else if (trimmed == "[Trash Info]") {
        where = Where::InGroup;
      } else {
        return std::nullopt;
      }
      continue;
    }
    if (where != Where::InGroup) return std::nullopt;
    // The '=' is searched for in the untrimmed line, and key and value are trimmed separately, so
    // "Path = /a" yields key Path and value /a.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trim_blanks(line.substr(0, eq));
    const std::string_view value = trim_blanks(line.substr(eq + 1));
    if (key.empty()) return std::nullopt;
    std::optional<std::string_view>* slot = key == "Path" ? &path_value : key == "DeletionDate" ? &date_value : nullptr;
    // Unknown keys are skipped, but a second Path or DeletionDate rejects the record rather than
    // picking one of them.
    if (slot == nullptr) continue;
    if (slot->has_value()) return std::nullopt;
    *slot = value;
  }
  if (!path_value || !date_value || path_value->empty()) return std::nullopt;
  auto path = percent_decode_path(*path_value);
  auto date = parse_deletion_date(*date_value);
  // An empty decoded path is rejected; a relative path still passes this parser.
  if (!path || path->empty() || !date) return std::nullopt;
  return TrashInfo{std::move(*path), *date};
}

}  // namespace xdg_trash
