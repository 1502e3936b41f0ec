/*
 * Wraps a libarchive read handle. open registers the format and filter for the kind and attaches
 * the handle to the descriptor. next turns each header into an EntryHeader, and read_data maps the
 * status of each data block. The handle is owned and freed once; moves pass it on and null the
 * source. ScopedUtf8Names switches the calling thread to a C.UTF-8 character locale and restores
 * the previous one when it is destroyed, so that names are converted as UTF-8.
 */
#include "archive/detail/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <utility>

namespace fe::detail {
namespace {

// Large enough that gzip and the file reader are not called for every few kilobytes.
constexpr std::size_t kReadBlockBytes = 128 * 1024;

locale_t utf8_names_locale() {
  // Created once per process. If the locale is unavailable it is null, and ScopedUtf8Names then
  // changes nothing.
  static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return utf8;
}

}  // namespace

ScopedUtf8Names::ScopedUtf8Names() {
  // uselocale returns the thread's previous locale; a null previous_ tells the destructor that
  // nothing was switched.
  if (const locale_t utf8 = utf8_names_locale()) previous_ = ::uselocale(utf8);
}

ScopedUtf8Names::~ScopedUtf8Names() {
  if (previous_ != nullptr) ::uselocale(static_cast<locale_t>(previous_));
}

ArchiveReader::ArchiveReader(::archive* handle, const std::filesystem::path& path) : handle_(handle), path_(path) {}

ArchiveReader::ArchiveReader(ArchiveReader&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

ArchiveReader& ArchiveReader::operator=(ArchiveReader&& other) noexcept {
  if (this != &other) {
    // The current handle is freed before the other's is taken; otherwise it would never be freed.
    if (handle_ != nullptr) ::archive_read_free(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

ArchiveReader::~ArchiveReader() {
  if (handle_ != nullptr) ::archive_read_free(handle_);
}

std::expected<ArchiveReader, FileError> ArchiveReader::open(int fd, ArchiveKind kind,
                                                            const std::filesystem::path& path) {
  ::archive* handle = ::archive_read_new();
  if (handle == nullptr) return std::unexpected(FileError::system(ENOMEM, path));
  // Wrapped at once so the handle is freed on every early return below.
  ArchiveReader reader(handle, path);
  int status = ARCHIVE_OK;
  switch (kind) {
    case ArchiveKind::Zip:
      // The seekable ZIP reader works from the central directory rather than streaming local
      // headers.
      status = ::archive_read_support_format_zip_seekable(handle);
      break;
    case ArchiveKind::Tar:
      status = ::archive_read_support_format_tar(handle);
      break;
    case ArchiveKind::TarGz:
      status = ::archive_read_support_format_tar(handle);
      if (status == ARCHIVE_OK) status = ::archive_read_support_filter_gzip(handle);
      break;
  }
  if (status != ARCHIVE_OK) return std::unexpected(reader.failure());
  if (::archive_read_open_fd(handle, fd, kReadBlockBytes) != ARCHIVE_OK) return std::unexpected(reader.failure());
  return reader;
}

std::expected<std::optional<EntryHeader>, FileError> ArchiveReader::next() {
  ::archive_entry* entry = nullptr;
  const int status = ::archive_read_next_header(handle_, &entry);
  if (status == ARCHIVE_EOF) return std::nullopt;
  // A warning (a name that needed conversion, say) still gives a usable header, unless it lost the path.
  if (status < ARCHIVE_WARN) return std::unexpected(failure());
  const char* path = ::archive_entry_pathname(entry);
  if (path == nullptr) return std::unexpected(failure());

  EntryHeader header;
  header.path = path;
  // An unset size counts as 0, and a negative size is clamped to 0.
  const la_int64_t size = ::archive_entry_size_is_set(entry) ? ::archive_entry_size(entry) : 0;
  header.size = size > 0 ? static_cast<std::uint64_t>(size) : 0;
  // A hard link is tested first, so it is reported as HardLink whatever file type the entry
  // carries.
  if (::archive_entry_hardlink(entry) != nullptr) {
    header.type = EntryType::HardLink;
  } else {
    switch (::archive_entry_filetype(entry)) {
      case AE_IFDIR:
        header.type = EntryType::Folder;
        break;
      case AE_IFREG:
        header.type = EntryType::Regular;
        break;
      case AE_IFLNK:
        header.type = EntryType::SymbolicLink;
        break;
      default:
        header.type = EntryType::Other;
        break;
    }
  }
  return header;
}

DataStep ArchiveReader::read_data() {
  using Status = DataStep::Status;
  DataStep step;
  la_int64_t offset = 0;
  const int status = ::archive_read_data_block(handle_, &step.bytes, &step.size, &offset);
  // A negative offset is clamped to 0, and with an OK status it counts as fatal.
  step.offset = offset > 0 ? static_cast<std::uint64_t>(offset) : 0;
  if (status == ARCHIVE_OK && offset < 0) {
    step.status = Status::Fatal;
  } else if (status == ARCHIVE_OK) {
    step.status = Status::Block;
  } else if (status == ARCHIVE_EOF) {
    step.status = Status::End;
  } else if (status == ARCHIVE_WARN) {
    step.status = Status::Warning;
  } else if (status == ARCHIVE_FAILED || status == ARCHIVE_RETRY) {
    step.status = Status::Failed;
  } else {
    step.status = Status::Fatal;
  }
  // With no buffer the size is zeroed, so callers never read from a null pointer.
  if (step.bytes == nullptr) step.size = 0;
  return step;
}

FileError ArchiveReader::failure() const {
  const char* text = ::archive_error_string(handle_);
  // Falls back to a fixed text when the library gives none.
  return FileError::archive_library(text != nullptr ? text : "archive could not be read", path_);
}

}  // namespace fe::detail
