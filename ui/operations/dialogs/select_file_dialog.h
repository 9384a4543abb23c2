#pragma once
// The file picker over SelectFileFolder and SelectFileExt. It answers Ok only
// with a regular file that exists (SelectFileName).

#include "ui/operations/dialogs/picker_dialog.h"

namespace ui {

class TSelectfile1 : public PickerDialog {
 public:
  explicit TSelectfile1(QWidget* parent = nullptr);
  ~TSelectfile1() override;

  void done(int result) override;

  // SelectFileName := the folder + the selected entry, or empty.
  void TakeChoice();

 protected:
  QString& Folder() override;
  const QString& Extension() const override;
  void EnterPressed() override;

 private:
  QMetaObject::Connection focusWatch_;  // the list losing the focus takes the choice
};

}  // namespace ui
