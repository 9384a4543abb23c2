#include "ui/main/library/album_thumbnail.h"

#include <QImage>

#include "core/native_names.h"
#include "core/picture_files.h"
#include "core/value_helpers.h"
#include "media/tags/embedded_picture.h"
#include "media/tags/tag_facade.h"
#include "platform/image/image_codec.h"

namespace ui {

namespace {

// The pictures are decoded to be shown at Shown: a JPEG at a fraction of its size.
QImage EmbeddedPicture(const core::TTAGRec& tag, QSize shown) {
  if (!tag.hasart) return {};
  // A facade of this thread's own: the scan's readers belong to their workers.
  media::tags::TVELQTag reader;
  reader.ReadFilename(tag.filename);
  const media::tags::EmbeddedPicture picture =
      media::tags::ReadEmbeddedPicture(tag.filename, reader.TAG(), reader.EmbeddedPictureData());
  return picture.data.isEmpty() ? QImage() : platform::image::DecodeImageToShow(picture.data, shown);
}

QImage FolderPicture(const QString& folder, const core::TTAGRec& tag, QSize shown) {
  QString file = core::FindAlbumArtFile(false, true, folder, core::ValueOrFallback(tag.albumartist, tag.artist),
                                        tag.album, tag.year);
  if (file.isEmpty() || !core::IsRegularFilePath(file)) return {};
  // A picture saved under the wrong extension is renamed to its content's;
  // a file that holds no picture at all is passed over.
  if (!core::FixImageExtension(file) || core::DetectImageType(file) <= 0) return {};
  return platform::image::DecodeImageFileToShow(core::EncodeFileName(file), shown);
}

}  // namespace

QByteArray MakeAlbumThumbnailJpeg(const QString& folder, const core::TTAGRec& tag, int size) {
  if (size <= 0) return {};
  try {
    const QSize square(size, size);
    QImage picture = EmbeddedPicture(tag, square);
    if (picture.isNull()) picture = FolderPicture(folder, tag, square);
    if (picture.isNull()) return {};
    const QImage thumbnail = platform::image::ResampleLanczos3(picture, square);
    return thumbnail.width() > 0 ? platform::image::EncodeJpeg(thumbnail, 75) : QByteArray();
  } catch (...) {
    return {};
  }
}

}  // namespace ui
