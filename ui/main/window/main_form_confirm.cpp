// The numbered confirm box: its text from the language file, its width from
// the text's first line and the window's width.

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <exception>

#include "core/messages.h"
#include "core/user_prompts.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/confirm_dialog.h"

namespace ui {

namespace {

// The label's width: the first line's own width, at least 200 pixels, but
// never more than half the window (a longer text wraps there).
int ConfirmLabelWidth(int firstLineWidth, int formWidth) {
  const int half = formWidth / 2;
  return half < firstLineWidth ? half : std::max(firstLineWidth, 200);
}

}  // namespace

int TForm1::DoConfirm(const QString& msg, int showType) {
  QString text;
  try {
    text = core::GetMessageText(msg).trimmed();
  } catch (const std::exception&) {
    // A malformed id still shows the box, as an empty text would.
  }
  return ConfirmBox(text, showType);
}

int TForm1::ConfirmBox(const QString& text, int showType) {
  TDialog1 dialog(this);
  switch (showType) {
    case core::kConfirmYesNoCancel:
      dialog.ButtonOk->hide();
      break;
    case core::kConfirmYesNo:
      dialog.ButtonCancel->hide();
      dialog.ButtonOk->hide();
      break;
    default:
      dialog.ButtonCancel->hide();
      dialog.ButtonYes->hide();
      dialog.ButtonNo->hide();
      // A box that only tells (a report, a notice) asks nothing: it carries the
      // program's caption and no question mark.
      dialog.setWindowTitle(windowTitle().isEmpty() ? QStringLiteral("Orbelanto") : windowTitle());
      dialog.SetAsking(false);
      break;
  }
  const QString firstLine = text.left(text.indexOf(QStringLiteral("\r\n")));
  const int width = ConfirmLabelWidth(dialog.Labelx->fontMetrics().horizontalAdvance(firstLine), this->width());
  // Qt breaks lines at LF alone; a CR before it would show as a glyph.
  dialog.Labelx->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // A text taller than the screen scrolls inside a box that fits on it.
  const QScreen* screen = this->screen();
  const int maxHeight = screen ? screen->availableGeometry().height() - 80 - 40 : 100000;
  dialog.Arrange(width, maxHeight);
  return dialog.exec();
}

}  // namespace ui
