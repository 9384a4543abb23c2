#pragma once
// The three-way options box of rip and convert: where the new files go.

#include "ui/operations/dialogs/operation_dialog.h"

class QPushButton;
class QRadioButton;

namespace ui {

class TOptionsdialog1 : public OperationDialog {
 public:
  explicit TOptionsdialog1(QWidget* parent = nullptr);

  QRadioButton* RadioButton1 = nullptr;  // same folder, delete existing files
  QRadioButton* RadioButton2 = nullptr;  // same folder, leave existing files (checked)
  QRadioButton* RadioButton3 = nullptr;  // copy folder
  QPushButton* Button1 = nullptr;        // "Select" (1)
  QPushButton* Button2 = nullptr;        // "Cancel" (2)

 protected:
  void EscapePressed() override;
  void EnterPressed() override;
};

}  // namespace ui
