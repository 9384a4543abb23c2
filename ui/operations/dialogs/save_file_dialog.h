#pragma once
// The save dialog over SaveFileFolder and SaveFileExt: a name field and the
// folder's files of that kind. SaveFileName is worked out whenever it closes.
// It opens with the focus on the name field and the preset name selected.

#include "ui/operations/dialogs/picker_dialog.h"

class QLabel;
class QLineEdit;

namespace ui {

class TSavefile1 : public PickerDialog {
 public:
  explicit TSavefile1(QWidget* parent = nullptr);

  // Select without a usable name leaves the dialog open.
  void done(int result) override;

  QLabel* Label1 = nullptr;    // "Filename"
  QLineEdit* Edit1 = nullptr;  // the name, which the caller may preset

 protected:
  QString& Folder() override;
  const QString& Extension() const override;
  void EnterPressed() override;
  // The name field has the focus, its text selected.
  void showEvent(QShowEvent* event) override;
};

}  // namespace ui
