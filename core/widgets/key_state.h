#pragma once
// Which keys are held down, as an application event filter has seen them.

namespace core {

// Installs the filter on the application (once; needs a QGuiApplication).
void InstallKeyStateTracker();
// The application is the active one and Key (a Qt::Key) is held down.
bool KeyIsDown(int key);

}  // namespace core
