#pragma once
// Escape while a wait holds input back (core/message_pump): the running work
// is asked to stop (AbortRequested) at once, not when the wait has ended, and
// the key is spent, so it does not act again (as a dialog's "Select", say)
// when the held input is handed back. Only a plain press counts (Escape with
// Shift, Ctrl, Alt or Meta waits its turn like any key); its release passes.

class QEvent;

namespace core {

// Sets the message pump's held-input spender (once is enough; the program's
// application does it at start).
void InstallAbortKey();

// True for a press of Escape without modifiers (auto-repeat too), or the
// shortcut of Escape alone.
bool IsAbortKey(const QEvent* event);

}  // namespace core
