/*
 * Checks the conversions between QDateTime and TDateTime, a count of days since 1899-12-30 whose
 * fraction is the time of day. It also checks that file times keep their UTC clock whatever their
 * zone, that Now follows the local clock, and that numbers outside the calendar give no date.
 */
#include "core/date_time.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <cmath>
#include <limits>

using namespace core;

TEST(DateTime, DaysSinceTheEpoch) {
  EXPECT_DOUBLE_EQ(ToDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
  // Two days after the start, plus a half day for noon, gives 2.5.
  EXPECT_DOUBLE_EQ(ToDateTime(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
  // Before the start the time of day moves the value further down: day -1 at 06:00 is -1 minus
  // 0.25, giving -1.25 and not -0.75.
  EXPECT_DOUBLE_EQ(ToDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
  const QDateTime t(QDate(2026, 12, 15), QTime(10, 20, 30, 400));
  EXPECT_EQ(FromDateTime(ToDateTime(t)), t);
  // An invalid QDateTime gives 0.0.
  EXPECT_EQ(ToDateTime(QDateTime()), 0.0);
}

TEST(DateTime, FileTimesKeepTheirUtcClock) {
  const QDateTime utc(QDate(2020, 6, 1), QTime(8, 30), QTimeZone::utc());
  const QDateTime shifted = utc.toTimeZone(QTimeZone(3600 * 5));
  const TDateTime expected = ToDateTime(QDateTime(QDate(2020, 6, 1), QTime(8, 30)));
  EXPECT_DOUBLE_EQ(FileTimeToDate(utc), expected);
  // Shifting the zone by five hours leaves the value alone, because only the UTC clock counts.
  EXPECT_DOUBLE_EQ(FileTimeToDate(shifted), expected);
  EXPECT_DOUBLE_EQ(FileTimeToDate(QDateTime::fromMSecsSinceEpoch(utc.toMSecsSinceEpoch(), Qt::UTC)), expected);
  EXPECT_EQ(FileTimeToDate(QDateTime()), 0.0);
}

TEST(DateTime, NowIsTheLocalClock) {
  const TDateTime before = ToDateTime(QDateTime::currentDateTime());
  const TDateTime now = Now();
  const TDateTime after = ToDateTime(QDateTime::currentDateTime());
  // One millisecond of slack each way for the rounding of the clock.
  const double ms = 1.0 / 86400000.0;
  EXPECT_GE(now, before - ms);
  EXPECT_LE(now, after + ms);
  // Across the turn of a second the clock read goes on with the new second.
  const qint64 firstSecond = QDateTime::currentSecsSinceEpoch();
  // Runs until the clock is past the next second or five million rounds are spent, so a turn of a
  // second is usually crossed.
  for (int i = 0; i < 5'000'000 && QDateTime::currentSecsSinceEpoch() <= firstSecond + 1; ++i) {
    const TDateTime low = ToDateTime(QDateTime::currentDateTime());
    const TDateTime value = Now();
    const TDateTime high = ToDateTime(QDateTime::currentDateTime());
    ASSERT_GE(value, low - ms);
    ASSERT_LE(value, high + ms);
  }
}

TEST(DateTime, ValuesOutsideTheCalendarAreNoDate) {
  // A damaged or foreign library may hold any number here.
  for (const double value : {double(std::numeric_limits<qint64>::max()), 1e300, -1e300, std::nan(""),
                             std::numeric_limits<double>::infinity(), 2958466.0, -693594.0}) {
    // 2958466 is one day past the 9999-12-31 noon value below, and -693594 is one day before
    // 0001-01-01.
    EXPECT_FALSE(FromDateTime(value).isValid()) << value;
  }
  EXPECT_EQ(FromDateTime(-693593.0).date(), QDate(1, 1, 1));
  EXPECT_EQ(FromDateTime(2958465.5), QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
}
