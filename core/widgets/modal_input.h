#pragma once
// Input held back by a wait (core/message_pump) while the interface stays
// locked goes to a modal dialog as soon as the wait's pump ends, if the input
// was meant for that dialog: the dialog's own loop runs under the lock (a
// dialog opened by a locked window, or whose work locked it meanwhile) and
// would otherwise never see a key the user gave it during the wait. Input
// for every other window still waits for the lock's end.

class QObject;

namespace core {

// Sets the message pump's rule (once is enough; the program's application
// does it at start).
void InstallModalInputRelease();

// True when Target is the active modal widget, a widget inside it, or its window.
bool IsForTheActiveModal(QObject* target);

}  // namespace core
