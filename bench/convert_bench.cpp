// "Convert songs" of 60 minutes of FLAC to FLAC and to MP3, one song fed
// to the encoder through our decoder, resampler and pipe, beside the same
// encoder fed by FFmpeg: `ffmpeg -i song.flac -c:a pcm_s24le -f wav - | <encoder>`.
// Wall time of each; counters give our time over FFmpeg's (aim: at most
// 1.1), the growth of this process's resident memory while converting
// (aim: at most 32 MB), and what the check of the new file alone takes
// (our time includes it: the new file is decoded to its end before it counts).

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/audio/encoded_check.h"
#include "ui/operations/convert/convert_encode.h"

namespace {

constexpr int kMinutes = 60;

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

bool Run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  return p.waitForFinished(-1) && p.exitCode() == 0;
}

// An hour of stereo noise at CD quality as FLAC, made once.
QString Song() {
  const QString flac = Folder().filePath("hour.flac");
  static const bool made = Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", flac, "synth",
                                       QString::number(kMinutes * 60), "pinknoise", "vol", "0.3"});
  return made ? flac : QString();
}

long ResidentKilobytes() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

struct Encoder {
  const char* name;
  QString commandLine;  // ours, "%f" for the target
  QString pipeTail;     // the same encoder after FFmpeg's pipe, "$1" for the target
  const char* extension;
};

const Encoder kEncoders[] = {
    {"flac", "flac -s -o %f -", "flac -s -o \"$1\" -", ".flac"},
    {"mp3", "lame --quiet -b 320 - %f", "lame --quiet -b 320 - \"$1\"", ".mp3"},
};

void BM_ConvertHour(benchmark::State& state) {
  const Encoder& encoder = kEncoders[state.range(0)];
  const QString song = Song();
  if (song.isEmpty()) {
    state.SkipWithError("sox could not make the song");
    return;
  }
  double ours = 0, theirs = 0, checking = 0;
  long growth = 0;
  for (auto _ : state) {
    const QString target = Folder().filePath(QStringLiteral("ours") + encoder.extension);
    QFile::remove(target);
    const long before = ResidentKilobytes();
    long peak = before;
    int calls = 0;
    QElapsedTimer timer;
    timer.start();
    // The resident size is sampled now and then: reading it is not free.
    const auto outcome = ui::convert::EncodeSong({song, target, 44100, encoder.commandLine, QString()}, [&](int) {
      if (++calls % 256 == 0) peak = std::max(peak, ResidentKilobytes());
      return true;
    });
    peak = std::max(peak, ResidentKilobytes());
    ours = double(timer.nsecsElapsed()) / 1e9;
    growth = std::max(growth, peak - before);
    if (!outcome.done()) {
      state.SkipWithError(outcome.message.toUtf8().constData());
      return;
    }
    timer.restart();
    const auto check =
        platform::audio::CheckEncodedFile(QFile::encodeName(target), std::int64_t(kMinutes) * 60 * 44100, 44100);
    checking = double(timer.nsecsElapsed()) / 1e9;
    if (!check.good()) {
      state.SkipWithError(check.why.toUtf8().constData());
      return;
    }
    const QString reference = Folder().filePath(QStringLiteral("theirs") + encoder.extension);
    QFile::remove(reference);
    timer.restart();
    const bool piped = Run("sh", {"-c", "ffmpeg -v error -i \"$0\" -c:a pcm_s24le -f wav - | " + encoder.pipeTail,
                                  song, reference});
    theirs = double(timer.nsecsElapsed()) / 1e9;
    if (!piped) {
      state.SkipWithError("the FFmpeg pipe failed");
      return;
    }
  }
  state.counters["ours_s"] = ours;
  state.counters["ffmpeg_pipe_s"] = theirs;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  state.counters["rss_growth_MB"] = double(growth) / 1024.0;
  state.counters["check_s"] = checking;
  state.SetLabel(encoder.name);
}
BENCHMARK(BM_ConvertHour)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
