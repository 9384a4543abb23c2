// The visualisation's prepared images: the header gradient behind the paint
// box and the two bar gradients with their segment gaps.

#include <QPainter>

#include "core/widgets/window_helpers.h"
#include "ui/main/visualisation/spectrum_panel.h"

namespace ui {

namespace {

QImage Blank(const QSize& size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

void FillGradient(QImage& image, bool horizontal, const QList<QColor>& colours) {
  QPainter painter(&image);
  core::DrawGradient(painter, image.rect(), horizontal, colours);
}

}  // namespace

void UpdateSpectrum(TSpectrumPanel& panel) {
  panel.UpdateSpectrum = false;
  if (!panel.Panel || panel.SpectrumType <= 0) return;
  const QSize box = panel.Panel->BoxSize();
  if (box.isEmpty()) {
    panel.BackBitmap = QImage();
    return;
  }
  const QSize header = panel.Panel->HeaderSize().expandedTo(QSize(1, 1));

  panel.ScreenBitmap = Blank(header);
  FillGradient(panel.ScreenBitmap, false,
               {panel.FormLineBorderColor, panel.GradientStartColor, panel.GradientEndColor});
  // Where the box reaches past the header it stays black.
  panel.BackBitmap = Blank(box);
  {
    QPainter painter(&panel.BackBitmap);
    painter.drawImage(QPoint(0, 0), panel.ScreenBitmap, QRect(QPoint(panel.SpectrumLeft, panel.SpectrumTop), box));
  }
  panel.BitBuffer = panel.BackBitmap.copy();

  panel.GradBitmap2 = Blank(box);
  FillGradient(panel.GradBitmap2, true, {panel.Spectrum1, panel.Spectrum2, panel.Spectrum3});
  panel.GradBitmap3 = Blank(box);
  FillGradient(panel.GradBitmap3, false, {panel.Spectrum3, panel.Spectrum2, panel.Spectrum1});

  if (panel.SpectrumSize <= 0) return;
  const int step = panel.SpectrumSize + 1;
  // Gaps show the background: columns across the level bars, rows across the spectrum bars.
  for (int x = 0; x < box.width(); x += step) {
    for (int y = 0; y < box.height(); ++y) panel.GradBitmap2.setPixel(x, y, panel.BackBitmap.pixel(0, y));
  }
  for (int y = 0; y < box.height(); y += step) {
    const QRgb gap = panel.BackBitmap.pixel(0, y);
    auto* line = reinterpret_cast<QRgb*>(panel.GradBitmap3.scanLine(y));
    std::fill(line, line + box.width(), gap);
  }
}

}  // namespace ui
