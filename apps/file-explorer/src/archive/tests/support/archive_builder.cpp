/*
 * Builds ZIP and tar archives as byte strings for tests, writing every field by hand, so members
 * can be described inconsistently on purpose, such as a declared size that differs from the real
 * payload. Each builder only collects members through chained calls; bytes() serialises them all
 * at once and can be called repeatedly. The ZIP writer emits each local header and payload while
 * building the central directory in a second string, then appends that directory and the end
 * records, switching to ZIP64 fields when a size, offset or count no longer fits. The tar writer
 * emits 512-byte ustar headers, a long-name record for names over 100 bytes, padding after each
 * member and, optionally, the end marker.
 */
#include "archive_builder.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace fe::testing {
namespace {

// Little-endian, low byte first, as ZIP fields are stored; put32 and put64 build on it, low half
// first.
void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}
void put64(std::string& out, std::uint64_t v) {
  put32(out, static_cast<std::uint32_t>(v & 0xffffffff));
  put32(out, static_cast<std::uint32_t>(v >> 32));
}

// Compresses in a single deflate call. The buffer is deflateBound plus slack, so Z_FINISH must end
// the stream at once, and any other result throws. The string is then cut to total_out.
std::string compress_with(const std::string& content, int window_bits) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&stream, content.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Both the limit at which a ZIP64 field becomes necessary and the placeholder written into 32-bit
// fields that overflow.
constexpr std::uint32_t kFull = 0xffffffff;

}  // namespace

// Negative window bits give raw deflate with no zlib header, the form ZIP stores.
std::string deflate_raw(const std::string& content) {
  return compress_with(content, -15);
}

// Adding 16 to the window bits makes zlib write a gzip header and trailer.
std::string gzip(const std::string& content) {
  return compress_with(content, 15 + 16);
}

std::uint32_t crc32_of(const std::string& content) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
}

// crc and declared_size always describe the uncompressed content, while payload is what is stored.
// Method 8 is deflate, 0 is stored.
ZipBuilder& ZipBuilder::file(const std::string& name, const std::string& content, bool deflate) {
  ZipMember m;
  m.name = name;
  m.payload = deflate ? deflate_raw(content) : content;
  m.method = deflate ? 8 : 0;
  m.crc = crc32_of(content);
  m.declared_size = content.size();
  return member(std::move(m));
}

// No payload is set; the mode carries the Unix directory type. A trailing "/" in the name also
// sets the DOS folder bit in bytes().
ZipBuilder& ZipBuilder::folder(const std::string& name) {
  ZipMember m;
  m.name = name;
  m.unix_mode = 040755;
  return member(std::move(m));
}

// The link target is stored uncompressed as the member's data; the mode carries the Unix symlink
// type.
ZipBuilder& ZipBuilder::symlink(const std::string& name, const std::string& target) {
  ZipMember m;
  m.name = name;
  m.payload = target;
  m.crc = crc32_of(target);
  m.declared_size = target.size();
  m.unix_mode = 0120777;
  return member(std::move(m));
}

// Takes the member exactly as given, so any combination of fields can be written.
ZipBuilder& ZipBuilder::member(ZipMember member) {
  members_.push_back(std::move(member));
  return *this;
}

