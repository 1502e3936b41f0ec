#pragma once
// The error value of every local file operation: what went wrong (a domain code, or the system's
// errno), on which path, and what was left behind when cleaning up failed too. Operations return it;
// the shell turns it into the user's text with `describe` only at the edge.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace fe {

enum class FileErrc : std::uint8_t {
  System,  // the system refused: `sys` holds errno, `path` what it refused
  // Names and destinations.
  NameEmpty,
  NameSlash,
  NameInvalid,
  FolderNameEmpty,
  NameExists,                // `name` is taken
  NoParent,                  // the item has no parent folder to rename in
  DestinationInspectFailed,  // `path` could not be checked: `sys`
  NamesExhausted,            // every numbered `name` in `path` is taken
  // Transfers.
  SourceNoName,
  SourceNoParent,
  FolderIntoItself,
  AlreadyInFolder,
  SourceTypeChanged,
  StagingExhausted,
  QuarantineExhausted,
  // Opening with the desktop.
  OpenerNeedsUtf8,
  OpenerUnavailable,
  OpenerFailed,  // the opener's own text is in `detail`
  // Trash.
  TrashUnknown,             // no home folder, so no home trash
  TrashUnavailableOnDrive,  // `path` lies on a drive without a usable trash folder
  TrashFolderUnsafe,        // the trash folder `path` is a link, not a folder, or someone else's
  TrashFolderRefused,       // `path` is, or holds, a trash folder
  TrashItemMissing,         // the stored file `path` of a trash record is gone
  TrashRecordMissing,       // the stored file `path` has no usable record in the trash
  RestoreCollision,         // the restore target `path` is taken; nothing was moved
  RestoreRecordUnsafe,      // the record names `path`, which is relative or has "." or ".." in it
  // Archives.
  ArchiveTooManyEntries,
  ArchiveSizeOverflow,
  ArchiveTooLarge,  // the declared sizes add up to more than the expansion limit
  EntryEscapes,     // an entry path that is absolute or climbs with ".."
  EntryEmpty,
  EntryOversized,  // an entry yields more bytes than its header declares
  TruncatedZipEntry,
  TruncatedTarEntry,
  DestinationExists,
  DestinationNoName,
  ExtractionFolderExhausted,
  PathNoName,
  ArchiveLibrary,  // the archive library's (or ZIP directory reader's) own text is in `detail`
  SourceChanged,   // a file shrank while it was being compressed
};

// What a failed clean-up left on disk; appended to the error that caused the clean-up, so that the
// text names exactly what remains.
enum class LeftoverKind : std::uint8_t {
  StagingRetained,     // "; private staging retained at <path>: <cause>"
  QuarantineRetained,  // "; partial source quarantine retained at <path>: <cause>"
  RestorationFailed,   // "; source restoration failed: <cause>; staged data retained at <path>"
  ExtractionRetained,  // "; temporary extraction folder retained at <path>: <cause>"
  PartialZipRetained,  // "; partial archive retained at <path>: <cause>"
};

struct FileError;

struct FileErrorCause {
  FileErrc code = FileErrc::System;
  int sys = 0;
  std::filesystem::path path;
  std::string name;
  std::string detail;

  friend bool operator==(const FileErrorCause&, const FileErrorCause&) = default;
};

struct Leftover {
  LeftoverKind kind;
  std::filesystem::path where;
  FileErrorCause cause;

  friend bool operator==(const Leftover&, const Leftover&) = default;
};

struct FileError : FileErrorCause {
  std::vector<Leftover> leftovers;

  FileError() = default;
  FileError(FileErrc c) { code = c; }  // NOLINT: a bare code is an error of its own
  FileError(FileErrorCause cause) : FileErrorCause(std::move(cause)) {}

  static FileError system(int error, std::filesystem::path path = {});
  static FileError named(FileErrc code, std::string name, std::filesystem::path path = {});
  static FileError inspect_failed(std::filesystem::path path, int error);
  static FileError archive_library(std::string detail, std::filesystem::path path = {});

  // The cause alone, for an error that becomes a leftover's reason.
  const FileErrorCause& cause() const { return *this; }

  friend bool operator==(const FileError&, const FileError&) = default;
};

// The user's text for the error: catalogue messages where the operations speak to the user, the
// plain English texts where callers rely on them, the system's description for errno.
std::string describe(const FileErrorCause& error);
std::string describe(const FileError& error);

// For test failure output.
std::ostream& operator<<(std::ostream& out, const FileErrorCause& error);
std::ostream& operator<<(std::ostream& out, const FileError& error);

}  // namespace fe
