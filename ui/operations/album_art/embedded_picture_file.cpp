#include "ui/operations/album_art/embedded_picture_file.h"

#include "media/tags/embedded_picture.h"
#include "media/tags/tag_facade.h"
#include "platform/image/image_codec.h"
#include "platform/image/image_type.h"
#include "ui/operations/album_art/whole_file_write.h"

namespace ui::album_art {

QString WriteEmbeddedPictureFile(const QString& songFile, const QString& stem) {
  if (songFile.isEmpty() || stem.isEmpty()) return {};
  try {
    media::tags::TVELQTag reader;
    reader.ReadFilename(songFile);
    const media::tags::EmbeddedPicture picture =
        media::tags::ReadEmbeddedPicture(songFile, reader.TAG(), reader.EmbeddedPictureData());
    if (picture.data.isEmpty()) return {};
    // The tag's MIME type is often wrong (a PNG called "image/jpeg"): the
    // content names the file, and only a picture that decodes is written.
    const platform::image::ImageType type =
        platform::image::DetectImageType(picture.data.left(platform::image::kImageHeadBytes), picture.data.size());
    if (type == platform::image::ImageType::None || platform::image::DecodeImage(picture.data).isNull()) return {};
    const QString path = stem + platform::image::ImageTypeExtension(type);
    return WriteFileWhole(path, picture.data) ? path : QString();
  } catch (...) {
    return {};
  }
}

}  // namespace ui::album_art