std::string ZipBuilder::bytes() const {
  std::string out;
  std::string directory;
  for (const ZipMember& m : members_) {
    const std::uint64_t offset = out.size();
    // A member needs ZIP64 when its declared size, stored size or header offset reaches kFull. The
    // 32-bit fields then hold kFull, and the real values move into extra block 0x0001.
    const bool zip64 = m.declared_size >= kFull || m.payload.size() >= kFull || offset >= kFull;
    std::string extra;
    if (zip64) {
      put16(extra, 0x0001);
      // 24 bytes: uncompressed size, stored size and local header offset, 64 bits each.
      put16(extra, 24);
      put64(extra, m.declared_size);
      put64(extra, m.payload.size());
      put64(extra, offset);
    }
    // Version needed to extract: 45 when ZIP64 fields are used, otherwise 20.
    const std::uint16_t version = zip64 ? 45 : 20;
    // Local header: with ZIP64 only the two sizes go into its extra field.
    std::string local_extra;
    if (zip64) {
      put16(local_extra, 0x0001);
      put16(local_extra, 16);
      put64(local_extra, m.declared_size);
      put64(local_extra, m.payload.size());
    }
    put32(out, 0x04034b50);
    put16(out, version);
    put16(out, m.flags);
    put16(out, m.method);
    put16(out, 0);       // time
    put16(out, 0x5921);  // date: 2024-09-01
    put32(out, m.crc);
    // The stored size comes from the payload and the uncompressed size from declared_size. Nothing
    // makes them agree, which is how a member can inflate past its declared size.
    put32(out, zip64 ? kFull : static_cast<std::uint32_t>(m.payload.size()));
    put32(out, zip64 ? kFull : static_cast<std::uint32_t>(m.declared_size));
    put16(out, static_cast<std::uint16_t>(m.name.size()));
    put16(out, static_cast<std::uint16_t>(local_extra.size()));
    out += m.name;
    out += local_extra;
    out += m.payload;

    put32(directory, 0x02014b50);
    // The high byte of "version made by" carries m.host.
    put16(directory, static_cast<std::uint16_t>((m.host << 8) | version));
    put16(directory, version);
    put16(directory, m.flags);
    put16(directory, m.method);
    put16(directory, 0);
    put16(directory, 0x5921);
    put32(directory, m.crc);
    put32(directory, zip64 ? kFull : static_cast<std::uint32_t>(m.payload.size()));
    put32(directory, zip64 ? kFull : static_cast<std::uint32_t>(m.declared_size));
    put16(directory, static_cast<std::uint16_t>(m.name.size()));
    put16(directory, static_cast<std::uint16_t>(extra.size()));
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    const std::uint32_t dos_folder = m.name.ends_with('/') ? 0x10 : 0;
    // The Unix mode goes only into the high 16 bits for kHostUnix. For example, mode 040755 with a
    // name ending in "/" gives (040755 << 16) | 0x10.
    put32(directory, m.host == kHostUnix ? (m.unix_mode << 16) | dos_folder : dos_folder);
    put32(directory, zip64 ? kFull : static_cast<std::uint32_t>(offset));
    directory += m.name;
    directory += extra;
  }
  const std::uint64_t directory_offset = out.size();
  out += directory;
  const std::uint64_t count = members_.size();
  // ZIP64 end records are needed once the count no longer fits 16 bits, or the directory's offset
  // or size no longer fits 32. The 100001-member archive is one case. The classic record then
  // holds placeholders in all four fields.
  const bool zip64_end = count >= 0xffff || directory_offset >= kFull || directory.size() >= kFull;
  if (zip64_end) {
    const std::uint64_t record_offset = out.size();
    put32(out, 0x06064b50);
    // 44 is the length of the rest of this record after this field. The locator that follows
    // points back at record_offset and gives a total of 1 disk.
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, count);
    put64(out, count);
    put64(out, directory.size());
    put64(out, directory_offset);
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, record_offset);
    put32(out, 1);
  }
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, zip64_end ? 0xffff : static_cast<std::uint16_t>(count));
  put16(out, zip64_end ? 0xffff : static_cast<std::uint16_t>(count));
  put32(out, zip64_end ? kFull : static_cast<std::uint32_t>(directory.size()));
  put32(out, zip64_end ? kFull : static_cast<std::uint32_t>(directory_offset));
  put16(out, 0);
  return out;
}

