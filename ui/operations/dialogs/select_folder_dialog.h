#pragma once
// The folder picker: Qt's own (non-native) folder browser inside the dialog,
// with Select, Cancel and a Settings button (hidden unless a caller shows it)
// whose menu holds the check item Removesongs.

#include "ui/operations/dialogs/operation_dialog.h"

class QAction;
class QFileDialog;
class QMenu;
class QPushButton;

namespace ui {

class TSelectfolder1 : public OperationDialog {
 public:
  explicit TSelectfolder1(QWidget* parent = nullptr);

  // The folder shown before, and picked after, the dialog.
  void SetPath(const QString& folder);
  QString Path() const;

  QFileDialog* cxShellTreeView1 = nullptr;
  QPushButton* Button1 = nullptr;  // "Select" (1)
  QPushButton* Button2 = nullptr;  // "Cancel" (2)
  QPushButton* Button3 = nullptr;  // "Settings", pops up Menu1 below itself
  QMenu* Menu1 = nullptr;
  QAction* Removesongs = nullptr;  // checked at start

 protected:
  void EnterPressed() override;
};

}  // namespace ui
