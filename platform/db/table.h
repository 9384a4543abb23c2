#pragma once
// The dataset cursor over one table: record numbers 1..RecordCount() over the
// rows that pass the filter, in the order of the selected index. Main thread
// only.
//
// Where the cursor stands after a change:
// - Post: on the posted row when it passes the filter; otherwise on the row
//   now at the record number it had (an edit) or the row current before
//   Append (an insert), clamped to the last row.
// - Delete: on the row that followed (the same record number), or the new
//   last row when the last was deleted.
// - An index switch keeps the current row; a filter change goes to the first.
// - Moving while a row is being edited posts it when a field was set, else
//   cancels it. Close cancels an unposted edit.
// - SetRecNo outside 1..RecordCount() goes to the nearest row.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/db/filter.h"
#include "platform/db/table_def.h"

namespace platform::db {

class Connection;
class Statement;
struct DisplayRowData;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// Locate options (a set, as flags).
enum LocateOption : int {
  loCaseInsensitive = 1,  // texts compare without regard to case (paths stay exact)
  loPartialKey = 2,       // a text matches when it begins with the value
};
using LocateOptions = int;

// A row's identity in the file; stable across order, filter and edits.
using Bookmark = qint64;
inline constexpr Bookmark kNoBookmark = -1;

// What the cursor tells the controls that show it. Scroll is a step
// (Next, Prior, MoveBy): a page that shows the rows follows it by scrolling.
// Jump is a move to a chosen row (SetRecNo, Locate, GotoBookmark, First,
// Last): a page that shows the rows centres it.
enum class DataChange { Active, DataSet, Scroll, Jump, Record };

class Table {
 public:
  Table(Connection& db, TableDef definition);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // ---- definition and file ---------------------------------------------------------
  const TableDef& Definition() const { return def_; }
  const QString& TableName() const { return def_.name; }
  Connection* Database() const { return connection_; }
  bool Exists() const;
  // From the definition; DbError AlreadyExists when the file has the table.
  void CreateTable();
  // Removes every row.
  void EmptyTable();

  // ---- opening --------------------------------------------------------------------------
  bool Active() const { return state_ != DataSetState::Inactive; }
  void SetActive(bool active);
  void Open();
  void Close();
  DataSetState State() const { return state_; }

  // ---- order and filter -------------------------------------------------------------
  QString IndexName() const { return indexName_; }
  // By name without regard to case; empty is the order rows were added in.
  // DbError UnknownIndex for a name the table lacks, changing nothing. The
  // order already in force does nothing: no re-read, no event, an edit stays.
  void SetIndexName(const QString& name);
  const Filter& FilterExpression() const { return filter_; }
  // DbError UnknownField for a field the table lacks, changing nothing.
  void SetFilter(const Filter& filter);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);
  // Reads the row list again, keeping the current row where it can.
  void Refresh();

  // ---- position ------------------------------------------------------------------------
  int RecordCount() const { return int(rows_.size()); }
  bool IsEmpty() const { return rows_.empty(); }
  // 1-based; 0 when there is no current row (empty, inactive, or appending).
  int RecNo() const;
  void SetRecNo(int recNo);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves by Distance rows, stopping at either end; returns the rows moved.
  int MoveBy(int distance);
  // The first row (in the current order, among the filtered rows) whose
  // fields equal Values; false leaves the cursor where it was.
  bool Locate(const QStringList& fields, const QVariantList& values, LocateOptions options = 0);
  bool Locate(const QString& field, const QVariant& value, LocateOptions options = 0);
  // Values of ResultFields of the first such row, without moving: one field
  // gives its value, several a QVariantList; an invalid variant when none.
  QVariant Lookup(const QStringList& keyFields, const QVariantList& keyValues, const QStringList& resultFields,
                  LocateOptions options = 0);
  // Some row of the stored table has Value in Field, whatever the filter
  // and the filter event let through.
  bool StoredRowExists(const QString& field, const QVariant& value, LocateOptions options = 0) const;
  Bookmark GetBookmark() const;
  bool BookmarkValid(Bookmark bookmark) const;
  // False (and no move) when the row is gone or filtered out.
  bool GotoBookmark(Bookmark bookmark);

  // ---- editing -----------------------------------------------------------------------------
  void Append();
  void Edit();
  // DbError Required for a required field without value, Constraint for a
  // unique index's refusal; the edit stays open then.
  void Post();
  void Cancel();
  // False when BeforeDelete refused; the row stays.
  bool Delete();
  bool Modified() const { return modified_; }

  // ---- fields ----------------------------------------------------------------------------
  int FieldCount() const { return int(def_.fields.size()); }
  QString FieldName(int index) const;
  // Of the current row (or the row being edited, or the row a filter event
  // is looking at); invalid for NULL or no row.
  QVariant Value(const QString& field) const;
  QVariant Value(int index) const;
  void SetValue(const QString& field, const QVariant& value);
  void SetValue(int index, const QVariant& value);
  bool IsNull(const QString& field) const;
  QString AsString(const QString& field) const;
  qint64 AsInteger(const QString& field) const;
  bool AsBoolean(const QString& field) const;
  double AsFloat(const QString& field) const;
  QByteArray AsBytes(const QString& field) const;

