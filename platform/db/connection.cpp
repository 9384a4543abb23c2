/*
 * Lets several Connection objects share one SQLite handle per file. The handle lives in a
 * SharedFile, and a process-wide registry keyed by the resolved path holds only weak pointers to
 * it. The handle therefore closes, and its entry is erased, when the last connection lets it go.
 * Connect calls OpenHandle only when no live handle exists for the file; OpenHandle takes the
 * lock, checks the layout version and turns on WAL. A handle may be used only on the thread that
 * opened it. Tables attach to a Connection, Disconnect closes them, and RefreshTables refreshes
 * the active tables of every connection that shares the file.
 */
#include "platform/db/connection.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <thread>

#include "platform/db/collation.h"
#include "platform/db/db_error.h"
#include "platform/db/held_lock_vfs.h"
#include "platform/db/statement.h"
#include "platform/db/table.h"

namespace platform::db {

// One open file, shared by every connection that names it.
class SharedFile {
 public:
  // The creating thread is recorded because the handle is opened with SQLITE_OPEN_NOMUTEX; Connect
  // and Handle refuse to use it from any other thread.
  SharedFile(sqlite3* db, QString key) : db_(db), key_(std::move(key)), owner_(std::this_thread::get_id()) {}
  // This runs when the last owning pointer goes away; erasing the key removes the registry entry
  // that has just expired.
  ~SharedFile() {
    sqlite3_close_v2(db_);
    Registry().erase(key_);
  }
  sqlite3* Db() const { return db_; }
  bool OnOwnerThread() const { return std::this_thread::get_id() == owner_; }
  // Holds the connections now using this file: Disconnect rolls back only when this becomes empty,
  // and RefreshTables walks it.
  std::vector<Connection*> users;

  // Weak pointers mean the registry by itself never keeps a file open.
  static std::map<QString, std::weak_ptr<SharedFile>>& Registry() {
    static std::map<QString, std::weak_ptr<SharedFile>> registry;
    return registry;
  }

 private:
  sqlite3* db_;
  QString key_;
  std::thread::id owner_;
};

namespace {

// Resolving the path makes two spellings of the same existing file share one handle.
// canonicalFilePath is empty for a missing file, and the absolute path is used then.
QString RegistryKey(const QString& fileName) {
  const QFileInfo info(fileName);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// SQLite's message text is freed unused; the failure is reported through ThrowSqliteError with the
// handle and the code.
void Exec(sqlite3* db, const char* sql, const QString& context) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  sqlite3_free(message);
  if (rc != SQLITE_OK) ThrowSqliteError(db, rc, context);
}

// Opens, locks and sets up a handle; closes it again on any failure.
sqlite3* OpenHandle(const QString& fileName, bool exclusive, int maxLayoutVersion) {
  sqlite3* db = nullptr;
  const QByteArray path = QFile::encodeName(fileName);
  // Through our file layer: the lock stays ours whatever else in this
  // process opens and closes the file.
  int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, HeldLockVfsName());
  // SQLite can hand back a handle even when the open fails, so it is closed before throwing.
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    throw DbError(ErrorKind::CannotOpen, QStringLiteral("Cannot open database file \"%1\"").arg(fileName));
  }
  try {
    sqlite3_extended_result_codes(db, 1);
    RegisterTextFunctions(db);
    if (exclusive) {
      Exec(db, "PRAGMA locking_mode=EXCLUSIVE", QString());
      // Take the lock now, not at the first write, so that a second program
      // is refused at once; it is then kept until the handle closes.
      rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
      // Extended result codes are on, so the low byte is masked to catch every BUSY and LOCKED
      // variant.
      if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        throw DbError(ErrorKind::InUse,
                      QStringLiteral("The database \"%1\" is in use by another program").arg(fileName));
      }
      if (rc != SQLITE_OK) ThrowSqliteError(db, rc, fileName);
      // Reading the schema tells a foreign file from a database.
      Exec(db, "SELECT count(*) FROM sqlite_master", fileName);
      Exec(db, "COMMIT", fileName);
    } else {
      // The schema is read even without the lock, so a file that is not a database fails here
      // instead of at the first query.
      Exec(db, "SELECT count(*) FROM sqlite_master", fileName);
    }
    if (maxLayoutVersion > 0) {
      sqlite3_stmt* st = nullptr;
      int version = 0;
      if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW) {
        version = sqlite3_column_int(st, 0);
      }
      sqlite3_finalize(st);
      if (version > maxLayoutVersion) {
        throw DbError(ErrorKind::NewerLayout,
                      QStringLiteral("The database \"%1\" was made by a newer program").arg(fileName));
      }
    }
    // WAL: a posted row costs no sync of the whole file; with the exclusive
    // lock no shared-memory file is made beside it.
    Exec(db, "PRAGMA journal_mode=WAL", fileName);
    Exec(db, "PRAGMA synchronous=NORMAL", fileName);
  } catch (...) {
    sqlite3_close_v2(db);
    throw;
  }
  return db;
}

}  // namespace

