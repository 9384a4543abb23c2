#pragma once
// Library rows that a command over many albums changes album by album,
// committed every few albums in one transaction: a commit per album costs
// more than the albums' renames. The files move at once whatever the rows
// do; when a commit fails the rows of its albums stay as they were, and each
// change the batch lost is named.

#include <QString>
#include <QStringList>
#include <memory>

namespace platform::db {
class Connection;
class Transaction;
}  // namespace platform::db

namespace ui {

class RowBatch {
 public:
  RowBatch(platform::db::Connection& db, int albumsPerCommit);
  // Rolls back what was not committed.
  ~RowBatch();
  RowBatch(const RowBatch&) = delete;
  RowBatch& operator=(const RowBatch&) = delete;

  // Opens a batch when none is open; without one (the file refused) the
  // rows are written one by one.
  void Begin();
  // A change the open batch holds: Path and what happened to it ("moved"),
  // for the message when its commit fails.
  void Changed(const QString& path, const QString& what);
  // An album's rows are done: the batch is committed every AlbumsPerCommit.
  void AlbumDone(QStringList& notDone);
  // Commits the open batch now (before a dialog, at the end). When the file
  // refuses, the batch is rolled back and a line per change goes to NotDone.
  void Commit(QStringList& notDone);

 private:
  platform::db::Connection& db_;
  int albumsPerCommit_;
  int albums_ = 0;
  std::unique_ptr<platform::db::Transaction> transaction_;
  QStringList changes_;
};

}  // namespace ui
