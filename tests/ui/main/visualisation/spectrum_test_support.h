#pragma once
// Helpers of the visualisation tests: a view that keeps the frames it is
// shown, a data source of fixed samples, and probes of a frame's pixels.

#include <QImage>
#include <algorithm>
#include <vector>

#include "ui/main/visualisation/spectrum_panel.h"

namespace spectrum_test {

class FrameCatcher : public ui::SpectrumView {
 public:
  FrameCatcher(QSize box, QSize header) : box_(box), header_(header) {}
  QSize BoxSize() const override { return box_; }
  QSize HeaderSize() const override { return header_; }
  bool ShowFrame(const QImage& frame) override {
    frames.push_back(frame.copy());
    return true;
  }
  std::vector<QImage> frames;

 private:
  QSize box_, header_;
};

// Fixed data; the vectors are exactly as long as the display may read, so a
// read past them is an out-of-bounds read.
class FixedSource : public ui::SpectrumSource {
 public:
  std::vector<float> samples = std::vector<float>(ui::kWaveFrames * 2, 0.0f);
  std::vector<float> fft = std::vector<float>(256, 0.0f);
  std::uint32_t level = 0;

  void OutputData(float* stereo, int frames) const override {
    std::fill(stereo, stereo + frames * 2, 0.0f);
    std::copy_n(samples.begin(), std::min<std::size_t>(samples.size(), std::size_t(frames) * 2), stereo);
  }
  bool OutputFFT(float magnitudes[256]) const override {
    std::copy(fft.begin(), fft.end(), magnitudes);
    return true;
  }
  std::uint32_t OutputLevel() const override { return level; }
};

// Rows from the bottom up to the topmost pixel of column X that differs from Background.
inline int BarHeight(const QImage& frame, const QImage& background, int x) {
  for (int y = 0; y < frame.height(); ++y) {
    if (frame.pixel(x, y) != background.pixel(x, y)) return frame.height() - y;
  }
  return 0;
}

// Pixels of row Y that differ from Background, counted from the left.
inline int RowLength(const QImage& frame, const QImage& background, int y) {
  int last = -1;
  for (int x = 0; x < frame.width(); ++x) {
    if (frame.pixel(x, y) != background.pixel(x, y)) last = x;
  }
  return last + 1;
}

// Rows of the frame that hold a pixel of Colour.
inline std::vector<int> RowsWith(const QImage& frame, const QColor& colour) {
  std::vector<int> rows;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      if (frame.pixel(x, y) == colour.rgb()) {
        rows.push_back(y);
        break;
      }
    }
  }
  return rows;
}

inline void SaveGrab(const QImage& image, const QString& name) {
  if (qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) return;
  image.save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QLatin1Char('/') + name);
}

}  // namespace spectrum_test
