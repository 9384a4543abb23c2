// A song decoded to WAV for a burn: 80 minutes of MP3 through DecodeToWav
// beside ffmpeg's own decode of the same file into a WAV file (wall time of
// each; the WAVs go to the same folder). Aim: within 1.2x of ffmpeg.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "ui/operations/burn/decode_to_wav.h"

namespace {

constexpr int kMinutes = 80;

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

bool Run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  return p.waitForFinished(1800000) && p.exitCode() == 0;
}

// 80 minutes of stereo music-like sound as a 192 kb/s MP3, made once.
QString Mp3() {
  const QString mp3 = Folder().filePath("album.mp3");
  static const bool made = [&] {
    const QString wav = Folder().filePath("album.wav");
    const bool ok = Run("sox", {"-r", "44100", "-c", "2", "-n", "-b", "16", wav, "synth",
                                QString::number(kMinutes * 60), "pinknoise", "vol", "0.3"}) &&
                    Run("lame", {"--quiet", "-b", "192", wav, mp3});
    QFile::remove(wav);
    return ok;
  }();
  return made ? mp3 : QString();
}

void BM_DecodeToWav(benchmark::State& state) {
  const QString mp3 = Mp3();
  if (mp3.isEmpty()) return state.SkipWithError("sox or lame failed");
  const QString wav = Folder().filePath("ours.wav");
  for (auto _ : state) {
    if (!ui::burn::DecodeToWav(wav, mp3).ok) return state.SkipWithError("DecodeToWav failed");
  }
  QFile::remove(wav);
}

void BM_FfmpegToWav(benchmark::State& state) {
  const QString mp3 = Mp3();
  if (mp3.isEmpty()) return state.SkipWithError("sox or lame failed");
  const QString wav = Folder().filePath("ffmpeg.wav");
  for (auto _ : state) {
    if (!Run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", mp3, "-acodec", "pcm_s16le", wav}))
      return state.SkipWithError("ffmpeg failed");
  }
  QFile::remove(wav);
}

BENCHMARK(BM_DecodeToWav)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FfmpegToWav)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
