#include "platform/image/image_codec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>

namespace platform::image {

namespace {

const char* readerFormat(ImageType type) {
  switch (type) {
    case ImageType::Bmp:
      return "bmp";
    case ImageType::Jpeg:
      return "jpeg";
    case ImageType::Png:
      return "png";
    case ImageType::Gif:
      return "gif";
    case ImageType::None:
      break;
  }
  return nullptr;
}

// A header may declare far more pixels than the bytes behind it can hold (a
// 200-byte JPEG declaring 4112 x 3080): the decoder fills what is missing,
// and the scan's thumbnail workers pay a whole decode for nothing. Real
// pictures pack less: Huffman-coded JPEG spends at least a bit on every 8 x 8
// block (512 pixels a byte), deflate at most about 1,032:1 on rows of one bit
// a pixel (some 8,300 pixels a byte); the limits leave room over both.
qint64 maxPixelsFor(ImageType type, qint64 bytes) {
  constexpr qint64 kAlwaysDecodedPixels = 1024 * 1024;
  const qint64 perByte = type == ImageType::Jpeg ? 2048 : 16384;
  return std::max(kAlwaysDecodedPixels, bytes * perByte);
}

}  // namespace

QImage DecodeImage(const QByteArray& data, int allocationLimitMb) {
  const ImageType type = DetectImageType(data.left(kImageHeadBytes), data.size());
  const char* format = readerFormat(type);
  if (!format) return QImage();
  QBuffer buffer;
  buffer.setData(data);
  if (!buffer.open(QIODevice::ReadOnly)) return QImage();
  // The format is the one the bytes show; the reader must not guess another.
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  reader.setAllocationLimit(allocationLimitMb);
  const QSize declared = reader.size();
  if (declared.isValid() && qint64(declared.width()) * declared.height() > maxPixelsFor(type, data.size())) {
    qWarning("picture of %lld bytes declares %dx%d pixels: not decoded", qlonglong(data.size()), declared.width(),
             declared.height());
    return QImage();
  }
  QImage image;
  if (!reader.read(&image)) return QImage();
  return image;
}

QImage DecodeImageFile(const QString& path, int allocationLimitMb) {
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > kMaxImageFileBytes) return QImage();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QImage();
  // read() sizes its buffer by the count asked for: ask for what the file holds.
  const QByteArray data = file.read(info.size() + 1);
  if (data.size() > kMaxImageFileBytes) return QImage();
  return DecodeImage(data, allocationLimitMb);
}

bool ImageFileDecodes(const QString& path) { return !DecodeImageFile(path).isNull(); }

QByteArray EncodeJpeg(const QImage& image, int quality) {
  if (image.isNull()) return QByteArray();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return QByteArray();
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(qBound(0, quality, 100));
  writer.setProgressiveScanWrite(false);
  writer.setOptimizedWrite(false);
  const QImage opaque = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image;
  if (!writer.write(opaque)) return QByteArray();
  return bytes;
}

}  // namespace platform::image
