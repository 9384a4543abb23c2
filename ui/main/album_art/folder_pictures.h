#pragma once
// The two picture files a music folder carries for other players and file
// managers: "folder.jpg" and the small "albumartsmall.jpg", square JPEGs
// made from the album's picture. Widget-free; main thread (a picture they
// replace goes to the Trash).

#include <QImage>
#include <QString>
#include <QStringList>

#include "ui/operations/album_art/whole_file_write.h"  // WritePictureFile

namespace ui::album_art {

inline constexpr char kFolderPictureName[] = "folder.jpg";
inline constexpr char kSmallPictureName[] = "albumartsmall.jpg";

// Which of the two to write and at what size; a width of 0 or less is the
// picture's own width. Without Replace a file that is there already is kept.
struct FolderPictureSizes {
  bool small = true;
  int smallWidth = 150;
  bool folder = true;
  int folderWidth = 0;
  bool replace = true;
};

// Writes the chosen files into Folder (with its trailing "/"), each the
// picture in Source stretched onto a square and saved as a JPEG (quality 75)
// through a temporary file renamed into place; a file it replaces goes to the
// Trash, and a read-only one is kept. Either name is found ignoring case: a
// "Folder.jpg" there is replaced, and no second "folder.jpg" joins it. A file
// that is Source itself is never written (it keeps its bytes).
// Returns "name: why" for each file that could not be written; nothing is
// written when Source does not decode.
QStringList WriteFolderPictures(const QString& folder, const QString& source, const FolderPictureSizes& sizes);
// The same with Source's picture decoded already (a null Picture writes nothing).
QStringList WriteFolderPictures(const QString& folder, const QString& source, const QImage& picture,
                                const FolderPictureSizes& sizes);

// Picture stretched onto a square of Side pixels with the image layer's
// Lanczos-3 resampling (which averages a large picture down first).
QImage SquarePicture(const QImage& picture, int side);

}  // namespace ui::album_art
