/*
 * Filter dialog with a Custom tab holding a FilterBuilder, followed by one list tab per Page.
 * lists_ runs parallel to the tabs, with nullptr for Custom, so a tab index maps directly to its
 * list. Select applies the builder when the Custom tab is current and closes otherwise, while
 * Clear removes the table's filter and sets Tag to 1. After the dialog closes, the caller reads
 * SelectedValue or CustomFilter.
 */
#include "ui/operations/dialogs/filter_dialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/db/table.h"
#include "ui/operations/dialogs/dialog_parts.h"
#include "ui/operations/dialogs/filter_builder.h"
#include "ui/operations/dialogs/filter_values.h"

namespace ui {

namespace {

// The entries stay the stored values ("0".."5") for the caller; only the
// display shows the marks.
class RatingDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    bool ok = false;
    // For example, " 3 " shows RatingMarks(3) and "0" shows "-", while "7" or "x" are displayed as
    // stored.
    const int rating = value.toString().trimmed().toInt(&ok);
    if (!ok || rating < 0 || rating > 5) return QStyledItemDelegate::displayText(value, locale);
    return rating == 0 ? QStringLiteral("-") : RatingMarks(rating);
  }
};

// Sorted, three columns filled top to bottom.
class ColumnList : public QListWidget {
 public:
  explicit ColumnList(QWidget* parent) : QListWidget(parent) {
    setSortingEnabled(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideRight);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    // Each column takes a third of the viewport minus 2 px, with a minimum of 40 px: a 600 px
    // viewport gives 198 px. The grid size is set before the base handler runs, so the re-layout
    // uses it.
    setGridSize(QSize(qMax(40, viewport()->width() / 3 - 2), 20));
    QListWidget::resizeEvent(event);
  }
};

}  // namespace

FilterDialog::FilterDialog(QWidget* parent, platform::db::Table* table, const platform::db::TableDef& definition,
                           const std::vector<Page>& pages)
    : OperationDialog(parent, true), table_(table), definition_(definition) {
  resize(584, 362);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // Ten tabs do not fit in one row of the dialog's width: scroll them.
  PageControl1->setUsesScrollButtons(true);

  cxDBFilterControl1 = new FilterBuilder(definition_, PageControl1);
  cxDBFilterControl1->setObjectName(QStringLiteral("cxDBFilterControl1"));
  auto* custom = new QWidget(PageControl1);
  custom->setObjectName(QStringLiteral("TabSheet1"));
  auto* customLayout = new QVBoxLayout(custom);
  customLayout->setContentsMargins(2, 2, 2, 2);
  customLayout->addWidget(cxDBFilterControl1);
  PageControl1->addTab(custom, QStringLiteral("Custom"));
  // This placeholder keeps lists_ aligned with the tab indexes.
  lists_.push_back(nullptr);

  for (const Page& page : pages) {
    auto* sheet = new QWidget(PageControl1);
    // Pages are numbered after the Custom tab, so the first page becomes "TabSheet2".
    sheet->setObjectName(QStringLiteral("TabSheet%1").arg(lists_.size() + 1));
    auto* list = new ColumnList(sheet);
    list->setObjectName(QString::fromLatin1(page.listBox));
    if (page.rating) list->setItemDelegate(new RatingDelegate(list));
    // A double-click closes with kOk just like Select; on a list page that path never applies the
    // builder.
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { done(kOk); });
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(2, 2, 2, 2);
    sheetLayout->addWidget(list);
    PageControl1->addTab(sheet, QString::fromUtf8(page.caption));
    lists_.push_back(list);
  }

  Button1 = dialog_parts::Button("Button1", "Select", this);
  Button2 = dialog_parts::ResultButton("Button2", "Cancel", this, kCancel);
  Button3 = dialog_parts::Button("Button3", "Clear", this);
  connect(Button1, &QPushButton::clicked, this, [this] { SelectClicked(); });
  connect(Button3, &QPushButton::clicked, this, [this] { ClearClicked(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(dialog_parts::ButtonRow({Button3}, {Button1, Button2}));
}

QListWidget* FilterDialog::ListBoxOfPage(int index) const {
  // An index out of range, or index 0 for the Custom tab, gives nullptr.
  return index >= 0 && index < int(lists_.size()) ? lists_[index] : nullptr;
}

QString FilterDialog::SelectedValue() const {
  const QListWidget* list = ListBoxOfPage(PageControl1->currentIndex());
  const QListWidgetItem* item = list ? list->currentItem() : nullptr;
  // The current item counts only when it is selected; otherwise the result is an empty string.
  return item && item->isSelected() ? item->text() : QString();
}

const platform::db::Filter& FilterDialog::CustomFilter() const { return cxDBFilterControl1->Filter(); }

// Escape acts exactly like pressing Cancel.
void FilterDialog::EscapePressed() { Button2->click(); }

void FilterDialog::SelectClicked() {
  // A builder value that does not fit its field keeps the dialog open with
  // the message, so the caller never applies half a filter.
  if (PageControl1->currentIndex() == 0 && !cxDBFilterControl1->Apply()) return;
  done(kOk);
}

void FilterDialog::ClearClicked() {
  // A null table is skipped. Tag 1 marks that the dialog was closed through Clear.
  if (table_) table_->SetFilter(platform::db::Filter());
  Tag = 1;
  done(kOk);
}

}  // namespace ui
