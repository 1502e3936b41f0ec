/*
 * Builds and describes file-operation errors. The factory functions fill the fields each code
 * reads. describe turns a cause into user text, translated for some codes and fixed English for
 * others. The FileError overload adds one clause per leftover, and the stream operators print the
 * same text.
 */
#include "fileops/file_error.h"

#include <cstring>
#include <ostream>

#include "i18n/i18n.h"
#include "model/utf8.h"

namespace fe {
namespace {

// strerror's text is copied at once, since its buffer may be reused by a later call.
std::string system_text(int error) {
  return std::string(std::strerror(error));
}

// Bytes that are not UTF-8 are replaced rather than passed into the message.
std::string path_text(const std::filesystem::path& path) {
  return utf8_lossy(path.native());
}

}  // namespace

// Only sys and path are set; describe shows just the system text for System, so the path is for
// callers.
FileError FileError::system(int error, std::filesystem::path path) {
  FileError e(FileErrc::System);
  e.sys = error;
  e.path = std::move(path);
  return e;
}

// For codes whose message names an item: NameExists reads name, NamesExhausted reads name and
// path.
FileError FileError::named(FileErrc code, std::string name, std::filesystem::path path) {
  FileError e(code);
  e.name = std::move(name);
  e.path = std::move(path);
  return e;
}

// Keeps the errno in sys so the message shows the path and the system text together.
FileError FileError::inspect_failed(std::filesystem::path path, int error) {
  FileError e(FileErrc::DestinationInspectFailed);
  e.sys = error;
  e.path = std::move(path);
  return e;
}

// The detail becomes the whole message for ArchiveLibrary.
FileError FileError::archive_library(std::string detail, std::filesystem::path path) {
  FileError e(FileErrc::ArchiveLibrary);
  e.detail = std::move(detail);
  e.path = std::move(path);
  return e;
}

// Each code reads only its own fields: System and DestinationInspectFailed use sys, OpenerFailed
// and ArchiveLibrary use detail, and the naming codes use name or path. A value outside the
// enumerators falls through to the system text after the switch.
std::string describe(const FileErrorCause& e) {
  switch (e.code) {
    case FileErrc::System:
      return system_text(e.sys);
    case FileErrc::NameEmpty:
      return tr("files-name-empty");
    case FileErrc::NameSlash:
      return tr("files-name-slash");
    case FileErrc::NameInvalid:
      return tr("files-name-invalid");
    case FileErrc::FolderNameEmpty:
      return tr("files-folder-name-empty");
    case FileErrc::NameExists:
      // The name is passed through utf8_lossy before it is substituted.
      return tr_args("files-name-exists", {{"name", utf8_lossy(e.name)}});
    case FileErrc::NoParent:
      return tr("files-no-parent");
    case FileErrc::DestinationInspectFailed:
      return tr_args("files-destination-inspect-failed", {{"path", path_text(e.path)}, {"error", system_text(e.sys)}});
    case FileErrc::NamesExhausted:
      return tr_args("files-destination-names-exhausted", {{"name", utf8_lossy(e.name)}, {"path", path_text(e.path)}});
    case FileErrc::SourceNoName:
      return tr("files-source-no-name");
    case FileErrc::SourceNoParent:
      return "source has no parent directory";
    case FileErrc::FolderIntoItself:
      return "cannot copy or move a folder into itself";
    case FileErrc::AlreadyInFolder:
      return "the item is already in this folder";
    case FileErrc::SourceTypeChanged:
      return "source type changed during copy";
    case FileErrc::StagingExhausted:
      return "could not allocate private transfer staging";
    case FileErrc::QuarantineExhausted:
      return "could not allocate private source quarantine";
    case FileErrc::OpenerNeedsUtf8:
      return "the desktop opener takes UTF-8 paths";
    case FileErrc::OpenerUnavailable:
      return "Document opening is unavailable";
    case FileErrc::OpenerFailed:
      // The caller's detail is the whole message, so an empty detail gives empty text.
      return e.detail;
    case FileErrc::TrashUnknown:
      return tr("files-trash-unknown");
    case FileErrc::TrashUnavailableOnDrive:
      return tr_args("files-trash-unavailable-on-drive", {{"path", path_text(e.path)}});
    case FileErrc::TrashFolderUnsafe:
      return tr_args("files-trash-folder-unsafe", {{"path", path_text(e.path)}});
    case FileErrc::TrashFolderRefused:
      return tr_args("files-trash-refused-trash-folder", {{"path", path_text(e.path)}});
    case FileErrc::TrashItemMissing:
      return "trash item referenced by .trashinfo is missing from trash/files";
    case FileErrc::TrashRecordMissing:
      return tr_args("files-trash-record-missing", {{"path", path_text(e.path)}});
    case FileErrc::RestoreCollision:
      return tr_args("files-restore-collision", {{"path", path_text(e.path)}});
    case FileErrc::RestoreRecordUnsafe:
      return tr_args("files-restore-record-unsafe", {{"path", path_text(e.path)}});
    case FileErrc::ArchiveTooManyEntries:
      return "archive has too many entries";
    case FileErrc::ArchiveSizeOverflow:
      return "archive size overflow";
    case FileErrc::ArchiveTooLarge:
      return "archive expands beyond the safety limit";
    case FileErrc::EntryEscapes:
      return "archive entry escapes its destination";
    case FileErrc::EntryEmpty:
      return "empty archive entry";
    case FileErrc::EntryOversized:
      return "archive entry is longer than its declared size";
    case FileErrc::TruncatedZipEntry:
      return "truncated ZIP entry";
    case FileErrc::TruncatedTarEntry:
      return "truncated TAR entry";
    case FileErrc::DestinationExists:
      return "the destination already exists";
    case FileErrc::DestinationNoName:
      return "destination has no name";
    case FileErrc::ExtractionFolderExhausted:
      return "could not reserve a temporary extraction folder";
    case FileErrc::PathNoName:
      return "path has no file name";
    case FileErrc::ArchiveLibrary:
      return e.detail;
    case FileErrc::SourceChanged:
      return "a file changed while it was being compressed";
  }
  return system_text(e.sys);
}

std::string describe(const FileError& e) {
  // Leftovers are appended in order, each as a clause naming where data was kept, with its nested
  // cause described by the cause overload. E.g. a System cause with one StagingRetained leftover
  // gives the system text followed by "; private staging retained at <path>: <cause>".
  std::string text = describe(e.cause());
  for (const Leftover& left : e.leftovers) {
    switch (left.kind) {
      case LeftoverKind::StagingRetained:
        text += "; private staging retained at " + path_text(left.where) + ": " + describe(left.cause);
        break;
      case LeftoverKind::QuarantineRetained:
        text += "; partial source quarantine retained at " + path_text(left.where) + ": " + describe(left.cause);
        break;
      // This clause puts the cause before the path, unlike the others.
      case LeftoverKind::RestorationFailed:
        text += "; source restoration failed: " + describe(left.cause) + "; staged data retained at " +
                path_text(left.where);
        break;
      case LeftoverKind::ExtractionRetained:
        text += "; temporary extraction folder retained at " + path_text(left.where) + ": " + describe(left.cause);
        break;
      case LeftoverKind::PartialZipRetained:
        text += "; partial archive retained at " + path_text(left.where) + ": " + describe(left.cause);
        break;
    }
  }
  return text;
}

// The stream operators give exactly describe's text, leftovers included for a FileError.
std::ostream& operator<<(std::ostream& out, const FileErrorCause& error) {
  return out << describe(error);
}

std::ostream& operator<<(std::ostream& out, const FileError& error) {
  return out << describe(error);
}

}  // namespace fe
