/*
 * Wraps one prepared SQLite statement. Preparing throws on bad SQL, Bind maps QVariant types to
 * SQLite's storage classes, Step walks the result rows, and Column turns the current row's values
 * back into QVariants. Each SQLite failure becomes a DbError through ThrowSqliteError, whose kind
 * comes from the primary result code.
 */
#include "platform/db/statement.h"

#include "platform/db/db_error.h"

#include <QByteArray>

#include <sqlite3.h>

namespace platform::db {

void ThrowSqliteError(sqlite3* db, int code, const QString& context) {
  ErrorKind kind = ErrorKind::General;
  // The low byte is the primary code, so extended codes such as SQLITE_BUSY_SNAPSHOT map the same
  // way as SQLITE_BUSY.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: kind = ErrorKind::InUse; break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: kind = ErrorKind::NotADatabase; break;
    case SQLITE_CANTOPEN: kind = ErrorKind::CannotOpen; break;
    case SQLITE_CONSTRAINT: kind = ErrorKind::Constraint; break;
    default: break;
  }
  // With a handle, sqlite3_errmsg gives the text of its latest failure; without one, the generic
  // text for the code is used.
  const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
  throw DbError(kind, context.isEmpty() ? detail : context + QStringLiteral(": ") + detail);
}

Statement::Statement(sqlite3* db, const QString& sql) : db_(db) {
  const QByteArray text = sql.toUtf8();
  const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_prepare_v2 leaves stmt_ null on error, and finalizing null is a no-op.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    ThrowSqliteError(db_, rc, QString());
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Bind(int index, const QVariant& value) {
  int rc = SQLITE_OK;
  // Invalid and null variants both bind NULL.
  if (!value.isValid() || value.isNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else {
    switch (value.typeId()) {
      case QMetaType::Bool:
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::Long:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Short:
      case QMetaType::UShort:
        // Booleans and every integer type bind as 64-bit integers, with true as 1.
        rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
        break;
      case QMetaType::Double:
      case QMetaType::Float: rc = sqlite3_bind_double(stmt_, index, value.toDouble()); break;
      case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local QByteArray ends with
        // this block.
        rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
      }
      // Every other type, QString included, binds as its toString text in UTF-8.
      default: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text64(stmt_, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
        break;
      }
    }
  }
  if (rc != SQLITE_OK) ThrowSqliteError(db_, rc, QStringLiteral("bind"));
}

void Statement::BindAll(const QVariantList& values, int first) {
  // first is the SQLite parameter index of values[0]; SQLite's indexes start at 1.
  for (int i = 0; i < values.size(); ++i) Bind(first + i, values[i]);
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The statement is reset after a failed step, so it can be run again once the error is caught.
  sqlite3_reset(stmt_);
  ThrowSqliteError(db_, rc, QString());
}

void Statement::Reset() { sqlite3_reset(stmt_); }

void Statement::ClearBindings() { sqlite3_clear_bindings(stmt_); }

int Statement::ColumnCount() const { return sqlite3_column_count(stmt_); }

QVariant Statement::Column(int index) const {
  // The value's own storage class decides the variant type, not the column's declared type;
  // FromStored then fits the value to the field.
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT: {
      // sqlite3_column_bytes is read after sqlite3_column_text, so it counts UTF-8 bytes, and
      // texts containing NUL characters come through whole.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, index)));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
      return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, index)));
    }
    // SQLITE_NULL gives an invalid variant.
    default: return QVariant();
  }
}

qint64 Statement::ColumnInt(int index) const { return sqlite3_column_int64(stmt_, index); }

}  // namespace platform::db
