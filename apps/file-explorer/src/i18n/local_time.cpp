/*
 * Turns Unix seconds into a local calendar date and time. from_unix asks the C library for the
 * zone offset at that instant, and at_offset does the arithmetic. Both return nullopt for seconds
 * outside the supported years, and at_offset also does so for an offset beyond one day.
 */
#include "i18n/local_time.h"

#include <ctime>

#include "vemo_sys/civil_date.h"

namespace fe {

namespace {

// One day of slack on each side leaves room for any zone offset.
constexpr std::int64_t kMinSeconds = (vemo_sys::days_from_civil(vemo_sys::kMinYear, 1, 1) + 1) * 86400;
// This is midnight at the start of December 31 of kMaxYear, which leaves the last day as slack.
constexpr std::int64_t kMaxSeconds = vemo_sys::days_from_civil(vemo_sys::kMaxYear, 12, 31) * 86400;
// Real zones stay within a day of UTC; a larger offset is not one.
constexpr std::int32_t kMaxOffset = 86400;

}  // namespace

std::optional<LocalDateTime> LocalDateTime::from_unix(std::int64_t seconds, std::uint32_t nanos) {
  if (seconds < kMinSeconds || seconds > kMaxSeconds) return std::nullopt;

  std::int32_t offset = 0;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // When localtime_r fails, the offset stays 0 and the time is shown as UTC.
  if (localtime_r(&t, &tm)) offset = static_cast<std::int32_t>(tm.tm_gmtoff);
  return at_offset(seconds, nanos, offset);
}

std::optional<LocalDateTime> LocalDateTime::at_offset(std::int64_t seconds, std::uint32_t nanos, std::int32_t offset) {
  if (seconds < kMinSeconds || seconds > kMaxSeconds || offset < -kMaxOffset || offset > kMaxOffset) {
    return std::nullopt;
  }
  const std::int64_t wall = seconds + offset;
  std::int64_t days = wall / 86400;
  std::int64_t of_day = wall % 86400;
  // Division truncates toward zero, so negative times are floored here. For example, wall -1 gives
  // 0 and -1, which become day -1 and 86399, that is 1969-12-31 23:59:59.
  if (of_day < 0) {
    of_day += 86400;
    --days;
  }
  const vemo_sys::CivilDate date = vemo_sys::civil_from_days(days);
  // The years are checked again after the offset moves the date.
  if (date.year < vemo_sys::kMinYear || date.year > vemo_sys::kMaxYear) return std::nullopt;

  LocalDateTime result{};
  result.year = static_cast<int>(date.year);
  result.month = date.month;
  result.day = date.day;
  result.hour = static_cast<unsigned>(of_day / 3600);
  result.minute = static_cast<unsigned>(of_day / 60 % 60);
  result.second = static_cast<unsigned>(of_day % 60);
  result.nanosecond = nanos;
  result.utc_offset_seconds = offset;
  return result;
}

}  // namespace fe
