#pragma once
// What kind of document a file name suggests, from its extension. One table serves the icons, the
// thumbnail service and the file view's type tiles, so they never disagree about a name.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vemo_sys {

// The ordinals index per-kind tables (tile colours, names); Other is always last.
enum class FileKind : std::uint8_t {
  Image,
  Video,
  Audio,
  Archive,
  Code,
  Document,
  Spreadsheet,
  Presentation,
  Pdf,
  Font,
  Config,
  Book,
  Text,
  Other,
};

inline constexpr std::size_t kFileKindCount = static_cast<std::size_t>(FileKind::Other) + 1;

// The kind of a file by the extension of its last path component (ASCII case ignored). A leading
// dot marks a hidden name, not an extension; no extension, or an unknown one, is Other.
FileKind file_kind_for(std::string_view path) noexcept;

// "image", "video", … "text", "other".
std::string_view file_kind_name(FileKind kind) noexcept;

}  // namespace vemo_sys
