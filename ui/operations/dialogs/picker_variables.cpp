/*
 * Defines the strings that the pickers and the save dialog share with their callers.
 */
#include "ui/operations/dialogs/picker_variables.h"

namespace ui {

QString SelectFileName;
QString SelectFileFolder;
QString SelectFileExt;
QString SaveFileName;
QString SaveFileFolder;
QString SaveFileExt;

}  // namespace ui
