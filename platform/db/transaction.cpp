#include "platform/db/transaction.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"

namespace platform::db {

Transaction::Transaction(Connection& db, int batchSize) : db_(db), batchSize_(batchSize) {
  owner_ = !db_.InTransaction();
  if (owner_) db_.ExecuteFixed("BEGIN IMMEDIATE");
  active_ = true;
}

Transaction::~Transaction() {
  if (!active_) return;
  try {
    Rollback();
  } catch (const DbError&) {
  }
}

void Transaction::Step() {
  if (!active_ || !owner_ || batchSize_ <= 0) return;
  if (++count_ % batchSize_ == 0) {
    db_.ExecuteFixed("COMMIT");
    db_.ExecuteFixed("BEGIN IMMEDIATE");
  }
}

void Transaction::Commit() {
  if (!active_) return;
  // A COMMIT that fails leaves the transaction open: it stays active, so the
  // destructor rolls it back instead of leaving it to swallow later work.
  if (owner_) db_.ExecuteFixed("COMMIT");
  active_ = false;
}

void Transaction::Rollback() {
  if (!active_) return;
  active_ = false;
  if (!owner_) return;  // the outer transaction decides
  if (db_.Connected() && db_.InTransaction()) db_.ExecuteFixed("ROLLBACK");
  db_.RefreshTables();
}

}  // namespace platform::db
