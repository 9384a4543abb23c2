// One row read for display without moving the cursor: the row is fetched on
// its own and stands in for the current row while the scope lives, so a grid
// can paint every cell of a page without AfterScroll handlers running for
// each one.

#include "platform/db/table.h"

namespace platform::db {

struct DisplayRowData {
  Table::RowBuffer row;
  const Table::RowBuffer* savedRow = nullptr;
  int savedRecNo = 0;
};

Table::DisplayRow::DisplayRow(Table& table, int recNo) : table_(table), data_(std::make_unique<DisplayRowData>()) {
  data_->savedRow = table.evaluating_;
  data_->savedRecNo = table.displayRecNo_;
  const bool inRange = table.Active() && recNo >= 1 && recNo <= table.RecordCount();
  table.FetchRow(inRange ? table.rows_[size_t(recNo - 1)] : -1, data_->row);
  table.evaluating_ = &data_->row;
  table.displayRecNo_ = inRange ? recNo : 0;
}

Table::DisplayRow::~DisplayRow() {
  table_.evaluating_ = data_->savedRow;
  table_.displayRecNo_ = data_->savedRecNo;
}

}  // namespace platform::db
