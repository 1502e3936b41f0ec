// A ".trashinfo" record and a mountinfo text from arbitrary bytes: the readers never crash, a record
// they accept reads back the same after writing it again, and every path survives percent-encoding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "xdg_trash/mounts.h"
#include "xdg_trash/trash_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto record = xdg_trash::parse_trash_info(text)) {
    if (record->path.empty() || record->path.find('\0') != std::string::npos) std::abort();
    const auto again = xdg_trash::parse_trash_info(xdg_trash::format_trash_info(record->path, record->deleted));
    if (!again || again->path != record->path || again->deleted != record->deleted) std::abort();
  }

  if (text.find('\0') == std::string_view::npos) {
    if (xdg_trash::percent_decode_path(xdg_trash::percent_encode_path(text)) != std::string(text)) std::abort();
  }

  for (const xdg_trash::MountEntry& mount : xdg_trash::parse_mountinfo(text)) {
    if (mount.mount_point.empty() || mount.mount_point.native().front() != '/') std::abort();
  }
  return 0;
}
