#pragma once
// Pieces the small dialogs build their forms from.

#include <QString>
#include <initializer_list>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace ui::dialog_parts {

// A 75 x 25 button named Name; Enter is the dialog's to decide, so no
// button is a default one.
QPushButton* Button(const char* name, const char* caption, QWidget* parent);
// The same, closing Dialog with Result when clicked.
QPushButton* ResultButton(const char* name, const char* caption, QDialog* dialog, int result);
// The bottom row: Left buttons at the left, Right buttons at the right.
QBoxLayout* ButtonRow(std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right);

// Control, named Name (the name tests and the stored settings find it by).
template <typename Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

// A label named Name that shows Caption as plain text (captions may hold
// outside text: tags, CDDB answers).
QLabel* PlainLabel(const char* name, const QString& caption, QWidget* parent);

// The wait cursor over the whole program for one scope (a disc read, a
// search), put back however the scope ends.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace ui::dialog_parts
