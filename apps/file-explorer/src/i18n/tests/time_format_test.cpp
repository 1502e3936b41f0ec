/*
 * Checks the locale-aware wall-time formatting and the civil-date arithmetic under it, mostly
 * through tables of named cases. Times are built by a small helper and passed to
 * format_local_time, and the results are compared as exact strings; the English texts carry U+202F
 * before AM or PM. Other tests cover the texts remembered per thread, the fixed pattern used when
 * no formatter can take a date, the unknown text for out-of-range millisecond instants, and the
 * conversion of Unix seconds to wall time at an offset. The last test is a round trip through the
 * day-count functions.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "i18n/i18n.h"
#include "vemo_sys/civil_date.h"

namespace fe {
namespace {

// Seconds and nanoseconds stay zero through value-initialisation. The offset defaults to 0, and
// the formatting cases show that it never moves the printed wall time.
LocalDateTime wall(int year, unsigned month, unsigned day, unsigned hour, unsigned minute, std::int32_t offset = 0) {
  LocalDateTime t{};
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.utc_offset_seconds = offset;
  return t;
}

// A German locale for Germany, shared by the tables below.
const Locale kGerman{"de", "", "DE", {}};

TEST(FormatLocalTime, LocalizedDateAndTime) {
  struct Case {
    const char* name;
    LocalDateTime time;
    Locale locale;
    const char* expected;
  };
  // The 1500 row checks that a date before 1582 is still read as Gregorian. The qps pseudo-locale
  // is expected to format exactly like English.
  const Case cases[] = {
      {"English afternoon", wall(2024, 3, 5, 14, 7), Locale::en_us(), "Mar 5, 2024, 2:07\u202FPM"},
      {"English midnight", wall(1970, 1, 1, 0, 0), Locale::en_us(), "Jan 1, 1970, 12:00\u202FAM"},
      {"German", wall(2024, 3, 5, 14, 7), kGerman, "5. März 2024, 14:07"},
      {"offset does not shift the wall time", wall(2024, 3, 5, 14, 7, 3600), kGerman, "5. März 2024, 14:07"},
      {"pseudo-locale as English", wall(2024, 3, 5, 14, 7), Locale{"qps", "", "", {}}, "Mar 5, 2024, 2:07\u202FPM"},
      {"Gregorian before 1582", wall(1500, 3, 1, 9, 30), kGerman, "1. März 1500, 09:30"},
  };
  // Each failure message carries its row's name, so a failing case can be told apart from the
  // others.
  for (const Case& c : cases) EXPECT_EQ(format_local_time(c.time, c.locale), c.expected) << c.name;
}

// Texts are remembered per locale and minute: seconds never change the text, a minute or a locale
// always does, and what is remembered reads as a thread that never formatted anything writes it.
TEST(FormatLocalTime, RememberedTextsFollowTheMinuteAndTheLocale) {
  // This is the same minute as the English rows, at its last instant. 59 s and 999 ms must still
  // give the 2:07 text.
  LocalDateTime seconds_later = wall(2024, 3, 5, 14, 7);
  seconds_later.second = 59;
  seconds_later.nanosecond = 999'000'000;
  struct Case {
    const char* name;
    LocalDateTime time;
    Locale locale;
    const char* expected;
  };
  const Case cases[] = {
      {"English", wall(2024, 3, 5, 14, 7), Locale::en_us(), "Mar 5, 2024, 2:07\u202FPM"},
      {"German, same minute", wall(2024, 3, 5, 14, 7), kGerman, "5. März 2024, 14:07"},
      {"English again", wall(2024, 3, 5, 14, 7), Locale::en_us(), "Mar 5, 2024, 2:07\u202FPM"},
      {"seconds later", seconds_later, Locale::en_us(), "Mar 5, 2024, 2:07\u202FPM"},
      {"a minute later", wall(2024, 3, 5, 14, 8), Locale::en_us(), "Mar 5, 2024, 2:08\u202FPM"},
      {"a day later", wall(2024, 3, 6, 14, 7), Locale::en_us(), "Mar 6, 2024, 2:07\u202FPM"},
  };
  // The first round fills the remembered texts while the locale switches between rows. The second
  // round must read back the same texts, so an entry kept for the wrong locale would show up here.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) EXPECT_EQ(format_local_time(c.time, c.locale), c.expected) << c.name;
  }
  // More minutes than are remembered at once.
  std::vector<std::string> here;
  // These are 20,000 consecutive minutes from 2023-01-01 00:00 in the current locale. m / 1440
  // gives the day offset and m / 60 % 24 the hour, so m = 1500 is January 2 at 01:00. 20,000
  // exceeds the 16,384 texts kept at once, so the store is emptied along the way.
  for (int m = 0; m < 20'000; ++m) here.push_back(format_local_time(wall(2023, 1, 1 + m / 1440, m / 60 % 24, m % 60)));
  for (int m = 0; m < 20'000; m += 1999) {
    std::string fresh;
    // A new thread starts with an empty thread-local store, so its text is freshly formatted.
    std::thread([&] { fresh = format_local_time(wall(2023, 1, 1 + m / 1440, m / 60 % 24, m % 60)); }).join();
    EXPECT_EQ(here[static_cast<std::size_t>(m)], fresh) << m;
  }
}

TEST(FormatLocalTime, FixedPatternWhenNoFormatterApplies) {
  struct Case {
    const char* name;
    LocalDateTime time;
    const char* expected;
  };
  // Each of these rows fails the validity check in format_local_time. The fields are therefore
  // printed as given, hour 24 and February 30 included.
  const Case cases[] = {
      {"hour 24", wall(2024, 3, 5, 24, 7), "2024-03-05 24:07"},
      {"month 13", wall(2024, 13, 5, 10, 0), "2024-13-05 10:00"},
      {"February 30", wall(2023, 2, 30, 10, 0), "2023-02-30 10:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_local_time(c.time, Locale::en_us()), c.expected) << c.name;
}

TEST(FormatTime, OutOfRangeInstantsAreUnknown) {
  const std::string unknown = tr("files-time-unknown");
  // -1 and the minimum are negative and rejected outright. The maximum is caught by the day-count
  // limit.
  for (std::int64_t ms :
       {std::int64_t{-1}, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
    EXPECT_EQ(format_time_ms(ms), unknown) << ms;
  }
  // The epoch itself is in range and must format.
  EXPECT_NE(format_time_ms(0), unknown);
  // A missing time shows an em dash, not the unknown text.
  EXPECT_EQ(format_optional_time(std::nullopt), "—");
}

// The fields of from_unix are the wall time: minus the offset they give back the instant, in
// whatever zone the test runs.
TEST(LocalDateTime, FromUnixGivesWallTimeAndOffset) {
  // The samples include the epoch, a leap day and a date 365 days before 1970.
  for (std::int64_t seconds : {std::int64_t{0}, std::int64_t{951'782'400} /* 2000-02-29 */, std::int64_t{1'709'647'620},
                               std::int64_t{-86'400 * 365}, std::int64_t{4'102'444'800}}) {
    const auto t = LocalDateTime::from_unix(seconds, 250'000'000);
    ASSERT_TRUE(t.has_value()) << seconds;
    // The wall fields are rebuilt into seconds. Subtracting the offset must give the input back;
    // for example, UTC+1 at 1970-01-01 01:00 rebuilds 3600, and 3600 − 3600 = 0.
    const std::int64_t rebuilt = vemo_sys::days_from_civil(t->year, t->month, t->day) * 86400 +
                                 std::int64_t{t->hour} * 3600 + std::int64_t{t->minute} * 60 + t->second;
    EXPECT_EQ(rebuilt - t->utc_offset_seconds, seconds);
    EXPECT_EQ(t->nanosecond, 250'000'000u);
  }
  // The 64-bit extremes cannot become a civil date, so no value is returned.
  EXPECT_FALSE(LocalDateTime::from_unix(std::numeric_limits<std::int64_t>::max(), 0).has_value());
  EXPECT_FALSE(LocalDateTime::from_unix(std::numeric_limits<std::int64_t>::min(), 0).has_value());
}

