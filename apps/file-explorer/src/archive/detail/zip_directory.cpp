#include "archive/detail/zip_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace fe::detail {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kRecordSignature = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kRecordSize = 46;
constexpr std::size_t kMaxComment = 0xffff;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr unsigned kHostDos = 0;
constexpr unsigned kHostUnix = 3;
constexpr std::size_t kWindowBytes = 1 << 20;

std::uint16_t le16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
std::uint32_t le32(const char* p) {
  return le16(p) | (static_cast<std::uint32_t>(le16(p + 2)) << 16);
}
std::uint64_t le64(const char* p) {
  return le32(p) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
}

FileError damaged(const char* what) {
  return FileError::archive_library(what);
}

// Positioned reads through one window that moves forward, so walking the directory record by
// record costs one system call per megabyte.
class Window {
 public:
  Window(int fd, std::uint64_t file_size, const std::filesystem::path& path)
      : fd_(fd), file_size_(file_size), path_(path) {}

  // `length` bytes at `offset`, valid until the next call.
  std::expected<const char*, FileError> at(std::uint64_t offset, std::size_t length) {
    if (offset > file_size_ || length > file_size_ - offset) return std::unexpected(damaged("truncated ZIP file"));
    if (offset >= start_ && offset - start_ + length <= bytes_.size()) return bytes_.data() + (offset - start_);
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(std::max(length, kWindowBytes), file_size_ - offset));
    bytes_.resize(want);
    std::size_t got = 0;
    while (got < want) {
      const ssize_t n = ::pread(fd_, bytes_.data() + got, want - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::unexpected(FileError::system(errno, path_));
      if (n == 0) break;  // the file shrank under us
      got += static_cast<std::size_t>(n);
    }
    bytes_.resize(got);
    start_ = offset;
    if (got < length) return std::unexpected(damaged("truncated ZIP file"));
    return bytes_.data();
  }

 private:
  int fd_;
  std::uint64_t file_size_;
  const std::filesystem::path& path_;
  std::vector<char> bytes_;
  std::uint64_t start_ = 0;
};

struct DirectoryBounds {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// Where the directory of the end record at `end_offset` (its bytes at `end`) lies, followed through
// the ZIP64 locator when there is one.
std::expected<DirectoryBounds, FileError> directory_of(Window& window, const char* end, std::uint64_t end_offset) {
  if (le16(end + 4) != 0 || le16(end + 6) != 0 || le16(end + 8) != le16(end + 10)) {
    return std::unexpected(damaged("ZIP archives split over several disks are not supported"));
  }
  DirectoryBounds bounds{le32(end + 16), le32(end + 12)};
  std::uint64_t directory_end_limit = end_offset;
  if (end_offset >= kZip64LocatorSize) {
    auto locator = window.at(end_offset - kZip64LocatorSize, kZip64LocatorSize);
    if (!locator) return std::unexpected(std::move(locator.error()));
    if (le32(*locator) == kZip64LocatorSignature) {
      const std::uint64_t record_offset = le64(*locator + 8);
      if (record_offset > end_offset - kZip64LocatorSize ||
          end_offset - kZip64LocatorSize - record_offset < kZip64EndSize) {
        return std::unexpected(damaged("damaged ZIP64 end of central directory"));
      }
      auto record = window.at(record_offset, kZip64EndSize);
      if (!record) return std::unexpected(std::move(record.error()));
      if (le32(*record) != kZip64EndSignature) {
        return std::unexpected(damaged("damaged ZIP64 end of central directory"));
      }
      bounds = {le64(*record + 48), le64(*record + 40)};
      directory_end_limit = record_offset;
    }
  }
  if (bounds.offset > directory_end_limit || bounds.size > directory_end_limit - bounds.offset) {
    return std::unexpected(damaged("damaged ZIP central directory"));
  }
  return bounds;
}

// The end-of-directory record nearest the end of the file that is consistent with its own fields.
std::expected<DirectoryBounds, FileError> find_directory(Window& window, std::uint64_t file_size) {
  if (file_size < kEndSize) return std::unexpected(damaged("not a ZIP archive"));
  const std::uint64_t tail_size = std::min<std::uint64_t>(file_size, kEndSize + kMaxComment);
  const std::uint64_t tail_start = file_size - tail_size;
  auto tail = window.at(tail_start, static_cast<std::size_t>(tail_size));
  if (!tail) return std::unexpected(std::move(tail.error()));
  // Copied: following the ZIP64 locator moves the window.
  const std::vector<char> bytes(*tail, *tail + tail_size);

  // Scanning back from the end, the first record whose fields hold together wins; a comment may
  // contain bytes that look like one, so a record that does not fit only moves the search on.
  std::optional<FileError> first_reason;
  for (std::uint64_t i = tail_size - kEndSize + 1; i-- > 0;) {
    const char* end = bytes.data() + i;
    if (le32(end) != kEndSignature) continue;
    if (i + kEndSize + le16(end + 20) > tail_size) continue;  // its comment would run past the file
    auto bounds = directory_of(window, end, tail_start + i);
    if (bounds) return bounds;
    if (bounds.error().code != FileErrc::ArchiveLibrary) return bounds;  // the file could not be read
    if (!first_reason) first_reason = std::move(bounds.error());
  }
  return std::unexpected(first_reason ? std::move(*first_reason) : damaged("not a ZIP archive"));
}

// The ZIP64 uncompressed size from the extra fields, when the short field says to look there.
std::expected<std::uint64_t, FileError> zip64_size(const char* extra, std::size_t length, std::uint32_t short_size) {
  if (short_size != 0xffffffff) return short_size;
  std::size_t at = 0;
  while (at + 4 <= length) {
    const std::uint16_t id = le16(extra + at);
    const std::uint16_t size = le16(extra + at + 2);
    if (at + 4 + size > length) return std::unexpected(damaged("damaged ZIP extra field"));
    if (id == kZip64ExtraId) {
      if (size < 8) return std::unexpected(damaged("damaged ZIP64 extra field"));
      return le64(extra + at + 4);
    }
    at += 4 + size;
  }
  return short_size;  // a writer that filled the field without ZIP64: the size it states
}

}  // namespace

