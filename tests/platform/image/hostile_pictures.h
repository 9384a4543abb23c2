#pragma once
// Pictures that cost far more than their bytes, made in memory for the image
// tests and the image benchmark: headers that promise more pixels than the
// bytes behind them hold (as fuzzing found them), and genuine pictures of the
// largest sizes a cover may have.

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/image/image_codec.h"

namespace hostile_pictures {

inline void PutLittle(QByteArray& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(char(value >> (8 * i) & 0xFF));
}

// A BMP with the 40-byte header declaring Width x Height pixels of
// BitsPerPixel (a grey palette up to 8 bits) and Compression (0 none, 1
// RLE8), its pixel data (zeros) cut so that the file is Bytes long.
inline QByteArray DeclaringBmp(int width, int height, int bitsPerPixel, int compression, int bytes) {
  const int colours = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
  const int offset = 14 + 40 + 4 * colours;
  QByteArray out("BM");
  PutLittle(out, std::uint32_t(bytes), 4);
  PutLittle(out, 0, 4);
  PutLittle(out, std::uint32_t(offset), 4);
  PutLittle(out, 40, 4);
  PutLittle(out, std::uint32_t(width), 4);
  PutLittle(out, std::uint32_t(height), 4);
  PutLittle(out, 1, 2);
  PutLittle(out, std::uint32_t(bitsPerPixel), 2);
  PutLittle(out, std::uint32_t(compression), 4);
  PutLittle(out, 0, 4);  // image size: may be 0 without compression
  PutLittle(out, 2835, 4);
  PutLittle(out, 2835, 4);
  PutLittle(out, std::uint32_t(colours), 4);
  PutLittle(out, 0, 4);
  for (int i = 0; i < colours; ++i) {
    const int grey = colours > 1 ? i * 255 / (colours - 1) : 0;
    PutLittle(out, std::uint32_t(grey | grey << 8 | grey << 16), 4);
  }
  out.resize(bytes, '\0');
  return out;
}

// The size an uncompressed BMP of that header needs to hold every row.
inline int WholeBmpBytes(int width, int height, int bitsPerPixel) {
  const int stride = (width * bitsPerPixel + 31) / 32 * 4;
  return 14 + 40 + 4 * (bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0) + stride * height;
}

// A genuine one-bit picture of Width x Height: a black ring on white, as a
// scanned line drawing packs.
inline QImage OneBitRing(int width, int height) {
  QImage picture(width, height, QImage::Format_Mono);
  picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  picture.fill(0);
  const std::int64_t cx = width / 2, cy = height / 2, outer = std::min(width, height) / 2 - 2;
  const std::int64_t inner = outer * 3 / 4;
  const auto set = [&](uchar* line, std::int64_t from, std::int64_t to) {
    for (std::int64_t x = std::max<std::int64_t>(from, 0); x <= to && x < width; ++x)
      line[x >> 3] |= uchar(0x80 >> (x & 7));
  };
  for (int y = 0; y < height; ++y) {
    const std::int64_t dy = std::abs(y - cy);
    if (dy > outer) continue;
    const auto reach = std::int64_t(std::sqrt(double(outer * outer - dy * dy)));
    const auto hole = dy < inner ? std::int64_t(std::ceil(std::sqrt(double(inner * inner - dy * dy)))) : 0;
    uchar* line = picture.scanLine(y);
    set(line, cx - reach, cx - hole);
    set(line, cx + hole, cx + reach);
  }
  return picture;
}

// A genuine palette picture of Side x Side: orange with a blue line every 50 rows.
inline QImage PaletteStripes(int side) {
  QImage picture(side, side, QImage::Format_Indexed8);
  picture.setColorTable({qRgb(255, 165, 0), qRgb(0, 0, 255)});
  picture.fill(0);
  for (int y = 0; y < side; y += 50) std::fill_n(picture.scanLine(y), side, uchar(1));
  return picture;
}

}  // namespace hostile_pictures