TEST(LocalDateTime, AtOffsetShiftsTheWallTimeAndRefusesWhatNoZoneHas) {
  // 2024-03-05 14:07:00 UTC seen two hours east and five and a half west.
  const auto east = LocalDateTime::at_offset(1'709'647'620, 0, 7200);
  ASSERT_TRUE(east);
  // At 7200 s east, 14:07 becomes 16:07 on the same day.
  EXPECT_EQ((std::array{east->day, east->hour, east->minute}), (std::array{5u, 16u, 7u}));
  const auto west = LocalDateTime::at_offset(1'709'647'620, 0, -19'800);
  ASSERT_TRUE(west);
  // At 19,800 s (5 h 30 min) west, 14:07 becomes 08:37.
  EXPECT_EQ((std::array{west->day, west->hour, west->minute}), (std::array{5u, 8u, 37u}));
  EXPECT_EQ(west->utc_offset_seconds, -19'800);
  EXPECT_FALSE(LocalDateTime::at_offset(std::numeric_limits<std::int64_t>::max(), 0, 0));
  // An offset of INT32_MAX seconds matches no zone and is refused.
  EXPECT_FALSE(LocalDateTime::at_offset(0, 0, std::numeric_limits<std::int32_t>::max()));
}

TEST(CivilDate, RoundTripsAcrossEras) {
  // The loop covers about 2,190 years on each side of the epoch, in steps of 997 days.
  for (std::int64_t day = -800'000; day <= 800'000; day += 997) {
    const vemo_sys::CivilDate d = vemo_sys::civil_from_days(day);
    ASSERT_EQ(vemo_sys::days_from_civil(d.year, d.month, d.day), day);
    // The decoded day must also lie within its month's length.
    ASSERT_LE(d.day, vemo_sys::days_in_month(d.year, d.month));
  }
}

}  // namespace
}  // namespace fe
