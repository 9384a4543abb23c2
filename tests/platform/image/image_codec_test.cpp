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