std::expected<void, FileError> read_zip_directory(
    int fd, std::uint64_t file_size, const std::filesystem::path& path,
    const std::function<std::expected<void, FileError>(const ZipDirectoryRecord&)>& visit) {
  Window window(fd, file_size, path);
  auto bounds = find_directory(window, file_size);
  if (!bounds) return std::unexpected(std::move(bounds.error()));

  std::uint64_t at = bounds->offset;
  const std::uint64_t end = bounds->offset + bounds->size;
  while (at < end) {
    if (end - at < kRecordSize) return std::unexpected(damaged("damaged ZIP central directory"));
    auto fixed = window.at(at, kRecordSize);
    if (!fixed) return std::unexpected(std::move(fixed.error()));
    const char* r = *fixed;
    if (le32(r) != kRecordSignature) return std::unexpected(damaged("damaged ZIP central directory"));
    const unsigned host = le16(r + 4) >> 8;
    const std::uint32_t short_size = le32(r + 24);
    const std::size_t name_length = le16(r + 28);
    const std::size_t extra_length = le16(r + 30);
    const std::size_t comment_length = le16(r + 32);
    const std::uint32_t attributes = le32(r + 38);
    const std::uint64_t record_size = kRecordSize + name_length + extra_length + comment_length;
    if (record_size > end - at) return std::unexpected(damaged("damaged ZIP central directory"));

    auto whole = window.at(at, static_cast<std::size_t>(record_size));
    if (!whole) return std::unexpected(std::move(whole.error()));
    const char* name = *whole + kRecordSize;
    auto size = zip64_size(name + name_length, extra_length, short_size);
    if (!size) return std::unexpected(std::move(size.error()));

    ZipDirectoryRecord record;
    record.name = std::string_view(name, name_length);
    record.size = *size;
    const std::uint32_t unix_mode = attributes >> 16;
    record.is_symlink = host == kHostUnix && (unix_mode & S_IFMT) == S_IFLNK;
    record.is_dir = record.name.ends_with('/') || (host == kHostUnix && (unix_mode & S_IFMT) == S_IFDIR) ||
                    (host == kHostDos && (attributes & 0x10) != 0);
    if (auto visited = visit(record); !visited) return visited;
    at += record_size;
  }
  return {};
}

}  // namespace fe::detail
