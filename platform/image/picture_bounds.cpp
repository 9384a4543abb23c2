#include "platform/image/picture_bounds.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform::image {

namespace {

// A picture this small costs little however few bytes declare it.
constexpr qint64 kAlwaysDecodedPixels = 1024 * 1024;

std::uint32_t LittleAt(const QByteArray& b, qsizetype pos, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = value << 8 | (pos + i < b.size() ? static_cast<std::uint8_t>(b[pos + i]) : 0u);
  return value;
}

// How many pixels Bytes of the type can hold at the most; -1 where the
// declared pixels must fit exactly (an uncompressed BMP, checked apart).
//  JPEG: Huffman coding spends at least a bit on every 8 x 8 block (512
//   pixels a byte); the limit leaves room.
//  PNG: deflate packs at most 1,032 bytes into one, and a row takes a
//   filter byte and its pixels at the header's bits (some 8,300 pixels a
//   byte for one bit a pixel, 258 for 8-bit RGBA).
//  GIF: an LZW code of 12 bits stands for at most 4,096 pixels.
//  BMP with RLE: a two-byte run paints at most 255 pixels.
qint64 MaxPixelsFor(ImageType type, const QByteArray& data, QSize declared) {
  const qint64 bytes = data.size();
  switch (type) {
    case ImageType::Jpeg:
      return bytes * 2048;
    case ImageType::Png: {
      // IHDR, the first chunk: bit depth and colour type after the size.
      static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
      const int depth = data.size() > 24 ? static_cast<std::uint8_t>(data[24]) : 0;
      const int colourType = data.size() > 25 ? static_cast<std::uint8_t>(data[25]) : 0;
      const int channels = colourType < 7 ? kChannels[colourType] : 0;
      const qint64 bitsPerPixel = std::max(1, channels * depth);
      const qint64 rowBytes = 1 + (qint64(declared.width()) * bitsPerPixel + 7) / 8;
      const qint64 rawBytes = rowBytes * declared.height();
      // The pixels the inflated bytes stand for, at the most.
      return rawBytes <= bytes * 1032 ? qint64(declared.width()) * declared.height() : 0;
    }
    case ImageType::Gif:
      return bytes * 4096 * 8 / 12;
    case ImageType::Bmp: {
      const std::uint32_t header = LittleAt(data, 14, 4);
      const std::uint32_t compression = header >= 40 ? LittleAt(data, 30, 4) : 0;
      if (compression == 1 || compression == 2) return bytes * 128;  // RLE8, RLE4
      if (compression == 0 || compression == 3 || compression == 6) return -1;
      return bytes * 2048;  // a JPEG or PNG inside, which is not decoded anyway
    }
    case ImageType::None:
      break;
  }
  return 0;
}

// Whether an uncompressed BMP holds the bytes of every row it declares (the
// last row's padding may be missing).
bool BmpHoldsItsRows(const QByteArray& data, QSize declared) {
  const std::uint32_t header = LittleAt(data, 14, 4);
  const qint64 bitsPerPixel = header == 12 ? LittleAt(data, 24, 2) : LittleAt(data, 28, 2);
  const qint64 offset = LittleAt(data, 10, 4);
  const qint64 stride = (qint64(declared.width()) * bitsPerPixel + 31) / 32 * 4;
  const qint64 needed = stride * (declared.height() - 1) + (qint64(declared.width()) * bitsPerPixel + 7) / 8;
  return offset <= data.size() && needed <= data.size() - offset;
}

}  // namespace

QString PictureRefusal(ImageType type, const QByteArray& data, QSize declared, QImage::Format format) {
  if (!declared.isValid()) return {};  // the reader fails on its own
  const qint64 pixels = qint64(declared.width()) * declared.height();
  const QString size = QStringLiteral("%1 x %2 pixels").arg(declared.width()).arg(declared.height());
  if (declared.width() > kMaxPictureSide || declared.height() > kMaxPictureSide || pixels > kMaxPicturePixels)
    return QStringLiteral("the picture is %1, larger than any cover").arg(size);
  const qint64 most = MaxPixelsFor(type, data, declared);
  const bool holds = most < 0 ? type != ImageType::Bmp || BmpHoldsItsRows(data, declared)
                              : pixels <= std::max(most, kAlwaysDecodedPixels);
  if (!holds) return QStringLiteral("the picture declares %1, more than its %2 bytes hold").arg(size).arg(data.size());
  if (type != ImageType::Jpeg) {
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 decoded = (qint64(declared.width()) * bits + 7) / 8 * declared.height();
    if (decoded > kMaxWholeDecodeBytes)
      return QStringLiteral("the picture is %1, %2 MB decoded").arg(size).arg((decoded + (1 << 20) - 1) >> 20);
    // Decoders spend on each pixel of a byte or more as much as on a few of
    // their bytes: a palette picture of 48 megapixels takes longer than a
    // 32-bit one of 16.
    if (bits >= 8 && pixels > kMaxWholeDecodePixels)
      return QStringLiteral("the picture is %1, %2 megapixels to decode").arg(size).arg((pixels + 999'999) / 1'000'000);
  }
  return {};
}

}  // namespace platform::image
