/*
 * Splits a date text into the version 2.3 TYER, TDAT and TIME values and joins them back, checking
 * each number's range.
 */
#include "media/tags/id3v2/id3v2_dates.h"

#include <QRegularExpression>

namespace media::tags {

namespace {
bool InRange(const QString& digits, int low, int high) {
  bool ok = false;
  const int value = digits.toInt(&ok);
  return ok && value >= low && value <= high;
}

bool IsDigits(const QString& text, qsizetype count) {
  if (text.size() != count) return false;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}
}  // namespace

Version3Date SplitVersion3Date(const QString& text) {
  // The timestamp forms of version 2.4 (a blank is taken for the "T").
  static const QRegularExpression form(QStringLiteral(
      "^([0-9]{4})(?:-([0-9]{2})(?:-([0-9]{2})(?:[T ]([0-9]{2})(?::([0-9]{2})(?::([0-9]{2}))?)?)?)?)?$"));
  Version3Date out;
  if (text.isEmpty()) return out;
  const QRegularExpressionMatch m = form.match(text);
  // Ranges are checked per field only. "2003-13" matches the pattern but fails the month check, so
  // it goes to other as a whole.
  const bool valid =
      m.hasMatch() && (!m.hasCaptured(2) || InRange(m.captured(2), 1, 12)) &&
      (!m.hasCaptured(3) || InRange(m.captured(3), 1, 31)) && (!m.hasCaptured(4) || InRange(m.captured(4), 0, 23)) &&
      (!m.hasCaptured(5) || InRange(m.captured(5), 0, 59)) && (!m.hasCaptured(6) || InRange(m.captured(6), 0, 59));
  if (!valid) {
    out.other = text;
    return out;
  }
  out.year = m.captured(1);
  // TDAT puts the day before the month, so "1999-12-31 23:59:58" gives date "3112" and time
  // "2359". An hour without minutes gives no time.
  if (m.hasCaptured(3)) out.date = m.captured(3) + m.captured(2);
  if (m.hasCaptured(5)) out.time = m.captured(4) + m.captured(5);
  return out;
}

QString JoinVersion3Date(const QString& tyer, const QString& tdat, const QString& time) {
  if (!IsDigits(tyer, 4) || !IsDigits(tdat, 4)) return tyer;
  // TYER "1999", TDAT "3112" and TIME "2359" give "1999-12-31T23:59". An invalid TIME drops only
  // the time part.
  const QString day = tdat.left(2), month = tdat.mid(2);
  if (!InRange(day, 1, 31) || !InRange(month, 1, 12)) return tyer;
  QString out = tyer + u'-' + month + u'-' + day;
  if (IsDigits(time, 4) && InRange(time.left(2), 0, 23) && InRange(time.mid(2), 0, 59))
    out += u'T' + time.left(2) + u':' + time.mid(2);
  return out;
}

}  // namespace media::tags
