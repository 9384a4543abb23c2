#pragma once
// Album pictures put into an album's folder: a chosen picture becoming the
// album's front picture, a picture renamed to one of the album's picture
// names, a pasted picture saved. The album's folder is kept exactly; the new
// name is the album's, cleaned as one component. Each file ends whole at its
// old place or its new one, and no temporary file is left. Main thread (the
// Trash processes pending messages).

#include <QImage>
#include <QString>
#include <QStringList>

#include "ui/operations/album_art/picture_targets.h"

namespace ui::album_art {

// The outcome of a placing: where the picture is now, or why it is not.
struct PlaceResult {
  bool ok = false;
  QString target;
  QString why;  // a few words for the user when not ok
};

// The album's front pictures in Folder: every file named "<album> - front"
// plus an extension, the album cleaned as one component, compared ignoring case.
QStringList FrontPictures(const QString& folder, const QString& album);

// The picture in Chosen (its bytes must decode) as the album's front picture
// "<album> - front.<extension of its content>" in Folder, which must exist.
// The picture is first brought into Folder under a temporary name; then the
// old front pictures go to the Trash and it takes its name. When any step
// fails, the old pictures stay where they were and Chosen is left as it was
// (when it could not be brought in) or gone. A read-only old front picture
// stops it before anything moves (Target names that picture).
PlaceResult PlaceFrontPicture(const QString& folder, const QString& album, const QString& chosen);

// File renamed in its folder to the album's picture name for Role, with the
// file's own extension in lower case; an existing file of that name is never
// replaced. Renaming a file to the name it has already succeeds.
PlaceResult RenamePicture(const QString& file, const QString& album, PictureRole role);

// Picture saved as a JPEG of Quality as "<album> - front.jpg" in Folder
// (which must exist); a file of that name goes to the Trash once the new one
// is whole beside it, and a read-only one is never replaced.
PlaceResult SavePastedPicture(const QString& folder, const QString& album, const QImage& picture, int quality = 90);

}  // namespace ui::album_art
