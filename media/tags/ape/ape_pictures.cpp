/*
 * Finds the cover-art items of an APEv2 tag and makes a picture record of each. The item name
 * gives the picture type, the data splits at its first zero byte into a UTF-8 description and the
 * image, and the image's first bytes give its MIME type. Link items keep their key, type and bytes
 * but get no MIME type.
 */
#include "media/tags/ape/ape_pictures.h"

#include <QStringList>

#include "media/tags/ape/ape_tag.h"

namespace media::tags {

namespace {
// Bits 1 and 2 of an item's flags hold its type; the value 2 there marks a link item.
constexpr std::uint32_t kItemTypeMask = 3u << 1;
constexpr std::uint32_t kLinkItem = 2u << 1;

// The APEv2 names of the ID3v2 picture types, in the order of their numbers.
const QStringList& TypeNames() {
  // A name's index is its picture type number, so this order must not change.
  static const QStringList names = {"Other",
                                    "Png Icon",
                                    "Icon",
                                    "Front",
                                    "Back",
                                    "Leaflet",
                                    "Media",
                                    "Lead Artist",
                                    "Artist",
                                    "Conductor",
                                    "Band",
                                    "Composer",
                                    "Lyricist",
                                    "Recording Location",
                                    "During Recording",
                                    "During Performance",
                                    "Video Capture",
                                    "Fish",
                                    "Illustration",
                                    "Band Logotype",
                                    "Publisher Logotype"};
  return names;
}
}  // namespace

int ApePictureType(const QString& key) {
  const QString prefix = QStringLiteral("Cover Art (");
  // Matching ignores case: "cover art (FRONT)" gives 3, an unknown name gives -1.
  if (!key.startsWith(prefix, Qt::CaseInsensitive) || !key.endsWith(u')')) return -1;
  const QString name = key.mid(prefix.size(), key.size() - prefix.size() - 1);
  for (int i = 0; i < TypeNames().size(); ++i)
    if (name.compare(TypeNames()[i], Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString ImageMimeType(QByteArrayView data) {
  if (data.startsWith("\xFF\xD8\xFF")) return QStringLiteral("image/jpeg");
  if (data.startsWith("\x89PNG\r\n\x1A\n")) return QStringLiteral("image/png");
  if (data.startsWith("GIF87a") || data.startsWith("GIF89a")) return QStringLiteral("image/gif");
  // A bitmap must be longer than its 14-byte file header.
  if (data.startsWith("BM") && data.size() > 14) return QStringLiteral("image/bmp");
  if (data.startsWith("RIFF") && data.size() >= 12 && data.sliced(8).startsWith("WEBP"))
    return QStringLiteral("image/webp");
  if (data.startsWith(QByteArrayView("II*\0", 4)) || data.startsWith(QByteArrayView("MM\0*", 4)))
    return QStringLiteral("image/tiff");
  // An empty text for unrecognised data, which makes ApePictures try the whole item.
  return {};
}

QList<ApePicture> ApePictures(const TAPETag& tag) {
  QList<ApePicture> pictures;
  for (const RField& item : tag.Fields()) {
    const int type = ApePictureType(item.Name);
    if (type < 0) continue;
    ApePicture picture;
    picture.key = item.Name;
    picture.type = static_cast<std::uint8_t>(type);
    const QByteArrayView bytes = item.Data();
    // Example: "cover", a zero byte, then image bytes gives description "cover" and the bytes
    // after the zero; with no zero the description is empty and all bytes are the image.
    const qsizetype nul = bytes.indexOf('\0');
    picture.description = nul < 0 ? QString() : QString::fromUtf8(bytes.first(nul));
    picture.data = (nul < 0 ? bytes : bytes.sliced(nul + 1)).toByteArray();
    picture.mime = ImageMimeType(picture.data);
    // Some writers leave the name out; the image's own bytes may hold a zero.
    if (picture.mime.isEmpty() && !ImageMimeType(bytes).isEmpty()) {
      picture.description.clear();
      picture.data = bytes.toByteArray();
      picture.mime = ImageMimeType(bytes);
    }
    // A link item's bytes are not image data, so no MIME type is given.
    if ((item.Flags & kItemTypeMask) == kLinkItem) picture.mime.clear();
    pictures.append(picture);
  }
  return pictures;
}

}  // namespace media::tags
