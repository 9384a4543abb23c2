#pragma once
// Writing a picture file so that it is never seen half written: the bytes go
// to a temporary file in the same folder, which is renamed over the old one.

#include <QByteArray>
#include <QString>

namespace ui::album_art {

// Writes Bytes to Path through a temporary file in its folder renamed into
// place: Path is whole with its old or its new content, and no temporary file
// is left. False when it failed; Error (when given) then says why.
bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace ui::album_art
