/*
 * Groups the library row changes of several albums into one transaction. Begin opens it, Changed
 * records each change, AlbumDone commits after a set number of albums and Commit closes it. A
 * failed commit names every recorded change as not followed.
 */
#include "ui/main/organize/row_batch.h"

#include "core/native_names.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction.h"

namespace ui {

RowBatch::RowBatch(platform::db::Connection& db, int albumsPerCommit)
    : db_(db), albumsPerCommit_(albumsPerCommit < 1 ? 1 : albumsPerCommit) {}

RowBatch::~RowBatch() = default;

void RowBatch::Begin() {
  if (transaction_) return;
  try {
    transaction_ = std::make_unique<platform::db::Transaction>(db_);
  } catch (const platform::db::DbError& e) {
    qWarning("library rows: %s", e.what());
  }
}

void RowBatch::Changed(const QString& path, const QString& what) {
  if (transaction_) changes_ << core::ShownFileName(path) + QStringLiteral(": ") + what;
}

void RowBatch::AlbumDone(QStringList& notDone) {
  if (!transaction_) return;
  if (++albums_ >= albumsPerCommit_) Commit(notDone);
}

void RowBatch::Commit(QStringList& notDone) {
  if (!transaction_) return;
  try {
    transaction_->Commit();
  } catch (const platform::db::DbError& e) {
    qWarning("library rows: %s", e.what());
    try {
      transaction_->Rollback();
    } catch (const platform::db::DbError& again) {
      qWarning("library rows: %s", again.what());
    }
    for (const QString& change : changes_)
      notDone << change + QStringLiteral(", but the library could not follow (%1)").arg(e.Message());
  }
  transaction_.reset();
  changes_.clear();
  albums_ = 0;
}

}  // namespace ui
