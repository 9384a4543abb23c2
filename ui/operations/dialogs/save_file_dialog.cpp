#include "ui/operations/dialogs/save_file_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/operations/dialogs/picker_files.h"
#include "ui/operations/dialogs/picker_variables.h"

namespace ui {

TSavefile1::TSavefile1(QWidget* parent) : PickerDialog(parent, "Savefile1", "Save file") {
  Label1 = new QLabel(QStringLiteral("Filename"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Label1->setBuddy(Edit1);
  auto* row = new QHBoxLayout;
  row->addWidget(Label1);
  row->addWidget(Edit1, 1);
  Layout()->insertLayout(0, row);
  setTabOrder(Edit1, ListBox1);
  // The dialog opens on its name: what the user types replaces the preset name.
  // Left to the focus chain the focus would start in the list, where typing
  // picks entries (or, in an empty folder, nothing) and Enter then saves under
  // a name the user never typed.
  Edit1->setFocus();

  // Picking an entry, by mouse or key, copies its name into the field.
  auto copy = [this] {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (!selected.isEmpty()) Edit1->setText(selected.first()->text());
  };
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, copy);
  connect(ListBox1, &QListWidget::itemClicked, this, copy);
}

void TSavefile1::showEvent(QShowEvent* event) {
  PickerDialog::showEvent(event);
  Edit1->selectAll();
}

void TSavefile1::done(int result) {
  SaveFileName = MakeSaveFileName(SaveFileFolder, Edit1->text(), SaveFileExt);
  if (result == kOk && SaveFileName.isEmpty()) return;
  PickerDialog::done(result);
}

QString& TSavefile1::Folder() { return SaveFileFolder; }
const QString& TSavefile1::Extension() const { return SaveFileExt; }

void TSavefile1::EnterPressed() { Button1->click(); }

}  // namespace ui
