#pragma once
// What kind of picture a file holds, told by its first bytes, never by its
// name: album art arrives with whatever extension a tagger or a web site gave it.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace platform::image {

// The codes are the values stored and passed around for a picture's kind.
enum class ImageType : int { None = 0, Bmp = 1, Jpeg = 2, Png = 4, Gif = 8 };

// How many leading bytes DetectImageType looks at.
inline constexpr int kImageHeadBytes = 18;

// The type by the leading bytes of a file (at least kImageHeadBytes of them
// when the file is that long) and the file's whole size:
//  BMP: "BM", the size field equal to FileSize, both reserved words 0 and an
//       info header of 40, 108 or 124 bytes (versions 3, 4 and 5);
//  JPEG: FF D8 FF (any segment may follow the start marker, not only JFIF or Exif);
//  PNG: its eight-byte signature;
//  GIF: "GIF87a" or "GIF89a".
// Only the header is tested: whether the picture decodes is DecodeImage's answer.
ImageType DetectImageType(const QByteArray& head, std::int64_t fileSize);

// The extension a file of that type gets: ".bmp", ".jpg", ".png", ".gif"; empty for None.
QString ImageTypeExtension(ImageType type);
// Whether Extension (with its dot, any case) fits the type: ".jpeg" and ".jpg" both fit JPEG.
bool ExtensionFitsImageType(const QString& extension, ImageType type);

}  // namespace platform::image
