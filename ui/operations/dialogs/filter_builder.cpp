/*
 * Builds the custom filter page. Each FilterBuilderRow owns a NOT box, field, comparison, up to
 * two values and a Remove button, and turns its widgets into a FilterCondition. FilterBuilder
 * stacks the rows in a scroll area above a trailing stretch. Apply gathers every row's condition,
 * hands them to BuildFilter with the AND/OR choice, and keeps the resulting filter only when there
 * is no error, showing the message otherwise.
 */
#include "ui/operations/dialogs/filter_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/operations/dialogs/filter_values.h"

namespace ui {

namespace {

// Gives each part an object name so it can be found by name.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QComboBox* ValueBox(QWidget* parent, const char* name) {
  auto* box = Named(new QComboBox(parent), name);
  box->setEditable(true);
  // With NoInsert, typed text stays in the edit field and is never added as an item, so the rating
  // marks remain the only entries offered.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(120);
  return box;
}

// Ratings are picked as marks; other fields are typed.
void OfferValues(QComboBox* box, bool rating) {
  // The text is saved before clear() empties it. Typed fields get it back, while rating fields
  // start empty with six entries, RatingMarks(0) to RatingMarks(5). For example, "abc" survives a
  // switch between two text fields but not a switch to a rating field.
  const QString text = box->currentText();
  box->clear();
  if (rating) {
    for (int marks = 0; marks <= 5; ++marks) box->addItem(RatingMarks(marks));
  }
  box->setEditText(rating ? QString() : text);
}

}  // namespace

FilterBuilderRow::FilterBuilderRow(const platform::db::TableDef& table, QWidget* parent)
    : QWidget(parent), table_(table) {
  Not = Named(new QCheckBox(QStringLiteral("NOT"), this), "Not");
  Field = Named(new QComboBox(this), "Field");
  for (const platform::db::FieldDef& field : table.fields) {
    // Graphic fields are never offered here, and RowFilter rejects them as well.
    if (field.type != platform::db::FieldType::Graphic) Field->addItem(field.name);
  }
  Comparison = Named(new QComboBox(this), "Comparison");
  Comparison->addItems(FilterComparisonCaptions());
  Value = ValueBox(this, "Value");
  AndLabel = Named(new QLabel(QStringLiteral("and"), this), "AndLabel");
  Value2 = ValueBox(this, "Value2");
  Remove = Named(new QPushButton(QStringLiteral("Remove"), this), "Remove");
  // Without auto-default, pressing Enter in a value does not press Remove.
  Remove->setAutoDefault(false);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Not);
  layout->addWidget(Field, 1);
  layout->addWidget(Comparison);
  layout->addWidget(Value, 2);
  layout->addWidget(AndLabel);
  layout->addWidget(Value2, 2);
  layout->addWidget(Remove);

  connect(Field, &QComboBox::currentIndexChanged, this, [this] { FieldChanged(); });
  connect(Comparison, &QComboBox::currentIndexChanged, this, [this] { ComparisonChanged(); });
  // Both are called once here because the connections fire only on later changes; this sets the
  // value lists and visibility for the first field and comparison.
  FieldChanged();
  ComparisonChanged();
}

void FilterBuilderRow::FieldChanged() {
  const bool rating = IsRatingField(Field->currentText());
  OfferValues(Value, rating);
  OfferValues(Value2, rating);
}

void FilterBuilderRow::ComparisonChanged() {
  // For example, "between" gives 2 and shows both values with "and", while "is empty" gives 0 and
  // hides every value.
  const int values = FilterComparisonValues(FilterComparison(Comparison->currentIndex()));
  Value->setVisible(values >= 1);
  AndLabel->setVisible(values == 2);
  Value2->setVisible(values == 2);
  Value->setToolTip(FilterComparison(Comparison->currentIndex()) == FilterComparison::In
                        ? QStringLiteral("Values separated by \";\"")
                        : QString());
}

