/*
 * Tells a picture's kind from its first bytes and the file's size, maps each kind to an extension,
 * and checks a given extension against a kind. BMP alone needs the file size, since its header
 * repeats it.
 */
#include "platform/image/image_type.h"

namespace platform::image {

namespace {

// Reads four bytes at At as a little-endian number; the caller must make sure At + 3 lies inside
// Bytes.
std::uint32_t le32(const QByteArray& bytes, int at) {
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

std::uint16_t le16(const QByteArray& bytes, int at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1])
                                                                               << 8);
}

bool isBmp(const QByteArray& head, std::int64_t fileSize) {
  // Eighteen bytes cover every field read below, the last being the four-byte info header size at
  // offset 14.
  if (head.size() < kImageHeadBytes || !head.startsWith("BM")) return false;
  if (le32(head, 2) != static_cast<std::uint64_t>(fileSize) || le16(head, 6) != 0 || le16(head, 8) != 0) return false;
  const std::uint32_t infoSize = le32(head, 14);
  return infoSize == 40 || infoSize == 108 || infoSize == 124;
}

}  // namespace

ImageType DetectImageType(const QByteArray& head, std::int64_t fileSize) {
  // BMP is tried first and needs a full head; the other kinds test only a prefix, so a shorter
  // head can still match them.
  if (isBmp(head, fileSize)) return ImageType::Bmp;
  if (head.startsWith(QByteArrayLiteral("\xFF\xD8\xFF"))) return ImageType::Jpeg;
  if (head.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1A\n"))) return ImageType::Png;
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return ImageType::Gif;
  return ImageType::None;
}

QString ImageTypeExtension(ImageType type) {
  switch (type) {
    case ImageType::Bmp:
      return QStringLiteral(".bmp");
    case ImageType::Jpeg:
      return QStringLiteral(".jpg");
    case ImageType::Png:
      return QStringLiteral(".png");
    case ImageType::Gif:
      return QStringLiteral(".gif");
    case ImageType::None:
      break;
  }
  return QString();
}

bool ExtensionFitsImageType(const QString& extension, ImageType type) {
  // Without this test, None's empty extension would match an empty Extension.
  if (type == ImageType::None) return false;
  if (type == ImageType::Jpeg && extension.compare(QStringLiteral(".jpeg"), Qt::CaseInsensitive) == 0) return true;
  return extension.compare(ImageTypeExtension(type), Qt::CaseInsensitive) == 0;
}

}  // namespace platform::image
