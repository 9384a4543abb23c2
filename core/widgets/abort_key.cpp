/*
 * Recognises Escape among the input the message pump holds back and turns it at once into an abort
 * request. InstallAbortKey registers SpendAbortKey with the pump, and a true result from it spends
 * the event.
 */
#include "core/widgets/abort_key.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>

#include "core/message_pump.h"
#include "core/program_flags.h"

namespace core {

namespace {

bool SpendAbortKey(QObject*, QEvent* event) {
  if (!IsAbortKey(event)) return false;
  AbortRequested = true;
  return true;
}

}  // namespace

bool IsAbortKey(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      // KeypadModifier is masked out so Escape counts however the keyboard reports it; any other
      // modifier rules the press out.
      return key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    }
    case QEvent::Shortcut:
      // A window's shortcut of Escape takes the key before any widget sees it.
      return static_cast<const QShortcutEvent*>(event)->key() == QKeySequence(Qt::Key_Escape);
    default:
      return false;
  }
}

void InstallAbortKey() { SetHeldInputSpender(&SpendAbortKey); }

}  // namespace core
