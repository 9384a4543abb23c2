// A separable Lanczos-3 resampler. Pixels are filtered premultiplied, so a
// transparent edge does not bleed its hidden colour into the picture.

#include <QImage>
#include <QSize>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/image/image_codec.h"

namespace platform::image {

namespace {

constexpr double kRadius = 3.0;

double lanczos3(double x) {
  x = std::abs(x);
  if (x < 1e-9) return 1.0;
  if (x >= kRadius) return 0.0;
  const double px = std::numbers::pi * x;
  return kRadius * std::sin(px) * std::sin(px / kRadius) / (px * px);
}

struct Tap {
  int index;
  float weight;
};

// For every target position, the source positions it draws on with their
// normalised weights; positions past an edge repeat the edge pixel.
std::vector<std::vector<Tap>> makeTaps(int sourceLength, int targetLength) {
  const double scale = static_cast<double>(sourceLength) / targetLength;
  const double widen = std::max(1.0, scale);
  const double support = kRadius * widen;
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(targetLength));
  for (int target = 0; target < targetLength; ++target) {
    const double centre = (target + 0.5) * scale - 0.5;
    const int first = static_cast<int>(std::ceil(centre - support));
    const int last = static_cast<int>(std::floor(centre + support));
    std::vector<Tap>& row = taps[static_cast<size_t>(target)];
    double sum = 0;
    for (int source = first; source <= last; ++source) {
      const double weight = lanczos3((source - centre) / widen);
      if (weight == 0.0) continue;
      row.push_back({std::clamp(source, 0, sourceLength - 1), static_cast<float>(weight)});
      sum += weight;
    }
    if (row.empty() || std::abs(sum) < 1e-12) {
      row.assign(1, {std::clamp(static_cast<int>(std::lround(centre)), 0, sourceLength - 1), 1.0F});
      continue;
    }
    for (Tap& tap : row) tap.weight = static_cast<float>(tap.weight / sum);
  }
  return taps;
}

std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

using Taps = std::vector<std::vector<Tap>>;

std::size_t tapCount(const Taps& taps) {
  std::size_t n = 0;
  for (const auto& row : taps) n += row.size();
  return n;
}

// One pass: each of Lines lines filtered by Taps to Taps.size() pixels.
// Read(line, i, out) gives pixel i of a line as four floats (B, G, R, A);
// Write(line, i, sum) takes target pixel i. Columns are filtered a target
// row at a time (Across), so the reads run along rows in memory.
enum class Order { Along, Across };
template <typename Read, typename Write>
void filterLines(Order order, int lines, const Taps& taps, Read read, Write write) {
  const auto one = [&](int line, std::size_t target) {
    float sum[4] = {0, 0, 0, 0};
    for (const Tap& tap : taps[target]) {
      float in[4];
      read(line, tap.index, in);
      for (int c = 0; c < 4; ++c) sum[c] += tap.weight * in[c];
    }
    write(line, static_cast<int>(target), sum);
  };
  if (order == Order::Along) {
    for (int line = 0; line < lines; ++line)
      for (std::size_t target = 0; target < taps.size(); ++target) one(line, target);
  } else {
    for (std::size_t target = 0; target < taps.size(); ++target)
      for (int line = 0; line < lines; ++line) one(line, target);
  }
}

// Lanczos works from at most this many source pixels per target pixel along
// a side; longer sides are first averaged down by whole pixels. The filter
// widened to such a ratio spans 6 x 3 source pixels, so the averaging changes
// nothing a viewer sees, and a damaged picture of 1 x 1,000,000 pixels costs
// about what its pixels take to read once.
constexpr std::size_t kLanczosSpan = 3;

// The premultiplied colours a palette, grey or one-bit picture's indices
// stand for, as Qt's own conversion gives them (a missing colour table or
// missing entries included); empty for other formats.
std::vector<QRgb> PremultipliedTable(const QImage& source) {
  const QImage::Format format = source.format();
  const bool mono = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
  if (!mono && format != QImage::Format_Indexed8 && format != QImage::Format_Grayscale8) return {};
  const int entries = mono ? 2 : 256;
  QImage indices(entries, 1, format);
  if (indices.isNull()) return {};
  if (format != QImage::Format_Grayscale8) indices.setColorTable(source.colorTable());
  if (mono) {
    indices.setPixel(0, 0, 0);
    indices.setPixel(1, 0, 1);
  } else {
    for (int i = 0; i < entries; ++i) indices.scanLine(0)[i] = static_cast<uchar>(i);
  }
  const QImage colours = indices.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (colours.isNull()) return {};
  const QRgb* line = reinterpret_cast<const QRgb*>(colours.constScanLine(0));
  return std::vector<QRgb>(line, line + entries);
}

// Blocks of at most this many pixels are summed two channels to a 32-bit
// word (B and R, G and A, 16 bits each): 257 x 255 still fits 16 bits.
constexpr int kPackedBlock = 257;

// Adds row Line (Width pixels, Pixel(x) the premultiplied colour of pixel x)
// to the sums of its blocks of FactorX pixels: four sums a block, of
// premultiplied B, G, R and A.
template <typename Pixel>
void AddRow(int width, int factorX, std::uint64_t* sums, Pixel pixel) {
  for (int x = 0; x < width; sums += 4) {
    const int end = std::min(x + factorX, width);
    while (x < end) {
      std::uint32_t blueRed = 0, greenAlpha = 0;
      for (const int part = std::min(x + kPackedBlock, end); x < part; ++x) {
        const QRgb p = pixel(x);
        blueRed += p & 0x00FF00FFu;
        greenAlpha += (p >> 8) & 0x00FF00FFu;
      }
      sums[0] += blueRed & 0xFFFFu;
      sums[1] += greenAlpha & 0xFFFFu;
      sums[2] += blueRed >> 16;
      sums[3] += greenAlpha >> 16;
    }
  }
}

void AddPixels(const QRgb* line, int width, int factorX, std::uint64_t* sums) {
  AddRow(width, factorX, sums, [line](int x) { return line[x]; });
}

void AddIndexed(const uchar* line, int width, int factorX, const std::vector<QRgb>& table, std::uint64_t* sums) {
  const QRgb* colours = table.data();
  AddRow(width, factorX, sums, [line, colours](int x) { return colours[line[x]]; });
}

// One bit a pixel: the set bits of each block are counted a byte at a time.
void AddBits(const uchar* line, int width, int factorX, bool lsbFirst, const std::vector<QRgb>& table,
             std::uint64_t* sums) {
  const auto bit = [&](int x) { return (line[x >> 3] >> (lsbFirst ? x & 7 : 7 - (x & 7))) & 1; };
  for (int x = 0, block = 0; x < width; ++block) {
    const int end = std::min(x + factorX, width);
    std::uint64_t ones = 0;
    const std::uint64_t count = std::uint64_t(end - x);
    while (x < end) {
      if ((x & 7) == 0 && end - x >= 8) {
        ones += static_cast<std::uint64_t>(std::popcount(static_cast<unsigned>(line[x >> 3])));
        x += 8;
      } else {
        ones += static_cast<std::uint64_t>(bit(x));
        ++x;
      }
    }
    std::uint64_t* sum = &sums[static_cast<std::size_t>(block) * 4];
    const QRgb zero = table[0], one = table[1];
    sum[0] += ones * qBlue(one) + (count - ones) * qBlue(zero);
    sum[1] += ones * qGreen(one) + (count - ones) * qGreen(zero);
    sum[2] += ones * qRed(one) + (count - ones) * qRed(zero);
    sum[3] += ones * qAlpha(one) + (count - ones) * qAlpha(zero);
  }
}

// Source with every FactorX x FactorY block of pixels replaced by its
// premultiplied average (the last blocks of a line may be shorter). The
// pixels are read in Source's own format: palette, grey and one-bit
// pictures through their colours, opaque and premultiplied 32-bit ones as
// they are, any other a band of rows converted at a time, so the picture is
// never converted whole.
QImage AverageDown(const QImage& source, int factorX, int factorY) {
  const int width = (source.width() + factorX - 1) / factorX;
  const int height = (source.height() + factorY - 1) / factorY;
  QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
  if (result.isNull()) return QImage();
  const QImage::Format format = source.format();
  const std::vector<QRgb> table = PremultipliedTable(source);
  const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    const int firstRow = y * factorY;
    const int rows = std::min(factorY, source.height() - firstRow);
    QImage band;
    if (!direct && table.empty()) {
      band = source.copy(0, firstRow, source.width(), rows).convertToFormat(QImage::Format_ARGB32_Premultiplied);
      if (band.isNull()) return QImage();
    }
    for (int row = 0; row < rows; ++row) {
      if (!band.isNull()) {
        AddPixels(reinterpret_cast<const QRgb*>(band.constScanLine(row)), source.width(), factorX, sums.data());
      } else if (direct) {
        AddPixels(reinterpret_cast<const QRgb*>(source.constScanLine(firstRow + row)), source.width(), factorX,
                  sums.data());
      } else if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB) {
        AddBits(source.constScanLine(firstRow + row), source.width(), factorX, format == QImage::Format_MonoLSB, table,
                sums.data());
      } else {
        AddIndexed(source.constScanLine(firstRow + row), source.width(), factorX, table, sums.data());
      }
    }
    QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const std::uint64_t count = std::uint64_t(rows) * std::uint64_t(std::min(factorX, source.width() - x * factorX));
      const std::uint64_t* sum = &sums[static_cast<std::size_t>(x) * 4];
      const auto mean = [count](std::uint64_t total) { return static_cast<int>((total + count / 2) / count); };
      out[x] = qRgba(mean(sum[2]), mean(sum[1]), mean(sum[0]), mean(sum[3]));
    }
  }
  return result;
}