FilterCondition FilterBuilderRow::Condition() const {
  FilterCondition c;
  c.field = Field->currentText();
  // A comparison combo with no current item (-1) is read as Equal.
  c.comparison = FilterComparison(qMax(0, Comparison->currentIndex()));
  c.negate = Not->isChecked();
  c.value = Value->currentText();
  c.value2 = Value2->currentText();
  return c;
}

FilterBuilder::FilterBuilder(const platform::db::TableDef& table, QWidget* parent) : QWidget(parent), table_(table) {
  Join = Named(new QComboBox(this), "Join");
  Join->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
  AddButton = Named(new QPushButton(QStringLiteral("Add condition"), this), "AddButton");
  AddButton->setAutoDefault(false);
  ClearButton = Named(new QPushButton(QStringLiteral("Remove all"), this), "ClearButton");
  ClearButton->setAutoDefault(false);
  auto* joinLabel = Named(new QLabel(QStringLiteral("Rows joined by"), this), "JoinLabel");

  auto* top = new QHBoxLayout;
  top->addWidget(joinLabel);
  top->addWidget(Join);
  top->addStretch(1);
  top->addWidget(AddButton);
  top->addWidget(ClearButton);

  auto* area = new QScrollArea(this);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(area);
  // The layout ends with a stretch, and rows are inserted before it so they stay packed at the
  // top.
  rows_ = new QVBoxLayout(inner);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->addStretch(1);
  area->setWidget(inner);

  // Values come from outside: shown as text, never as markup.
  error_ = Named(new QLabel(this), "ErrorLabel");
  error_->setTextFormat(Qt::PlainText);
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: #b00000"));
  error_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(area, 1);
  layout->addWidget(error_);

  connect(AddButton, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(ClearButton, &QPushButton::clicked, this, [this] { ClearRows(); });
}

FilterBuilderRow* FilterBuilder::AddRow() {
  auto* row = new FilterBuilderRow(table_, rows_->parentWidget());
  // Names follow the number of existing rows; the third row added is "FilterRow3".
  row->setObjectName(QStringLiteral("FilterRow%1").arg(Rows().size() + 1));
  // count() - 1 is the stretch's position, so the new row goes just above it.
  rows_->insertWidget(rows_->count() - 1, row);
  row->show();  // at once, not when the layout gets round to it
  connect(row->Remove, &QPushButton::clicked, this, [row] {
    // Out of the layout at once; deleted once its own click has returned.
    row->hide();
    // Clearing the parent also takes the row out of Rows() at once, so an Apply right after the
    // click no longer sees it.
    row->setParent(nullptr);
    row->deleteLater();
  });
  // Focus goes to the first value so the user can type straight away.
  row->Value->setFocus();
  return row;
}

void FilterBuilder::ClearRows() {
  // Deleting a widget removes it from its layout, while the stretch stays in place.
  for (FilterBuilderRow* row : Rows()) delete row;
  error_->hide();
}

std::vector<FilterBuilderRow*> FilterBuilder::Rows() const {
  std::vector<FilterBuilderRow*> rows;
  for (int i = 0; i < rows_->count(); ++i) {
    // dynamic_cast skips the stretch item, whose widget() is null.
    if (auto* row = dynamic_cast<FilterBuilderRow*>(rows_->itemAt(i)->widget())) rows.push_back(row);
  }
  return rows;
}

bool FilterBuilder::Apply() {
  std::vector<FilterCondition> conditions;
  for (const FilterBuilderRow* row : Rows()) conditions.push_back(row->Condition());
  // Join index 1 is "OR"; any other index joins the rows with AND.
  BuiltFilter built = BuildFilter(table_, conditions, Join->currentIndex() == 1);
  error_->setText(built.error);
  error_->setVisible(!built.error.isEmpty());
  if (!built.error.isEmpty()) return false;
  // filter_ is replaced only on success, so a failed Apply keeps the previous filter.
  filter_ = std::move(built.filter);
  return true;
}

// Returns the label's text from the last Apply, even when the label is hidden.
QString FilterBuilder::ErrorText() const { return error_->text(); }

}  // namespace ui
