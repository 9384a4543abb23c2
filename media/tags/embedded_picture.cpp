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

// An ID3v2.2 PIC frame's data still has its text fields in front (encoding,
// "JPG", type, description): the picture starts at the first JPEG start
// marker or PNG signature. Any JPEG segment may follow the marker: Exif
// pictures (FF D8 FF E1) are as common as JFIF ones (FF D8 FF E0).
EmbeddedPicture v22Picture(const QByteArray& data) {
  const qsizetype jpeg = data.indexOf(QByteArrayLiteral("\xFF\xD8\xFF"));
  const qsizetype png = data.indexOf(QByteArrayLiteral("\x89PNG\r\n\x1A\n"));
  if (png >= 0 && (jpeg < 0 || png < jpeg)) return {data.mid(png), QStringLiteral(".png")};
  if (jpeg >= 0) return {data.mid(jpeg), QStringLiteral(".jpg")};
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
  if (record.hasart && record.tag == QStringLiteral("v2.2") && !pictureData.isEmpty()) return v22Picture(pictureData);
  return apicPicture(fileName);
}

}  // namespace media::tags
