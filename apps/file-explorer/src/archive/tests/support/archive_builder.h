#pragma once
// Test helpers that write ZIP, TAR and gzip bytes by hand, so that tests can make archives no sane
// writer would: escaping names, links, lying sizes, cut-off data, 100,000 entries in a few megabytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fe::testing {

// Raw Deflate and gzip streams of `content` (zlib, default level).
std::string deflate_raw(const std::string& content);
std::string gzip(const std::string& content);
std::uint32_t crc32_of(const std::string& content);

inline constexpr unsigned kHostDos = 0;
inline constexpr unsigned kHostUnix = 3;

struct ZipMember {
  std::string name;
  std::string payload;       // the bytes stored for the entry (compressed when method is 8)
  std::uint16_t method = 0;  // 0 stored, 8 Deflate
  std::uint32_t crc = 0;
  std::uint64_t declared_size = 0;  // uncompressed size in the headers
  unsigned host = kHostUnix;
  std::uint32_t unix_mode = 0100644;
  std::uint16_t flags = 0;  // 0x800: the name is UTF-8
};

class ZipBuilder {
 public:
  // A file stored as it is, or compressed with Deflate.
  ZipBuilder& file(const std::string& name, const std::string& content, bool deflate = false);
  ZipBuilder& folder(const std::string& name);  // give the trailing "/" yourself
  ZipBuilder& symlink(const std::string& name, const std::string& target);
  ZipBuilder& member(ZipMember member);
  std::size_t size() const { return members_.size(); }
  // The whole archive; ZIP64 records are used where a size or the entry count needs them.
  std::string bytes() const;

 private:
  std::vector<ZipMember> members_;
};

struct TarMember {
  std::string name;
  char type = '0';  // '0' file, '5' folder, '2' symbolic link, '1' hard link, '3' character device
  std::string data;
  std::optional<std::uint64_t> declared_size;  // when the header should claim another size
  std::string link;
  std::uint32_t mode = 0644;
};

class TarBuilder {
 public:
  TarBuilder& file(const std::string& name, const std::string& content);
  TarBuilder& folder(const std::string& name);
  TarBuilder& symlink(const std::string& name, const std::string& target);
  TarBuilder& hardlink(const std::string& name, const std::string& target);
  TarBuilder& member(TarMember member);
  // Headers (long names through GNU 'L' records, sizes past 8 GiB in base-256), data padded to
  // 512 bytes, then the two zero blocks unless `end` is false.
  std::string bytes(bool end = true) const;

 private:
  std::vector<TarMember> members_;
};

}  // namespace fe::testing
