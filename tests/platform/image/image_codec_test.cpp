#include "platform/image/image_codec.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>

#include "tests/platform/image/image_peers.h"

namespace {

using namespace platform::image;
using test_support::WriteFileBytes;

QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(image);
  return bytes;
}

TEST(ImageCodec, JpegIsBaselineAtTheAskedQuality) {
  QTemporaryDir dir;
  QImage picture(120, 80, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256));
  }
  for (int quality : {75, 90}) {
    SCOPED_TRACE(quality);
    const QString path = dir.path() + QStringLiteral("/q%1.jpg").arg(quality);
    WriteFileBytes(path, EncodeJpeg(picture, quality));
    const auto info = test_support::RunTool(image_test::kIdentify, {"-format", "%Q %[interlace] %w %h", path});
    ASSERT_TRUE(info.started && info.exitCode == 0) << info.err.toStdString();
    EXPECT_EQ(info.out.trimmed(), QStringLiteral("%1 None 120 80").arg(quality));
  }
  // The default is the thumbnail's quality; a picture with alpha still encodes.
  const QString path = dir.path() + "/alpha.jpg";
  QImage transparent(10, 10, QImage::Format_ARGB32);
  transparent.fill(Qt::transparent);
  WriteFileBytes(path, EncodeJpeg(transparent));
  const auto info = test_support::RunTool(image_test::kIdentify, {"-format", "%Q %[interlace]", path});
  EXPECT_EQ(info.out.trimmed(), "75 None");
  EXPECT_TRUE(EncodeJpeg(QImage()).isEmpty());
}

TEST(ImageCodec, AllocationLimitRefusesHugePictures) {
  QImage big(3000, 3000, QImage::Format_RGB32);
  big.fill(Qt::white);
  const QByteArray bytes = pngOf(big);
  EXPECT_TRUE(DecodeImage(bytes, 16).isNull());  // 36 MB of pixels
  EXPECT_EQ(DecodeImage(bytes).size(), QSize(3000, 3000));
}

// A JPEG's frame header with its size set to Width x Height.
QByteArray withFrameSize(QByteArray jpeg, int width, int height) {
  const qsizetype sof = jpeg.indexOf("\xFF\xC0");
  if (sof < 0) return {};
  jpeg[sof + 5] = char(height >> 8), jpeg[sof + 6] = char(height);
  jpeg[sof + 7] = char(width >> 8), jpeg[sof + 8] = char(width);
  return jpeg;
}

TEST(ImageCodec, HeadersDeclaringFarMorePixelsThanTheBytesHoldAreNotDecoded) {
  // Found by fuzzing: a few hundred bytes declaring 4112 x 3080 pixels took
  // a whole decode of grey filler (up to a second on the scan's workers).
  QImage small(16, 16, QImage::Format_RGB32);
  small.fill(Qt::darkCyan);
  const QByteArray jpeg = EncodeJpeg(small);
  ASSERT_FALSE(jpeg.isEmpty());
  const qsizetype scan = jpeg.indexOf("\xFF\xDA");
  ASSERT_GT(scan, 0);
  const QByteArray cut = jpeg.left(scan + 20);
  EXPECT_EQ(DecodeImage(withFrameSize(cut, 16, 16)).size(), QSize(16, 16));  // a cut picture of its size still shows
  EXPECT_TRUE(DecodeImage(withFrameSize(cut, 4112, 3080)).isNull()) << cut.size();
  // Real pictures of one flat colour pack far fewer pixels a byte, and decode.
  QImage flat(3000, 2000, QImage::Format_RGB32);
  flat.fill(Qt::white);
  EXPECT_EQ(DecodeImage(EncodeJpeg(flat)).size(), QSize(3000, 2000));
  QImage strip(1, 1'000'000, QImage::Format_Mono);
  strip.fill(0);
  const QByteArray png = pngOf(strip);
  EXPECT_LT(png.size(), 4096);
  EXPECT_EQ(DecodeImage(png).size(), QSize(1, 1'000'000));
}

TEST(ImageCodec, FilesThatAreNoPictures) {
  QTemporaryDir dir;
  const QString root = dir.path() + "/";
  QImage small(4, 4, QImage::Format_RGB32);
  small.fill(Qt::red);
  WriteFileBytes(root + "a folder.png/inner", "x");
  WriteFileBytes(root + "ok.jpg", pngOf(small));  // the extension does not matter
  EXPECT_FALSE(ImageFileDecodes(root + "a folder.png"));
  EXPECT_FALSE(ImageFileDecodes(root + "missing.png"));
  EXPECT_TRUE(ImageFileDecodes(root + "ok.jpg"));
  // A JPEG start marker followed by noise is no picture.
  EXPECT_TRUE(DecodeImage(QByteArrayLiteral("\xFF\xD8\xFF\xE0 not really a jpeg")).isNull());
}

}  // namespace
