// The hooks the main window sets on the application: the input gate while a
// long operation runs, dialogs placed over the window and translated, and the
// handlers core code asks the user through.

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWindow>

#include "core/message_pump.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/widgets/form_translation.h"
#include "core/widgets/key_state.h"
#include "core/widgets/window_helpers.h"
#include "ui/main/window/application.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

// The input the gate swallows: presses, clicks, shortcuts, the wheel and
// context menus. Key releases, characters (input methods), moves, and the
// window's own size and activation events always pass.
bool IsGatedInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

bool IsWaitCursor(Qt::CursorShape shape) { return shape == Qt::WaitCursor || shape == Qt::BusyCursor; }

// A window that opens as a dialog of the program: not a menu, pop-up, tool
// window, splash or tool tip, and not one that stays on top.
bool IsPlacedDialog(const QWidget* widget) {
  if (!widget || !widget->isWindow()) return false;
  const Qt::WindowType type = widget->windowType();
  if (type != Qt::Dialog && type != Qt::Window) return false;
  return !widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace

bool TForm1::DoApplicationMessages(QObject* receiver, QEvent* event) {
  (void)receiver;
  if (!IsGatedInput(event->type())) return false;
  if (QApplication::activeWindow() != this) return false;
  // A command that keeps its input hands it back when it ends: nothing is discarded.
  if (core::KeepingInput()) return false;
  const QCursor* cursor = QGuiApplication::overrideCursor();
  const bool waitCursor = cursor && IsWaitCursor(cursor->shape());
  if (!core::Busy && !core::UILocked() && !waitCursor) return false;
  // Escape held while the work runs asks it to stop; the loops poll the flag.
  if (!core::AbortRequested) core::AbortRequested = core::KeyIsDown(Qt::Key_Escape);
  return cursor && cursor->shape() != Qt::ArrowCursor;
}

void TForm1::CenterForm(QWidget* form) {
  if (!IsPlacedDialog(form) || form == this) return;
  form->move(x() + (width() - form->width()) / 2, y() + 80);
  // Over a maximized window 80 pixels down may reach past the screen's foot.
  core::FitOnScreen(form);
  core::TranslateForm(form);
}

void TForm1::CenterActiveForm() { CenterForm(QApplication::activeWindow()); }

void TForm1::SecondInstanceStarted() {
  if (TrayIcon1 && TrayIcon1->isVisible()) {
    TrayIcon1Click();
    return;
  }
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}

void TForm1::InstallApplicationHooks() {
  QPointer<TForm1> self(this);
  if (TApplication* app = TApplication::Instance()) {
    app->SetMessageHook([self](QObject* receiver, QEvent* event) {
      if (!self) return false;
      // Dialogs are placed before they first show, then again whenever they
      // become the active window.
      if (event->type() == QEvent::Show && receiver->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(receiver);
        if (widget->isWindow()) self->CenterForm(widget);
        return false;
      }
      return self->DoApplicationMessages(receiver, event);
    });
  }
  hookConnections_.push_back(
      QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow*) { CenterActiveForm(); }));
  hookConnections_.push_back(
      QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) CenterActiveForm();
      }));
  core::SetConfirmHandler([self](const QString& text, int buttons) {
    return self ? self->ConfirmBox(text, buttons) : core::NeutralConfirmResult(buttons);
  });
  core::SetPlainMessageHandler([self](const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, self ? self->windowTitle() : QString(), text, QMessageBox::Ok, self);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  });
}

void TForm1::RemoveApplicationHooks() {
  if (TApplication* app = TApplication::Instance()) app->SetMessageHook({});
  for (const QMetaObject::Connection& c : hookConnections_) QObject::disconnect(c);
  hookConnections_.clear();
  core::SetConfirmHandler({});
  core::SetPlainMessageHandler({});
}

}  // namespace ui
