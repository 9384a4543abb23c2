#pragma once
// A connection to one database file. Connections naming the same file share
// one SQLite handle (the library file serves the album and the song tables),
// opened when the first connects and closed when the last disconnects. The
// file is held with an exclusive lock for as long as it is open, so a second
// program is told the file is in use. Main thread only.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/table_def.h"

struct sqlite3;

namespace platform::db {

class Table;
class SharedFile;

// What CheckLayout found and did.
struct LayoutCheck {
  QStringList addedFields;    // defined here, missing in the file: added
  QStringList extraFields;    // in the file, not defined here: kept, ignored
  QStringList failedIndexes;  // could not be made (e.g. duplicates under a unique index)
};

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // ---- identity and file --------------------------------------------------------
  QString DatabaseName;  // a label ("Master", "Songs"); plain data
  QString FileName() const { return fileName_; }
  // Only while disconnected (DbError State otherwise).
  void SetFileName(const QString& fileName);
  // A file whose layout version is higher is refused by Connect before
  // anything in it changes (DbError NewerLayout); 0 accepts any.
  int MaxLayoutVersion() const { return maxLayoutVersion_; }
  void SetMaxLayoutVersion(int version) { maxLayoutVersion_ = version; }
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool exclusive) { exclusive_ = exclusive; }
  // Makes an empty database file; DbError AlreadyExists when one is there.
  void CreateDatabase();

  // ---- connecting ------------------------------------------------------------------
  bool Connected() const { return file_ != nullptr; }
  void SetConnected(bool connected);
  // Opens the existing file (DbError CannotOpen when it is missing, InUse when
  // another program holds it, NotADatabase when it is no database).
  void Connect();
  // Closes the tables of this connection first.
  void Disconnect();

  // ---- tables and layout ---------------------------------------------------------
  // By name, without regard to case.
  bool TableExists(const QString& tableName) const;
  void CreateTable(const TableDef& table);
  // The stored field names of a table, in stored order.
  QStringList StoredFieldNames(const QString& tableName) const;
  // Adds the defined fields the stored table lacks and the missing indexes;
  // stored fields the definition lacks stay as they are.
  LayoutCheck CheckLayout(const TableDef& table);
  // The file's layout version (0 for a new or foreign file).
  int LayoutVersion() const;
  void SetLayoutVersion(int version);

  // ---- events -----------------------------------------------------------------------
  std::function<void(Connection&)> BeforeConnect;
  std::function<void(Connection&)> AfterConnect;

  // ---- for the tables and transactions of this layer --------------------------------
  // The open handle; DbError State when disconnected, WrongThread off its thread.
  sqlite3* Handle() const;
  bool InTransaction() const;
  // No write can succeed: the file was opened for reading only, or the
  // connection refuses every write (query_only); false while disconnected.
  bool ReadOnly() const;
  // Fixed SQL of the program (no values); for pragmas and transaction control.
  void ExecuteFixed(const char* sql);

 private:
  friend class Table;
  friend class SharedFile;
  friend class Transaction;
  void AttachTable(Table* table);
  void DetachTable(Table* table);
  void RefreshTables();

  QString fileName_;
  bool exclusive_ = true;
  int maxLayoutVersion_ = 0;
  std::shared_ptr<SharedFile> file_;
  std::vector<Table*> tables_;
};

}  // namespace platform::db
