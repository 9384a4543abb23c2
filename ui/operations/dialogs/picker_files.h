#pragma once
// The names the pickers list and the name the save dialog makes.

#include <QString>
#include <QStringList>

namespace ui {

// The extensions listed for Ext (any case): the three playlist kinds go
// together (".pls", ".m3u", ".asx"); any other extension stands alone.
QStringList PickerKindExtensions(const QString& ext);

// Names of the entries in Folder whose extension is of Ext's kind, ignoring
// case, sorted. A folder that cannot be read lists nothing. Through the
// wait-thread look-ups: on the main thread the window paints meanwhile.
QStringList ListPickerFiles(const QString& folder, const QString& ext);

// The save dialog's file: Folder exactly as given + the typed Name cleaned as
// one component, in the case it was typed. An empty name ("" or "-") becomes
// "orbelanto playlist" for the playlist kinds and "orbelanto database" for
// ".adb"; a typed extension (of any case) stands as typed only when it is of
// Ext's kind, else Ext replaces it (or is appended). Empty when there is no
// name to use.
QString MakeSaveFileName(const QString& folder, const QString& name, const QString& ext);

}  // namespace ui
