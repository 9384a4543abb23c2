#pragma once
// What the library and station filter dialogs share: a page control whose
// first page is the filter builder and whose other pages are value lists;
// Select, Cancel and Clear. The caller fills the lists, chooses the page,
// and after Ok reads Tag (1: cleared), the page, the chosen value or the
// builder's filter.

#include <QString>
#include <vector>

#include "platform/db/filter.h"
#include "platform/db/table_def.h"
#include "ui/operations/dialogs/operation_dialog.h"

class QListWidget;
class QPushButton;
class QTabWidget;

namespace platform::db {
class Table;
}

namespace ui {

class FilterBuilder;

class FilterDialog : public OperationDialog {
 public:
  struct Page {
    const char* caption;
    const char* listBox;  // its object name
    bool rating = false;  // entries are ratings, shown as marks
  };

  // Table: the one Clear empties the filter of (may be null); Definition: the
  // fields the builder offers.
  FilterDialog(QWidget* parent, platform::db::Table* table, const platform::db::TableDef& definition,
               const std::vector<Page>& pages);

  QTabWidget* PageControl1 = nullptr;
  FilterBuilder* cxDBFilterControl1 = nullptr;
  QPushButton* Button1 = nullptr;  // "Select" (1)
  QPushButton* Button2 = nullptr;  // "Cancel" (2)
  QPushButton* Button3 = nullptr;  // "Clear": the table's filter emptied, Tag 1, result 1
  int Tag = 0;

  // The list box of page Index (1..), nullptr for the builder's page.
  QListWidget* ListBoxOfPage(int index) const;
  // The selected entry of the page shown; empty on the builder's page.
  QString SelectedValue() const;
  // The builder's filter as last accepted by Select.
  const platform::db::Filter& CustomFilter() const;

 protected:
  void EscapePressed() override;

 private:
  void SelectClicked();
  void ClearClicked();

  platform::db::Table* table_;
  platform::db::TableDef definition_;  // the builder refers to it
  std::vector<QListWidget*> lists_;    // by page; [0] is null
};

}  // namespace ui
