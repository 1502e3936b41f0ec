#include "archive/extract_archive.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "archive/archive_entries.h"
#include "archive/archive_limits.h"
#include "archive/detail/archive_file.h"
#include "archive/detail/archive_reader.h"
#include "archive/detail/entry_rules.h"
#include "archive/detail/extraction_folder.h"
#include "fileops/names.h"

namespace fe {
namespace {

using detail::DataStep;
using detail::EntryType;

FileError truncated(ArchiveKind kind) {
  return kind == ArchiveKind::Zip ? FileErrc::TruncatedZipEntry : FileErrc::TruncatedTarEntry;
}

std::expected<void, FileError> write_all_at(int fd, const void* bytes, std::size_t size, std::uint64_t offset,
                                            const std::filesystem::path& shown_as) {
  const char* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, at, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(FileError::system(errno, shown_as));
    at += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return {};
}

// Copies the current entry's data into `fd`, exactly `declared` bytes long.
std::expected<void, FileError> copy_entry_data(detail::ArchiveReader& reader, ArchiveKind kind, int fd,
                                               std::uint64_t declared, const std::filesystem::path& shown_as) {
  std::uint64_t reached = 0;  // end of the furthest block, holes included
  std::uint64_t written = 0;  // end of the furthest block with bytes in it
  while (true) {
    const DataStep step = reader.read_data();
    std::uint64_t end = 0;
    if (__builtin_add_overflow(step.offset, step.size, &end)) return std::unexpected(FileErrc::EntryOversized);
    switch (step.status) {
      case DataStep::Status::Block:
        if (end > declared) {
          // Keep the promise of the header: nothing past the declared size reaches the disk.
          if (step.offset < declared) {
            if (auto w = write_all_at(fd, step.bytes, declared - step.offset, step.offset, shown_as); !w) return w;
          }
          return std::unexpected(FileErrc::EntryOversized);
        }
        if (step.size > 0) {
          if (auto w = write_all_at(fd, step.bytes, step.size, step.offset, shown_as); !w) return w;
          written = std::max(written, end);
        }
        reached = std::max(reached, end);
        break;
      case DataStep::Status::End:
        // The end's offset is where the reader says the data stops: past the last block when the
        // file ends in a hole.
        reached = std::max(reached, end);
        if (reached > declared) return std::unexpected(FileErrc::EntryOversized);
        if (reached < declared) return std::unexpected(truncated(kind));
        // A sparse file that ends in a hole.
        if (written < declared && ::ftruncate(fd, static_cast<off_t>(declared)) != 0) {
          return std::unexpected(FileError::system(errno, shown_as));
        }
        return {};
      case DataStep::Status::Warning:
        // The reader noticed the size was wrong only at the end; its last block says which way.
        reached = std::max(reached, end);
        if (reached > declared) return std::unexpected(FileErrc::EntryOversized);
        if (reached < declared) return std::unexpected(truncated(kind));
        return std::unexpected(reader.failure());
      case DataStep::Status::Failed:
        return std::unexpected(reader.failure());
      case DataStep::Status::Fatal:
        // A TAR stream that stops (cut off, or its gzip ends early) leaves the entry short.
        if (kind != ArchiveKind::Zip && reached < declared) return std::unexpected(truncated(kind));
        return std::unexpected(reader.failure());
    }
  }
}

// Reads every entry into `folder`; the count of accepted entries.
std::expected<std::uint64_t, FileError> fill(detail::ExtractionFolder& folder, detail::ArchiveReader& reader,
                                             ArchiveKind kind, const std::filesystem::path& destination) {
  ArchiveLimits limits;
  std::uint64_t count = 0;
  while (true) {
    auto header = reader.next();
    if (!header) return std::unexpected(std::move(header.error()));
    if (!*header) return count;
    const detail::EntryHeader& h = **header;
    auto accepted = detail::accept_entry(limits, h.path, h.size, h.type);
    if (!accepted) return std::unexpected(std::move(accepted.error()));
    if (!*accepted) continue;
    const std::string& relative = **accepted;
    ++count;
    if (relative.size() >= PATH_MAX) return std::unexpected(FileError::system(ENAMETOOLONG, destination));

    // ZIP has only folders and files; a ZIP entry with a device's mode bits is still a file.
    const bool is_file = h.type == EntryType::Regular || (kind == ArchiveKind::Zip && h.type == EntryType::Other);
    if (h.type == EntryType::Folder) {
      if (auto made = folder.make_folder(relative); !made) return std::unexpected(std::move(made.error()));
    } else if (is_file) {
      auto file = folder.create_file(relative);
      if (!file) return std::unexpected(std::move(file.error()));
      if (auto copied = copy_entry_data(reader, kind, file->get(), h.size, destination / relative); !copied) {
        return std::unexpected(std::move(copied.error()));
      }
    }
  }
}

}  // namespace

std::expected<std::uint64_t, FileError> extract_archive(const std::filesystem::path& archive,
                                                        const std::filesystem::path& destination) {
  const std::filesystem::path name = destination.filename();
  if (name.empty() || name == "." || name == "..") return std::unexpected(FileErrc::DestinationNoName);
  auto exists = destination_exists(destination);
  if (!exists) return std::unexpected(std::move(exists.error()));
  if (*exists) {
    FileError taken(FileErrc::DestinationExists);
    taken.path = destination;
    return std::unexpected(std::move(taken));
  }
  std::filesystem::path parent = destination.parent_path();
  if (parent.empty()) parent = ".";
  std::error_code made;
  std::filesystem::create_directories(parent, made);
  if (made) return std::unexpected(FileError::system(made.value(), parent));
  const vemo_sys::UniqueFd parent_fd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent_fd.valid()) return std::unexpected(FileError::system(errno, parent));

  detail::ScopedUtf8Names utf8_names;
  auto file = detail::ArchiveFile::open(archive);
  if (!file) return std::unexpected(std::move(file.error()));
  if (file->kind() == ArchiveKind::Zip) {
    // The directory is at hand: refuse a bomb or an escaping path before writing anything.
    auto checked = read_archive_entries(file->fd(), ArchiveKind::Zip, archive);
    if (!checked) return std::unexpected(std::move(checked.error()));
  }
  auto reader = detail::ArchiveReader::open(file->fd(), file->kind(), archive);
  if (!reader) return std::unexpected(std::move(reader.error()));

  auto folder = detail::ExtractionFolder::reserve(parent_fd.get(), destination);
  if (!folder) return std::unexpected(std::move(folder.error()));
  auto count = fill(*folder, *reader, file->kind(), destination);
  if (count) {
    if (auto published = folder->publish(); !published) count = std::unexpected(std::move(published.error()));
  }
  if (!count) {
    FileError error = std::move(count.error());
    if (auto left = folder->discard()) {
      error.leftovers.push_back({LeftoverKind::ExtractionRetained, folder->path(), std::move(left->cause())});
    }
    return std::unexpected(std::move(error));
  }
  return *count;
}

}  // namespace fe