// The whole-pixel factor that brings Source within kLanczosSpan of Target.
int AveragingFactor(std::size_t source, std::size_t target) {
  return static_cast<int>(std::max<std::size_t>(1, source / (kLanczosSpan * target)));
}

}  // namespace

QImage ResampleLanczos3(const QImage& image, QSize size, int allocationLimitMb) {
  if (image.isNull() || size.isEmpty()) return QImage();
  const std::size_t width = static_cast<std::size_t>(size.width());
  const std::size_t height = static_cast<std::size_t>(size.height());
  const std::size_t limit = static_cast<std::size_t>(std::max(allocationLimitMb, 0)) * 1024 * 1024;
  if (width * height * 4 > limit) return QImage();

  // The picture may come from a file: 1 x 1,000,000 pixels fit in 2 KB of
  // PNG. A side far longer than its target is averaged down first, so the
  // filter's cost follows the target's size, not the picture's.
  const int factorX = AveragingFactor(std::size_t(image.width()), width);
  const int factorY = AveragingFactor(std::size_t(image.height()), height);
  const QImage source = factorX > 1 || factorY > 1 ? AverageDown(image, factorX, factorY)
                                                   : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (source.isNull()) return QImage();
  const std::size_t sourceWidth = static_cast<std::size_t>(source.width());
  const std::size_t sourceHeight = static_cast<std::size_t>(source.height());

  // Rows first keeps source height x target width pixels between the
  // passes, columns first target height x source width; the order that
  // shrinks the long side first keeps that small. What cannot fit the limit
  // (the pixels between the passes as floats) is refused.
  const std::size_t rowsFirstBytes = sourceHeight * width * 4 * sizeof(float);
  const std::size_t columnsFirstBytes = height * sourceWidth * 4 * sizeof(float);
  if (std::min(rowsFirstBytes, columnsFirstBytes) > limit) return QImage();

  const Taps horizontal = makeTaps(static_cast<int>(sourceWidth), static_cast<int>(width));
  const Taps vertical = makeTaps(static_cast<int>(sourceHeight), static_cast<int>(height));
  // The work of each order: the first pass over every source line, the second over the target's.
  const double rowsFirstWork =
      double(sourceHeight) * double(tapCount(horizontal)) + double(width) * double(tapCount(vertical));
  const double columnsFirstWork =
      double(sourceWidth) * double(tapCount(vertical)) + double(height) * double(tapCount(horizontal));
  // Rows first unless columns first is far cheaper: the two orders round
  // differently, and thumbnails of ordinary pictures stay as they were.
  const bool rowsFirst =
      rowsFirstBytes <= limit && (columnsFirstBytes > limit || rowsFirstWork <= 4 * columnsFirstWork);

  const auto sourcePixel = [&source](std::size_t x, std::size_t y, float* out) {
    const QRgb pixel = reinterpret_cast<const QRgb*>(source.constScanLine(static_cast<int>(y)))[x];
    out[0] = static_cast<float>(qBlue(pixel));
    out[1] = static_cast<float>(qGreen(pixel));
    out[2] = static_cast<float>(qRed(pixel));
    out[3] = static_cast<float>(qAlpha(pixel));
  };

  QImage result(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
  if (result.isNull()) return QImage();
  const auto store = [&result](int x, int y, const float* sum) {
    // The filter's negative lobes may overshoot; premultiplied colour never exceeds alpha.
    const std::uint8_t alpha = toByte(sum[3]);
    reinterpret_cast<QRgb*>(result.scanLine(y))[x] =
        qRgba(std::min(toByte(sum[2]), alpha), std::min(toByte(sum[1]), alpha), std::min(toByte(sum[0]), alpha), alpha);
  };
  const auto at = [](std::vector<float>& pixels, std::size_t lineWidth, std::size_t x, std::size_t y) {
    return &pixels[(y * lineWidth + x) * 4];
  };
  const auto copy = [](const float* from, float* to) { std::copy(from, from + 4, to); };

  if (rowsFirst) {
    // Every source row to the target width, then every target column to the target height.
    std::vector<float> rows(sourceHeight * width * 4);
    filterLines(
        Order::Along, static_cast<int>(sourceHeight), horizontal,
        [&](int y, int x, float* out) { sourcePixel(std::size_t(x), std::size_t(y), out); },
        [&](int y, int x, const float* sum) { copy(sum, at(rows, width, std::size_t(x), std::size_t(y))); });
    filterLines(
        Order::Across, static_cast<int>(width), vertical,
        [&](int x, int y, float* out) { copy(at(rows, width, std::size_t(x), std::size_t(y)), out); },
        [&](int x, int y, const float* sum) { store(x, y, sum); });
  } else {
    // Every source column to the target height, then every target row to the target width.
    std::vector<float> columns(height * sourceWidth * 4);
    filterLines(
        Order::Across, static_cast<int>(sourceWidth), vertical,
        [&](int x, int y, float* out) { sourcePixel(std::size_t(x), std::size_t(y), out); },
        [&](int x, int y, const float* sum) { copy(sum, at(columns, sourceWidth, std::size_t(x), std::size_t(y))); });
    filterLines(
        Order::Along, static_cast<int>(height), horizontal,
        [&](int y, int x, float* out) { copy(at(columns, sourceWidth, std::size_t(x), std::size_t(y)), out); },
        [&](int y, int x, const float* sum) { store(x, y, sum); });
  }
  return result.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

}  // namespace platform::image
