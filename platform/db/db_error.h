#pragma once
// The one error type of the database layer. Callers catch it where the
// operation arises and return a neutral result; Kind lets them tell the cases
// the user must hear about (a library in use, a file that is no database).

#include <QString>

#include <stdexcept>

namespace platform::db {

enum class ErrorKind {
  General,
  InUse,          // another program holds the file's exclusive lock
  CannotOpen,     // the file is missing or cannot be opened
  NotADatabase,   // the file is not (or no longer) an SQLite database
  NewerLayout,    // the file was made by a newer program; it was not changed
  AlreadyExists,  // CreateDatabase or CreateTable on something that exists
  UnknownField,   // a field name the table definition does not hold
  UnknownIndex,   // an index name the table definition does not hold
  Constraint,     // a unique index refused the row
  Required,       // a required field has no value
  State,          // the call does not fit the connection's or table's state
  WrongThread,    // the layer belongs to the thread that made the connection
};

class DbError : public std::runtime_error {
 public:
  DbError(ErrorKind kind, const QString& message);
  ErrorKind Kind() const { return kind_; }
  QString Message() const { return QString::fromUtf8(what()); }

 private:
  ErrorKind kind_;
};

}  // namespace platform::db
