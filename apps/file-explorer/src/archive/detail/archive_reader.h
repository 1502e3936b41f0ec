#pragma once
// One pass over an archive through libarchive: headers in order, then the data of the current entry.
// Used by listing (TAR) and extraction (ZIP and TAR).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "fileops/file_error.h"
#include "model/archive_kind.h"

struct archive;

namespace fe::detail {

// While alive, this thread converts names as UTF-8 whatever the process locale is, so that names
// the archive marks as UTF-8 come out as their bytes instead of failing in the "C" locale.
class ScopedUtf8Names {
 public:
  ScopedUtf8Names();
  ~ScopedUtf8Names();
  ScopedUtf8Names(const ScopedUtf8Names&) = delete;
  ScopedUtf8Names& operator=(const ScopedUtf8Names&) = delete;

 private:
  void* previous_ = nullptr;  // locale_t
};

enum class EntryType : std::uint8_t {
  Folder,
  Regular,
  SymbolicLink,
  HardLink,
  Other,  // devices, FIFOs and the like: listed as files, never created
};

struct EntryHeader {
  std::string_view path;   // raw bytes as the archive gives them; valid until the next header
  std::uint64_t size = 0;  // declared size of the entry's data
  EntryType type = EntryType::Regular;
};

// One step through the current entry's data.
struct DataStep {
  enum class Status : std::uint8_t {
    Block,    // `bytes` at `offset` within the entry (TAR sparse files leave holes between blocks)
    End,      // the entry ended
    Warning,  // the entry ended wrongly (wrong size, bad checksum); `bytes` may hold its last block
    Failed,   // this entry cannot be read (encrypted, unsupported method); the archive could go on
    Fatal,    // the archive cannot be read on (truncated file, corrupt compressed stream)
  };
  Status status = Status::End;
  const void* bytes = nullptr;
  std::size_t size = 0;
  std::uint64_t offset = 0;
};

class ArchiveReader {
 public:
  // Reads the archive of `kind` open on `fd` (a regular file; not closed here). ZIP goes through the
  // seekable reader, which takes its directory from the end of the file; TAR.GZ through gzip.
  static std::expected<ArchiveReader, FileError> open(int fd, ArchiveKind kind, const std::filesystem::path& path);

  ArchiveReader(ArchiveReader&&) noexcept;
  ArchiveReader& operator=(ArchiveReader&&) noexcept;
  ~ArchiveReader();

  // The next entry's header; none at the end. A header the reader refuses, or one without a path,
  // is ArchiveLibrary with the reader's text.
  std::expected<std::optional<EntryHeader>, FileError> next();

  // The next block of the current entry, or how its data ended; `failure` has the reader's text.
  DataStep read_data();

  // The reader's text for the last failure.
  FileError failure() const;

 private:
  explicit ArchiveReader(::archive* handle, const std::filesystem::path& path);

  ::archive* handle_ = nullptr;
  std::filesystem::path path_;
};

}  // namespace fe::detail
