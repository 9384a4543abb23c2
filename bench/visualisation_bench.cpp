// One frame of the header visualisation per kind (wave, level meter,
// spectrum bars), each with the clock, from a real player's output: the data
// or FFT read, the drawing onto the header background, the clock text. At
// 40 frames a second a frame of T ms costs 4 x T percent of a core.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <cmath>

#include "bench/bench_support.h"
#include "media/playback/bass_player.h"
#include "platform/audio/null_output.h"
#include "ui/main/visualisation/spectrum_box.h"
#include "ui/main/visualisation/spectrum_player_source.h"

namespace {

// A view that takes the frame as the header box does (kept, no copy).
class KeepFrame : public ui::SpectrumView {
 public:
  QSize BoxSize() const override { return {200, 60}; }
  QSize HeaderSize() const override { return {1000, 76}; }
  bool ShowFrame(const QImage& frame) override {
    frame_ = frame;
    return true;
  }

 private:
  QImage frame_;
};

// Ten seconds of two tones and a little noise, 16-bit stereo at 44.1 kHz.
QString WriteSong(const QTemporaryDir& dir) {
  const int rate = 44100, frames = rate * 10;
  QByteArray data(frames * 4, Qt::Uninitialized);
  auto* out = reinterpret_cast<qint16*>(data.data());
  std::uint32_t noise = 1;
  for (int i = 0; i < frames; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double t = double(i) / rate;
    const double v = 0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 3000 * t) +
                     0.05 * (double(noise >> 16) / 32768.0 - 1.0);
    out[2 * i] = out[2 * i + 1] = qint16(std::lround(v * 32767));
  }
  QByteArray wav("RIFF");
  auto u32 = [&](std::uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
  u32(36 + std::uint32_t(data.size()));
  wav.append("WAVEfmt ");
  u32(16), u16(1), u16(2), u32(rate), u32(rate * 4), u16(4), u16(16);
  wav.append("data");
  u32(std::uint32_t(data.size()));
  wav.append(data);
  const QString path = dir.filePath(QStringLiteral("song.wav"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size()) qFatal("cannot write the benchmark's song");
  return path;
}

struct PlayingPlayer : bench_support::BenchApplication {
  PlayingPlayer()
      : player([](int, int) { return std::make_unique<platform::audio::NullOutput>(true); }), source(player) {
    if (!player.Play(WriteSong(dir))) qFatal("the benchmark's song does not play");
    // Enough audio heard that the output history is full.
    QThread::msleep(300);
  }
  QTemporaryDir dir;
  media::playback::TBassPlayer player;
  ui::PlayerSpectrumSource source;
};

PlayingPlayer& Player() {
  static PlayingPlayer player;
  return player;
}

ui::TSpectrumPanel Panel(int type, KeepFrame& view) {
  ui::TSpectrumPanel panel;
  panel.Panel = &view;
  panel.SpectrumType = type;
  panel.SpectrumWidth = 4;
  panel.SpectrumLeft = 700;
  panel.SpectrumTop = 8;
  panel.FPanelTimeShow = true;
  panel.FPanelTimeX = 150;
  panel.FPanelTimeY = 2;
  panel.FPanelTimeSecs = true;
  return panel;
}

// Arg: 1 wave, 2 level meter, 3 spectrum bars.
void BM_Frame(benchmark::State& state) {
  PlayingPlayer& p = Player();
  KeepFrame view;
  ui::TSpectrumPanel panel = Panel(int(state.range(0)), view);
  ui::PaintSpectrum(panel, p.source);  // the images are prepared once
  for (auto _ : state) ui::PaintSpectrum(panel, p.source);
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The parts of a frame on their own.
void BM_ReadFFT(benchmark::State& state) {
  PlayingPlayer& p = Player();
  float magnitudes[256];
  for (auto _ : state) benchmark::DoNotOptimize(p.player.GetOutputFFT(magnitudes));
}
BENCHMARK(BM_ReadFFT)->Unit(benchmark::kMicrosecond);

void BM_ClockText(benchmark::State& state) {
  const QLocale locale = QLocale::system();
  for (auto _ : state) benchmark::DoNotOptimize(ui::ClockText(QTime::currentTime(), true, locale));
}
BENCHMARK(BM_ClockText)->Unit(benchmark::kMicrosecond);

// The header box's paint of a frame.
void BM_BoxPaint(benchmark::State& state) {
  PlayingPlayer& p = Player();
  KeepFrame view;
  ui::TSpectrumPanel panel = Panel(3, view);
  ui::PaintSpectrum(panel, p.source);
  QImage screen(200, 60, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&screen);
    painter.drawImage(QPoint(0, 0), panel.BitBuffer);
  }
}
BENCHMARK(BM_BoxPaint)->Unit(benchmark::kMicrosecond);

// The images rebuilt after a resize or a look change (not per frame).
void BM_UpdateSpectrum(benchmark::State& state) {
  KeepFrame view;
  ui::TSpectrumPanel panel = Panel(3, view);
  for (auto _ : state) ui::UpdateSpectrum(panel);
}
BENCHMARK(BM_UpdateSpectrum)->Unit(benchmark::kMicrosecond);

}  // namespace
