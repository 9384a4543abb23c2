#include "platform/image/image_codec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtMath>
#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/image/picture_bounds.h"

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

// The libjpeg scale (in eighths) that decodes Declared no smaller than
// kLanczosSpan times Size along either side: ResampleLanczos3 averages
// anything larger down anyway. 8 when it must be whole.
int JpegEighths(QSize declared, QSize size) {
  constexpr int kLanczosSpan = 3;
  for (int eighths = 1; eighths < 8; ++eighths) {
    const qint64 width = (qint64(declared.width()) * eighths + 7) / 8;
    const qint64 height = (qint64(declared.height()) * eighths + 7) / 8;
    if (width >= qint64(kLanczosSpan) * size.width() && height >= qint64(kLanczosSpan) * size.height()) return eighths;
  }
  return 8;
}

QImage Decode(const QByteArray& data, int allocationLimitMb, QSize showAt, QSize* ownSize, QString* refusal) {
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
  const QString why = PictureRefusal(type, data, declared, reader.imageFormat());
  if (!why.isEmpty()) {
    qWarning("picture of %lld bytes not decoded: %s", qlonglong(data.size()), qPrintable(why));
    if (refusal) *refusal = why;
    return QImage();
  }
  // libjpeg decodes at a whole number of eighths of the size, at a fraction
  // of the work and memory. Qt takes the eighths from the size asked for
  // (the factor rounded up), and scales what libjpeg gives to that size: the
  // size asked for is the one that makes Qt take these eighths, and libjpeg's
  // rounding costs at most a pixel.
  if (type == ImageType::Jpeg && showAt.isValid() && !showAt.isEmpty() && declared.isValid()) {
    const int eighths = JpegEighths(declared, showAt);
    QSize asked(int(qint64(declared.width()) * eighths / 8), int(qint64(declared.height()) * eighths / 8));
    for (int tries = 0; eighths < 8 && tries < 3 && !asked.isEmpty(); ++tries, asked -= QSize(1, 1)) {
      const double factor =
          std::min(double(declared.width()) / asked.width(), double(declared.height()) / asked.height());
      if (qBound(1, qCeil(8 / factor), 8) != eighths) continue;
      reader.setScaledSize(asked);
      break;
    }
  }
  QImage image;
  if (!reader.read(&image)) return QImage();
  if (ownSize) *ownSize = declared.isValid() ? declared : image.size();
  return image;
}

}  // namespace

QImage DecodeImage(const QByteArray& data, int allocationLimitMb, QString* refusal) {
  return Decode(data, allocationLimitMb, QSize(), nullptr, refusal);
}

QImage DecodeImageToShow(const QByteArray& data, QSize size, int allocationLimitMb, QSize* ownSize, QString* refusal) {
  return Decode(data, allocationLimitMb, size, ownSize, refusal);
}

namespace {

// The bytes of the picture file named NativeName; empty when it is missing,
// unreadable, not a regular file or larger than kMaxImageFileBytes.
QByteArray PictureFileBytes(const QByteArray& nativeName) {
  // Non-blocking, so a FIFO under the name cannot stall the open; it is
  // refused with every other file that is not regular.
  const int fd = ::open(nativeName.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat info {};
  QByteArray data;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxImageFileBytes) {
    // One more than the file holds: a file that grew meanwhile shows.
    data.resize(qsizetype(info.st_size) + 1);
    qsizetype got = 0;
    while (got < data.size()) {
      const ssize_t part = ::read(fd, data.data() + got, size_t(data.size() - got));
      if (part < 0 && errno == EINTR) continue;
      if (part <= 0) break;
      got += part;
    }
    data.truncate(got);
  }
  ::close(fd);
  return data.size() > kMaxImageFileBytes ? QByteArray() : data;
}

}  // namespace

QImage DecodeImageFile(const QString& path, int allocationLimitMb, QString* refusal) {
  return DecodeImageFile(QFile::encodeName(path), allocationLimitMb, refusal);
}

QImage DecodeImageFile(const QByteArray& nativeName, int allocationLimitMb, QString* refusal) {
  return DecodeImage(PictureFileBytes(nativeName), allocationLimitMb, refusal);
}

QImage DecodeImageFileToShow(const QString& path, QSize size) {
  return DecodeImageFileToShow(QFile::encodeName(path), size);
}

