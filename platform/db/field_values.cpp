/*
 * Converts field values between their stored SQLite form and the form the program uses, and orders
 * stored values the way SQLite sorts them. FromStored and ToStored choose by the field's type from
 * its FieldDef. CompareStored uses Rank to sort NULL, numbers, texts and blobs into classes first,
 * and compares within a class only when both sides share it. ValueAsString renders a program value
 * as text, with booleans as True or False.
 */
#include "platform/db/field_values.h"

#include "platform/db/collation.h"
#include "platform/db/db_error.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace platform::db {

namespace {

// Both an invalid variant and a valid but null one count as SQL NULL.
bool IsNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Storage-class order: NULL 0, numbers 1, text 2, blobs 3. Every type besides QString and
// QByteArray falls into the number class, bool included.
int Rank(const QVariant& v) {
  if (IsNullValue(v)) return 0;
  switch (v.typeId()) {
    case QMetaType::QString: return 2;
    case QMetaType::QByteArray: return 3;
    default: return 1;
  }
}

}  // namespace

QVariant FromStored(const FieldDef& field, const QVariant& stored) {
  if (IsNullValue(stored)) return QVariant();
  switch (field.type) {
    case FieldType::WideString:
    case FieldType::FixedString:
    case FieldType::Path: return stored.toString();
    case FieldType::Integer: return QVariant(qlonglong(stored.toLongLong()));
    // Any nonzero stored number reads as true.
    case FieldType::Boolean: return QVariant(stored.toLongLong() != 0);
    case FieldType::DateTime: return QVariant(stored.toDouble());
    case FieldType::Graphic: return stored.toByteArray();
  }
  return stored;
}

QVariant ToStored(const FieldDef& field, const QVariant& value) {
  if (IsNullValue(value)) return QVariant();
  // Only texts are parsed strictly below; other variants go through QVariant's own conversions.
  const bool isText = value.typeId() == QMetaType::QString;
  switch (field.type) {
    case FieldType::WideString:
    case FieldType::FixedString:
    case FieldType::Path: return value.toString();
    case FieldType::Integer: {
      if (!isText) return QVariant(qlonglong(value.toLongLong()));
      // Trimmed first, so " 42 " stores 42 and a blank text stores NULL instead of failing.
      const QString text = value.toString().trimmed();
      if (text.isEmpty()) return QVariant();
      bool ok = false;
      const qlonglong n = text.toLongLong(&ok);
      if (!ok) {
        throw DbError(ErrorKind::General, QStringLiteral("'%1' is not a valid integer value for field '%2'")
                                              .arg(value.toString(), field.name));
      }
      return QVariant(n);
    }
    case FieldType::Boolean: {
      // Non-text values store 1 or 0 by QVariant's toBool.
      if (!isText) return QVariant(qlonglong(value.toBool() ? 1 : 0));
      const QString text = value.toString().trimmed();
      if (text.isEmpty()) return QVariant();
      // Accepted texts are true or false in any letter case, and 1 or 0; "yes" throws.
      if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1")) {
        return QVariant(qlonglong(1));
      }
      if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0")) {
        return QVariant(qlonglong(0));
      }
      throw DbError(ErrorKind::General,
                    QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(text, field.name));
    }
    case FieldType::DateTime: {
      bool ok = false;
      const double d = value.toDouble(&ok);
      if (!ok) {
        throw DbError(ErrorKind::General,
                      QStringLiteral("'%1' is not a valid date-time for field '%2'").arg(value.toString(), field.name));
      }
      return QVariant(d);
    }
    case FieldType::Graphic: return value.toByteArray();
  }
  return value;
}

int CompareStored(const QVariant& a, const QVariant& b, bool exactText) {
  const int ra = Rank(a);
  const int rb = Rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0: return 0;
    case 1: {
      // The values are compared as 64-bit integers unless either side is a double. 3 against 3.0
      // takes the double path and compares equal.
      const bool ints = a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double;
      if (ints) {
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
      }
      const double da = a.toDouble();
      const double db = b.toDouble();
      return da < db ? -1 : (da > db ? 1 : 0);
    }
    case 2: {
      // Case-insensitive texts use CompareNoCase, and the result is folded to -1, 0 or 1.
      if (!exactText) {
        const int r = CompareNoCase(a.toString(), b.toString());
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
      }
      // Exact texts compare by UTF-8 bytes, with a shorter prefix first: "ab" sorts before "abc",
      // and "B" before "a".
      const QByteArray ua = a.toString().toUtf8();
      const QByteArray ub = b.toString().toUtf8();
      const int r = std::memcmp(ua.constData(), ub.constData(), size_t(std::min(ua.size(), ub.size())));
      if (r != 0) return r < 0 ? -1 : 1;
      return ua.size() == ub.size() ? 0 : (ua.size() < ub.size() ? -1 : 1);
    }
    default: {
      // Blobs compare the same way: bytes first, then length.
      const QByteArray ba = a.toByteArray();
      const QByteArray bb = b.toByteArray();
      const int r = std::memcmp(ba.constData(), bb.constData(), size_t(std::min(ba.size(), bb.size())));
      if (r != 0) return r < 0 ? -1 : 1;
      return ba.size() == bb.size() ? 0 : (ba.size() < bb.size() ? -1 : 1);
    }
  }
}

QString ValueAsString(const QVariant& value) {
  if (IsNullValue(value)) return QString();
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  // Byte arrays are read as Latin-1, one byte per character.
  if (value.typeId() == QMetaType::QByteArray) return QString::fromLatin1(value.toByteArray());
  return value.toString();
}

}  // namespace platform::db
