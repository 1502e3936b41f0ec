/*
 * Reads an archive's entry list. ZIP records come from the central-directory reader through a
 * callback; every other kind goes through the library reader, one header at a time. Both paths
 * pass each record through accept_entry with a fresh ArchiveLimits, so the limits count per call,
 * and keep only the entries it returns a path for. Any error stops the walk and discards the whole
 * list.
 */
#include "archive/archive_entries.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "archive/archive_limits.h"
#include "archive/detail/archive_file.h"
#include "archive/detail/archive_reader.h"
#include "archive/detail/entry_rules.h"
#include "archive/detail/zip_directory.h"

namespace fe {
namespace {

std::expected<std::vector<ArchiveEntry>, FileError> read_zip(int fd, const std::filesystem::path& archive) {
  struct stat st;
  // The directory reader is given the file's size in bytes, taken from the same descriptor it
  // reads.
  if (::fstat(fd, &st) != 0) return std::unexpected(FileError::system(errno, archive));
  std::vector<ArchiveEntry> entries;
  ArchiveLimits limits;
  auto walked =
      detail::read_zip_directory(fd, static_cast<std::uint64_t>(st.st_size), archive,
                                 [&](const detail::ZipDirectoryRecord& record) -> std::expected<void, FileError> {
                                   // The link flag is tested first, so a record flagged both as a
                                   // link and as a folder counts as a link.
                                   const detail::EntryType type = record.is_symlink ? detail::EntryType::SymbolicLink
                                                                  : record.is_dir   ? detail::EntryType::Folder
                                                                                    : detail::EntryType::Regular;
                                   auto accepted = detail::accept_entry(limits, record.name, record.size, type);
                                   if (!accepted) return std::unexpected(std::move(accepted.error()));
                                   // An accepted result without a path means the entry is skipped
                                   // (a link, the root folder) without failing the read.
                                   if (*accepted)
                                     entries.push_back({std::move(**accepted), record.size, record.is_dir});
                                   return {};
                                 });
  if (!walked) return std::unexpected(std::move(walked.error()));
  return entries;
}

std::expected<std::vector<ArchiveEntry>, FileError> read_tar(int fd, ArchiveKind kind,
                                                             const std::filesystem::path& archive) {
  // This is declared before the reader, so the locale is switched for the reader's whole lifetime
  // and restored only after it is freed.
  detail::ScopedUtf8Names utf8_names;
  auto reader = detail::ArchiveReader::open(fd, kind, archive);
  if (!reader) return std::unexpected(std::move(reader.error()));
  std::vector<ArchiveEntry> entries;
  ArchiveLimits limits;
  while (true) {
    auto header = reader->next();
    if (!header) return std::unexpected(std::move(header.error()));
    // An empty header means the end of the archive was reached cleanly.
    if (!*header) return entries;
    const detail::EntryHeader& h = **header;
    auto accepted = detail::accept_entry(limits, h.path, h.size, h.type);
    if (!accepted) return std::unexpected(std::move(accepted.error()));
    if (*accepted) entries.push_back({std::move(**accepted), h.size, h.type == detail::EntryType::Folder});
  }
}

}  // namespace

std::expected<std::vector<ArchiveEntry>, FileError> read_archive_entries(int fd, ArchiveKind kind,
                                                                         const std::filesystem::path& archive) {
  // Every kind other than Zip, including TarGz, goes through read_tar.
  if (kind == ArchiveKind::Zip) return read_zip(fd, archive);
  return read_tar(fd, kind, archive);
}

std::expected<std::vector<ArchiveEntry>, FileError> read_archive_entries(const std::filesystem::path& archive) {
  auto file = detail::ArchiveFile::open(archive);
  if (!file) return std::unexpected(std::move(file.error()));
  return read_archive_entries(file->fd(), file->kind(), archive);
}

}  // namespace fe
