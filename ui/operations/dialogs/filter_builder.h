#pragma once
// The "Custom" page of the filter dialogs: rows of field, comparison and
// value over a table's fields, each with NOT, joined by AND or OR. What it
// gives is a platform::db::Filter; values reach the database as parameters.

#include <QWidget>
#include <vector>

#include "platform/db/filter.h"
#include "platform/db/table_def.h"
#include "ui/operations/dialogs/filter_condition.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ui {

// One row; its parts are named for the tests and the language file.
class FilterBuilderRow : public QWidget {
 public:
  FilterBuilderRow(const platform::db::TableDef& table, QWidget* parent);

  FilterCondition Condition() const;

  QCheckBox* Not = nullptr;
  QComboBox* Field = nullptr;
  QComboBox* Comparison = nullptr;
  QComboBox* Value = nullptr;  // editable; ratings offer their marks
  QLabel* AndLabel = nullptr;  // between the two values of "between"
  QComboBox* Value2 = nullptr;
  QPushButton* Remove = nullptr;

 private:
  void FieldChanged();
  void ComparisonChanged();
  const platform::db::TableDef& table_;
};

class FilterBuilder : public QWidget {
 public:
  FilterBuilder(const platform::db::TableDef& table, QWidget* parent);

  // False (the last good filter kept, the message shown) when a value does
  // not fit its field.
  bool Apply();
  // The filter of the last Apply that succeeded; empty: every row.
  const platform::db::Filter& Filter() const { return filter_; }
  QString ErrorText() const;

  FilterBuilderRow* AddRow();
  void ClearRows();
  std::vector<FilterBuilderRow*> Rows() const;

  QComboBox* Join = nullptr;  // "AND" / "OR"
  QPushButton* AddButton = nullptr;
  QPushButton* ClearButton = nullptr;

 private:
  const platform::db::TableDef& table_;
  QVBoxLayout* rows_ = nullptr;
  QLabel* error_ = nullptr;
  platform::db::Filter filter_;
};

}  // namespace ui
