/*
 * Builds the fixed-size help and about box: a coloured name banner across the top, a notice, the
 * version label and the Help and Cancel result buttons. Enter clicks Help and Escape clicks
 * Cancel. The notice mentions Help only when the caller says a help page exists.
 */
#include "ui/operations/dialogs/about_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/self_update.h"
#include "ui/operations/dialogs/dialog_parts.h"

namespace ui {

TAbout1::TAbout1(QWidget* parent, bool hasHelpPage) : OperationDialog(parent, true) {
  setObjectName(QStringLiteral("About1"));
  setWindowTitle(QStringLiteral("Orbelanto help and about"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(500, 349);

  auto* banner = new QLabel(QStringLiteral("Orbelanto"), this);
  banner->setObjectName(QStringLiteral("Image1"));
  banner->setAlignment(Qt::AlignCenter);
  banner->setMinimumHeight(150);
  banner->setAutoFillBackground(true);
  QFont font = banner->font();
  font.setPointSize(28);
  font.setBold(true);
  banner->setFont(font);
  QPalette colours = banner->palette();
  colours.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x5f));
  colours.setColor(QPalette::WindowText, Qt::white);
  banner->setPalette(colours);

  auto* notice =
      new QLabel(hasHelpPage ? QStringLiteral("Orbelanto is a music jukebox. Press Help to open its help page.")
                             : QStringLiteral("Orbelanto is a music jukebox."),
                 this);
  notice->setObjectName(QStringLiteral("Label1"));
  notice->setWordWrap(true);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  // Plain text, so the version text is shown as it is and never read as markup.
  Label2->setTextFormat(Qt::PlainText);
  Label2->setText(core::GetOwnVersionText(false));

  Button1 = dialog_parts::ResultButton("Button1", "Help", this, kOk);
  Button2 = dialog_parts::ResultButton("Button2", "Cancel", this, kCancel);
  // Disabling matters as well as hiding: click() does nothing on a disabled button, so Enter
  // cannot answer Help when there is no page to open.
  if (!hasHelpPage) {
    Button1->setEnabled(false);
    Button1->hide();
  }
  auto* layout = new QVBoxLayout(this);
  // No side or top margin, so the banner reaches the window's edges; the text and button rows set
  // their own side margins.
  layout->setContentsMargins(0, 0, 0, 8);
  layout->addWidget(banner);
  auto* text = new QVBoxLayout;
  text->setContentsMargins(12, 8, 12, 0);
  text->addWidget(notice);
  text->addWidget(Label2);
  layout->addLayout(text);
  // The stretch keeps the button row at the bottom of the fixed-height box.
  layout->addStretch(1);
  QBoxLayout* buttons = dialog_parts::ButtonRow({}, {Button1, Button2});
  buttons->setContentsMargins(12, 0, 12, 0);
  layout->addLayout(buttons);
}

void TAbout1::EscapePressed() { Button2->click(); }
void TAbout1::EnterPressed() { Button1->click(); }

}  // namespace ui
