// Changing rows and reading fields.

#include <sqlite3.h>

#include <algorithm>

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/field_values.h"
#include "platform/db/statement.h"
#include "platform/db/table.h"

namespace platform::db {

// Ends a pending edit or insert before the cursor moves or a new edit starts. A buffer with set
// fields is posted, so this can throw as Post does, for instance on a required field. An untouched
// buffer is cancelled, and in browse mode nothing happens.
void Table::CheckBrowseMode() {
  CheckActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  if (modified_) {
    Post();
  } else {
    Cancel();
  }
}

// Starts an insert with an empty buffer in which every field counts as loaded, so Post checks each
// required field and Value reads this buffer. The place before Append is kept, so a cancelled or
// filtered-out row can go back to it. Until Post the cursor stands past the end, with eof set.
void Table::Append() {
  CheckActive();
  CheckBrowseMode();
  posBeforeAppend_ = pos_;
  edit_ = RowBuffer();
  edit_.values = QVector<QVariant>(FieldCount());
  edit_.loaded = QVector<bool>(FieldCount(), true);
  changed_ = QVector<bool>(FieldCount(), false);
  modified_ = false;
  state_ = DataSetState::Insert;
  bof_ = false;
  eof_ = true;
  Notify(DataChange::Record);
}

// Copies the current row into the edit buffer. A second call during an edit or insert keeps the
// buffer as it is, set fields included.
void Table::Edit() {
  CheckActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (pos_ < 0) throw DbError(ErrorKind::State, QStringLiteral("Table '%1' has no current row to edit").arg(def_.name));
  edit_ = Current();
  changed_ = QVector<bool>(FieldCount(), false);
  modified_ = false;
  state_ = DataSetState::Edit;
  Notify(DataChange::Record);
}

// Checks required fields, then writes the row with an INSERT of every column or an UPDATE of the
// set fields only. It then places the row in the list by the table's order and filter, reloads the
// current row and notifies that the data set changed.
void Table::Post() {
  CheckActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  const bool inserting = state_ == DataSetState::Insert;
  for (int i = 0; i < FieldCount(); ++i) {
    const FieldDef& field = def_.fields[size_t(i)];
    // Optional fields are skipped. So, during an edit, are fields never loaded: their stored value
    // is not in the buffer and is not written.
    if (!field.required || !(inserting || edit_.loaded[i])) continue;
    const QVariant& v = edit_.values[i];
    // Missing means invalid, null or an empty string; a zero or a false counts as a value.
    const bool missing = !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    if (missing) throw DbError(ErrorKind::Required, QStringLiteral("Field '%1' must have a value").arg(field.name));
  }
  qint64 id = edit_.id;
  if (inserting) {
    Statement& st = Cached(insertRow_, [this] {
      QStringList columns;
      QStringList marks;
      for (const FieldDef& field : def_.fields) {
        columns << QuoteIdentifier(field.name);
        marks << QStringLiteral("?");
      }
      return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
          .arg(QuoteIdentifier(def_.name), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    });
    // Every column is bound each time: nothing of the last row can stay.
    for (int i = 0; i < FieldCount(); ++i) st.Bind(i + 1, edit_.values[i]);
    st.Step();
    st.Reset();
    // The new rowid becomes the row's id, which places it in the list below.
    id = sqlite3_last_insert_rowid(connection_->Handle());
  } else if (modified_ && std::find(changed_.begin(), changed_.end(), true) != changed_.end()) {
    // Only fields that were set: a picture never read is not written back.
    // One statement per set of fields, kept prepared: a scan edits albums with
    // the same few fields over and over.
    Statement& st = CachedUpdate();
    // Parameters follow the field order of CachedUpdate's SET list, and the rowid binds last, to
    // the WHERE.
    int parameter = 1;
    for (int i = 0; i < FieldCount(); ++i)
      if (changed_[i]) st.Bind(parameter++, edit_.values[i]);
    st.Bind(parameter, id);
    st.Step();
    st.Reset();
  }
  state_ = DataSetState::Browse;
  modified_ = false;
  edit_ = RowBuffer();

  // Place the posted row in the list.
  const int oldPos = inserting ? posBeforeAppend_ : pos_;
  // An edited row is taken out and put back where the order now places it, or left out when it no
  // longer passes the filter.
  if (!inserting && pos_ >= 0) EraseRow(pos_);
  if (RowPasses(id)) {
    const int place = InsertPosition(id);
    InsertRow(place, id);
    pos_ = place;
  } else {
    // A refused row stays stored but leaves the list, and the cursor keeps its old place, clamped
    // to the new end. For example, an edit at place 4 of 5 rows that is refused leaves 4 rows, and
    // the cursor lands on place 3.
    pos_ = std::min(oldPos, RecordCount() - 1);
    // An empty list gave the old place -1; if rows exist now, the cursor takes the first.
    if (pos_ < 0 && !rows_.empty()) pos_ = 0;
  }
  bof_ = false;
  eof_ = rows_.empty();
  LoadCurrent();
  Notify(DataChange::DataSet);
}

// Keeps one prepared UPDATE per pattern of changed fields, keyed by the changed_ flags, and resets
// a found statement before reuse. When 32 patterns are held, the whole cache is dropped before the
// new one is added.
Statement& Table::CachedUpdate() {
  constexpr size_t kMostSets = 32;  // edits of ever new field sets start over
  auto it = updates_.find(changed_);
  if (it != updates_.end()) {
    connection_->Handle();  // the thread check
    it->second->Reset();
    return *it->second;
  }
  QStringList sets;
  for (int i = 0; i < FieldCount(); ++i)
    if (changed_[i]) sets << QuoteIdentifier(def_.fields[size_t(i)].name) + QStringLiteral(" = ?");
  auto st = std::make_unique<Statement>(connection_->Handle(),
                                        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                            .arg(QuoteIdentifier(def_.name), sets.join(QStringLiteral(", "))));
  if (updates_.size() >= kMostSets) updates_.clear();
  return *updates_.emplace(changed_, std::move(st)).first->second;
}

// Drops the buffer without writing anything. A cancelled insert returns to the place held before
// Append. Since nothing is stored, only the record-change notice goes out.
void Table::Cancel() {
  CheckActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  if (state_ == DataSetState::Insert) pos_ = posBeforeAppend_;
  state_ = DataSetState::Browse;
  modified_ = false;
  edit_ = RowBuffer();
  eof_ = rows_.empty();
  LoadCurrent();
  Notify(DataChange::Record);
}

// During an insert, Delete only cancels it and reports success. An edit is cancelled first, so its
// set fields are lost before the stored row goes. BeforeDelete may refuse, and then Delete returns
// false with nothing changed.
bool Table::Delete() {
  CheckActive();
  if (state_ == DataSetState::Insert) {
    Cancel();
    return true;
  }
  if (state_ == DataSetState::Edit) Cancel();
  if (pos_ < 0) throw DbError(ErrorKind::State, QStringLiteral("Table '%1' has no row to delete").arg(def_.name));
  if (BeforeDelete && !BeforeDelete(*this)) return false;
  const qint64 id = rows_[size_t(pos_)];
  Statement& st = Cached(
      deleteRow_, [this] { return QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(QuoteIdentifier(def_.name)); });
  st.Bind(1, id);
  st.Step();
  st.Reset();
  EraseRow(pos_);
  // The cursor keeps its place, which is now the next row, or the new last row when the last one
  // was deleted. With no rows left, the place is -1.
  pos_ = std::min(pos_, RecordCount() - 1);
  bof_ = pos_ <= 0;
  eof_ = rows_.empty();
  LoadCurrent();
  Notify(DataChange::DataSet);
  Scrolled();
  return true;
}

// ---- fields -----------------------------------------------------------------------------------

QString Table::FieldName(int index) const {
  if (index < 0 || index >= FieldCount()) {
    throw DbError(ErrorKind::UnknownField, QStringLiteral("Field index %1 out of range").arg(index));
  }
  return def_.fields[size_t(index)].name;
}

// Reads from a DisplayRow's row while one is in scope, else from the edit buffer during an edit or
// insert, else from the current row.
QVariant Table::Value(int index) const {
  FieldName(index);  // range check
  const RowBuffer* row = evaluating_;
  if (!row) {
    CheckActive();
    row = (state_ == DataSetState::Edit || state_ == DataSetState::Insert) ? &edit_ : &Current();
  }
  // A row without values, or a row whose id is below zero, reads as an invalid QVariant, as for an
  // out-of-range display row. The edit buffer is read whatever its id.
  if (row->values.isEmpty() || (row->id < 0 && row != &edit_)) return QVariant();
  return FromStored(def_.fields[size_t(index)], StoredValue(*row, index));
}

QVariant Table::Value(const QString& field) const { return Value(FieldIndexOrThrow(field)); }

// Stores the converted value in the edit buffer and marks the field loaded and changed, so Post
// checks it when required and writes it in the UPDATE.
void Table::SetValue(int index, const QVariant& value) {
  FieldName(index);
  CheckActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) {
    throw DbError(ErrorKind::State, QStringLiteral("Table '%1' is not in edit or insert mode").arg(def_.name));
  }
  edit_.values[index] = ToStored(def_.fields[size_t(index)], value);
  edit_.loaded[index] = true;
  changed_[index] = true;
  modified_ = true;
}

void Table::SetValue(const QString& field, const QVariant& value) { SetValue(FieldIndexOrThrow(field), value); }

// An empty text is not null here, though Post counts it as missing for a required field.
bool Table::IsNull(const QString& field) const {
  const QVariant v = Value(field);
  return !v.isValid() || v.isNull();
}

QString Table::AsString(const QString& field) const { return ValueAsString(Value(field)); }

qint64 Table::AsInteger(const QString& field) const { return Value(field).toLongLong(); }

bool Table::AsBoolean(const QString& field) const { return Value(field).toBool(); }

double Table::AsFloat(const QString& field) const { return Value(field).toDouble(); }

QByteArray Table::AsBytes(const QString& field) const { return Value(field).toByteArray(); }

}  // namespace platform::db
