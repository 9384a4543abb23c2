// Seconds of audio the playback engine decodes and delivers per CPU second
// on the free-running null output, beside FFmpeg's own decode of the same
// file (`ffmpeg -i file -f null -`, its CPU time taken from the child).
// Aim: the engine within 1.5x of FFmpeg's decode.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "media/playback/bass_player.h"
#include "platform/audio/null_output.h"

namespace {

// Each iteration decodes the whole minute, so the rate counters below divide 60 s times the
// iterations by the measured time: 3 iterations in 0.6 CPU seconds give 180 / 0.6 = 300 audio
// seconds per CPU second.
constexpr double kSeconds = 60;

// The function-local static keeps one folder for the whole run, so each encoded song outlives the
// benchmark that made it.
QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

// This is false when the program cannot start, runs past 300,000 ms, or exits with a non-zero
// code.
bool Run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  return p.waitForFinished(300000) && p.exitCode() == 0;
}

// A minute of stereo music-like sound, encoded once per format.
QString Song(const QString& format) {
  const QString wav = Folder().filePath("song.wav");
  // The static makes sox run once, on the first call; if it failed, every later call returns an
  // empty string.
  static const bool made = Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth",
                                       QString::number(kSeconds), "pinknoise", "vol", "0.3"});
  if (!made) return {};
  const QString out = Folder().filePath("song." + format);
  // The engine and FFmpeg benchmarks of a format share this file, so only the first of them
  // encodes it.
  if (QFile::exists(out)) return out;
  bool ok = false;
  // A format other than these three leaves ok false and yields an empty string.
  if (format == "mp3") ok = Run("lame", {"--quiet", "-b", "192", wav, out});
  if (format == "flac") ok = Run("flac", {"--silent", "-o", out, wav});
  if (format == "m4a") ok = Run("ffmpeg", {"-v", "error", "-i", wav, "-c:a", "aac", "-b:a", "192k", out});
  return ok ? out : QString();
}

// RUSAGE_CHILDREN sums only children that have ended and been waited for, which Run's
// waitForFinished does before this is read.
double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  // This adds user and system time: 1 s plus 250,000 µs gives 1.25.
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_EngineDecode(benchmark::State& state, const char* format) {
  const QString song = Song(format);
  if (song.isEmpty()) return state.SkipWithError("the encoder failed");
  media::playback::TBassPlayer player([](int, int) { return std::make_unique<platform::audio::NullOutput>(false); });
  for (auto _ : state) {
    // Each iteration blocks, polling every 0.5 ms, until the output has played the whole song.
    if (!player.Play(song)) return state.SkipWithError("Play failed");
    while (!player.OutputDrained()) QThread::usleep(500);
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FfmpegDecode(benchmark::State& state, const char* format) {
  const QString song = Song(format);
  if (song.isEmpty()) return state.SkipWithError("the encoder failed");
  for (auto _ : state) {
    const double before = ChildCpuSeconds();
    if (!Run("ffmpeg", {"-nostdin", "-v", "error", "-i", song, "-f", "null", "-"})) {
      return state.SkipWithError("ffmpeg failed");
    }
    // With UseManualTime this value is the iteration's time, so the rate is per child CPU second
    // rather than per wall second.
    state.SetIterationTime(ChildCpuSeconds() - before);
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_EngineDecode, mp3, "mp3")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FfmpegDecode, mp3, "mp3")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EngineDecode, flac, "flac")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FfmpegDecode, flac, "flac")->UseManualTime()->Unit(benchmark::kMillisecond);
// The aac case reads the m4a file that ffmpeg encoded.
BENCHMARK_CAPTURE(BM_EngineDecode, aac, "m4a")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FfmpegDecode, aac, "m4a")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
