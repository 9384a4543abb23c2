/*
 * Lists the files of one folder in a read-only view backed by a QFileSystemModel. SetFolder sets
 * the model's root path and the view's root index together. FitColumns gives the name column the
 * width the other three leave, and runs again when the model changes root or loads, and on resize
 * and show. Explorer opens the folder in the desktop's file manager and closes with Cancel.
 */
#include "ui/operations/dialogs/browse_files_dialog.h"

#include <QDesktopServices>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/operations/dialogs/dialog_parts.h"

namespace ui {

TBrowseFiles1::TBrowseFiles1(QWidget* parent) : OperationDialog(parent, true) {
  setObjectName(QStringLiteral("BrowseFiles1"));
  setWindowTitle(QStringLiteral("View folder"));
  resize(584, 362);

  Files = new QFileSystemModel(this);
  // Without QDir::Dirs subfolders are not listed, while hidden and system files are.
  Files->setFilter(QDir::Files | QDir::Hidden | QDir::System);
  Files->setReadOnly(true);
  cxShellListView1 = new QTreeView(this);
  cxShellListView1->setObjectName(QStringLiteral("cxShellListView1"));
  cxShellListView1->setModel(Files);
  cxShellListView1->setRootIsDecorated(false);
  cxShellListView1->setItemsExpandable(false);
  cxShellListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cxShellListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxShellListView1->header()->setStretchLastSection(false);
  connect(Files, &QFileSystemModel::rootPathChanged, this, [this] { FitColumns(); });
  connect(Files, &QFileSystemModel::directoryLoaded, this, [this] { FitColumns(); });

  Button1 = dialog_parts::ResultButton("Button1", "Close", this, kOk);
  Button2 = dialog_parts::ResultButton("Button2", "Cancel", this, kCancel);
  Button3 = dialog_parts::Button("Button3", "Explorer", this);
  connect(Button3, &QPushButton::clicked, this, [this] {
    // The folder is opened while the dialog is still up, and then the dialog closes as by Cancel.
    QDesktopServices::openUrl(QUrl::fromLocalFile(Folder()));
    done(kCancel);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cxShellListView1, 1);
  layout->addLayout(dialog_parts::ButtonRow({Button3}, {Button1, Button2}));
}

void TBrowseFiles1::SetFolder(const QString& folder) {
  // setRootPath returns the folder's index, and giving it to the view makes the list show that
  // folder's entries.
  cxShellListView1->setRootIndex(Files->setRootPath(folder));
}

QString TBrowseFiles1::Folder() const { return Files->rootPath(); }

void TBrowseFiles1::FitColumns() {
  QHeaderView* header = cxShellListView1->header();
  const int others = header->sectionSize(1) + header->sectionSize(2) + header->sectionSize(3);
  // With a viewport of 560 and the other columns at 300, the name column gets 242. A result of
  // zero or less leaves the column as it is.
  const int width = cxShellListView1->viewport()->width() - others - 18;
  if (width > 0) header->resizeSection(0, width);
}

void TBrowseFiles1::resizeEvent(QResizeEvent* event) {
  OperationDialog::resizeEvent(event);
  FitColumns();
}

void TBrowseFiles1::showEvent(QShowEvent* event) {
  OperationDialog::showEvent(event);
  FitColumns();
}

}  // namespace ui
