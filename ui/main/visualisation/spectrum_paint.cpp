// One frame of the header visualisation.

#include "ui/main/visualisation/spectrum_panel.h"

namespace ui {

// A zero-sized box leaves BackBitmap null, so nothing is shown until the box has a size again.
void PaintSpectrum(TSpectrumPanel& panel, const SpectrumSource& source) {
  if (panel.UpdateSpectrum) UpdateSpectrum(panel);
  if (!panel.Panel || panel.SpectrumType <= 0 || panel.BackBitmap.isNull()) return;
  // Each frame starts from a fresh copy of the background, so nothing of the previous frame
  // remains.
  panel.BitBuffer = panel.BackBitmap.copy();
  switch (panel.SpectrumType) {
    case 1: {
      // Interleaved stereo takes two floats per frame, 256 in all.
      float frames[kWaveFrames * 2];
      source.OutputData(frames, kWaveFrames);
      DrawWave(panel, frames, source.OutputLevel());
      break;
    }
    case 2:
      DrawLevelMeter(panel, source.OutputLevel());
      break;
    case 3: {
      float magnitudes[256];
      // Without magnitudes the bars are skipped and the frame shows only the background and the
      // clock.
      if (source.OutputFFT(magnitudes)) DrawSpectrumBars(panel, magnitudes);
      break;
    }
    default:
      break;
  }
  if (panel.FPanelTimeShow) DrawClock(panel, panel.ClockTime ? panel.ClockTime() : QTime::currentTime());
  panel.Panel->ShowFrame(panel.BitBuffer);
}

}  // namespace ui