Connection::Connection() = default;

// A destructor must not throw, so Disconnect's errors are swallowed; tables that are still
// attached lose their pointer back to this connection.
Connection::~Connection() {
  try {
    Disconnect();
  } catch (const DbError&) {
  }
  for (Table* table : tables_) table->connection_ = nullptr;
}

void Connection::SetFileName(const QString& fileName) {
  // Changing the name while connected would leave file_ pointing at the old file's handle.
  if (Connected()) throw DbError(ErrorKind::State, QStringLiteral("Cannot change the file of a connected database"));
  fileName_ = fileName;
}

void Connection::CreateDatabase() {
  // An existing file of zero bytes is accepted, because SQLite treats it as an empty database.
  if (QFileInfo(fileName_).exists() && QFileInfo(fileName_).size() > 0) {
    throw DbError(ErrorKind::AlreadyExists, QStringLiteral("Database file \"%1\" already exists").arg(fileName_));
  }
  sqlite3* db = nullptr;
  const QByteArray path = QFile::encodeName(fileName_);
  const int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, HeldLockVfsName());
  if (rc == SQLITE_OK) {
    // An empty file is already a database to SQLite; writing the header makes
    // it one to every other tool too.
    sqlite3_exec(db, "PRAGMA user_version=0; VACUUM", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(db);
  if (rc != SQLITE_OK) {
    throw DbError(ErrorKind::CannotOpen, QStringLiteral("Cannot create database file \"%1\"").arg(fileName_));
  }
}

void Connection::SetConnected(bool connected) {
  if (connected) {
    Connect();
  } else {
    Disconnect();
  }
}

// BeforeConnect runs before the name is checked, so the hook can still set fileName_.
void Connection::Connect() {
  if (Connected()) return;
  if (BeforeConnect) BeforeConnect(*this);
  if (fileName_.isEmpty()) throw DbError(ErrorKind::CannotOpen, QStringLiteral("No database file name"));
  if (!QFileInfo(fileName_).isFile()) {
    throw DbError(ErrorKind::CannotOpen, QStringLiteral("Database file \"%1\" does not exist").arg(fileName_));
  }
  const QString key = RegistryKey(fileName_);
  auto& registry = SharedFile::Registry();
  auto found = registry.find(key);
  std::shared_ptr<SharedFile> file = found != registry.end() ? found->second.lock() : nullptr;
  if (!file) {
    // The registry keeps only a weak copy; file_ and the other users hold the owning pointers.
    file = std::make_shared<SharedFile>(OpenHandle(fileName_, exclusive_, maxLayoutVersion_), key);
    registry[key] = file;
  }
  // If this throws, the local pointer is dropped and this connection is not added to users.
  if (!file->OnOwnerThread()) throw DbError(ErrorKind::WrongThread, QStringLiteral("Database used off its thread"));
  file->users.push_back(this);
  file_ = std::move(file);
  if (AfterConnect) AfterConnect(*this);
}

void Connection::Disconnect() {
  if (!file_) return;
  for (Table* table : tables_) table->Close();
  auto& users = file_->users;
  users.erase(std::remove(users.begin(), users.end(), this), users.end());
  // A transaction belongs to the shared handle, so it is rolled back only when its last user
  // leaves.
  if (users.empty() && InTransaction()) sqlite3_exec(file_->Db(), "ROLLBACK", nullptr, nullptr, nullptr);
  file_.reset();
}

sqlite3* Connection::Handle() const {
  if (!file_) {
    throw DbError(ErrorKind::State, QStringLiteral("Database \"%1\" is not connected").arg(DatabaseName));
  }
  if (!file_->OnOwnerThread()) throw DbError(ErrorKind::WrongThread, QStringLiteral("Database used off its thread"));
  return file_->Db();
}

// The shared handle is asked, so this is true whichever connection began the transaction.
bool Connection::InTransaction() const { return file_ && sqlite3_get_autocommit(file_->Db()) == 0; }

// Returns false when not connected.
bool Connection::ReadOnly() const {
  if (!file_) return false;
  if (sqlite3_db_readonly(file_->Db(), "main") == 1) return true;
  // Opened for writing, but every write refused.
  Statement pragma(file_->Db(), QStringLiteral("PRAGMA query_only"));
  return pragma.Step() && pragma.ColumnInt(0) != 0;
}

void Connection::ExecuteFixed(const char* sql) { Exec(Handle(), sql, QString()); }

bool Connection::TableExists(const QString& tableName) const {
  Statement st(Handle(),
               QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
  st.Bind(1, tableName);
  return st.Step();
}

void Connection::CreateTable(const TableDef& table) {
  if (TableExists(table.name)) {
    throw DbError(ErrorKind::AlreadyExists, QStringLiteral("Table '%1' already exists").arg(table.name));
  }
  // BEGIN and COMMIT are issued only when no transaction is open; inside a caller's transaction, a
  // failure leaves the rollback to that caller.
  const bool outer = !InTransaction();
  if (outer) ExecuteFixed("BEGIN");
  try {
    Statement(Handle(), CreateTableSql(table)).Step();
    for (const IndexDef& index : table.indexes) Statement(Handle(), CreateIndexSql(table, index, false)).Step();
    if (outer) ExecuteFixed("COMMIT");
  } catch (...) {
    if (outer) sqlite3_exec(Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

QStringList Connection::StoredFieldNames(const QString& tableName) const {
  Statement st(Handle(), QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"));
  st.Bind(1, tableName);
  QStringList names;
  while (st.Step()) names << st.Column(0).toString();
  return names;
}

// Columns stored but not defined are only reported, never dropped. Defined fields that are missing
// are added with ALTER TABLE. A failing index is logged and listed instead of thrown, so one bad
// index does not stop the other steps. An empty column list means the table is missing.
LayoutCheck Connection::CheckLayout(const TableDef& table) {
  LayoutCheck result;
  const QStringList stored = StoredFieldNames(table.name);
  if (stored.isEmpty()) throw DbError(ErrorKind::General, QStringLiteral("Table '%1' not found").arg(table.name));
  for (const QString& name : stored) {
    if (table.FieldIndex(name) < 0) result.extraFields << name;
  }
  for (const FieldDef& field : table.fields) {
    // The comparison ignores case, as SQLite identifiers do.
    if (!stored.contains(field.name, Qt::CaseInsensitive)) {
      Statement(Handle(),
                QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QuoteIdentifier(table.name), ColumnSql(field)))
          .Step();
      result.addedFields << field.name;
    }
  }
  for (const IndexDef& index : table.indexes) {
    try {
      Statement(Handle(), CreateIndexSql(table, index, true)).Step();
    } catch (const DbError& e) {
      qWarning("%s", e.what());
      result.failedIndexes << index.name;
    }
  }
  return result;
}

int Connection::LayoutVersion() const {
  Statement st(Handle(), QStringLiteral("PRAGMA user_version"));
  return st.Step() ? int(st.ColumnInt(0)) : 0;
}

// On later opens, OpenHandle compares this value with maxLayoutVersion.
void Connection::SetLayoutVersion(int version) {
  // A pragma takes no bound value; the number is ours, not outside text.
  Statement(Handle(), QStringLiteral("PRAGMA user_version=%1").arg(version)).Step();
}

void Connection::AttachTable(Table* table) { tables_.push_back(table); }

void Connection::DetachTable(Table* table) {
  tables_.erase(std::remove(tables_.begin(), tables_.end(), table), tables_.end());
}

// Every user of the shared file is walked, not only this connection, because a change made through
// one connection shows in the tables of all of them.
void Connection::RefreshTables() {
  if (!file_) return;
  for (Connection* user : file_->users) {
    for (Table* table : user->tables_) {
      if (table->Active()) table->Refresh();
    }
  }
}

}  // namespace platform::db