// Fields in order: name, type, data, declared size, link, mode. nullopt for the size means the
// data's own length.
TarBuilder& TarBuilder::file(const std::string& name, const std::string& content) {
  return member({name, '0', content, std::nullopt, "", 0644});
}
TarBuilder& TarBuilder::folder(const std::string& name) {
  return member({name, '5', "", std::nullopt, "", 0755});
}
TarBuilder& TarBuilder::symlink(const std::string& name, const std::string& target) {
  return member({name, '2', "", std::nullopt, target, 0777});
}
TarBuilder& TarBuilder::hardlink(const std::string& name, const std::string& target) {
  return member({name, '1', "", std::nullopt, target, 0644});
}
TarBuilder& TarBuilder::member(TarMember member) {
  members_.push_back(std::move(member));
  return *this;
}

namespace {

// Writes width - 1 zero-padded octal digits and a NUL; width 8 with mode 0644 gives "0000644" and
// NUL.
void octal(char* field, std::size_t width, std::uint64_t value) {
  // width - 1 digits and a NUL.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
  std::memcpy(field, digits, width);
  field[width - 1] = '\0';
}

void put_size(char* field, std::uint64_t size) {
  // Eleven octal digits hold values below 2^33 (8^11). Larger sizes switch to base-256 in the last
  // eight bytes of the field.
  if (size < (std::uint64_t{1} << 33)) {
    octal(field, 12, size);
    return;
  }
  // Base-256: the high bit of the first byte marks it, the rest is the big-endian value.
  std::memset(field, 0, 12);
  field[0] = static_cast<char>(0x80);
  for (int i = 11; i >= 4; --i) {
    field[i] = static_cast<char>(size & 0xff);
    size >>= 8;
  }
}

// Fixed owner ids, names and timestamp keep the output identical from run to run, which the
// committed-corpus comparison needs. The name and link target are cut at 100 bytes here.
std::string header(const std::string& name, char type, std::uint64_t size, const std::string& link,
                   std::uint32_t mode) {
  std::string block(512, '\0');
  char* h = block.data();
  std::memcpy(h, name.data(), std::min<std::size_t>(name.size(), 100));
  octal(h + 100, 8, mode);
  octal(h + 108, 8, 1000);
  octal(h + 116, 8, 1000);
  put_size(h + 124, size);
  octal(h + 136, 12, 1725148800);
  // The checksum is summed with its own field as eight spaces, then written as six octal digits, a
  // NUL and a space.
  std::memset(h + 148, ' ', 8);
  h[156] = type;
  std::memcpy(h + 157, link.data(), std::min<std::size_t>(link.size(), 100));
  std::memcpy(h + 257, "ustar", 6);
  std::memcpy(h + 263, "00", 2);
  std::memcpy(h + 265, "user", 4);
  std::memcpy(h + 297, "user", 4);
  unsigned sum = 0;
  for (unsigned char c : block) sum += c;
  std::snprintf(h + 148, 8, "%06o", sum);
  h[155] = ' ';
  return block;
}

// Rounds up to a multiple of 512 with zeros: a 700-byte string gains 324; an aligned one gains
// nothing.
void pad(std::string& out) {
  out.append((512 - out.size() % 512) % 512, '\0');
}

}  // namespace

std::string TarBuilder::bytes(bool end) const {
  std::string out;
  for (const TarMember& m : members_) {
    // Longer names are preceded by a "././@LongLink" record of type 'L' whose data is the full
    // name plus a NUL. The member's own header still carries the first 100 bytes.
    if (m.name.size() > 100) {
      out += header("././@LongLink", 'L', m.name.size() + 1, "", 0644);
      out += m.name;
      out += '\0';
      pad(out);
    }
    // The header's size is declared_size when given, yet the data is written in full and padded by
    // its real length. That is how a header can disagree with what follows it.
    out += header(m.name, m.type, m.declared_size.value_or(m.data.size()), m.link, m.mode);
    out += m.data;
    pad(out);
  }
  // Two zero blocks end the archive. bytes(false) leaves them off so more members can be appended,
  // as the growing-archive test does.
  if (end) out.append(1024, '\0');
  return out;
}

}  // namespace fe::testing
