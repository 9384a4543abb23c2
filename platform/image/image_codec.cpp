#include "platform/image/image_codec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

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

}  // namespace

QImage DecodeImage(const QByteArray& data, int allocationLimitMb) {
  const char* format = readerFormat(DetectImageType(data.left(kImageHeadBytes), data.size()));
  if (!format) return QImage();
  QBuffer buffer;
  buffer.setData(data);
  if (!buffer.open(QIODevice::ReadOnly)) return QImage();
  // The format is the one the bytes show; the reader must not guess another.
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  reader.setAllocationLimit(allocationLimitMb);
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
