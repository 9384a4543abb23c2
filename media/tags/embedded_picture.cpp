#include "media/tags/embedded_picture.h"

#include "core/file_kinds.h"
#include "core/mp4_library.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "media/tags/id3v2/id3v2_frame_engine.h"
#include "media/tags/id3v2/id3v2_picture_frame.h"

namespace media::tags {

namespace {

// APIC frames this small hold a link or a stub, not a picture.
constexpr qsizetype kMinimumPictureFrame = 256;

EmbeddedPicture mp4Picture(const QString& fileName) {
  const core::Mp4ReadFunctions& f = core::Mp4ReadLibrary();
  if (!f.MP4Read || !f.MP4Close || !f.MP4GetMetadataCoverArtCount || !f.MP4GetMetadataCoverArt) return {};
  MP4FileHandle handle = f.MP4Read(core::EncodeFileName(fileName).constData());
  if (!handle) return {};
  EmbeddedPicture picture;
  std::uint8_t* bytes = nullptr;
  std::uint32_t size = 0;
  // The bytes belong to the handle: copied before it closes.
  if (f.MP4GetMetadataCoverArtCount(handle) > 0 && f.MP4GetMetadataCoverArt(handle, &bytes, &size, 0) && bytes) {
    picture.data = QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    picture.extension = QStringLiteral(".jpg");
  }
  f.MP4Close(handle);
  return picture;
}

EmbeddedPicture apicPicture(const QString& fileName) {
  try {
    const TID3v2Class frames(fileName);
    for (int i = 0; i < frames.TagCount(); ++i) {
      const auto* frame = dynamic_cast<const TAPICTag*>(frames.GetTag(i));
      if (!frame || frame->PictureBytes().size() <= kMinimumPictureFrame) continue;
      return {frame->PictureBytes(), PictureExtensionForMime(frame->MIME())};
    }
  } catch (const std::exception&) {
  }
  return {};
}

}  // namespace

QString PictureExtensionForMime(const QString& mime) {
  const QString type = mime.toLower();
  if (type == QStringLiteral("image/ms-bmp")) return QStringLiteral(".bmp");
  if (type == QStringLiteral("image/gif")) return QStringLiteral(".gif");
  if (type == QStringLiteral("image/tiff")) return QStringLiteral(".tif");
  if (type == QStringLiteral("image/x-bmp")) return QStringLiteral(".xbm");
  if (type == QStringLiteral("image/png")) return QStringLiteral(".png");
  return QStringLiteral(".jpg");  // "image/jpeg", "image/jpg" and anything else
}

EmbeddedPicture ReadEmbeddedPicture(const QString& fileName, const core::TTAGRec& record,
                                    const QByteArray& pictureData) {
  if (fileName.isEmpty()) return {};
  if (core::Mp4FamilyExtensions().contains(core::ExtractLowerExt(fileName))) return mp4Picture(fileName);
  if (record.hasart && record.tag == QStringLiteral("v2.2") && !pictureData.isEmpty()) {
    const qsizetype start = pictureData.indexOf(QByteArrayLiteral("\xFF\xD8\xFF\xE0"));
    if (start < 0) return {};
    return {pictureData.mid(start), QStringLiteral(".jpg")};
  }
  return apicPicture(fileName);
}

}  // namespace media::tags
