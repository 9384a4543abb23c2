#pragma once
// A scoped transaction: rolled back unless committed. Bulk work (a scan, a
// check, a tag edit over many songs) passes a batch size and calls Step()
// per row, so that the work is committed every few hundred rows instead of
// once per row. Inside another transaction it joins that one and commits
// nothing itself.

namespace platform::db {

class Connection;

class Transaction {
 public:
  explicit Transaction(Connection& db, int batchSize = 0);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // One unit of work done; commits and begins again every batchSize units.
  void Step();
  // DbError when the file refuses; the transaction is then still active and
  // goes back with Rollback or the destructor.
  void Commit();
  // Undoes the open batch; the open tables of the file re-read their rows.
  void Rollback();
  bool Active() const { return active_; }

 private:
  Connection& db_;
  int batchSize_;
  int count_ = 0;
  bool owner_ = false;
  bool active_ = false;
};

}  // namespace platform::db
