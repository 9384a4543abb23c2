// The player and tag settings: an apply after a header colour change while a
// song plays (it must not rebuild the output: the "rebuilds" counter stays 0),
// and a load over a private PulseAudio daemon with three sinks.

#include <benchmark/benchmark.h>

#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "media/playback/bass_player.h"
#include "media/tags/tag_facade.h"
#include "platform/audio/null_output.h"
#include "tests/support/pulse_daemon.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace {

// A 60 s stereo 16-bit sine at 44.1 kHz.
void WriteSine(const QString& path) {
  constexpr int kRate = 44100, kSeconds = 60;
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  QDataStream out(&file);
  out.setByteOrder(QDataStream::LittleEndian);
  const quint32 data = kRate * kSeconds * 4;
  out.writeRawData("RIFF", 4);
  out << quint32(36 + data);
  out.writeRawData("WAVEfmt ", 8);
  out << quint32(16) << quint16(1) << quint16(2) << quint32(kRate) << quint32(kRate * 4) << quint16(4) << quint16(16);
  out.writeRawData("data", 4);
  out << data;
  for (int i = 0; i < kRate * kSeconds; ++i) {
    const auto v = qint16(std::lround(12000 * std::sin(2 * M_PI * 440 * i / kRate)));
    out << v << v;
  }
}

struct PlayingForm : bench_support::BenchApplication {
  PlayingForm() {
    core::DataFolder = dir.path() + QLatin1Char('/');
    ui::SettingsValues::Instance().Reset();
    form = std::make_unique<ui::TForm1>();
    form->LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("bench.ini")));
    form->AudioPlayer = std::make_unique<media::playback::TBassPlayer>([this](int, int) {
      ++builds;
      return std::make_unique<platform::audio::NullOutput>(true);
    });
    form->TAGInfo = std::make_unique<media::tags::TVELQTag>();
    form->LoadPlayTagSettings();
    const QString song = dir.filePath(QStringLiteral("sine.wav"));
    WriteSine(song);
    if (!form->AudioPlayer->Play(song)) qFatal("the benchmark's song does not play");
  }
  QTemporaryDir dir;
  std::unique_ptr<ui::TForm1> form;
  std::atomic<int> builds{0};
};

void BM_ApplyAfterColourChangeWhilePlaying(benchmark::State& state) {
  static PlayingForm f;
  ui::SettingsValues& s = ui::SettingsValues::Instance();
  const QString colour = QStringLiteral("SettingsFormHeaderGradientStartColor");
  const int before = f.builds;
  int i = 0;
  for (auto _ : state) {
    s.SetColour(colour, ++i % 2 ? 0x00FF0000 : 0x0000FF00);
    f.form->ApplyPlayTagSettings();
  }
  state.counters["rebuilds"] = f.builds - before;
}
BENCHMARK(BM_ApplyAfterColourChangeWhilePlaying)->Unit(benchmark::kMillisecond);

void BM_LoadWithThreeSinks(benchmark::State& state) {
  QTemporaryDir runtime;
  test_support::PulseDaemon daemon(runtime.path());
  if (!daemon.started()) {
    state.SkipWithError(("PulseAudio could not start: " + daemon.why()).toUtf8().constData());
    return;
  }
  // The daemon's stand-in sink goes once there is another: three of our own.
  for (const char* name : {"first", "second", "third"}) {
    QProcess pactl;
    pactl.setProcessEnvironment(daemon.environment());
    pactl.start("pactl", {"load-module", "module-null-sink", QStringLiteral("sink_name=%1").arg(name)});
    pactl.waitForFinished(10000);
  }
  bench_support::BenchApplication application;
  QTemporaryDir dir;
  core::DataFolder = dir.path() + QLatin1Char('/');
  ui::SettingsValues::Instance().Reset();
  ui::TForm1 form;
  form.LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("bench.ini")));
  form.AudioPlayer = std::make_unique<media::playback::TBassPlayer>();  // the real drivers
  form.TAGInfo = std::make_unique<media::tags::TVELQTag>();
  if (form.AudioPlayer->DevicesCount() != 4) state.SkipWithError("the daemon does not list three sinks");
  for (auto _ : state) form.LoadPlayTagSettings();
  form.AudioPlayer.reset();
}
BENCHMARK(BM_LoadWithThreeSinks)->Unit(benchmark::kMillisecond);

}  // namespace
