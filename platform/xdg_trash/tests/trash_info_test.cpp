// The ".trashinfo" record: percent-encoding of Path, the deletion date, and which texts are usable.

#include <gtest/gtest.h>

#include "xdg_trash/trash_info.h"

namespace xdg_trash {
namespace {

// Letters, digits, "-", ".", "_", "~" and "/" pass unchanged. Every other byte, including control
// bytes and bytes that are not valid UTF-8, becomes "%" plus two upper-case hex digits; for
// example "%" alone becomes "%25". Each case is also decoded back to its bytes.
TEST(PercentEncoding, EscapesAllButUnreservedBytesAndSlashes) {
  struct Case {
    std::string bytes;
    std::string encoded;
  };
  const Case cases[] = {
      {"/home/ana/report.pdf", "/home/ana/report.pdf"},
      {"/a b/c~d_e-f.g", "/a%20b/c~d_e-f.g"},
      {"/100%/x", "/100%25/x"},
      {"/line\nbreak", "/line%0Abreak"},
      {"/caf\xc3\xa9", "/caf%C3%A9"},
      {"/bad\xff\xfe", "/bad%FF%FE"},
      {"/q?#[]&=+:@", "/q%3F%23%5B%5D%26%3D%2B%3A%40"},
      {"rel/tab\there", "rel/tab%09here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(percent_encode_path(c.bytes), c.encoded);
    EXPECT_EQ(percent_decode_path(c.encoded), c.bytes);
  }
}

// Every byte from 1 to 255 is covered. Byte 0 is left out because decoding refuses an escaped NUL,
// as the next test shows.
TEST(PercentEncoding, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(percent_decode_path(percent_encode_path(all)), all);
}

// Decoding fails on a truncated escape, on non-hex digits and on %00. Lower-case hex is accepted,
// and raw non-ASCII bytes pass through unchanged.
TEST(PercentEncoding, DecodingRefusesBrokenEscapesAndNul) {
  struct Case {
    std::string text;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"/a%2", std::nullopt},
      {"/a%", std::nullopt},
      {"/a%zz", std::nullopt},
      {"/a%0g", std::nullopt},
      {"/nul%00x", std::nullopt},
      {"/lower%c3%a9", "/lower\xc3\xa9"},
      {"/raw \xc3\xa9", "/raw \xc3\xa9"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(percent_decode_path(c.text), c.bytes);
  }
}

// Only the exact form YYYY-MM-DDTHH:MM:SS, with no zone, is accepted. The calendar is checked with
// Gregorian leap rules: years divisible by 400 are leap, other centuries are not. Second 60 is
// allowed for a leap second but 61 is not, and hour 24 is refused. Every accepted text must format
// back to the identical string.
TEST(DeletionDateText, ParsesOnlyRealCalendarTimes) {
  struct Case {
    const char* text;
    std::optional<DeletionDate> date;
  };
  const Case cases[] = {
      {"2024-02-29T23:59:59", DeletionDate{2024, 2, 29, 23, 59, 59}},
      {"2000-02-29T00:00:00", DeletionDate{2000, 2, 29, 0, 0, 0}},
      {"2016-12-31T23:59:60", DeletionDate{2016, 12, 31, 23, 59, 60}},
      {"2023-02-29T10:00:00", std::nullopt},
      {"1900-02-29T10:00:00", std::nullopt},
      {"2024-04-31T10:00:00", std::nullopt},
      {"2024-13-01T10:00:00", std::nullopt},
      {"2024-00-01T10:00:00", std::nullopt},
      {"2024-01-00T10:00:00", std::nullopt},
      {"2024-01-01T24:00:00", std::nullopt},
      {"2024-01-01T10:60:00", std::nullopt},
      {"2024-01-01T10:00:61", std::nullopt},
      {"2024-01-01 10:00:00", std::nullopt},
      {"2024-01-01T10:00:00Z", std::nullopt},
      {"2024-01-01T10:00:00+01:00", std::nullopt},
      {"2024-1-01T10:00:00", std::nullopt},
      {"2024-01-01T10:00", std::nullopt},
      {"+024-01-01T10:00:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_deletion_date(c.text), c.date);
    if (c.date) {
      EXPECT_EQ(format_deletion_date(*c.date), c.text);
    }
  }
}

// The zone is chosen through TZ followed by tzset, and local_deletion_date converts the Unix time
// in that zone. The test leaves TZ set to UTC when it ends.
TEST(DeletionDateText, LocalTimeFollowsTheProcessZone) {
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  // 2024-07-01T12:00:00Z is two hours later in Berlin's summer time.
  EXPECT_EQ(format_deletion_date(local_deletion_date(1719835200)), "2024-07-01T14:00:00");
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ(format_deletion_date(local_deletion_date(1719835200)), "2024-07-01T12:00:00");
}

// The Path is percent-encoded on writing (a space becomes %20, "%" becomes %25) and decoded on
// reading, so the read record matches what was given.
TEST(TrashInfoText, FormatsTheThreeLinesAndReadsThemBack) {
  const DeletionDate date{2024, 5, 6, 7, 8, 9};
  const std::string text = format_trash_info("/home/ana/a b%.txt", date);
  EXPECT_EQ(text, "[Trash Info]\nPath=/home/ana/a%20b%25.txt\nDeletionDate=2024-05-06T07:08:09\n");
  const auto read = parse_trash_info(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->path, "/home/ana/a b%.txt");
  EXPECT_EQ(read->deleted, date);
}

// Parsing accepts CRLF line ends, any key order, blanks around "=", "#" comments, blank lines and
// unknown keys. It stops at the next group header, so lines after it, even junk, are ignored. A
// Path may be raw UTF-8 or relative.
TEST(TrashInfoText, ToleratesWhatOtherWritersDo) {
  struct Case {
    const char* name;
    std::string text;
    std::string path;
  };
  const Case cases[] = {
      {"crlf", "[Trash Info]\r\nPath=/a\r\nDeletionDate=2024-01-02T03:04:05\r\n", "/a"},
      {"keys swapped", "[Trash Info]\nDeletionDate=2024-01-02T03:04:05\nPath=/a", "/a"},
      {"blanks around =", "[Trash Info]\nPath = /a\nDeletionDate =2024-01-02T03:04:05\n", "/a"},
      {"comments and blank lines", "# by hand\n\n[Trash Info]\n# note\nPath=/a\n\nDeletionDate=2024-01-02T03:04:05\n",
       "/a"},
      {"unknown keys", "[Trash Info]\nPath=/a\nX-Origin=elsewhere\nDeletionDate=2024-01-02T03:04:05\n", "/a"},
      {"later group", "[Trash Info]\nPath=/a\nDeletionDate=2024-01-02T03:04:05\n[Other]\nPath=/b\njunk\n", "/a"},
      {"raw UTF-8", "[Trash Info]\nPath=/caf\xc3\xa9\nDeletionDate=2024-01-02T03:04:05\n", "/caf\xc3\xa9"},
      {"relative", "[Trash Info]\nPath=dir/a\nDeletionDate=2024-01-02T03:04:05\n", "dir/a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = parse_trash_info(c.text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->path, c.path);
    EXPECT_EQ(read->deleted, (DeletionDate{2024, 1, 2, 3, 4, 5}));
  }
}

// A record is refused unless [Trash Info] is the first group and comes before any key. Path and
// DeletionDate must each appear exactly once. Path must be non-empty and decode without NUL. The
// date must be valid and carry no zone. Every line in the group needs a non-empty key and "=", and
// the whole text must fit within kMaxTrashInfoBytes.
TEST(TrashInfoText, RefusesRecordsThatCannotBeTrusted) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::string date = "DeletionDate=2024-01-02T03:04:05\n";
  const Case cases[] = {
      {"empty", ""},
      {"no group", "Path=/a\n" + date},
      {"other group first", "[Desktop Entry]\nPath=/a\n" + date},
      {"key before group", "Path=/a\n[Trash Info]\n" + date},
      {"no Path", "[Trash Info]\n" + date},
      {"no date", "[Trash Info]\nPath=/a\n"},
      {"empty Path", "[Trash Info]\nPath=\n" + date},
      {"Path twice", "[Trash Info]\nPath=/a\nPath=/b\n" + date},
      {"date twice", "[Trash Info]\nPath=/a\n" + date + date},
      {"bad escape", "[Trash Info]\nPath=/a%2x\n" + date},
      {"escaped NUL", "[Trash Info]\nPath=/a%00b\n" + date},
      {"raw NUL", std::string("[Trash Info]\nPath=/a\0b\n", 22) + date},
      {"invalid date", "[Trash Info]\nPath=/a\nDeletionDate=2024-02-30T03:04:05\n"},
      {"date with zone", "[Trash Info]\nPath=/a\nDeletionDate=2024-01-02T03:04:05Z\n"},
      {"line without =", "[Trash Info]\nPath=/a\ngarbage\n" + date},
      {"empty key", "[Trash Info]\n=x\nPath=/a\n" + date},
      {"over-long", "[Trash Info]\nPath=/" + std::string(kMaxTrashInfoBytes, 'a') + "\n" + date},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(parse_trash_info(c.text).has_value());
  }
}

}  // namespace
}  // namespace xdg_trash
