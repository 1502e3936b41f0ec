// The texts the shell shows for file errors: the catalogue's messages, the plain texts callers rely
// on, and the leftovers a failed clean-up names.

#include <cerrno>
#include <cstdlib>

#include <gtest/gtest.h>

#include "fileops/file_error.h"

namespace fe {
namespace {

namespace fs = std::filesystem;

// The expected texts below are the English ones.
const bool kEnglish = (::setenv("LC_ALL", "en_US.UTF-8", 1), true);

// Each case pairs an error with the exact text describe() returns. A system error shows only its
// strerror text, not its path, and an error with its own detail, such as the opener's or the
// archive library's, shows that detail instead of the catalogue text.
TEST(FileError, DescribesEachKindWithItsText) {
  struct Case {
    FileError error;
    std::string text;
  };
  FileError opener(FileErrc::OpenerFailed);
  opener.detail = "no application for this file";
  const FileError unreadable = FileError::archive_library("Unrecognized archive format", "/d/a.zip");
  // A name with ill-formed UTF-8, such as "caf\xe9", is expected to come out with U+FFFD in its
  // place, so the text shown is valid UTF-8.
  const Case cases[] = {
      {FileError::system(EACCES, "/x"), "Permission denied"},
      {FileErrc::NameEmpty, "Name cannot be empty"},
      {FileErrc::NameSlash, "Name cannot contain '/'"},
      {FileErrc::NameInvalid, "Enter a valid file or folder name"},
      {FileErrc::FolderNameEmpty, "Folder name cannot be empty"},
      {FileError::named(FileErrc::NameExists, "b.txt"), "“b.txt” already exists"},
      {FileErrc::NoParent, "No parent directory"},
      {FileError::inspect_failed("/m/x", ENOTDIR), "Cannot check “/m/x”: Not a directory"},
      {FileError::named(FileErrc::NamesExhausted, "x.txt", "/d"),
       "Too many files named “x.txt” in “/d”. Choose another name or folder."},
      {FileErrc::SourceNoName, "Source has no file name"},
      {FileErrc::SourceNoParent, "source has no parent directory"},
      {FileErrc::FolderIntoItself, "cannot copy or move a folder into itself"},
      {FileErrc::AlreadyInFolder, "the item is already in this folder"},
      {FileErrc::SourceTypeChanged, "source type changed during copy"},
      {FileErrc::StagingExhausted, "could not allocate private transfer staging"},
      {FileErrc::QuarantineExhausted, "could not allocate private source quarantine"},
      {FileErrc::OpenerNeedsUtf8, "the desktop opener takes UTF-8 paths"},
      {FileErrc::OpenerUnavailable, "Document opening is unavailable"},
      {opener, "no application for this file"},
      {FileError::named(FileErrc::NameExists, "caf\xe9"), "“caf\uFFFD” already exists"},
      {FileErrc::TrashUnknown, "The Trash folder is unknown because no home folder is set"},
      {FileError::named(FileErrc::TrashUnavailableOnDrive, "", "/media/ro/a"),
       "“/media/ro/a” cannot be moved to Trash: its drive has no usable Trash folder"},
      {FileError::named(FileErrc::TrashFolderUnsafe, "", "/media/u/.Trash-1000"),
       "The Trash folder “/media/u/.Trash-1000” is not safe to use: it is a link, not a folder, or belongs to "
       "someone else"},
      {FileError::named(FileErrc::TrashFolderRefused, "", "/h/.local"),
       "“/h/.local” cannot be moved to Trash because it is or holds a Trash folder"},
      {FileError::named(FileErrc::TrashItemMissing, "", "/h/.local/share/Trash/files/a"),
       "trash item referenced by .trashinfo is missing from trash/files"},
      {FileError::named(FileErrc::TrashRecordMissing, "", "/t/files/a"),
       "“/t/files/a” has no usable record in Trash, so its original location is unknown"},
      {FileError::named(FileErrc::RestoreCollision, "", "/h/a.txt"),
       "Cannot restore to “/h/a.txt”: something with that name is already there"},
      {FileError::named(FileErrc::RestoreRecordUnsafe, "", "/h/../etc/a"),
       "Cannot restore to “/h/../etc/a”: the Trash record does not name a plain absolute location"},
      {FileErrc::ArchiveTooManyEntries, "archive has too many entries"},
      {FileErrc::ArchiveSizeOverflow, "archive size overflow"},
      {FileErrc::ArchiveTooLarge, "archive expands beyond the safety limit"},
      {FileErrc::EntryEscapes, "archive entry escapes its destination"},
      {FileErrc::EntryEmpty, "empty archive entry"},
      {FileErrc::EntryOversized, "archive entry is longer than its declared size"},
      {FileErrc::TruncatedZipEntry, "truncated ZIP entry"},
      {FileErrc::TruncatedTarEntry, "truncated TAR entry"},
      {FileErrc::DestinationExists, "the destination already exists"},
      {FileErrc::DestinationNoName, "destination has no name"},
      {FileErrc::ExtractionFolderExhausted, "could not reserve a temporary extraction folder"},
      {FileErrc::PathNoName, "path has no file name"},
      {FileErrc::SourceChanged, "a file changed while it was being compressed"},
      {unreadable, "Unrecognized archive format"},
  };
  // EXPECT rather than ASSERT lets the loop go on, so every mismatching case in the table is
  // reported in one run.
  for (const Case& c : cases) EXPECT_EQ(describe(c.error), c.text);
}

// Each leftover is appended after the cause with "; ". It names what was retained, the leftover's
// path and the error that kept it there, in an order that depends on its kind.
TEST(FileError, LeftoversFollowTheCauseInOrder) {
  // The leftover's own error carries a path, yet the expected text shows only its strerror text
  // after the container's path.
  FileError error = FileError::system(ENOSPC, "/d/.vemo-transfer-1/payload");
  error.leftovers.push_back(
      {LeftoverKind::StagingRetained, "/d/.vemo-transfer-1", FileError::system(EBUSY, "/d/.vemo-transfer-1")});
  EXPECT_EQ(describe(error),
            "No space left on device; private staging retained at /d/.vemo-transfer-1: Device or resource busy");

  // An error built from a code and then filled field by field is expected to read like
  // FileError::named with the same name and path.
  FileError moved = FileErrc::NamesExhausted;
  moved.name = "a";
  moved.path = "/d";
  // RestorationFailed reads differently from the others: "source restoration failed: " and its
  // error come first, then the staged data is named as retained at the path.
  moved.leftovers.push_back({LeftoverKind::RestorationFailed, "/d/.vemo-transfer-2", FileError::system(EROFS)});
  EXPECT_EQ(describe(moved),
            "Too many files named “a” in “/d”. Choose another name or folder.; source restoration failed: "
            "Read-only file system; staged data retained at /d/.vemo-transfer-2");

  // A cause with no path reads as its strerror text alone, and a leftover with no path of its own
  // on its error reads the same way.
  FileError quarantined = FileError::system(EIO);
  quarantined.leftovers.push_back(
      {LeftoverKind::QuarantineRetained, "/s/.vemo-transfer-source-3", FileError::system(ENOTEMPTY)});
  EXPECT_EQ(describe(quarantined),
            "Input/output error; partial source quarantine retained at /s/.vemo-transfer-source-3: Directory not "
            "empty");

  // A catalogue code works as the cause too; the ".../m" path on the leftover's error does not
  // appear in the text.
  FileError extraction(FileErrc::TruncatedTarEntry);
  extraction.leftovers.push_back(
      {LeftoverKind::ExtractionRetained, "/d/.a.extracting-7-0", FileError::system(EBUSY, "/d/.a.extracting-7-0/m")});
  EXPECT_EQ(
      describe(extraction),
      "truncated TAR entry; temporary extraction folder retained at /d/.a.extracting-7-0: Device or resource busy");

  // Compression's leftover is the partial archive itself, named by the ".part" path stored in the
  // leftover.
  FileError compression = FileError::system(ENOSPC, "/d/a.zip.part");
  compression.leftovers.push_back({LeftoverKind::PartialZipRetained, "/d/a.zip.part", FileError::system(EROFS)});
  EXPECT_EQ(describe(compression),
            "No space left on device; partial archive retained at /d/a.zip.part: Read-only file system");
}

}  // namespace
}  // namespace fe
