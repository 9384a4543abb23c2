#include "ui/operations/dialogs/operation_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "core/widgets/window_helpers.h"

namespace ui {

namespace {

// Widget is the in-place editor of an item view: a name being typed into a
// list or tree, such as a new folder's in the folder browser.
bool IsItemEditor(const QWidget* widget) {
  for (const QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
    const auto* view = qobject_cast<const QAbstractItemView*>(above->parentWidget());
    if (view && view->viewport() == above) return true;
  }
  return false;
}

}  // namespace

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

void OperationDialog::hideEvent(QHideEvent* event) {
  // A completion list is a window of its own, with no parent to take it
  // along: left showing, it would hold the pointer and the keys of whatever
  // comes next.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && IsOwnCompletionList(top)) top->hide();
  QDialog::hideEvent(event);
}

bool OperationDialog::IsOwnCompletionList(const QWidget* widget) const {
  if (!widget || !widget->isWindow() || widget->windowType() != Qt::Popup) return false;
  if (!qobject_cast<const QAbstractItemView*>(widget)) return false;
  const QWidget* field = widget->focusProxy();
  return field && field->window() == this;
}

bool OperationDialog::PassPressOn(QWidget* list, const QMouseEvent& press) {
  const QPoint global = press.globalPosition().toPoint();
  if (list->rect().contains(list->mapFromGlobal(global))) return false;  // a pick in the list
  // The list closes as it would; the press it would have swallowed is
  // delivered at once, before the release that follows it, through the
  // dialog's window as the window system's own would be.
  list->setAttribute(Qt::WA_NoMouseReplay);  // Qt's own replay would press a second time
  list->hide();
  QWidget* target = QApplication::widgetAt(global);
  QWindow* window = windowHandle();
  if (!target || target->window() != this || !window) return true;
  const QPointF local = window->mapFromGlobal(press.globalPosition());
  QMouseEvent replay(QEvent::MouseButtonPress, local, local, press.globalPosition(), press.button(), press.buttons(),
                     press.modifiers(), press.pointingDevice());
  QCoreApplication::sendEvent(window, &replay);
  return true;
}

bool OperationDialog::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && isVisible()) {
    auto* list = qobject_cast<QWidget*>(watched);
    if (list && IsOwnCompletionList(list)) return PassPressOn(list, *static_cast<QMouseEvent*>(event));
    return false;
  }
  if (type != QEvent::KeyPress || !isVisible()) return false;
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
      // Enter ends the edit in hand, not the dialog: the editor takes it, and
      // the same key passed up from it (a line edit lets Enter through) is used up.
      if (IsItemEditor(widget)) return false;
      if (const QWidget* focus = QApplication::focusWidget(); focus && focus != widget && IsItemEditor(focus))
        return true;
      EnterPressed();
      return true;
    default:
      return false;
  }
}

}  // namespace ui
