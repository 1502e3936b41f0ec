/*
 * Writes a deflate-compressed ZIP through libarchive into a descriptor the caller owns. open
 * configures the handle around a heap Sink, add_folder and add_file each write a header and, for
 * files, exactly the stated bytes, and finish closes the archive. Each step checks the Sink's
 * failed flag as well as libarchive's result, and failure turns whichever failed into one
 * FileError, preferring the system error.
 */
#include "archive/detail/zip_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace fe::detail {
namespace {

// One buffer of this size per writer is reused to read every added file.
constexpr std::size_t kReadBytes = 256 * 1024;
// libarchive hands its output to Sink::write in blocks of this size.
constexpr int kBytesPerBlock = 64 * 1024;

struct EntryDeleter {
  void operator()(archive_entry* entry) const { ::archive_entry_free(entry); }
};
using UniqueEntry = std::unique_ptr<archive_entry, EntryDeleter>;

// Permissions keep only the low twelve mode bits (rwx plus setuid, setgid and sticky); the file
// type comes from `type`, and the time keeps its nanoseconds.
UniqueEntry make_entry(const std::string& name, const struct stat& status, unsigned type) {
  UniqueEntry entry(::archive_entry_new());
  if (!entry) return entry;
  ::archive_entry_set_pathname_utf8(entry.get(), name.c_str());
  ::archive_entry_set_filetype(entry.get(), type);
  ::archive_entry_set_perm(entry.get(), status.st_mode & 07777);
  ::archive_entry_set_mtime(entry.get(), status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
  return entry;
}

}  // namespace

// Where the archive's bytes go: the caller's descriptor, keeping the system's error for the caller.
// A failed write is recorded and swallowed rather than reported to libarchive: an archive freed in
// libarchive's fatal state leaks the entry's zlib stream (3.6 does not end it), so after a failure
// the writer goes on into the void and is freed normally. Every later call fails with the record.
struct ZipWriter::Sink {
  int fd = -1;
  int error = 0;
  bool failed = false;  // nothing more reaches the file
  std::filesystem::path shown_as;

