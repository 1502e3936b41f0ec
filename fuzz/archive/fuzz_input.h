#pragma once
// How the archive fuzz targets read an input: the first byte picks the kind, the rest is the file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/archive_kind.h"

namespace fe::fuzz {

struct ArchiveInput {
  ArchiveKind kind;
  const char* extension;
  std::string_view bytes;
};

inline ArchiveInput split_input(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {ArchiveKind::Zip, ".zip", {}};
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  switch (data[0] % 3) {
    case 0:
      return {ArchiveKind::Zip, ".zip", {bytes, size - 1}};
    case 1:
      return {ArchiveKind::Tar, ".tar", {bytes, size - 1}};
    default:
      return {ArchiveKind::TarGz, ".tar.gz", {bytes, size - 1}};
  }
}

}  // namespace fe::fuzz
