#pragma once
// A prepared statement: SQL text from the program only, every value bound.

#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

class Statement {
 public:
  Statement(sqlite3* db, const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters count from 1. An invalid or null variant binds NULL.
  void Bind(int index, const QVariant& value);
  void BindAll(const QVariantList& values, int first = 1);
  // True while a row is available; throws DbError on failure.
  bool Step();
  // Ready to run again, bindings kept.
  void Reset();
  void ClearBindings();

  int ColumnCount() const;
  // NULL gives an invalid variant; INTEGER qlonglong, FLOAT double, TEXT
  // QString, BLOB QByteArray.
  QVariant Column(int index) const;
  qint64 ColumnInt(int index) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Turns an SQLite result code into a DbError with the connection's message.
[[noreturn]] void ThrowSqliteError(sqlite3* db, int code, const QString& context);

}  // namespace platform::db
