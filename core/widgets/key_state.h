#pragma once
// Which keys are held down, as an application event filter has seen them.

class QEvent;

namespace core {

// Installs the filter on the application (once; needs a QGuiApplication).
void InstallKeyStateTracker();
// For an application that hands every event to the tracker itself, before any
// other input check (ui::TApplication::notify): from the first call on, the
// tracker's own filter stands down, so its place among the application's other
// filters no longer matters.
void TrackKeyEvent(QEvent* event);
// The application is the active one and Key (a Qt::Key) is held down.
bool KeyIsDown(int key);

}  // namespace core
