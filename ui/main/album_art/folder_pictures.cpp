/*
 * Makes the square JPEGs for a music folder's two derived picture files. The path-only overload
 * decodes the source and passes it to the picture overload. For each file that sizes asks for,
 * that overload finds the name ignoring case and skips it when it is the source itself, or when
 * replace is off and a file exists. Otherwise it scales the picture, encodes it at quality 75,
 * writes it and adds the path to the folder cache. Each failure adds one "name: why" entry to the
 * returned list.
 */
#include "ui/main/album_art/folder_pictures.h"

#include <sys/stat.h>


#include "core/folder_cache.h"
#include "core/native_names.h"
#include "platform/image/image_codec.h"
#include "ui/operations/album_art/picture_targets.h"

namespace ui::album_art {

namespace {

// Compares device and inode, so another spelling of the same file matches. If either stat fails,
// as it does for a missing file, the plain text of the two paths is compared instead.
bool SameFile(const QString& a, const QString& b) {
  struct stat sa {
  }, sb{};
  if (::stat(core::EncodeFileName(a).constData(), &sa) != 0 || ::stat(core::EncodeFileName(b).constData(), &sb) != 0)
    return a == b;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

QImage SquarePicture(const QImage& picture, int side) {
  if (picture.isNull() || side <= 0) return QImage();
  // A square picture at its own size stays as it is.
  if (picture.size() == QSize(side, side)) return picture;
  return platform::image::ResampleLanczos3(picture, QSize(side, side));
}

QStringList WriteFolderPictures(const QString& folder, const QString& source, const FolderPictureSizes& sizes) {
  return WriteFolderPictures(folder, source, platform::image::DecodeImageFile(core::EncodeFileName(source)), sizes);
}

QStringList WriteFolderPictures(const QString& folder, const QString& source, const QImage& picture,
                                const FolderPictureSizes& sizes) {
  QStringList failed;
  if (picture.isNull()) return failed;
  const auto write = [&](const char* name, int width) {
    const QString path = FindFileIgnoringCase(folder, QLatin1String(name));
    if (SameFile(path, source)) return;
    if (!sizes.replace && core::IsRegularFilePath(path)) return;
    // For example, a 600×400 picture with folderWidth 0 becomes 600×600, stretched rather than
    // cropped.
    if (width <= 0) width = picture.width();
    const QImage square = SquarePicture(picture, width);
    const QByteArray jpeg = platform::image::EncodeJpeg(square, 75);
    QString why;
    if (jpeg.isEmpty() || !WritePictureFile(path, jpeg, &why)) {
      failed << QLatin1String(name) + QStringLiteral(": ") + (why.isEmpty() ? QStringLiteral("could not be written") : why);
      return;
    }
    // Only a file that was written is added to the folder cache.
    core::FolderCacheAdd(path);
  };
  if (sizes.small) write(kSmallPictureName, sizes.smallWidth);
  if (sizes.folder) write(kFolderPictureName, sizes.folderWidth);
  return failed;
}

}  // namespace ui::album_art
