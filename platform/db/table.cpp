/*
 * Keeps a cursor over one table's rows as an ordered, filtered list of row ids (rows_), and reads
 * each row's values only when the cursor lands on it. Rebuild runs one SELECT that builds the
 * list. InsertRow and EraseRow then change the list in place, and PlaceOf finds a row in it
 * without scanning. Opening, the order and the filter all end in Rebuild, LoadCurrent and a
 * notification, in that order. Prepared statements are cached per table and dropped on Close.
 * Notifications are held back while the controls are disabled.
 */
#include "platform/db/table.h"

#include <algorithm>

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/field_values.h"
#include "platform/db/statement.h"

namespace platform::db {

Table::Table(Connection& db, TableDef definition) : connection_(&db), def_(std::move(definition)) {
  for (int i = 0; i < FieldCount(); ++i) {
    // Graphic fields are left out of every row read and are fetched one at a time by StoredValue
    // when asked for.
    if (def_.fields[size_t(i)].type != FieldType::Graphic) eagerFields_.push_back(i);
  }
  connection_->AttachTable(this);
}

Table::~Table() {
  if (connection_) {
    // A destructor must not throw, so a failing Close is ignored and the table is still detached
    // from the connection.
    try {
      Close();
    } catch (const DbError&) {
    }
    connection_->DetachTable(this);
  }
}

// ---- definition and file ---------------------------------------------------------------

bool Table::Exists() const {
  if (!connection_) return false;
  return connection_->TableExists(def_.name);
}

void Table::CreateTable() {
  if (!connection_) throw DbError(ErrorKind::State, QStringLiteral("Table has no database"));
  connection_->CreateTable(def_);
}

void Table::EmptyTable() {
  if (!connection_) throw DbError(ErrorKind::State, QStringLiteral("Table has no database"));
  // Any unposted edit is dropped before the DELETE, so no later Post can write the buffer back.
  if (Active()) {
    state_ = DataSetState::Browse;
    modified_ = false;
  }
  Statement(connection_->Handle(), QStringLiteral("DELETE FROM ") + QuoteIdentifier(def_.name)).Step();
  if (Active()) {
    ClearRows();
    pos_ = -1;
    bof_ = eof_ = true;
    // With pos_ at -1 this loads an empty row, so field reads answer invalid variants.
    LoadCurrent();
    Notify(DataChange::DataSet);
  }
}

// ---- opening -------------------------------------------------------------------------------

void Table::SetActive(bool active) {
  if (active) {
    Open();
  } else {
    Close();
  }
}

void Table::Open() {
  if (Active()) return;
  if (!connection_) throw DbError(ErrorKind::State, QStringLiteral("Table has no database"));
  // Called for its checks before the BeforeOpen event runs.
  connection_->Handle();
  if (BeforeOpen) BeforeOpen(*this);
  if (!connection_->TableExists(def_.name)) {
    throw DbError(ErrorKind::General, QStringLiteral("Table '%1' does not exist").arg(def_.name));
  }
  // The state is Browse before the list is read, and it goes back to Inactive if the read throws,
  // so a failed Open leaves the table closed with no cached statements.
  state_ = DataSetState::Browse;
  try {
    Rebuild();
  } catch (...) {
    state_ = DataSetState::Inactive;
    ResetStatements();
    throw;
  }
  pos_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  LoadCurrent();
  Notify(DataChange::Active);
  if (AfterOpen) AfterOpen(*this);
  Scrolled();
}

void Table::Close() {
  if (!Active()) return;
  state_ = DataSetState::Inactive;
  modified_ = false;
  ClearRows();
  pos_ = -1;
  bof_ = eof_ = true;
  current_ = RowBuffer();
  edit_ = RowBuffer();
  ResetStatements();
  Notify(DataChange::Active);
}

void Table::ResetStatements() {
  fetchRow_.reset();
  fetchKey_.reset();
  insertRow_.reset();
  deleteRow_.reset();
  lookups_.clear();
  updates_.clear();
}

// ---- order and filter -------------------------------------------------------------------

void Table::SetIndexName(const QString& name) {
  std::vector<int> fields;
  QString chosen;
  // A blank or whitespace-only name chooses the rowid order.
  if (!name.trimmed().isEmpty()) {
    const int i = def_.IndexIndex(name.trimmed());
    if (i < 0) {
      throw DbError(ErrorKind::UnknownIndex, QStringLiteral("Index '%1' not found in table '%2'").arg(name, def_.name));
    }
    const IndexDef& index = def_.indexes[size_t(i)];
    for (const QString& f : index.fields) fields.push_back(def_.FieldIndex(f));
    // The definition's spelling is kept, so a name given in another case still matches indexName_
    // below.
    chosen = index.name;
  }
  // The order the rows already have: reading them again would only cost time
  // (a scan switches orders around every song) and tell the controls of a
  // change that did not happen.
  if (chosen == indexName_) return;
  if (Active()) CheckBrowseMode();
  indexName_ = chosen;
  orderFields_ = std::move(fields);
  // Its SELECT lists the old order's fields.
  fetchKey_.reset();
  if (!Active()) return;
  const qint64 id = current_.id;
  Rebuild();
  const int place = PlaceOf(id);
  // The current row is kept when it is still listed, else the first row is taken.
  pos_ = place >= 0 ? place : (rows_.empty() ? -1 : 0);
  bof_ = pos_ <= 0;
  eof_ = rows_.empty();
  LoadCurrent();
  Notify(DataChange::DataSet);
  Scrolled();
}

void Table::SetFilter(const Filter& filter) {
  // The filter is compiled first, so an unknown field leaves the old filter in force.
  CompiledFilter compiled = CompileFilter(filter, def_);  // throws before anything changes
  if (Active() && filtered_) CheckBrowseMode();
  filter_ = filter;
  compiled_ = std::move(compiled);
  // While filtering is off, the filter is only stored and is used once SetFiltered(true) runs.
  if (Active() && filtered_) {
    Rebuild();
    First();
    Notify(DataChange::DataSet);
  }
}

void Table::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  if (Active()) CheckBrowseMode();
  filtered_ = filtered;
  if (Active()) {
    Rebuild();
    First();
    Notify(DataChange::DataSet);
  }
}

