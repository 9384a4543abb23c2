// A separable Lanczos-3 resampler. Pixels are filtered premultiplied, so a
// transparent edge does not bleed its hidden colour into the picture.

#include <QImage>
#include <QSize>
#include <algorithm>
#include <cmath>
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

}  // namespace

QImage ResampleLanczos3(const QImage& image, QSize size) {
  if (image.isNull() || size.isEmpty()) return QImage();
  const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int sourceWidth = source.width();
  const int sourceHeight = source.height();
  const int width = size.width();
  const int height = size.height();
  const auto horizontal = makeTaps(sourceWidth, width);
  const auto vertical = makeTaps(sourceHeight, height);

  // Rows first: every source row filtered to the target width, as floats.
  std::vector<float> rows(static_cast<size_t>(sourceHeight) * static_cast<size_t>(width) * 4);
  for (int y = 0; y < sourceHeight; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    float* out = &rows[static_cast<size_t>(y) * static_cast<size_t>(width) * 4];
    for (int x = 0; x < width; ++x) {
      float b = 0, g = 0, r = 0, a = 0;
      for (const Tap& tap : horizontal[static_cast<size_t>(x)]) {
        const QRgb pixel = line[tap.index];
        b += tap.weight * static_cast<float>(qBlue(pixel));
        g += tap.weight * static_cast<float>(qGreen(pixel));
        r += tap.weight * static_cast<float>(qRed(pixel));
        a += tap.weight * static_cast<float>(qAlpha(pixel));
      }
      out[x * 4] = b;
      out[x * 4 + 1] = g;
      out[x * 4 + 2] = r;
      out[x * 4 + 3] = a;
    }
  }

  QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
  if (result.isNull()) return QImage();
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < width; ++x) {
      float b = 0, g = 0, r = 0, a = 0;
      for (const Tap& tap : vertical[static_cast<size_t>(y)]) {
        const float* in =
            &rows[(static_cast<size_t>(tap.index) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        b += tap.weight * in[0];
        g += tap.weight * in[1];
        r += tap.weight * in[2];
        a += tap.weight * in[3];
      }
      // The filter's negative lobes may overshoot; premultiplied colour never exceeds alpha.
      const std::uint8_t alpha = toByte(a);
      line[x] = qRgba(std::min(toByte(r), alpha), std::min(toByte(g), alpha), std::min(toByte(b), alpha), alpha);
    }
  }
  return result.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

}  // namespace platform::image
