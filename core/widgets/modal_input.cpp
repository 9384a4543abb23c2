/*
 * Supplies the message pump with three callbacks about windows: whether held input is meant for
 * the active modal dialog, which windows are showing now, and which shown top-level window an
 * input target belongs to. InstallModalInputRelease registers all of them; each only reads the
 * current window state.
 */
#include "core/widgets/modal_input.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "core/message_pump.h"

namespace core {

namespace {

QList<QObject*> ShowingWindows() {
  QList<QObject*> shown;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->isVisible()) shown << window;
  }
  return shown;
}

}  // namespace

bool IsForTheActiveModal(QObject* target) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !target) return false;
  // A QWindow target matches only the modal's own window handle; a widget matches the modal itself
  // or any widget inside it.
  if (auto* window = qobject_cast<QWindow*>(target)) return window == modal->windowHandle();
  auto* widget = qobject_cast<QWidget*>(target);
  return widget && (widget == modal || modal->isAncestorOf(widget));
}

QObject* ShownWindowOf(QObject* target) {
  QWindow* window = nullptr;
  if (!target) return nullptr;
  if (target->isWindowType()) {
    window = static_cast<QWindow*>(target);
  } else if (target->isWidgetType()) {
    const QWidget* top = static_cast<QWidget*>(target)->window();
    if (!top->isVisible()) return nullptr;
    window = top->windowHandle();
  }
  while (window && window->parent()) window = window->parent();
  return window && window->isVisible() ? window : nullptr;
}

void InstallModalInputRelease() {
  SetHeldInputReleaseWhileLocked(&IsForTheActiveModal);
  SetInputWindows(&ShowingWindows, &ShownWindowOf);
}

}  // namespace core
