// Moving the cursor: record numbers, ends, locate, look-up and bookmarks.

#include <algorithm>

#include "platform/db/collation.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/field_values.h"
#include "platform/db/statement.h"
#include "platform/db/table.h"

namespace platform::db {

// A DisplayRow's record number wins over the cursor. An inactive table, an insert, or no current
// row reads 0; otherwise the number is 1-based.
int Table::RecNo() const {
  if (displayRecNo_ > 0) return displayRecNo_;
  if (state_ == DataSetState::Inactive || state_ == DataSetState::Insert || pos_ < 0) return 0;
  return pos_ + 1;
}

void Table::SetRecNo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  if (rows_.empty()) return;
  // Out-of-range numbers are clamped, so 0 goes to the first row and 99 of 10 rows to the tenth.
  // Both end flags are cleared, even at the ends.
  pos_ = std::clamp(recNo, 1, RecordCount()) - 1;
  bof_ = eof_ = false;
  LoadCurrent();
  Scrolled();
}

void Table::First() {
  CheckActive();
  CheckBrowseMode();
  pos_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  LoadCurrent();
  Scrolled();
}

void Table::Last() {
  CheckActive();
  CheckBrowseMode();
  // Gives -1 on an empty list, where bof and eof are both set.
  pos_ = RecordCount() - 1;
  bof_ = rows_.empty();
  eof_ = true;
  LoadCurrent();
  Scrolled();
}

void Table::Next() { MoveBy(1); }

void Table::Prior() { MoveBy(-1); }

// Returns how far the cursor actually moved. The sum is taken in 64 bits, so a distance near the
// int limits cannot overflow. The end flag on the side moved toward is set only when the move ran
// past that end. For example, at place 8 of 10 rows, MoveBy(5) wants 13, stops at 9, returns 1 and
// sets eof.
int Table::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  if (rows_.empty()) {
    bof_ = eof_ = true;
    return 0;
  }
  const long long wanted = static_cast<long long>(pos_) + distance;
  const int target = int(std::clamp<long long>(wanted, 0, RecordCount() - 1));
  const int moved = target - pos_;
  if (distance > 0) {
    eof_ = wanted > target;
    bof_ = false;
  } else if (distance < 0) {
    bof_ = wanted < target;
    eof_ = false;
  }
  // A zero move loads nothing and raises no scroll, though the end flags above may have changed.
  if (moved != 0) {
    pos_ = target;
    LoadCurrent();
    Scrolled(DataChange::Scroll);
  }
  return moved;
}

bool Table::Locate(const QString& field, const QVariant& value, LocateOptions options) {
  return Locate(QStringList{field}, QVariantList{value}, options);
}

namespace {

// The SQL condition of one key field; texts follow the options, paths are
// always exact.
QString KeyCondition(const FieldDef& field, const QVariant& value, LocateOptions options, QVariantList& parameters) {
  const QString column = QuoteIdentifier(field.name);
  // A null key matches null columns, because "= ?" with a null parameter matches no row.
  if (!value.isValid() || value.isNull()) return column + QStringLiteral(" IS NULL");
  if (IsTextType(field.type)) {
    // The comparison is exact unless the field compares without regard to case and
    // loCaseInsensitive is given; a path is always exact.
    const bool exact = ComparesExactly(field.type) || !(options & loCaseInsensitive);
    if (options & loPartialKey) {
      // A partial key is a prefix: the escaped value with % appended, passed to the LIKE function
      // with a flag for an exact match.
      parameters << EscapeLikePattern(value.toString()) + QLatin1Char('%');
      return QStringLiteral("%1(?, %2, %3)")
          .arg(QLatin1String(kLikeFunction), column, exact ? QStringLiteral("1") : QStringLiteral("0"));
    }
    parameters << value.toString();
    if (!exact || ComparesExactly(field.type)) {
      return column + (exact ? QStringLiteral(" = ? COLLATE BINARY") : QStringLiteral(" = ?"));
    }
    // An exact match on a text stored without regard to case: the column's own
    // comparison first lets SQLite search its index, the exact one then picks.
    parameters << value.toString();
    return QStringLiteral("%1 = ? AND %1 = ? COLLATE BINARY").arg(column);
  }
  // Other types compare with the value in its stored form, such as a boolean as 0 or 1.
  parameters << ToStored(field, value);
  return column + QStringLiteral(" = ?");
}

}  // namespace

