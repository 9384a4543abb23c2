#pragma once
// Date-times as the records and tables keep them: days since 30 December 1899
// as a double, the fraction being the time of day.

#include <QDateTime>

namespace core {

using TDateTime = double;

// The calendar date and time of Value, read as written (no time-zone shift).
TDateTime ToDateTime(const QDateTime& value);
QDateTime FromDateTime(TDateTime value);
TDateTime Now();

// A file-system time stamp (UTC) as a date-time, with no conversion to local
// time; 0 when the stamp is not valid.
TDateTime FileTimeToDate(const QDateTime& fileTime);

}  // namespace core
