#pragma once
// What every small dialog of the library operations shares: the dialog sees
// Escape and Enter before its focused control (both act only without Shift,
// Ctrl or Alt; Enter in a list's in-place editor, such as a new folder's name,
// only ends that edit), the close box answers Cancel (2), a dialog that
// places itself stands centred over its owner's window, 80 pixels below its
// top, and every one fits the screen it opens on. A completion list of one of
// its fields (a pop-up that holds the pointer) hands a click outside it on to
// what was clicked, and closes with the dialog.

#include <QDialog>

class QMouseEvent;

namespace ui {

class OperationDialog : public QDialog {
 public:
  // PlaceOverOwner: stand over Parent's window when shown.
  explicit OperationDialog(QWidget* parent, bool placeOverOwner);
  ~OperationDialog() override;

  // Left = owner left + (owner width - dialog width) / 2, top = owner top + 80.
  void PlaceOverOwner();

 protected:
  // Escape and Enter without modifiers; the key is consumed either way.
  virtual void EscapePressed() { done(kCancel); }
  virtual void EnterPressed() {}

  void reject() override;  // the close box and Escape fallbacks answer 2
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;

 private:
  // A completion list of a field of this dialog: a pop-up list standing in for its field.
  bool IsOwnCompletionList(const QWidget* widget) const;
  // A press outside the list: the list closes and the press goes on to the
  // widget of this dialog under the pointer; true when the press was used up.
  bool PassPressOn(QWidget* list, const QMouseEvent& press);

  bool placeOverOwner_;
};

}  // namespace ui
