#pragma once
// The header paint box as the visualisation's view: a frame is kept and the
// box asked to repaint; its paint draws the newest frame. A frame that comes
// while the box is painting is skipped. A frame older than a few ticks is not
// drawn again (nothing plays): once the frames stop (Stop, Pause, the end of
// the queue) the box repaints by itself and shows the header behind.

#include <QElapsedTimer>
#include <QTimer>

#include "ui/main/visualisation/spectrum_panel.h"

class QPainter;

namespace ui {

class TPaintBox;

class HeaderSpectrumView : public SpectrumView {
 public:
  HeaderSpectrumView();
  // Frames older than this many milliseconds are not painted.
  static constexpr int kFreshMs = 250;

  // Takes over Box's painting.
  void Attach(TPaintBox* box);
  QSize BoxSize() const override;
  QSize HeaderSize() const override;
  bool ShowFrame(const QImage& frame) override;
  void Paint(QPainter& canvas);

 private:
  TPaintBox* box_ = nullptr;
  QImage frame_;
  QElapsedTimer shown_;
  // Fires once the last frame is stale, so its bars do not stay on screen.
  QTimer stale_;
  bool painting_ = false;
};

}  // namespace ui
