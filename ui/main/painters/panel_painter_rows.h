#pragma once
// Small readers the panel painters share over a table's current row.

#include "core/templates.h"
#include "platform/db/table.h"
#include "ui/main/grid/record_grid.h"

namespace ui::panel {

// The row's fields by index for the template expanders; an index the table
// does not have reads as no value.
inline core::RowFields Fields(const platform::db::Table& table) {
  return [&table](int index) -> QVariant {
    return index >= 0 && index < table.FieldCount() ? table.Value(index) : QVariant();
  };
}
// No row at all, for an album row that is not open.
inline core::RowFields NoFields() {
  return [](int) { return QVariant(); };
}

// The table has a row to paint.
inline bool HasRows(const platform::db::Table& table) { return table.Active() && !table.IsEmpty(); }

// The grid's selection holds the row being painted.
inline bool Selected(const TDBCtrlGrid* grid, const platform::db::Table& table) {
  const int recNo = table.RecNo();
  return recNo > 0 && grid->SelectedItems().IndexOf(recNo) >= 0;
}

}  // namespace ui::panel
