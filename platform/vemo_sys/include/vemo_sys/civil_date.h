/*
 * Converts between proleptic Gregorian dates and a signed day count where 1970-01-01 is day 0, in
 * both directions, plus month lengths. Both conversions count years from March so that a leap day
 * falls at the end of its year, and split time into 400-year eras of 146097 days (400 × 365 + 97
 * leap days).
 */
#pragma once

// Proleptic Gregorian day arithmetic (days counted from 1970-01-01).

#include <cstdint>

namespace vemo_sys {

// The range of years our dates cover; beyond it a time is treated as unknown.
inline constexpr int kMinYear = -262143;
inline constexpr int kMaxYear = 262143;

constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // January and February belong to the previous March-based year. Example: (2000, 3, 1) keeps y =
  // 2000, so era 5, yoe 0, doy 0, and 5 × 146097 − 719468 = 11017.
  y -= m <= 2;
  // Subtracting 399 first makes the division round down for negative years, so yoe stays in
  // 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Subtracting 719468 moves day 0 from 0000-03-01 to 1970-01-01, as the first static_assert
  // checks.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

constexpr CivilDate civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Removes the leap days already counted (one per 1460 days, added back per 36524, removed again
  // on day 146096), so the last day of each leap year stays in that year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Undoes the March-based year for January and February.
  return {y + (m <= 2), m, d};
}

// m must be 1..12; a negative year still gives a remainder of 0 where it should.
constexpr unsigned days_in_month(std::int64_t y, unsigned m) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

static_assert(days_from_civil(1970, 1, 1) == 0);
static_assert(civil_from_days(0).year == 1970);
static_assert(days_from_civil(2000, 3, 1) == 11017);

}  // namespace vemo_sys
