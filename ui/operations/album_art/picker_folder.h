#pragma once
// The pickers' own folder under the program's temp folder. A picker keeps
// every file it downloads there and removes the folder, and nothing else,
// when it ends: other files of the temp folder (the header's art, a station
// logo being fetched) are never touched.

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace ui::album_art {

// A new folder "pick-XXXXXX" in the temp folder (the system's when the
// program has none), removed with its files when the object goes; null when
// it cannot be made.
std::unique_ptr<QTemporaryDir> MakePickerFolder();

// Moves File (a picture in a picker's folder) to a new temporary file of the
// temp folder with the same extension, which the caller removes: its path,
// or empty when the move failed (File then stays where it was).
QString MoveOutOfPickerFolder(const QString& file);

}  // namespace ui::album_art
