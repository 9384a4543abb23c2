#include "core/widgets/modal_input.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "core/message_pump.h"

namespace core {

bool IsForTheActiveModal(QObject* target) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !target) return false;
  if (auto* window = qobject_cast<QWindow*>(target)) return window == modal->windowHandle();
  auto* widget = qobject_cast<QWidget*>(target);
  return widget && (widget == modal || modal->isAncestorOf(widget));
}

void InstallModalInputRelease() { SetHeldInputReleaseWhileLocked(&IsForTheActiveModal); }

}  // namespace core
