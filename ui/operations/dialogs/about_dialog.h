#pragma once
// The help and about box: the program's version, Help (1) and Cancel (2).
// Without a help page to open, Help is hidden and Enter does nothing.

#include "ui/operations/dialogs/operation_dialog.h"

class QLabel;
class QPushButton;

namespace ui {

class TAbout1 : public OperationDialog {
 public:
  explicit TAbout1(QWidget* parent = nullptr, bool hasHelpPage = true);

  QLabel* Label2 = nullptr;        // the version text
  QPushButton* Button1 = nullptr;  // "Help" (1): the caller opens the help page
  QPushButton* Button2 = nullptr;  // "Cancel" (2)

 protected:
  void EscapePressed() override;
  void EnterPressed() override;
};

}  // namespace ui
