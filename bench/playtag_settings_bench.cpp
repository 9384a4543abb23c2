// The player and tag settings: an apply after a header colour change while a
// song plays (it must not rebuild the output: the "rebuilds" counter stays 0),
// and a load over a private PulseAudio daemon with three sinks, first on a
// player just made (as at start-up) and again.

#include <benchmark/benchmark.h>

#include <QDataStream>
#include <QElapsedTimer>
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

// A private daemon with three null sinks of our own, for the loads below.
struct ThreeSinks {
  ThreeSinks() : daemon(runtime.path()) {
    if (!daemon.started()) return;
    // The daemon's stand-in sink goes once there is another: three of our own.
    for (const char* name : {"first", "second", "third"}) {
      QProcess pactl;
      pactl.setProcessEnvironment(daemon.environment());
      pactl.start("pactl", {"load-module", "module-null-sink", QStringLiteral("sink_name=%1").arg(name)});
      pactl.waitForFinished(10000);
    }
  }
  QTemporaryDir runtime;
  test_support::PulseDaemon daemon;
};

// The load as start-up runs it: on a player just made, whose output the
// load's apply opens on the chosen sink (the player's making, which lists
// the sinks, is timed apart as "player_ms").
void BM_FirstLoadWithThreeSinks(benchmark::State& state) {
  ThreeSinks sinks;
  if (!sinks.daemon.started()) {
    state.SkipWithError(("PulseAudio could not start: " + sinks.daemon.why()).toUtf8().constData());
    return;
  }
  bench_support::BenchApplication application;
  QTemporaryDir dir;
  core::DataFolder = dir.path() + QLatin1Char('/');
  ui::TForm1 form;
  form.LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("bench.ini")));
  form.TAGInfo = std::make_unique<media::tags::TVELQTag>();
  double playerSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    form.AudioPlayer.reset();
    ui::SettingsValues::Instance().Reset();
    QElapsedTimer timer;
    timer.start();
    form.AudioPlayer = std::make_unique<media::playback::TBassPlayer>();  // the real drivers
    playerSeconds += timer.nsecsElapsed() / 1e9;
    if (form.AudioPlayer->DevicesCount() != 4) state.SkipWithError("the daemon does not list three sinks");
    state.ResumeTiming();
    form.LoadPlayTagSettings();
  }
  state.counters["player_ms"] = 1000 * playerSeconds / double(state.iterations());
  form.AudioPlayer.reset();
}
BENCHMARK(BM_FirstLoadWithThreeSinks)->Unit(benchmark::kMillisecond)->Iterations(20);

// The load again on the same player: nothing to open.
void BM_LoadAgainWithThreeSinks(benchmark::State& state) {
  ThreeSinks sinks;
  if (!sinks.daemon.started()) {
    state.SkipWithError(("PulseAudio could not start: " + sinks.daemon.why()).toUtf8().constData());
    return;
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
BENCHMARK(BM_LoadAgainWithThreeSinks)->Unit(benchmark::kMillisecond);

}  // namespace
