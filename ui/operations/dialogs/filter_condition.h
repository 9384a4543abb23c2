#pragma once
// One row of the filter builder as data, and the rows joined into a
// platform::db::Filter. Values are converted to their field's type here, so a
// value that does not fit stops the whole filter with a message naming it.

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/filter.h"
#include "platform/db/table_def.h"

namespace ui {

enum class FilterComparison {
  Equal,
  NotEqual,
  Less,
  LessOrEqual,
  Greater,
  GreaterOrEqual,
  Contains,
  BeginsWith,
  IsEmpty,
  Between,
  In,
};

// The captions in enum order: "=", "<>", ..., "between", "in".
const QStringList& FilterComparisonCaptions();
// How many values the comparison takes: 0, 1 or 2 ("in" takes one list).
int FilterComparisonValues(FilterComparison comparison);

struct FilterCondition {
  QString field;
  FilterComparison comparison = FilterComparison::Equal;
  bool negate = false;  // NOT before the row
  QString value;
  QString value2;  // the upper end of "between"
};

struct BuiltFilter {
  platform::db::Filter filter;  // empty when no rows
  QString error;                // empty when every value fits its field
};

// "in" takes its values separated by ";"; contains and begins with match the
// typed text literally ("%" and "_" are no wildcards) and ignore case where
// the field does.
BuiltFilter BuildFilter(const platform::db::TableDef& table, const std::vector<FilterCondition>& rows, bool anyRow);

}  // namespace ui
