#pragma once
// Pictures for the image tests, made at test time by the real tools the
// program's files must agree with.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/support/fixtures.h"
#include "tests/support/peer_tools.h"

namespace image_test {

// Debian's ImageMagick, called by its full path.
inline const QString kConvert = QStringLiteral("/usr/bin/convert");
inline const QString kIdentify = QStringLiteral("/usr/bin/identify");

// Runs convert with Arguments; a failure fails the test.
inline void Convert(const QStringList& arguments) {
  const auto result = test_support::RunTool(kConvert, arguments);
  ASSERT_TRUE(result.started && result.exitCode == 0) << result.err.toStdString();
}

inline void Ffmpeg(const QStringList& arguments) {
  const auto result = test_support::RunTool(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments);
  ASSERT_TRUE(result.started && result.exitCode == 0) << result.err.toStdString();
}

// A picture of one colour made by ffmpeg at Path (its extension names the
// format), returned as its bytes.
inline QByteArray SolidPicture(const QString& path, const char* colour, int width, int height,
                               const char* pixelFormat) {
  const auto result = test_support::RunTool(
      QStringLiteral("ffmpeg"),
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
       QStringLiteral("-i"), QStringLiteral("color=c=%1:s=%2x%3").arg(QLatin1String(colour)).arg(width).arg(height),
       QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-pix_fmt"), QLatin1String(pixelFormat),
       QStringLiteral("-y"), path});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// What file(1) says a file is.
inline QString MimeType(const QString& path) {
  const auto result = test_support::RunTool(QStringLiteral("file"), {"-b", "--mime-type", path});
  EXPECT_TRUE(result.started && result.exitCode == 0) << result.err.toStdString();
  return result.out.trimmed();
}

// A JPEG whose first segment after the start marker is its JFIF segment,
// with that segment cut out: a valid JPEG without JFIF or Exif.
inline QByteArray WithoutJfif(const QByteArray& jpeg) {
  if (!jpeg.startsWith(QByteArrayLiteral("\xFF\xD8\xFF\xE0"))) return jpeg;
  const int length = static_cast<std::uint8_t>(jpeg[4]) << 8 | static_cast<std::uint8_t>(jpeg[5]);
  return jpeg.left(2) + jpeg.mid(4 + length);
}

// A version 5 BMP (124-byte info header) turned into a version 4 one (108
// bytes): the last 16 bytes of the header go, offsets and sizes follow.
inline QByteArray BmpV5ToV4(QByteArray bmp) {
  auto put32 = [&bmp](int at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
  };
  auto get32 = [&bmp](int at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bmp[at + i]);
    return value;
  };
  bmp.remove(14 + 108, 16);
  put32(2, static_cast<std::uint32_t>(bmp.size()));
  put32(10, get32(10) - 16);
  put32(14, 108);
  return bmp;
}

}  // namespace image_test
