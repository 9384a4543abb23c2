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
    SCOPED_TRACE(
        QStringLiteral("%1 to %2x%3").arg(QLatin1String(source)).arg(size.width()).arg(size.height()).toStdString());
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

// Palette, grey and one-bit pictures are averaged from their own pixels, and
// other formats a band of rows at a time, never converted to 32 bits whole
// (a one-bit 7,900 x 7,900 cover takes 8 MB as it is, 250 MB in 32 bits):
// what shows is what the picture converted first gives, to the last bit.
TEST(Lanczos3, EveryPixelFormatIsAveragedAsItsConvertedPixelsAre) {
  const int width = 499, height = 301;
  const auto indexed = [&](QImage::Format format, const QList<QRgb>& table, int colours) {
    QImage picture(width, height, format);
    if (!table.isEmpty()) picture.setColorTable(table);
    const bool bits = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int index = (x / 7 + y / 5 + x * y % 3) % colours;
        if (bits)
          picture.setPixel(x, y, uint(index));
        else
          picture.scanLine(y)[x] = uchar(index);  // past the table too
      }
    }
    return picture;
  };
  QImage grey(width, height, QImage::Format_Grayscale8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) grey.scanLine(y)[x] = uchar((x * 3 + y) & 255);
  QImage rgb888(width, height, QImage::Format_RGB888);
  QImage straight(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgb888.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
      straight.setPixel(x, y, qRgba(x & 255, 200, y & 255, (x + y) & 255));
    }
  }
  const QRgb orange = qRgb(255, 165, 0), blue = qRgb(0, 0, 255), glass = qRgba(10, 200, 30, 90);
  const struct {
    const char* label;
    QImage picture;
  } cases[] = {
      {"one bit, first pixel in the high bit", indexed(QImage::Format_Mono, {orange, blue}, 2)},
      {"one bit, first pixel in the low bit, a see-through colour",
       indexed(QImage::Format_MonoLSB, {glass, orange}, 2)},
      {"a palette with a see-through colour", indexed(QImage::Format_Indexed8, {orange, blue, glass}, 3)},
      {"a palette shorter than its indices", indexed(QImage::Format_Indexed8, {orange, glass}, 4)},
      {"grey levels", grey},
      {"24-bit colour", rgb888},
      {"32-bit colour, alpha not premultiplied", straight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_FALSE(c.picture.isNull());
    for (const QSize size : {QSize(37, 23), QSize(20, 100), QSize(499, 12)}) {
      const QImage ours = ResampleLanczos3(c.picture, size);
      const QImage converted = ResampleLanczos3(c.picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), size);
      ASSERT_EQ(ours.size(), size);
      int differing = 0;
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) differing += ours.pixel(x, y) == converted.pixel(x, y) ? 0 : 1;
      EXPECT_EQ(differing, 0) << size.width() << "x" << size.height();
    }
  }
  // One colour of a palette stays that colour.
  const QImage square = ResampleLanczos3(indexed(QImage::Format_Mono, {orange, orange}, 2), {40, 40});
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(square.pixel(x, y), orange) << x << "," << y;
}

TEST(Lanczos3, WorkThatCannotFitTheLimitIsRefused) {
  QImage picture(300, 300, QImage::Format_RGB32);
  picture.fill(Qt::green);
  EXPECT_TRUE(ResampleLanczos3(picture, {1200, 1200}, 4).isNull());   // 5.8 MB of result
  EXPECT_TRUE(ResampleLanczos3(picture, {30'000, 30'000}).isNull());  // 3.6 GB
  EXPECT_EQ(ResampleLanczos3(picture, {1200, 1200}, 64).size(), QSize(1200, 1200));
}

}  // namespace
