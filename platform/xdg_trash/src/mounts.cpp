/*
 * Turns the kernel's mount table into MountEntry values. read_mounts reads /proc/self/mountinfo
 * whole into one string and hands it to parse_mountinfo, which walks it line by line and keeps the
 * id, device, decoded mount point and file system type of each line it can read.
 * is_pseudo_file_system is a separate exact-name lookup that callers use to filter the entries.
 */
#include "xdg_trash/mounts.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>

#include "vemo_sys/unique_fd.h"

namespace xdg_trash {
namespace {

constexpr std::size_t kMaxMountinfoBytes = 16 * 1024 * 1024;

// The next space-separated field of `line`, consumed.
std::string_view next_field(std::string_view& line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  const std::size_t end = line.find(' ');
  const std::string_view field = line.substr(0, end);
  // The separating space stays at the front of `line` and is skipped by the next call; an empty or
  // all-blank `line` yields an empty field.
  line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
  return field;
}

template <typename T>
bool parse_number(std::string_view text, T& value) {
  // The whole text must be the number: an empty text, trailing bytes or a value out of T's range
  // give false.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// mountinfo writes space, tab, newline and backslash as "\ooo".
std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape is a backslash and three octal digits, so "\040" becomes a space; with fewer bytes
    // after it, a non-octal digit or "\000" the backslash is copied as it stands.
    if (text[i] == '\\' && i + 3 < text.size()) {
      int value = 0;
      bool octal = true;
      for (std::size_t k = 1; k <= 3; ++k) {
        const char c = text[i + k];
        octal = octal && c >= '0' && c <= '7';
        value = value * 8 + (c - '0');
      }
      if (octal && value > 0 && value < 256) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::vector<MountEntry> parse_mountinfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  // For "25 1 8:2 / /home rw,relatime shared:1 - ext4 /dev/sda2 rw" the entry gets id 25, device
  // 8:2, mount point /home and type ext4.
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    // id parent major:minor root mount-point options [optional fields...] - fs-type source super-options
    MountEntry entry;
    const std::string_view id = next_field(line);
    next_field(line);  // parent id
    const std::string_view device = next_field(line);
    next_field(line);  // root of the mount within its file system
    const std::string_view mount_point = next_field(line);
    const std::size_t colon = device.find(':');
    // A line is skipped unless its id and device numbers are plain decimals and its mount point is
    // absolute; an empty line fails here.
    if (!parse_number(id, entry.id) || colon == std::string_view::npos ||
        !parse_number(device.substr(0, colon), entry.major) || !parse_number(device.substr(colon + 1), entry.minor) ||
        mount_point.empty() || mount_point.front() != '/') {
      continue;
    }
    next_field(line);  // mount options
    std::string_view field;
    // Optional fields come in any count; reaching the line's end without a "-" makes the line
    // malformed.
    do {
      field = next_field(line);
    } while (!field.empty() && field != "-");
    if (field != "-") continue;
    const std::string_view fs_type = next_field(line);
    if (fs_type.empty()) continue;
    entry.mount_point = unescape(mount_point);
    entry.fs_type = std::string(fs_type);
    mounts.push_back(std::move(entry));
  }
  return mounts;
}

std::expected<std::vector<MountEntry>, TrashError> read_mounts() {
  static constexpr const char* kPath = "/proc/self/mountinfo";
  vemo_sys::UniqueFd fd(::open(kPath, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::unexpected(TrashError::system(errno, kPath));
  std::string text;
  std::array<char, 16384> buffer;
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(TrashError::system(errno, kPath));
    }
    if (got == 0) break;
    // Checked before appending, so the text never exceeds the bound; a larger table is an error,
    // not a truncated list.
    if (text.size() + static_cast<std::size_t>(got) > kMaxMountinfoBytes) {
      return std::unexpected(TrashError::system(EFBIG, kPath));
    }
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return parse_mountinfo(text);
}

bool is_pseudo_file_system(std::string_view fs_type) {
  static constexpr std::string_view kPseudo[] = {
      "autofs", "binfmt_misc", "bpf",        "cgroup",     "cgroup2",   "configfs", "debugfs",
      "devpts", "devtmpfs",    "efivarfs",   "fusectl",    "hugetlbfs", "mqueue",   "nsfs",
      "proc",   "pstore",      "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",    "tracefs"};
  // Exact, case-sensitive match: tmpfs and FUSE types are not on the list.
  for (std::string_view pseudo : kPseudo) {
    if (fs_type == pseudo) return true;
  }
  return false;
}

}  // namespace xdg_trash
