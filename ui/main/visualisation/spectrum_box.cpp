/*
 * Keeps the newest frame and asks the box to repaint; Paint draws it only while it is at most
 * kFreshMs old. Attach must come first, or ShowFrame rejects every frame.
 */
#include "ui/main/visualisation/spectrum_box.h"

#include <QPainter>

#include "ui/main/window/form_controls.h"

namespace ui {

HeaderSpectrumView::HeaderSpectrumView() {
  stale_.setSingleShot(true);
  // One millisecond past the limit: for a frame shown at 0 ms the timer fires at 251 ms, elapsed()
  // 251 exceeds 250, and that repaint leaves the bars off.
  stale_.setInterval(kFreshMs + 1);
  QObject::connect(&stale_, &QTimer::timeout, [this] {
    if (box_) box_->update();
  });
}

void HeaderSpectrumView::Attach(TPaintBox* box) {
  box_ = box;
  if (box_) box_->OnPaint = [this](TPaintBox*, QPainter& canvas) { Paint(canvas); };
}

QSize HeaderSpectrumView::BoxSize() const { return box_ ? box_->size() : QSize(); }

QSize HeaderSpectrumView::HeaderSize() const {
  if (!box_) return QSize();
  return box_->parentWidget() ? box_->parentWidget()->size() : box_->size();
}

bool HeaderSpectrumView::ShowFrame(const QImage& frame) {
  if (!box_ || painting_) return false;
  frame_ = frame;
  shown_.start();
  box_->update();
  // Restarted by every frame, so while frames keep arriving the timeout keeps moving and never
  // fires.
  stale_.start();
  return true;
}

void HeaderSpectrumView::Paint(QPainter& canvas) {
  if (frame_.isNull() || !shown_.isValid() || shown_.elapsed() > kFreshMs) return;
  painting_ = true;
  canvas.drawImage(QPoint(0, 0), frame_);
  painting_ = false;
}

}  // namespace ui
