#include "core/date_time.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace core {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

TDateTime ToDateTime(const QDateTime& value) {
  if (!value.isValid()) return 0;
  const double days = static_cast<double>(kEpoch.daysTo(value.date()));
  const double fraction = value.time().msecsSinceStartOfDay() / kMsPerDay;
  // Before the epoch the fraction still counts forward from the day's start,
  // with the sign of the whole value, as the stored format has it.
  return days >= 0 ? days + fraction : days - fraction;
}

QDateTime FromDateTime(TDateTime value) {
  const double whole = value >= 0 ? std::floor(value) : std::ceil(value);
  const double fraction = std::abs(value - whole);
  const QDate date = kEpoch.addDays(static_cast<qint64>(whole));
  const int ms = static_cast<int>(std::llround(fraction * kMsPerDay));
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(std::min(ms, 86399999)));
}

TDateTime Now() { return ToDateTime(QDateTime::currentDateTime()); }

TDateTime FileTimeToDate(const QDateTime& fileTime) {
  if (!fileTime.isValid()) return 0;
  const QDateTime utc = fileTime.toTimeZone(QTimeZone::utc());
  return ToDateTime(QDateTime(utc.date(), utc.time()));
}

}  // namespace core
