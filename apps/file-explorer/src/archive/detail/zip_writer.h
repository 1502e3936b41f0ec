#pragma once
// Writing a ZIP archive (Deflate) through libarchive into a descriptor the caller owns.

#include <sys/stat.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "fileops/file_error.h"

struct archive;

namespace fe::detail {

class ZipWriter {
 public:
  // Starts an archive on `fd`; `shown_as` names the file in errors.
  static std::expected<ZipWriter, FileError> open(int fd, const std::filesystem::path& shown_as);

  ZipWriter(ZipWriter&&) noexcept;
  ZipWriter& operator=(ZipWriter&&) = delete;
  ~ZipWriter();

  // A folder entry `name` (UTF-8; the writer adds the trailing "/") with the folder's bits and time.
  std::expected<void, FileError> add_folder(const std::string& name, const struct stat& status);

  // A file entry `name` with exactly `status.st_size` bytes read from `fd` from its start. A file
  // that ends sooner is SourceChanged; bytes past that size (it grew meanwhile) are left out.
  // `source` names the file in read errors.
  std::expected<void, FileError> add_file(const std::string& name, int fd, const struct stat& status,
                                          const std::filesystem::path& source);

  // Writes the central directory. Nothing may be added after.
  std::expected<void, FileError> finish();

 private:
  struct Sink;
  ZipWriter(::archive* handle, std::unique_ptr<Sink> sink);
  FileError failure() const;

  ::archive* handle_ = nullptr;
  std::unique_ptr<Sink> sink_;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace fe::detail