QImage DecodeImageFileToShow(const QByteArray& nativeName, QSize size) {
  return DecodeImageToShow(PictureFileBytes(nativeName), size);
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

QByteArray EncodePng(const QImage& image) {
  if (image.isNull()) return QByteArray();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return QByteArray();
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) return QByteArray();
  return bytes;
}

namespace {

void put16(QByteArray& out, std::uint16_t value) {
  out.append(char(value & 0xFF));
  out.append(char(value >> 8));
}

void put32(QByteArray& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.append(char(value >> (8 * i) & 0xFF));
}

// WithAlpha: a version 5 header whose bit fields name the alpha channel;
// otherwise the 40-byte header of BI_RGB, whose fourth byte of a 32-bit
// pixel is unused (written as 0).
QByteArray EncodeBmpAs(const QImage& image, int bitsPerPixel, bool withAlpha) {
  if (image.isNull() || (bitsPerPixel != 24 && bitsPerPixel != 32)) return QByteArray();
  const qint64 width = image.width();
  const qint64 height = image.height();
  const qint64 rowBytes = (width * bitsPerPixel / 8 + 3) / 4 * 4;  // rows are padded to four bytes
  const qint64 headerBytes = withAlpha ? 124 : 40;
  const qint64 pixelOffset = 14 + headerBytes;
  const qint64 fileBytes = pixelOffset + rowBytes * height;
  if (fileBytes > kMaxImageFileBytes) return QByteArray();
  const QImage source = image.convertToFormat(withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const bool fourBytes = bitsPerPixel == 32;
  if (source.isNull()) return QByteArray();

  QByteArray out;
  out.reserve(fileBytes);
  // File header.
  out.append("BM", 2);
  put32(out, std::uint32_t(fileBytes));
  put32(out, 0);  // both reserved words
  put32(out, std::uint32_t(pixelOffset));
  // Info header; a positive height means the rows are stored bottom-up.
  put32(out, std::uint32_t(headerBytes));
  put32(out, std::uint32_t(width));
  put32(out, std::uint32_t(height));
  put16(out, 1);  // planes
  put16(out, std::uint16_t(bitsPerPixel));
  put32(out, withAlpha ? 3 : 0);  // BI_BITFIELDS : BI_RGB
  put32(out, std::uint32_t(rowBytes * height));
  put32(out, 2835);  // 72 dpi in pixels a metre
  put32(out, 2835);
  put32(out, 0);  // colours used
  put32(out, 0);  // important colours
  if (withAlpha) {
    put32(out, 0x00FF0000);            // red mask
    put32(out, 0x0000FF00);            // green
    put32(out, 0x000000FF);            // blue
    put32(out, 0xFF000000);            // alpha
    put32(out, 0x73524742);            // colour space "sRGB"
    out.append(QByteArray(36, '\0'));  // end points, unused for sRGB
    put32(out, 0);                     // gamma red, green, blue
    put32(out, 0);
    put32(out, 0);
    put32(out, 4);  // intent: LCS_GM_IMAGES
    put32(out, 0);  // profile data, size, reserved
    put32(out, 0);
    put32(out, 0);
  }
  const QByteArray padding(int(rowBytes - width * bitsPerPixel / 8), '\0');
  for (qint64 y = height - 1; y >= 0; --y) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(int(y)));
    for (qint64 x = 0; x < width; ++x) {
      const QRgb pixel = line[x];
      out.append(char(qBlue(pixel)));
      out.append(char(qGreen(pixel)));
      out.append(char(qRed(pixel)));
      if (fourBytes) out.append(withAlpha ? char(qAlpha(pixel)) : '\0');
    }
    out.append(padding);
  }
  return out;
}

}  // namespace

QByteArray EncodeBmp(const QImage& image, int bitsPerPixel) {
  return EncodeBmpAs(image, bitsPerPixel, bitsPerPixel == 32);
}

QByteArray EncodeBmp32Opaque(const QImage& image) { return EncodeBmpAs(image, 32, false); }

QByteArray EncodeImage(const QImage& image, ImageType type, int jpegQuality) {
  switch (type) {
    case ImageType::Jpeg:
      return EncodeJpeg(image, jpegQuality);
    case ImageType::Png:
      return EncodePng(image);
    case ImageType::Bmp:
      return EncodeBmp(image);
    case ImageType::Gif:
    case ImageType::None:
      break;
  }
  return QByteArray();
}

}  // namespace platform::image
