#pragma once
// The station editor: the caller fills the fields and reads them after Save.

#include "ui/operations/dialogs/operation_dialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {

class Teditradio1 : public OperationDialog {
 public:
  explicit Teditradio1(QWidget* parent = nullptr);

  QLineEdit* ID3Name = nullptr;
  QLineEdit* ID3Country = nullptr;
  QLineEdit* ID3City = nullptr;
  QLineEdit* ID3WebUrl = nullptr;
  QLineEdit* ID3PlayUrl = nullptr;
  QLineEdit* ID3ImgURL = nullptr;
  QComboBox* ID3Genre = nullptr;  // the genre names; free text allowed
  QLineEdit* ID3Group = nullptr;
  QLineEdit* ID3Mood = nullptr;
  QComboBox* ID3Rating = nullptr;  // entry index = rating 0..5, shown as marks
  QPlainTextEdit* ID3Description = nullptr;
  QPushButton* Button1 = nullptr;  // "Save" (1)
  QPushButton* Button2 = nullptr;  // "Cancel" (2)

 protected:
  void EscapePressed() override;
  void EnterPressed() override;
};

}  // namespace ui