  // Returns `size` even after a failure, so libarchive counts every block as written.
  static la_ssize_t write(::archive* /*handle*/, void* self, const void* bytes, std::size_t size) {
    auto* sink = static_cast<Sink*>(self);
    const char* at = static_cast<const char*>(bytes);
    // Once failed, later blocks are dropped without touching the descriptor.
    std::size_t left = sink->failed ? 0 : size;
    // write may take fewer bytes than asked, so it loops until all are out; EINTR retries.
    while (left > 0) {
      const ssize_t n = ::write(sink->fd, at, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        sink->error = errno;
        sink->failed = true;
        break;
      }
      at += n;
      left -= static_cast<std::size_t>(n);
    }
    return static_cast<la_ssize_t>(size);
  }
};

ZipWriter::ZipWriter(::archive* handle, std::unique_ptr<Sink> sink)
    : handle_(handle), sink_(std::move(sink)), buffer_(new char[kReadBytes]) {}

ZipWriter::ZipWriter(ZipWriter&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      sink_(std::move(other.sink_)),
      buffer_(std::move(other.buffer_)) {}

ZipWriter::~ZipWriter() {
  if (handle_ != nullptr) ::archive_write_free(handle_);
}

std::expected<ZipWriter, FileError> ZipWriter::open(int fd, const std::filesystem::path& shown_as) {
  ::archive* handle = ::archive_write_new();
  if (handle == nullptr) return std::unexpected(FileError::system(ENOMEM, shown_as));
  // The Sink lives on the heap so the pointer handed to libarchive stays valid when the writer is
  // moved.
  auto sink = std::make_unique<Sink>();
  sink->fd = fd;
  sink->shown_as = shown_as;
  ZipWriter writer(handle, std::move(sink));
  // One byte in the last block leaves the final block unpadded; on any setup failure the writer's
  // destructor frees the handle.
  if (::archive_write_set_format_zip(handle) != ARCHIVE_OK ||
      ::archive_write_set_option(handle, "zip", "compression", "deflate") != ARCHIVE_OK ||
      ::archive_write_set_bytes_per_block(handle, kBytesPerBlock) != ARCHIVE_OK ||
      ::archive_write_set_bytes_in_last_block(handle, 1) != ARCHIVE_OK ||
      ::archive_write_open2(handle, writer.sink_.get(), nullptr, &Sink::write, nullptr, nullptr) != ARCHIVE_OK) {
    return std::unexpected(writer.failure());
  }
  return writer;
}

FileError ZipWriter::failure() const {
  // Marking the sink failed means nothing more reaches the file once any failure has been
  // reported.
  if (sink_) sink_->failed = true;
  // A recorded errno names the real cause, so it wins over libarchive's text.
  if (sink_ && sink_->error != 0) return FileError::system(sink_->error, sink_->shown_as);
  const char* text = ::archive_error_string(handle_);
  return FileError::archive_library(text != nullptr ? text : "the ZIP archive could not be written",
                                    sink_ ? sink_->shown_as : std::filesystem::path());
}

std::expected<void, FileError> ZipWriter::add_folder(const std::string& name, const struct stat& status) {
  UniqueEntry entry = make_entry(name, status, AE_IFDIR);
  if (!entry) return std::unexpected(FileError::system(ENOMEM, sink_->shown_as));
  // Warnings pass; the failed flag catches a write the Sink swallowed while libarchive saw
  // success.
  if (::archive_write_header(handle_, entry.get()) < ARCHIVE_WARN || sink_->failed) {
    return std::unexpected(failure());
  }
  return {};
}

std::expected<void, FileError> ZipWriter::add_file(const std::string& name, int fd, const struct stat& status,
                                                   const std::filesystem::path& source) {
  UniqueEntry entry = make_entry(name, status, AE_IFREG);
  if (!entry) return std::unexpected(FileError::system(ENOMEM, sink_->shown_as));
  const auto size = static_cast<std::uint64_t>(status.st_size);
  ::archive_entry_set_size(entry.get(), static_cast<la_int64_t>(size));
  if (::archive_write_header(handle_, entry.get()) < ARCHIVE_WARN || sink_->failed) {
    return std::unexpected(failure());
  }

  // The header promised `size` bytes: exactly that many go in, or the archive would contradict itself.
  std::uint64_t done = 0;
  while (done < size) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, size - done));
    // Reads by offset from 0, so the source descriptor's own position does not matter.
    const ssize_t n = ::pread(fd, buffer_.get(), want, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      sink_->failed = true;
      return std::unexpected(FileError::system(errno, source));
    }
    // End of file before `size` bytes means the file shrank after it was stat'ed; the promised
    // bytes cannot be supplied, so the sink is stopped.
    if (n == 0) {
      sink_->failed = true;
      FileError changed(FileErrc::SourceChanged);
      changed.path = source;
      return std::unexpected(std::move(changed));
    }
    const la_ssize_t written = ::archive_write_data(handle_, buffer_.get(), static_cast<std::size_t>(n));
    if (written < 0 || sink_->failed) return std::unexpected(failure());
    done += static_cast<std::uint64_t>(n);
  }
  // Closes the entry after its last block; a warning is accepted here as for the header.
  if (::archive_write_finish_entry(handle_) < ARCHIVE_WARN || sink_->failed) return std::unexpected(failure());
  return {};
}

std::expected<void, FileError> ZipWriter::finish() {
  // Closing writes out what libarchive still holds, the ZIP central directory included; a write
  // the Sink swallowed shows up in `failed`.
  if (::archive_write_close(handle_) != ARCHIVE_OK || sink_->failed) return std::unexpected(failure());
  return {};
}

}  // namespace fe::detail
