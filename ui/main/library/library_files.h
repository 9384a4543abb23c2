#pragma once
// Where the library dialogs start.

#include <QString>

namespace ui {

// The databases folder of the settings page when it names one, else the
// program's; absolute, with its trailing "/", and made when missing so the
// dialogs can list it and a new library can be written there.
QString LibraryDatabasesFolder();

}  // namespace ui
