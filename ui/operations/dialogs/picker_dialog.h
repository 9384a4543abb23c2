#pragma once
// What the file picker and the save dialog share: a two-column list of the
// folder's files of one kind, and Select, Cancel and Browse.

#include "ui/operations/dialogs/operation_dialog.h"

class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace ui {

class PickerDialog : public OperationDialog {
 public:
  QListWidget* ListBox1 = nullptr;
  QPushButton* Button1 = nullptr;  // "Select" (1)
  QPushButton* Button2 = nullptr;  // "Cancel" (2)
  QPushButton* Button3 = nullptr;  // "Browse"

  // Lists the files of the folder again.
  void FillList();

 protected:
  PickerDialog(QWidget* parent, const char* objectName, const char* caption);

  // The folder and extension listed; Browse changes the folder.
  virtual QString& Folder() = 0;
  virtual const QString& Extension() const = 0;

  void EscapePressed() override;
  void showEvent(QShowEvent* event) override;
  QVBoxLayout* Layout() const { return layout_; }

 private:
  void Browse();
  QVBoxLayout* layout_ = nullptr;
};

}  // namespace ui
