/*
 * Turns the text typed into the filter builder into a value of the field's type, or nothing when
 * it does not fit; rating fields try marks first, before the type is considered, and RatingMarks
 * draws those marks.
 */
#include "ui/operations/dialogs/filter_values.h"

#include <QDateTime>

namespace ui {

namespace {

constexpr QChar kMark(0x2605);

std::optional<QVariant> ReadRating(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QVariant(qlonglong(0));
  // Only marks, at most five: "★★★" gives 3 and an empty text gives 0; anything else, digits
  // included, falls through to the field's type.
  if (t.count(kMark) == t.size() && t.size() <= 5) return QVariant(qlonglong(t.size()));
  return std::nullopt;
}

std::optional<QVariant> ReadDays(const QString& text) {
  bool ok = false;
  const double days = text.toDouble(&ok);
  if (ok) return QVariant(days);
  // Reached only when the text is no number; the three formats are tried in turn and the first
  // valid one wins.
  for (const char* format : {"yyyy-MM-dd", "yyyy-MM-dd hh:mm", "yyyy-MM-dd hh:mm:ss"}) {
    const QDateTime when = QDateTime::fromString(text, QLatin1String(format));
    if (!when.isValid()) continue;
    // Day count from 30 December 1899, as the fields store dates; local time
    // read as wall clock, so no zone shifts the day.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const QDateTime wall(when.date(), when.time(), Qt::UTC);
    // Example: "1900-01-01 12:00" lies two and a half days after the epoch, giving 2.5.
    return QVariant(double(epoch.msecsTo(wall)) / 86400000.0);
  }
  return std::nullopt;
}

}  // namespace

bool IsRatingField(const QString& fieldName) {
  return fieldName.compare(QLatin1String("rating"), Qt::CaseInsensitive) == 0 ||
         fieldName.compare(QLatin1String("songrating"), Qt::CaseInsensitive) == 0 ||
         fieldName.compare(QLatin1String("albumrating"), Qt::CaseInsensitive) == 0;
}

// Out-of-range ratings are clamped: 7 shows five marks, -1 none.
QString RatingMarks(int rating) { return QString(qBound(0, rating, 5), kMark); }

std::optional<QVariant> ConvertFilterValue(const platform::db::FieldDef& field, const QString& text) {
  using platform::db::FieldType;
  if (IsRatingField(field.name)) {
    if (std::optional<QVariant> marks = ReadRating(text)) {
      // The stations keep their rating as a one-digit text.
      if (platform::db::IsTextType(field.type)) return QVariant(QString::number(marks->toLongLong()));
      return marks;
    }
  }
  const QString t = text.trimmed();
  switch (field.type) {
    case FieldType::Integer: {
      bool ok = false;
      const qlonglong n = t.toLongLong(&ok);
      // An integer rating outside 0..5 is refused; digits that fail to read leave n at 0 and are
      // refused by the ok test instead.
      if (IsRatingField(field.name) && (n < 0 || n > 5)) return std::nullopt;
      return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    case FieldType::Boolean: {
      const QString b = t.toLower();
      if (b == QLatin1String("1") || b == QLatin1String("true") || b == QLatin1String("yes")) return QVariant(true);
      if (b == QLatin1String("0") || b == QLatin1String("false") || b == QLatin1String("no")) return QVariant(false);
      return std::nullopt;
    }
    case FieldType::DateTime:
      return ReadDays(t);
    case FieldType::Graphic:
      return std::nullopt;
    // Text and other types: a rating text takes digits 0..5, "4" staying "4"; any other field
    // keeps the untrimmed text.
    default:
      if (IsRatingField(field.name)) {
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok || n < 0 || n > 5) return std::nullopt;
        return QVariant(QString::number(n));
      }
      return QVariant(text);
  }
}

}  // namespace ui
