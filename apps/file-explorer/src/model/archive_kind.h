#pragma once
// Which files the explorer treats as archives, decided by the name alone. It lives with the folder
// model because finding the archive a path lies in is part of listing; the archives module reads and
// writes them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace fe {

enum class ArchiveKind : std::uint8_t {
  Zip,    // ".zip"
  Tar,    // ".tar"
  TarGz,  // ".tgz", or ".gz" after a ".tar"
};

// The kind of archive a file name announces, ASCII case-insensitively ("Photos.TAR.GZ" is TarGz); none
// for anything else. Extensions follow the media-type rule: a leading "." does not start one, so
// ".zip" alone is not an archive.
std::optional<ArchiveKind> archive_kind(std::string_view file_name) noexcept;

// Whether the file name of `path` announces an archive. Nothing on disk is looked at.
bool is_archive(const std::filesystem::path& path);

}  // namespace fe
