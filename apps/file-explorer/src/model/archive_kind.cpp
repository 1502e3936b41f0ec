/*
 * Maps a file name's extension to an archive kind, comparing ASCII case-insensitively so that
 * ".ZIP" and ".Tgz" count. A ".gz" extension counts only when the part before it ends in ".tar".
 */
#include "model/archive_kind.h"

#include "model/media_type.h"

namespace fe {
namespace {

// Only A to Z are folded, and `lower` must already be lowercase. Bytes outside ASCII compare
// exactly.
bool equals_ascii_lower(std::string_view text, std::string_view lower) noexcept {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<ArchiveKind> archive_kind(std::string_view file_name) noexcept {
  const std::string_view extension = name_extension(file_name);
  if (equals_ascii_lower(extension, "zip")) return ArchiveKind::Zip;
  if (equals_ascii_lower(extension, "tar")) return ArchiveKind::Tar;
  if (equals_ascii_lower(extension, "tgz")) return ArchiveKind::TarGz;
  if (equals_ascii_lower(extension, "gz")) {
    // The extension and its dot are dropped, so "a.tar.gz" leaves "a.tar", whose own extension is
    // then checked. A plain "notes.gz" gives no kind.
    const std::string_view stem = file_name.substr(0, file_name.size() - extension.size() - 1);
    if (equals_ascii_lower(name_extension(stem), "tar")) return ArchiveKind::TarGz;
  }
  return std::nullopt;
}

bool is_archive(const std::filesystem::path& path) {
  return archive_kind(path.filename().native()).has_value();
}

}  // namespace fe
