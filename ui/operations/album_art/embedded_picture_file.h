#pragma once
// The picture a song carries in its tags, written out as a picture file for
// the views that show pictures by file name (the player header).

#include <QString>

namespace ui::album_art {

// Reads the tags of SongFile (a reader of its own: safe on any thread) and
// writes the picture they embed to Stem plus the extension of the picture's
// content (".jpg", ".png", ".bmp", ".gif"), whole, through a temporary file
// renamed into place. Returns that path; empty when the song has no picture,
// the bytes are no picture that decodes, or the file could not be written.
QString WriteEmbeddedPictureFile(const QString& songFile, const QString& stem);

}  // namespace ui::album_art