void Table::Refresh() {
  CheckActive();
  CheckBrowseMode();
  const qint64 id = current_.id;
  const int oldPos = pos_;
  Rebuild();
  const int place = PlaceOf(id);
  // A row that is gone leaves the cursor at the same record number, clamped to the list. For
  // example, position 7 with 5 rows left gives 4. An empty list gives -1, and a cursor that had no
  // row goes to the first row.
  pos_ = place >= 0 ? place : std::min(oldPos, RecordCount() - 1);
  if (pos_ < 0 && !rows_.empty()) pos_ = 0;
  bof_ = pos_ <= 0;
  eof_ = rows_.empty();
  LoadCurrent();
  Notify(DataChange::DataSet);
}

// ---- the row list --------------------------------------------------------------------------

QString Table::OrderSql() const {
  QStringList parts;
  for (int f : orderFields_) parts << QuoteIdentifier(def_.fields[size_t(f)].name);
  // rowid is the last sort key, so rows with equal key fields keep a fixed order, the same one
  // InsertPosition's comparison uses.
  parts << QStringLiteral("rowid");
  return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

QString Table::WhereSql(QVariantList& parameters) const {
  // Appends to the caller's list instead of replacing it, and adds nothing when filtering is off
  // or the filter compiled to no SQL.
  if (!filtered_ || compiled_.sql.isEmpty()) return QString();
  parameters << compiled_.parameters;
  return QStringLiteral(" WHERE ") + compiled_.sql;
}

QString Table::SelectListSql() const {
  QStringList columns;
  for (int f : eagerFields_) columns << QuoteIdentifier(def_.fields[size_t(f)].name);
  // NULL keeps the SELECT valid when every field is a graphic.
  return columns.isEmpty() ? QStringLiteral("NULL") : columns.join(QStringLiteral(", "));
}

void Table::Rebuild() {
  QVariantList parameters;
  const bool withEvent = filtered_ && OnFilterRecord;
  // Only row ids are read unless a filter event must look at values. In that case the eager
  // columns follow the rowid, which is why column i+1 is read below.
  const QString sql =
      QStringLiteral("SELECT rowid%1 FROM %2")
          .arg(withEvent ? QStringLiteral(", ") + SelectListSql() : QString(), QuoteIdentifier(def_.name)) +
      WhereSql(parameters) + OrderSql();
  // The statement is prepared and bound before ClearRows, so a bad text throws with the old list
  // still in place.
  Statement st(connection_->Handle(), sql);
  st.BindAll(parameters);
  ClearRows();
  RowBuffer row;
  while (st.Step()) {
    const qint64 id = st.ColumnInt(0);
    if (withEvent) {
      row.id = id;
      row.values = QVector<QVariant>(FieldCount());
      row.loaded = QVector<bool>(FieldCount(), false);
      for (size_t i = 0; i < eagerFields_.size(); ++i) {
        row.values[eagerFields_[i]] = st.Column(int(i) + 1);
        row.loaded[eagerFields_[i]] = true;
      }
      bool accept = true;
      // Field reads answer for this row while the event runs. The pointer is cleared on every exit
      // so it never outlives the local buffer.
      evaluating_ = &row;
      try {
        OnFilterRecord(*this, accept);
      } catch (...) {
        evaluating_ = nullptr;
        throw;
      }
      evaluating_ = nullptr;
      if (!accept) continue;
    }
    // Stamped with the current change count, so PlaceOf starts with no drift for rows read here.
    places_[id] = {int(rows_.size()), listChanges_};
    rows_.push_back(id);
  }
}

Statement& Table::Cached(std::unique_ptr<Statement>& slot, const std::function<QString()>& makeSql) const {
  if (!slot) {
    slot = std::make_unique<Statement>(connection_->Handle(), makeSql());
  } else {
    connection_->Handle();  // the thread check
    // Reset keeps the old bindings, so the caller binds every parameter again.
    slot->Reset();
  }
  return *slot;
}

Statement& Table::CachedLookup(const QString& sql) const {
  constexpr size_t kMostTexts = 32;  // a table asked in ever new ways starts over
  auto it = lookups_.find(sql);
  if (it == lookups_.end()) {
    // When the cache is full it is emptied whole rather than losing one text.
    if (lookups_.size() >= kMostTexts) lookups_.clear();
    it = lookups_.emplace(sql, std::make_unique<Statement>(connection_->Handle(), sql)).first;
  } else {
    connection_->Handle();  // the thread check
    it->second->Reset();
    // Bindings are cleared too, so a parameter the caller does not bind runs as NULL, not as the
    // last value.
    it->second->ClearBindings();
  }
  return *it->second;
}

void Table::FetchRow(qint64 id, RowBuffer& row) const {
  row.id = id;
  row.pending = false;
  row.values = QVector<QVariant>(FieldCount());
  row.loaded = QVector<bool>(FieldCount(), false);
  // No row: every field counts as loaded with an invalid value, so reads need no query.
  if (id < 0) {
    row.loaded.fill(true);
    return;
  }
  Statement& st = Cached(fetchRow_, [this] {
    return QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(SelectListSql(), QuoteIdentifier(def_.name));
  });
  st.Bind(1, id);
  const bool found = st.Step();
  for (size_t i = 0; i < eagerFields_.size(); ++i) {
    if (found) row.values[eagerFields_[i]] = st.Column(int(i));
    // A row missing from the file still marks its eager fields loaded, with invalid values.
    row.loaded[eagerFields_[i]] = true;
  }
  // The statement is reset after its single row, so it is not left partway through a result.
  st.Reset();
}

const QVariant& Table::StoredValue(const RowBuffer& row, int index) const {
  if (!row.loaded[index]) {
    // Lazy loading fills in the cache behind a const reference. current_ is mutable, and other
    // buffers are owned by the table.
    auto& mutableRow = const_cast<RowBuffer&>(row);
    Statement st(connection_->Handle(),
                 QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                     .arg(QuoteIdentifier(def_.fields[size_t(index)].name), QuoteIdentifier(def_.name)));
    st.Bind(1, row.id);
    mutableRow.values[index] = st.Step() ? st.Column(0) : QVariant();
    mutableRow.loaded[index] = true;
  }
  return row.values[index];
}

bool Table::RowPasses(qint64 id) {
  if (!filtered_) return true;
  if (!compiled_.sql.isEmpty()) {
    // The row id takes parameter 1, and the filter's own values follow it.
    QVariantList parameters{id};
    Statement st(
        connection_->Handle(),
        QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1 AND (%2)").arg(QuoteIdentifier(def_.name), compiled_.sql));
    parameters << compiled_.parameters;
    st.BindAll(parameters);
    if (!st.Step()) return false;
  }
  if (!OnFilterRecord) return true;
  // The SQL filter has passed, so the row is read in full for the event, as Rebuild would have
  // done.
  RowBuffer row;
  FetchRow(id, row);
  bool accept = true;
  evaluating_ = &row;
  try {
    OnFilterRecord(*this, accept);
  } catch (...) {
    evaluating_ = nullptr;
    throw;
  }
  evaluating_ = nullptr;
  return accept;
}

int Table::PlaceOf(qint64 id) const {
  if (id < 0) return -1;
  const auto known = places_.find(id);
  if (known == places_.end()) return -1;
  const int from = known->second.place;
  // Each insert or removal since the stamp moves a row by at most one place. For example, place 10
  // stamped at 5 changes with 8 now gives a drift of 3, so places 10, 9, 11, 8, 12, 7 and 13 are
  // tried.
  const quint64 drift = listChanges_ - known->second.changes;
  // Never further than the whole list, wherever the remembered place lies.
  const int reach = int(std::min<quint64>(drift, quint64(std::max(from, RecordCount()))));
  for (int d = 0; d <= reach; ++d) {
    for (const int place : {from - d, from + d}) {
      if (place >= 0 && place < RecordCount() && rows_[size_t(place)] == id) {
        // Restamped when found, so the next search starts here with no drift.
        known->second = {place, listChanges_};
        return place;
      }
    }
  }
  return -1;  // not reached while the map follows the list
}

void Table::ClearRows() {
  rows_.clear();
  places_.clear();
}

void Table::InsertRow(int place, qint64 id) {
  rows_.insert(rows_.begin() + place, id);
  // Only the new row's place is recorded; the rows after it move one place, which the change count
  // accounts for.
  places_[id] = {place, ++listChanges_};
}

void Table::EraseRow(int place) {
  places_.erase(rows_[size_t(place)]);
  rows_.erase(rows_.begin() + place);
  ++listChanges_;
}

int Table::InsertPosition(qint64 id) const {
  if (orderFields_.empty()) {
    // Without key fields the list is in rowid order, so the id alone finds the place.
    return int(std::lower_bound(rows_.begin(), rows_.end(), id) - rows_.begin());
  }
  const auto sql = [this] {
    QStringList columns;
    for (int f : orderFields_) columns << QuoteIdentifier(def_.fields[size_t(f)].name);
    return QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
        .arg(columns.join(QStringLiteral(", ")), QuoteIdentifier(def_.name));
  };
  // Each comparison reads the other row's key through the cached statement, so the search costs
  // one query per step. A row missing from the file gives an empty key, which compares as invalid
  // values.
  auto keyOf = [&](qint64 rowId) {
    Statement& st = Cached(fetchKey_, sql);
    st.Bind(1, rowId);
    QVariantList key;
    if (st.Step()) {
      for (size_t i = 0; i < orderFields_.size(); ++i) key << st.Column(int(i));
    }
    st.Reset();
    return key;
  };
  const QVariantList key = keyOf(id);
  // Binary search with the file's own order: the key fields, then the row id.
  auto less = [&](qint64 otherId) {  // other row sorts before the new one
    const QVariantList other = keyOf(otherId);
    for (size_t i = 0; i < orderFields_.size(); ++i) {
      // Only the two string types compare without regard to case, the same as their NOCASE
      // columns.
      const bool exact = ComparesExactly(def_.fields[size_t(orderFields_[i])].type);
      const int c = CompareStored(other.value(int(i)), key.value(int(i)), exact);
      if (c != 0) return c < 0;
    }
    // A row already in the list is never less than itself, so its own place is returned.
    return otherId < id;
  };
  int low = 0;
  int high = RecordCount();
  // Rows are mostly added in their order (a playlist opened, a folder
  // scanned): the last place first saves the search.
  if (high > 0 && less(rows_.back())) return high;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (less(rows_[size_t(mid)])) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

void Table::LoadCurrent() {
  const qint64 id = pos_ >= 0 && pos_ < RecordCount() ? rows_[size_t(pos_)] : -1;
  // While the controls are disabled only the id is noted, and Current() reads the row when it is
  // first used.
  if (disableCount_ > 0 && id >= 0) {
    current_ = RowBuffer();
    current_.id = id;
    current_.pending = true;
    return;
  }
  FetchRow(id, current_);
}

const Table::RowBuffer& Table::Current() const {
  if (current_.pending) FetchRow(current_.id, current_);
  return current_;
}

// ---- notifications --------------------------------------------------------------------------

void Table::Notify(DataChange change) {
  // Only a flag is kept, so several held-back changes of any kind come out as one DataSet.
  if (disableCount_ > 0) {
    pendingChange_ = true;
    return;
  }
  const auto listeners = listeners_;  // a listener may remove itself
  for (const auto& [id, listener] : listeners) listener(change);
}

void Table::Scrolled(DataChange how) {
  Notify(how);
  if (AfterScroll) AfterScroll(*this);
}

void Table::DisableControls() { ++disableCount_; }

void Table::EnableControls() {
  // An EnableControls without a matching DisableControls is ignored.
  if (disableCount_ == 0) return;
  if (--disableCount_ == 0 && pendingChange_) {
    pendingChange_ = false;
    Notify(DataChange::DataSet);
  }
}

Table::ListenerId Table::AddListener(std::function<void(DataChange)> listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  // Ids count up from 1 and are never reused, so a removed id cannot remove a later listener.
  return nextListener_++;
}

void Table::RemoveListener(ListenerId id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

void Table::CheckActive() const {
  // The thread check runs only while connected.
  if (connection_ && connection_->Connected()) connection_->Handle();  // the thread check
  if (!Active()) throw DbError(ErrorKind::State, QStringLiteral("Table '%1' is not open").arg(def_.name));
}

int Table::FieldIndexOrThrow(const QString& field) const {
  const int i = def_.FieldIndex(field);
  // Field is called for its UnknownField error, so the message is written in one place.
  if (i < 0) def_.Field(field);  // throws UnknownField
  return i;
}

}  // namespace platform::db
