/*
 * Builds the fixed-size options box: three radio buttons for where new files go, the second
 * checked at the start, and Select and Cancel buttons answering 1 and 2.
 */
#include "ui/operations/dialogs/options_dialog.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/operations/dialogs/dialog_parts.h"

namespace ui {

// The window hooks place the box when it becomes active.
TOptionsdialog1::TOptionsdialog1(QWidget* parent) : OperationDialog(parent, false) {
  setObjectName(QStringLiteral("Optionsdialog1"));
  setWindowTitle(QStringLiteral("Select option"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The box cannot be resized; the layout below fits the three options and the button row into 369
  // by 157.
  setFixedSize(369, 157);
  auto radio = [this](const char* name, const char* caption) {
    auto* button = new QRadioButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    return button;
  };
  RadioButton1 = radio("RadioButton1", "Create in same folder and delete existing files");
  RadioButton2 = radio("RadioButton2", "Create in same folder and leave existing files");
  RadioButton3 = radio("RadioButton3", "Create in copy folder");
  RadioButton2->setChecked(true);
  Button1 = dialog_parts::ResultButton("Button1", "Select", this, kOk);
  Button2 = dialog_parts::ResultButton("Button2", "Cancel", this, kCancel);

  auto* layout = new QVBoxLayout(this);
  for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3}) layout->addWidget(b);
  layout->addStretch(1);
  layout->addLayout(dialog_parts::ButtonRow({}, {Button1, Button2}));
}

// Escape and Enter click Cancel and Select, so keys and mouse end the box the same way.
void TOptionsdialog1::EscapePressed() { Button2->click(); }
void TOptionsdialog1::EnterPressed() { Button1->click(); }

}  // namespace ui
