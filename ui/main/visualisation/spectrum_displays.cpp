// The three displays of the header visualisation, each drawn onto the
// frame's copy of the background by copying rectangles of the prepared
// gradients (bars, level) or as two lines (wave).

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/main/visualisation/spectrum_panel.h"

namespace ui {

namespace {

constexpr int kBins = 256;

// Copies Rect of Source onto the same place of Target, clipped to both.
void CopyRect(QImage& target, const QImage& source, QRect rect) {
  rect = rect.intersected(target.rect()).intersected(source.rect());
  if (rect.isEmpty()) return;
  const std::size_t bytes = std::size_t(rect.width()) * sizeof(QRgb);
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + rect.left();
    auto* to = reinterpret_cast<QRgb*>(target.scanLine(y)) + rect.left();
    std::memcpy(to, from, bytes);
  }
}

// Rows Top..Bottom (inclusive) of a level bar from x = 0 to Level x width.
void LevelBar(TSpectrumPanel& panel, double level, int top, int bottom) {
  if (!(level >= 0.0 && level <= 1.0)) return;
  const int right = int(std::lround(level * panel.BitBuffer.width()));
  CopyRect(panel.BitBuffer, panel.GradBitmap2, QRect(QPoint(0, top), QPoint(right - 1, bottom)));
}

}  // namespace

void DrawSpectrumBars(TSpectrumPanel& panel, const float magnitudes[256]) {
  const int width = panel.BitBuffer.width();
  const int height = panel.BitBuffer.height();
  const int bar = std::max(panel.SpectrumWidth, 0);
  // A bar wider than the box still gives one bar; a box wider than 256 bars
  // gives 256 of one bin each, so every bar has bins and none passes the last.
  const int count = std::clamp(width / (bar + 1), 1, kBins);
  const int binsPerBar = kBins / count;
  for (int i = 0; i < count; ++i) {
    const int first = i * binsPerBar;
    float sum = 0.0f;
    for (int b = first; b < first + binsPerBar && b < kBins; ++b) sum += std::fabs(magnitudes[b]);
    // Higher bars are lifted: their bins hold less energy in music.
    const double scaled = std::sqrt(std::sqrt(i + 0.1) * double(sum)) * height;
    int h = std::isfinite(scaled) ? int(std::min(scaled, double(height))) : 0;
    h = h < 0 ? 0 : std::min(h + 1, height - 1);
    const int x = i * (bar + 1);
    CopyRect(panel.BitBuffer, panel.GradBitmap3, QRect(x, height - h, bar, h));
  }
}

void DrawLevelMeter(TSpectrumPanel& panel, std::uint32_t level) {
  const double left = double(level & 0xFFFF) / 32768.0;
  const double right = double(level >> 16) / 32768.0;
  const int height = panel.BitBuffer.height();
  if (panel.VUMeter != 0) {
    LevelBar(panel, left, 0, height / 2 - 1);
    LevelBar(panel, right, height / 2 + 1, height);
  } else {
    LevelBar(panel, left, height - 7, height - 4);
    LevelBar(panel, right, height - 3, height);
  }
}

void DrawWave(TSpectrumPanel& panel, const float* stereo, std::uint32_t level) {
  const int width = panel.BitBuffer.width();
  const int height = panel.BitBuffer.height();
  if (width <= 0) return;
  const double levels[2] = {double(level >> 16) / 32768.0, double(level & 0xFFFF) / 32768.0};
  const QColor pens[2] = {panel.WaveRight, panel.WaveLeft};
  constexpr int kBase = 15;
  QPainter painter(&panel.BitBuffer);
  QPolygon line(width + 1);
  for (int channel = 0; channel < 2; ++channel) {
    line.setPoint(0, 0, kBase);
    for (int x = 1; x <= width; ++x) {
      // Each column sums its own frames; a box wider than the frames shares them.
      const int first = std::min((x - 1) * kWaveFrames / width, kWaveFrames - 1);
      const int end = std::clamp(x * kWaveFrames / width, first + 1, kWaveFrames);
      double sum = 0.0;
      for (int f = first; f < end; ++f) sum += double(stereo[f * 2 + channel]) * 32767.0;
      sum = std::clamp(sum, -32768.0, 32767.0);
      const double value = std::round(sum * levels[channel]);
      line.setPoint(x, x, kBase + int(value / 65535.0 * height));
    }
    painter.setPen(pens[channel]);
    painter.drawPolyline(line);
  }
}

}  // namespace ui
