#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <initializer_list>

#include "platform/image/image_codec.h"
#include "tests/platform/image/image_peers.h"

namespace {

using platform::image::ResampleLanczos3;

// Peak signal-to-noise ratio over the red, green and blue channels.
double psnr(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) sum += d * d;
    }
  }
  const double mse = sum / (3.0 * a.width() * a.height());
  return mse == 0 ? 100.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// A test picture of ffmpeg's at Source size, resampled by us and by ffmpeg's
// Lanczos scaler to each of Sizes: alike to the eye.
void ExpectLikeFfmpeg(const char* source, std::initializer_list<QSize> sizes) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/source.png";
  image_test::Ffmpeg({"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=1").arg(QLatin1String(source)),
                      "-frames:v", "1", "-pix_fmt", "rgb24", file});
  const QImage picture = platform::image::DecodeImageFile(file);
  ASSERT_FALSE(picture.isNull());
  for (const QSize& size : sizes) {
    SCOPED_TRACE(QStringLiteral("%1 to %2x%3").arg(QLatin1String(source)).arg(size.width()).arg(size.height())
                     .toStdString());
    const QString reference = dir.path() + QStringLiteral("/ref%1x%2.png").arg(size.width()).arg(size.height());
    image_test::Ffmpeg(
        {"-i", file, "-vf",
         QStringLiteral("scale=%1:%2:flags=lanczos+accurate_rnd+full_chroma_int").arg(size.width()).arg(size.height()),
         "-pix_fmt", "rgb24", reference});
    const QImage expected = platform::image::DecodeImageFile(reference);
    const QImage ours = ResampleLanczos3(picture, size);
    ASSERT_EQ(ours.size(), size);
    ASSERT_EQ(expected.size(), size);
    EXPECT_GE(psnr(ours, expected), 35.0);
  }
}

TEST(Lanczos3, MatchesFfmpegLanczosScale) {
  ExpectLikeFfmpeg("400x300", {{150, 150}, {97, 61}, {400, 300}, {640, 480}});
  // Sides far longer than their targets are averaged by whole pixels before
  // the filter; what shows stays what the widened filter alone gives.
  ExpectLikeFfmpeg("2400x1800", {{150, 150}, {97, 61}, {300, 40}, {2400, 90}});
}

TEST(Lanczos3, KeepsFlatColourAndTransparency) {
  QImage flat(37, 23, QImage::Format_ARGB32);
  flat.fill(qRgba(200, 40, 10, 255));
  const QImage down = ResampleLanczos3(flat, {5, 3});
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(down.pixel(x, y), qRgba(200, 40, 10, 255));
  }
  // Hidden colour under transparent pixels does not show at the edge.
  QImage half(20, 1, QImage::Format_ARGB32);
  for (int x = 0; x < 20; ++x) half.setPixel(x, 0, x < 10 ? qRgba(255, 255, 255, 0) : qRgba(0, 0, 0, 255));
  const QImage wide = ResampleLanczos3(half, {40, 1});
  EXPECT_TRUE(wide.hasAlphaChannel());
  for (int x = 0; x < 40; ++x) EXPECT_LE(qRed(wide.pixel(x, 0)), 10) << x;
  EXPECT_TRUE(ResampleLanczos3(QImage(), {4, 4}).isNull());
  EXPECT_TRUE(ResampleLanczos3(flat, {0, 4}).isNull());
}

TEST(Lanczos3, ATallStripShrinksItsLongSideFirst) {
  // Found by fuzzing: a 1 x 1,000,000 PNG of 2 KB asked for source height x
  // target width x 16 bytes (3.2 GB) between the passes. Shrinking the long
  // side first needs a few kilobytes, well within a 1 MB limit.
  QImage strip(1, 250'000, QImage::Format_RGB32);
  for (int y = 0; y < strip.height(); ++y) strip.setPixel(0, y, y < 125'000 ? qRgb(250, 0, 0) : qRgb(0, 0, 250));
  const QImage square = ResampleLanczos3(strip, {40, 40}, 1);
  ASSERT_EQ(square.size(), QSize(40, 40));
  for (int x = 0; x < 40; ++x) {
    EXPECT_EQ(square.pixel(x, 0), qRgb(250, 0, 0)) << x;
    EXPECT_EQ(square.pixel(x, 39), qRgb(0, 0, 250)) << x;
  }
  // The same strip lying down, the other order.
  const QImage lying = strip.transformed(QTransform().rotate(90));
  const QImage wide = ResampleLanczos3(lying, {40, 40}, 1);
  ASSERT_EQ(wide.size(), QSize(40, 40));
  EXPECT_EQ(wide.pixel(0, 20), qRgb(0, 0, 250));
  EXPECT_EQ(wide.pixel(39, 20), qRgb(250, 0, 0));
}

TEST(Lanczos3, WorkThatCannotFitTheLimitIsRefused) {
  QImage picture(300, 300, QImage::Format_RGB32);
  picture.fill(Qt::green);
  EXPECT_TRUE(ResampleLanczos3(picture, {1200, 1200}, 4).isNull());   // 5.8 MB of result
  EXPECT_TRUE(ResampleLanczos3(picture, {30'000, 30'000}).isNull());  // 3.6 GB
  EXPECT_EQ(ResampleLanczos3(picture, {1200, 1200}, 64).size(), QSize(1200, 1200));
}

}  // namespace
