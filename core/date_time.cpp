#include "core/date_time.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace core {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
constexpr double kFirstDay = -693593;  // 0001-01-01
constexpr double kLastDay = 2958465;   // 9999-12-31
}  // namespace

namespace {

TDateTime FromDateAndClock(const QDate& date, const QTime& clock) {
  const double days = static_cast<double>(kEpoch.daysTo(date));
  const double fraction = clock.msecsSinceStartOfDay() / kMsPerDay;
  // Before the epoch the fraction still counts forward from the day's start,
  // with the sign of the whole value, as the stored format has it.
  return days >= 0 ? days + fraction : days - fraction;
}

}  // namespace

TDateTime ToDateTime(const QDateTime& value) {
  if (!value.isValid()) return 0;
  return FromDateAndClock(value.date(), value.time());
}

QDateTime FromDateTime(TDateTime value) {
  // A damaged or foreign row may hold any double: only 1 January 0001 to
  // 31 December 9999 are dates; anything else (NaN, infinities, 1e300) is none.
  if (!std::isfinite(value) || value < kFirstDay || value >= kLastDay + 1) return QDateTime();
  const double whole = value >= 0 ? std::floor(value) : std::ceil(value);
  const double fraction = std::abs(value - whole);
  const QDate date = kEpoch.addDays(static_cast<qint64>(whole));
  const int ms = static_cast<int>(std::llround(fraction * kMsPerDay));
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(std::min(ms, 86399999)));
}

TDateTime Now() {
  // localtime_r reads the system's zone once per run; a local QDateTime would
  // look the zone file up again on every call, and Now is called for every
  // song read.
  // The local date and clock of a second serve every call within it: a scan
  // reads many songs a second.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  thread_local time_t lastSecond = -1;
  thread_local tm local{};
  if (now.tv_sec != lastSecond) {
    if (localtime_r(&now.tv_sec, &local) == nullptr) {
      lastSecond = -1;
      return ToDateTime(QDateTime::currentDateTime());
    }
    lastSecond = now.tv_sec;
  }
  const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  const QTime clock(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(now.tv_nsec / 1000000));
  return FromDateAndClock(date, clock);
}

TDateTime FileTimeToDate(const QDateTime& fileTime) {
  if (!fileTime.isValid()) return 0;
  // Date and clock of the UTC value itself: no local-time look-up is made.
  return ToDateTime(fileTime.toUTC());
}

}  // namespace core
