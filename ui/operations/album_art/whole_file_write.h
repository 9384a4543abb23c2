#pragma once
// Writing a picture file so that it is never seen half written: the bytes go
// to a temporary file in the same folder, which is renamed over the old one.
// A read-only file is never replaced.

#include <QByteArray>
#include <QString>

namespace ui::album_art {

// Writes Bytes to Path through a temporary file in its folder renamed into
// place: Path is whole with its old or its new content, and no temporary file
// is left. False when it failed or when Path is a read-only file; Error (when
// given) then says why.
bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A picture the program makes for an album's folder, written as
// WriteFileWhole does; a picture already at Path is the user's, so it goes
// to the Trash (once the new one is whole beside it) instead of being
// written over, and a read-only one stays. A file that holds Bytes already
// is left as it is. Only a regular file is ever replaced: anything else at
// Path (a folder, a link, a FIFO) stays and the picture is not written.
// Main thread (the Trash processes pending messages).
bool WritePictureFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A hidden name in Folder that no file has, for a picture on its way in.
QString IncomingPictureName(const QString& folder, const QString& extension);

}  // namespace ui::album_art
