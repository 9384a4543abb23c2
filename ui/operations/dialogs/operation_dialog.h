#pragma once
// What every small dialog of the library operations shares: the dialog sees
// Escape and Enter before its focused control (both act only without Shift,
// Ctrl or Alt; Enter in a list's in-place editor, such as a new folder's name,
// only ends that edit), the close box answers Cancel (2), a dialog that
// places itself stands centred over its owner's window, 80 pixels below its
// top, and every one fits the screen it opens on.

#include <QDialog>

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
  bool eventFilter(QObject* watched, QEvent* event) override;

  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;

 private:
  bool placeOverOwner_;
};

}  // namespace ui
