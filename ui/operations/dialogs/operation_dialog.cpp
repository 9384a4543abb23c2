#include "ui/operations/dialogs/operation_dialog.h"

#include <QApplication>
#include <QKeyEvent>

#include "core/widgets/window_helpers.h"

namespace ui {

OperationDialog::OperationDialog(QWidget* parent, bool placeOverOwner)
    : QDialog(parent), placeOverOwner_(placeOverOwner) {
  // The dialog previews keys: an application filter sees them before the
  // focused control (a list or a line edit would otherwise take Enter).
  qApp->installEventFilter(this);
}

OperationDialog::~OperationDialog() { qApp->removeEventFilter(this); }

void OperationDialog::PlaceOverOwner() {
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner) return;
  const QRect frame = owner->frameGeometry();
  move(frame.x() + (frame.width() - frameGeometry().width()) / 2, frame.y() + 80);
}

void OperationDialog::reject() { done(kCancel); }

void OperationDialog::showEvent(QShowEvent* event) {
  if (placeOverOwner_) PlaceOverOwner();
  // Wherever it was placed (here, or by a dialog sized to its owner), all of it shows.
  core::FitOnScreen(this);
  QDialog::showEvent(event);
}

bool OperationDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !isVisible()) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  switch (key->key()) {
    case Qt::Key_Escape:
      EscapePressed();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      EnterPressed();
      return true;
    default:
      return false;
  }
}

}  // namespace ui
