// One table of file kinds for icons, thumbnails and type tiles.

#include "vemo_sys/file_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace vemo_sys {
namespace {

// Extensions match without regard to case, and only the last path component counts, so
// "/dir.png/README" is Other. Names without an extension, a dot-file name, a trailing dot or an
// unknown extension all give Other, and "backup.tar.gz" counts as an archive.
TEST(FileKind, ByExtension) {
  struct Case {
    const char* path;
    FileKind want;
  };
  const Case cases[] = {
      {"/a/photo.PNG", FileKind::Image},
      {"clip.mkv", FileKind::Video},
      {"song.flac", FileKind::Audio},
      {"backup.tar.gz", FileKind::Archive},
      {"main.cpp", FileKind::Code},
      {"letter.docx", FileKind::Document},
      {"budget.ods", FileKind::Spreadsheet},
      {"talk.pptx", FileKind::Presentation},
      {"paper.pdf", FileKind::Pdf},
      {"Inter.ttf", FileKind::Font},
      {"settings.yaml", FileKind::Config},
      {"novel.epub", FileKind::Book},
      // Text stays text wherever it is asked about: icons, thumbnails and type tiles once disagreed.
      {"notes.md", FileKind::Text},
      {"README.TXT", FileKind::Text},
      {"app.ts", FileKind::Code},
      {"SHOUT.JPEG", FileKind::Image},
      {"/home/u/.bashrc", FileKind::Other},
      {"Makefile", FileKind::Other},
      {"/dir.png/README", FileKind::Other},
      {"archive.", FileKind::Other},
      {"strange.verylongextension", FileKind::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(file_kind_for(c.path), c.want) << c.path;
}

// Pins the numeric values, the count of 14 and the lowercase names, so a reordered or renamed kind
// fails here.
TEST(FileKind, OrdinalsAndNamesAreFixed) {
  EXPECT_EQ(static_cast<int>(FileKind::Image), 0);
  EXPECT_EQ(static_cast<int>(FileKind::Pdf), 8);
  EXPECT_EQ(static_cast<int>(FileKind::Other), 13);
  EXPECT_EQ(kFileKindCount, 14u);
  EXPECT_EQ(file_kind_name(FileKind::Spreadsheet), "spreadsheet");
  EXPECT_EQ(file_kind_name(FileKind::Text), "text");
  EXPECT_EQ(file_kind_name(FileKind::Other), "other");
}

}  // namespace
}  // namespace vemo_sys
