#pragma once
// The confirm box: a message with Yes, No, Cancel and Ok buttons, of which the
// caller hides those its button set does not use. The box answers with the
// modal results of core/user_prompts.h (Yes 6, No 7, Cancel 2, Ok 1).

#include "ui/operations/dialogs/operation_dialog.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace ui {

class TDialog1 : public OperationDialog {
 public:
  explicit TDialog1(QWidget* parent = nullptr);

  QPushButton* ButtonYes = nullptr;
  QPushButton* ButtonNo = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonOk = nullptr;
  QLabel* Labelx = nullptr;  // word-wrapping, plain text

  // The area the label scrolls in when the text is taller than the box.
  QScrollArea* MessageArea = nullptr;

  // Lays the box out for a label Width pixels wide: the box is Width + 100
  // wide; a label taller than 42 pixels makes it taller, up to MaxHeight
  // (beyond that the text scrolls).
  void Arrange(int width, int maxHeight);
  // The question picture beside the text while the box asks (the default);
  // the information picture in a box that only tells (Ok alone).
  void SetAsking(bool asking);

  // Heights of the parts around the label.
  static constexpr int kLabelLeft = 73;
  static constexpr int kLabelTop = 14;
  static constexpr int kMinLabelHeight = 42;
  static constexpr int kButtonPanelHeight = 48;
  static constexpr int kClientWidth = 364;
  static constexpr int kClientHeight = 122;

 protected:
  // Escape clicks Cancel, hidden or not; Enter clicks Yes when shown, else Ok
  // when shown, else does nothing.
  void EscapePressed() override;
  void EnterPressed() override;

 private:
  QWidget* buttonPanel_ = nullptr;
  QWidget* message_ = nullptr;
};

}  // namespace ui
