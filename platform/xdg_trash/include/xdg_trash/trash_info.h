#pragma once
// The ".trashinfo" record: its text, the percent-encoding of its Path value, and its deletion date.
// Pure functions over bytes; nothing here touches the file system.

#include <compare>
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace xdg_trash {

// A deletion time as the record holds it: local civil time, no zone.
struct DeletionDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31, valid for the month
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;  // 0..60 (a leap second is kept)

  friend auto operator<=>(const DeletionDate&, const DeletionDate&) = default;
};

// The local time of `when` (seconds since the epoch) in the process's zone.
DeletionDate local_deletion_date(std::time_t when);

// "YYYY-MM-DDThh:mm:ss".
std::string format_deletion_date(const DeletionDate& date);

// Exactly "YYYY-MM-DDThh:mm:ss" with a real calendar date (years 0000..9999); none otherwise.
std::optional<DeletionDate> parse_deletion_date(std::string_view text);

// Every byte but A-Z a-z 0-9 - . _ ~ / as "%XX" (upper-case hex): spaces, '%', control bytes and
// every byte >= 0x80 (valid UTF-8 or not) are escaped, so any path survives the round trip.
std::string percent_encode_path(std::string_view bytes);

// The bytes `text` stands for; none when a '%' is not followed by two hex digits or a byte would be
// NUL. Unescaped bytes other than NUL are taken as they are (other writers leave UTF-8 raw).
std::optional<std::string> percent_decode_path(std::string_view text);

// Records larger than this are not ours to read (a Path of PATH_MAX bytes, all escaped, fits).
inline constexpr std::size_t kMaxTrashInfoBytes = 32 * 1024;

// The full text of a record: "[Trash Info]", "Path=" the encoded `path` (absolute, or relative to
// a mount's top folder), "DeletionDate=" the date; each line ends with a newline.
std::string format_trash_info(std::string_view path, const DeletionDate& date);

struct TrashInfo {
  std::string path;  // decoded bytes: absolute, or relative as the record wrote it; never empty
  DeletionDate deleted;
};

// The record in `text`, or none when it is not a usable one: larger than kMaxTrashInfoBytes, a NUL
// byte, a first group other than "[Trash Info]", a line in that group that is not "key=value",
// Path or DeletionDate missing or given twice, a Path that is empty or not percent-decodable, or an
// invalid date. Blank lines, '#' comments, other keys and later groups are ignored; a line may
// end in "\r\n"; blanks around '=' are allowed.
std::optional<TrashInfo> parse_trash_info(std::string_view text);

}  // namespace xdg_trash