  // ---- controls ----------------------------------------------------------------------
  // Nested: listeners hear nothing until the last EnableControls, which then
  // tells them the data set changed when anything happened meanwhile.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }
  using ListenerId = int;
  ListenerId AddListener(std::function<void(DataChange)> listener);
  void RemoveListener(ListenerId id);

  // ---- one row for display ------------------------------------------------------------
  // While it lives, field reads and RecNo() answer for record RecNo (1-based,
  // among the filtered rows) and the cursor neither moves nor tells anyone:
  // a grid paints its cells through it. Nothing may edit or move the table
  // meanwhile. An empty scope (RecNo out of range) reads as no row.
  class DisplayRow {
   public:
    DisplayRow(Table& table, int recNo);
    ~DisplayRow();
    DisplayRow(const DisplayRow&) = delete;
    DisplayRow& operator=(const DisplayRow&) = delete;

   private:
    Table& table_;
    std::unique_ptr<DisplayRowData> data_;
  };

  // ---- events ---------------------------------------------------------------------------
  std::function<void(Table&)> BeforeOpen;
  std::function<void(Table&)> AfterOpen;
  std::function<void(Table&)> AfterScroll;
  // Return false to refuse the deletion.
  std::function<bool(Table&)> BeforeDelete;
  // While Filtered is on, once for every row that passes the filter whenever
  // the row list is read; Accept (true on entry) false leaves the row out.
  std::function<void(Table&, bool& accept)> OnFilterRecord;

 private:
  friend class Connection;
  friend struct DisplayRowData;
  struct RowBuffer {
    qint64 id = -1;
    QVector<QVariant> values;  // stored form
    QVector<bool> loaded;
    // Moved to while the controls were disabled and not read yet: fetched on
    // first use, so a batch of appends does not read back every row it wrote.
    bool pending = false;
  };

  // table.cpp
  void Rebuild();
  QString OrderSql() const;
  QString WhereSql(QVariantList& parameters) const;
  QString SelectListSql() const;
  void FetchRow(qint64 id, RowBuffer& row) const;
  const QVariant& StoredValue(const RowBuffer& row, int index) const;
  const RowBuffer& Current() const;
  bool RowPasses(qint64 id);
  // Where a listed row stands; -1 when the row is not in the list. Costs the
  // rows added or removed since its place was last known, not the list's size.
  int PlaceOf(qint64 id) const;
  int FindFirst(const QStringList& fields, const QVariantList& values, LocateOptions options);
  // Where the row goes (or stands) in the order: the first place whose row
  // sorts at or after it.
  int InsertPosition(qint64 id) const;
  // The row list and the set of its ids change together.
  void ClearRows();
  void InsertRow(int place, qint64 id);
  void EraseRow(int place);
  void LoadCurrent();
  void Notify(DataChange change);
  void Scrolled(DataChange how = DataChange::Jump);
  void CheckActive() const;
  void CheckBrowseMode();
  void ResetStatements();
  // The statement in Slot, prepared from MakeSql's text on first use, reset
  // for another run: the text is only built when it is prepared.
  Statement& Cached(std::unique_ptr<Statement>& slot, const std::function<QString()>& makeSql) const;
  // A look-up statement by its text, prepared once per text (a handful of
  // texts per table: one per combination of key fields and options).
  Statement& CachedLookup(const QString& sql) const;
  // The UPDATE of the fields set in changed_, prepared once per set of fields.
  Statement& CachedUpdate();
  int FieldIndexOrThrow(const QString& field) const;

  Connection* connection_;
  TableDef def_;
  DataSetState state_ = DataSetState::Inactive;
  QString indexName_;
  std::vector<int> orderFields_;
  std::vector<int> eagerFields_;  // read with every row; pictures only when asked for
  Filter filter_;
  CompiledFilter compiled_;
  bool filtered_ = false;

  std::vector<qint64> rows_;
  // Every listed row's place when it was last known, and the count of list
  // changes then: each insert or removal moves a row by at most one place, so
  // the row is found within that many places of the one remembered.
  struct KnownPlace {
    int place;
    quint64 changes;
  };
  mutable std::unordered_map<qint64, KnownPlace> places_;
  quint64 listChanges_ = 0;
  int pos_ = -1;
  bool bof_ = true;
  bool eof_ = true;
  mutable RowBuffer current_;  // see Current()
  RowBuffer edit_;
  bool modified_ = false;
  QVector<bool> changed_;  // fields set since Edit or Append
  int posBeforeAppend_ = -1;
  const RowBuffer* evaluating_ = nullptr;
  int displayRecNo_ = 0;  // the record number a DisplayRow answers for, else 0

  int disableCount_ = 0;
  bool pendingChange_ = false;
  std::vector<std::pair<ListenerId, std::function<void(DataChange)>>> listeners_;
  ListenerId nextListener_ = 1;

  mutable std::unique_ptr<Statement> fetchRow_;
  mutable std::unique_ptr<Statement> fetchKey_;
  mutable std::unique_ptr<Statement> insertRow_;
  mutable std::unique_ptr<Statement> deleteRow_;
  mutable std::unordered_map<QString, std::unique_ptr<Statement>> lookups_;
  std::map<QVector<bool>, std::unique_ptr<Statement>> updates_;
};

}  // namespace platform::db
