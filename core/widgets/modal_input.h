#pragma once
// Input and the windows it is meant for, while the message pump
// (core/message_pump) holds input back:
// - a key given to a modal dialog during a wait, while the interface stays
//   locked after the wait (the dialog's own loop runs under the lock: a
//   dialog opened by a locked window, or whose work locked it meanwhile),
//   reaches the dialog as soon as the wait's pump ends; input for every
//   other window still waits for the lock's end;
// - a command that keeps its input (RunKeepingInput) leaves a window it
//   opens (a box, a dialog, a picker) its input: the window answers its
//   user while the command waits for it, and only what was given to the
//   windows already showing is handed back when the command ends.

class QObject;

namespace core {

// Sets the message pump's rules (once is enough; the program's application
// does it at start).
void InstallModalInputRelease();

// True when Target is the active modal widget, a widget inside it, or its window.
bool IsForTheActiveModal(QObject* target);

// The top-level window (QWindow) an input event for Target goes to, while it
// shows; null when none shows.
QObject* ShownWindowOf(QObject* target);

}  // namespace core
