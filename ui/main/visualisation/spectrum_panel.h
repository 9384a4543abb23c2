#pragma once
// The header's visualisation: a wave, a level meter or spectrum bars, with an
// optional clock, drawn into images once per player tick and handed to the
// header's paint box. The gradients and segment gaps are prepared once per
// size or look change (UpdateSpectrum); each frame only copies rectangles
// out of them onto a copy of the header background.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QSize>
#include <QTime>
#include <cstdint>
#include <functional>

namespace ui {

// Where the frames go: the header's paint box (or a test's stand-in).
class SpectrumView {
 public:
  virtual ~SpectrumView() = default;
  virtual QSize BoxSize() const = 0;     // the paint box
  virtual QSize HeaderSize() const = 0;  // the header it sits in
  // Shows Frame; false when the box is busy painting and the frame is skipped.
  virtual bool ShowFrame(const QImage& frame) = 0;
};

// What a frame is drawn from: the player's output (or a test's data).
class SpectrumSource {
 public:
  virtual ~SpectrumSource() = default;
  // The newest Frames stereo float frames, interleaved.
  virtual void OutputData(float* stereo, int frames) const = 0;
  // 256 magnitudes of a 512-point FFT; false when there are none.
  virtual bool OutputFFT(float magnitudes[256]) const = 0;
  // Peak level: left 0..32768 in the low word, right in the high word.
  virtual std::uint32_t OutputLevel() const = 0;
};

// Clock font styles.
enum : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TSpectrumPanel {
  int SpectrumType = 3;          // 0 none, 1 wave, 2 level meter, 3 spectrum bars
  QColor Spectrum1 = Qt::white;  // the bars' gradient: bottom / left ...
  QColor Spectrum2 = QColor(0xC0, 0xC0, 0xC0);
  QColor Spectrum3 = Qt::red;  // ... to top / right
  int SpectrumSize = 1;        // segment size; a gap every SpectrumSize + 1 pixels (0: none)
  int SpectrumTop = 0;         // the paint box's place in the header
  int SpectrumLeft = 0;
  int SpectrumWidth = 5;  // width of one bar
  QColor WaveRight = Qt::white;
  QColor WaveLeft = Qt::black;
  int VUMeter = 1;      // non-zero: two large half-height bars; 0: two thin bars at the bottom
  int FPanelTimeX = 0;  // the clock's top left in the box
  int FPanelTimeY = 0;
  QColor FormLineBorderColor = Qt::black;  // the header gradient
  QColor GradientStartColor = Qt::black;
  QColor GradientEndColor = Qt::gray;
  QColor FPanelTimeFColor = Qt::white;
  int FPanelTimeFStyle = 0;  // fsBold | fsItalic | ...
  int FPanelTimeFSize = 8;   // points
  bool FPanelTimeSecs = false;
  bool FPanelTimeShow = false;  // no setting fills the clock: off
  QFont FPanelTimeF;            // name and pitch of the clock font
  // The images must be rebuilt before the next frame (size or look changed).
  bool UpdateSpectrum = true;
  QImage ScreenBitmap;  // the header's gradient
  QImage GradBitmap3;   // top-to-bottom bar gradient with horizontal gaps
  QImage GradBitmap2;   // left-to-right level gradient with vertical gaps
  QImage BackBitmap;    // the header background under the paint box
  QImage BitBuffer;     // the frame being drawn
  SpectrumView* Panel = nullptr;
  // The clock's time and locale; the current time and the system's locale unless a test sets them.
  std::function<QTime()> ClockTime;
  QLocale ClockLocale = QLocale::system();
};

// Rebuilds the images from the panel's size and colours; clears UpdateSpectrum.
void UpdateSpectrum(TSpectrumPanel& panel);
// One frame from Source: rebuilt images when due, the display of
// SpectrumType, the clock, then the frame to Panel. Type 0 shows nothing.
void PaintSpectrum(TSpectrumPanel& panel, const SpectrumSource& source);

// The displays, each onto BitBuffer (which holds the background).
void DrawSpectrumBars(TSpectrumPanel& panel, const float magnitudes[256]);
void DrawLevelMeter(TSpectrumPanel& panel, std::uint32_t level);
// Stereo: kWaveFrames interleaved float frames.
constexpr int kWaveFrames = 128;
void DrawWave(TSpectrumPanel& panel, const float* stereo, std::uint32_t level);
void DrawClock(TSpectrumPanel& panel, const QTime& time);

// The clock's text: the locale's time without its zone; without Seconds the
// short form, hours and minutes only.
QString ClockText(const QTime& time, bool seconds, const QLocale& locale);

}  // namespace ui
