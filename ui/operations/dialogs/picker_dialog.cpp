#include "ui/operations/dialogs/picker_dialog.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <thread>

#include "core/path_text.h"
#include "ui/operations/dialogs/dialog_parts.h"
#include "ui/operations/dialogs/picker_files.h"
#include "ui/operations/dialogs/select_folder_dialog.h"

namespace ui {

PickerDialog::PickerDialog(QWidget* parent, const char* objectName, const char* caption)
    : OperationDialog(parent, true) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(QString::fromLatin1(caption));
  resize(584, 362);

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Two columns, filled top to bottom.
  ListBox1->setFlow(QListView::TopToBottom);
  ListBox1->setWrapping(true);
  ListBox1->setResizeMode(QListView::Adjust);
  ListBox1->setUniformItemSizes(true);
  ListBox1->setGridSize(QSize(270, 25));

  Button1 = dialog_parts::ResultButton("Button1", "Select", this, kOk);
  Button2 = dialog_parts::ResultButton("Button2", "Cancel", this, kCancel);
  Button3 = dialog_parts::Button("Button3", "Browse", this);
  connect(Button3, &QPushButton::clicked, this, [this] { Browse(); });

  layout_ = new QVBoxLayout(this);
  layout_->addWidget(ListBox1, 1);
  layout_->addLayout(dialog_parts::ButtonRow({Button3}, {Button1, Button2}));
}

void PickerDialog::FillList() {
  ListBox1->clear();
  const quint64 listing = ++asked_;
  setCursor(Qt::BusyCursor);
  // Not a wait on this thread: this runs while the dialog is being shown, and
  // a wait that pumps would run what was queued for the dialog before it is
  // up. The thread is not joined: a folder that never answers must not hold
  // the dialog's end; its late listing finds the dialog gone and is dropped.
  QPointer<PickerDialog> self(this);
  std::thread([self, listing, folder = Folder(), ext = Extension()] {
    QStringList names = ListPickerFiles(folder, ext);
    QMetaObject::invokeMethod(
        qApp,
        [self, listing, names = std::move(names)] {
          if (self) self->ShowListing(listing, names);
        },
        Qt::QueuedConnection);
  }).detach();
}

void PickerDialog::ShowListing(quint64 listing, const QStringList& names) {
  if (listing != asked_) return;  // a folder chosen since is listed instead
  listed_ = listing;
  ListBox1->clear();
  ListBox1->addItems(names);
  // No row looks chosen until the user picks one: the list would otherwise
  // make its first row current when it takes the focus, drawn as if chosen,
  // while the choice is the selected row only.
  ListBox1->setCurrentIndex(QModelIndex());
  unsetCursor();
}

void PickerDialog::EscapePressed() { Button2->click(); }

void PickerDialog::showEvent(QShowEvent* event) {
  FillList();
  OperationDialog::showEvent(event);
}

void PickerDialog::Browse() {
  TSelectfolder1 picker(this);
  picker.SetPath(Folder());
  if (picker.exec() != kOk) return;
  const QString folder = core::AddTrailingDelimiter(picker.Path());
  if (folder.isEmpty()) return;
  Folder() = folder;
  FillList();
}

}  // namespace ui
