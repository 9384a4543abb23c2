#pragma once
// What the file picker and the save dialog share with their callers: set
// before showing, read after. Folders end in "/"; extensions carry their dot,
// lower case. They keep their last values for the program's life.

#include <QString>

namespace ui {

extern QString SelectFileName;    // the chosen file (full path)
extern QString SelectFileFolder;  // the folder listed
extern QString SelectFileExt;     // the extension listed
extern QString SaveFileName;      // the resulting file, worked out on close
extern QString SaveFileFolder;    // the folder listed and saved into
extern QString SaveFileExt;       // the default extension

}  // namespace ui
