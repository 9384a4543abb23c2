#pragma once
// The folder viewer: the files of one folder, Close, Cancel and Explorer
// (the folder in the desktop's file manager).

#include "ui/operations/dialogs/operation_dialog.h"

class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace ui {

class TBrowseFiles1 : public OperationDialog {
 public:
  explicit TBrowseFiles1(QWidget* parent = nullptr);

  void SetFolder(const QString& folder);
  QString Folder() const;

  QTreeView* cxShellListView1 = nullptr;  // files only, several selectable
  QFileSystemModel* Files = nullptr;
  QPushButton* Button1 = nullptr;  // "Close" (1)
  QPushButton* Button2 = nullptr;  // "Cancel" (2)
  QPushButton* Button3 = nullptr;  // "Explorer", then closes (2)

  // The first column takes what the others leave.
  void FitColumns();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

}  // namespace ui