// Returns the list place of the first row, in the table's order, that matches every key and passes
// the filter, or -1 when none does. The filter's SQL narrows the query, but a row the filter event
// refuses is found only by PlaceOf, so the loop goes on to the next match. It throws when no
// fields are given or the counts differ.
int Table::FindFirst(const QStringList& fields, const QVariantList& values, LocateOptions options) {
  if (fields.isEmpty() || fields.size() != values.size()) {
    throw DbError(ErrorKind::General, QStringLiteral("Locate needs one value per field"));
  }
  QVariantList parameters;
  QStringList conditions;
  for (int i = 0; i < fields.size(); ++i) {
    conditions << KeyCondition(def_.Field(fields[i]), values[i], options, parameters);
  }
  // Key parameters come first and the filter's follow, in the same order as the joined conditions.
  if (filtered_ && !compiled_.sql.isEmpty()) {
    conditions << QLatin1Char('(') + compiled_.sql + QLatin1Char(')');
    parameters << compiled_.parameters;
  }
  Statement& st = CachedLookup(QStringLiteral("SELECT rowid FROM %1 WHERE %2")
                                   .arg(QuoteIdentifier(def_.name), conditions.join(QStringLiteral(" AND "))) +
                               OrderSql());
  // Reset at once when done: a statement left on a row would hold its read snapshot.
  struct ResetAtEnd {
    Statement& st;
    ~ResetAtEnd() { st.Reset(); }
  } resetAtEnd{st};
  st.BindAll(parameters);
  while (st.Step()) {
    const int place = PlaceOf(st.ColumnInt(0));
    if (place >= 0) return place;  // else refused by the filter event
  }
  return -1;
}

// Looks in the stored table alone. It ignores the filter and the row list and leaves the cursor
// where it is.
bool Table::StoredRowExists(const QString& field, const QVariant& value, LocateOptions options) const {
  CheckActive();
  QVariantList parameters;
  const QString condition = KeyCondition(def_.Field(field), value, options, parameters);
  Statement& st =
      CachedLookup(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(QuoteIdentifier(def_.name), condition));
  struct ResetAtEnd {
    Statement& st;
    ~ResetAtEnd() { st.Reset(); }
  } resetAtEnd{st};
  st.BindAll(parameters);
  return st.Step();
}

// Posts or cancels a pending edit first. When nothing matches, the cursor and the end flags stay
// as they were.
bool Table::Locate(const QStringList& fields, const QVariantList& values, LocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  const int place = FindFirst(fields, values, options);
  if (place < 0) return false;
  pos_ = place;
  bof_ = eof_ = false;
  LoadCurrent();
  Scrolled();
  return true;
}

// Reads fields of the first match without moving the cursor or ending an edit, because the row is
// fetched on its own. One result field gives its value, several give a QVariantList, and no match
// gives an invalid QVariant.
QVariant Table::Lookup(const QStringList& keyFields, const QVariantList& keyValues, const QStringList& resultFields,
                       LocateOptions options) {
  CheckActive();
  std::vector<int> result;
  // Result field names are checked before the search, so an unknown one throws even when no row
  // matches.
  for (const QString& f : resultFields) result.push_back(FieldIndexOrThrow(f));
  const int place = FindFirst(keyFields, keyValues, options);
  if (place < 0) return QVariant();
  RowBuffer row;
  FetchRow(rows_[size_t(place)], row);
  QVariantList values;
  for (int f : result) values << FromStored(def_.fields[size_t(f)], StoredValue(row, f));
  return values.size() == 1 ? values.front() : QVariant(values);
}

// A bookmark is the current row's rowid, or kNoBookmark without a current row. It is found again
// by id, so reordering keeps it, and it fails once the row leaves the list.
Bookmark Table::GetBookmark() const { return Active() && pos_ >= 0 ? rows_[size_t(pos_)] : kNoBookmark; }

bool Table::BookmarkValid(Bookmark bookmark) const { return Active() && PlaceOf(bookmark) >= 0; }

// Ends a pending edit first, then returns false without moving when the row is no longer listed.
bool Table::GotoBookmark(Bookmark bookmark) {
  CheckActive();
  CheckBrowseMode();
  const int place = PlaceOf(bookmark);
  if (place < 0) return false;
  pos_ = place;
  bof_ = eof_ = false;
  LoadCurrent();
  Scrolled();
  return true;
}

}  // namespace platform::db
