#include "ui/operations/dialogs/select_file_dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

#include "ui/operations/dialogs/picker_variables.h"

namespace ui {

TSelectfile1::TSelectfile1(QWidget* parent) : PickerDialog(parent, "Selectfile1", "Select file") {
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
    if (old == ListBox1) TakeChoice();
  });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] {
    TakeChoice();
    Button1->click();
  });
}

// The widget's own destruction moves the focus off the list; by then this
// part of the picker is gone, and the choice stands as it was.
TSelectfile1::~TSelectfile1() { disconnect(focusWatch_); }

void TSelectfile1::TakeChoice() {
  SelectFileName.clear();
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  if (!selected.isEmpty()) SelectFileName = SelectFileFolder + selected.first()->text();
}

void TSelectfile1::done(int result) {
  // A folder of that name, or a file deleted meanwhile, is no answer.
  if (!QFileInfo(SelectFileName).isFile()) result = kCancel;
  PickerDialog::done(result);
}

QString& TSelectfile1::Folder() { return SelectFileFolder; }
const QString& TSelectfile1::Extension() const { return SelectFileExt; }

void TSelectfile1::EnterPressed() {
  TakeChoice();
  Button1->click();
}

}  // namespace ui
