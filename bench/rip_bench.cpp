// Ripping a 74-minute CD image (15 tracks of pink noise in a cue/bin) to
// FLAC, track by track through cd-paranoia, our pipe and flac, beside
// `cd-paranoia -d disc.cue -r N - | flac -s -o track.flac -` for each track.
// Wall time of each; the counter gives our time over the pipe's (aim: at
// most 1.1).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/audio/cd_disc.h"
#include "platform/audio/cd_track_stream.h"
#include "ui/operations/rip/rip_track.h"

namespace {

constexpr int kTracks = 15;
constexpr int kMinutes = 74;

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

// The image, made once: each track a whole number of sectors.
QString Image() {
  static const QString cue = [] {
    const QString bin = Folder().filePath("disc.bin");
    const qint64 trackSectors = qint64(kMinutes) * 60 * 75 / kTracks;
    const qint64 bytes = trackSectors * kTracks * 2352;
    // The length in seconds: sox counts a length in samples ("Ns") at its
    // own rate with -n, not at 44,100 Hz. The file is then cut or padded to
    // whole sectors, as libcdio wants (it warns on stdout otherwise, into
    // cd-paranoia's WAV).
    QProcess sox;
    sox.start("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw", bin, "synth",
                      QString::number(double(bytes / 4) / 44100.0, 'f', 6), "pinknoise", "vol", "0.3"});
    if (!sox.waitForFinished(-1) || sox.exitCode() != 0) return QString();
    if (!QFile::resize(bin, bytes)) return QString();
    QString text = QStringLiteral("FILE \"disc.bin\" BINARY\n");
    for (int t = 0; t < kTracks; ++t) {
      const qint64 at = t * trackSectors;
      text += QString::asprintf("  TRACK %02d AUDIO\n    INDEX 01 %02lld:%02lld:%02lld\n", t + 1, at / 75 / 60,
                                at / 75 % 60, at % 75);
    }
    QFile file(Folder().filePath("disc.cue"));
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(text.toUtf8());
    return file.fileName();
  }();
  return cue;
}

double OursSeconds(const QString& cue, const QString& out) {
  QElapsedTimer timer;
  timer.start();
  std::unique_ptr<platform::audio::CdDisc> disc = platform::audio::CdDisc::Open(cue);
  for (int t = 0; disc && t < disc->tracks().size(); ++t) {
    std::unique_ptr<platform::audio::CdTrackStream> stream = disc->openTrack(t);
    ui::rip::RipTrackJob job;
    job.stream = stream.get();
    job.commandLine = "flac -s -o %f -";
    job.target = QStringLiteral("%1/ours %2").arg(out).arg(t + 1);
    job.extension = ".flac";
    if (ui::rip::RipTrack(job).outcome != ui::rip::RipOutcome::Done) return -1;
  }
  return timer.nsecsElapsed() / 1e9;
}

double PipeSeconds(const QString& cue, const QString& out) {
  QElapsedTimer timer;
  timer.start();
  for (int t = 0; t < kTracks; ++t) {
    QProcess paranoia, flac;
    paranoia.setStandardOutputProcess(&flac);
    flac.setStandardErrorFile(QProcess::nullDevice());
    paranoia.setStandardErrorFile(QProcess::nullDevice());
    paranoia.start("cd-paranoia", {"-d", cue, "-w", QString::number(t + 1), "-"});
    flac.start("flac", {"-s", "-o", QStringLiteral("%1/pipe %2.flac").arg(out).arg(t + 1), "-"});
    paranoia.waitForFinished(-1);
    flac.waitForFinished(-1);
    if (flac.exitCode() != 0) return -1;
  }
  return timer.nsecsElapsed() / 1e9;
}

void BM_RipImageToFlac(benchmark::State& state) {
  const QString cue = Image();
  if (cue.isEmpty()) {
    state.SkipWithError("sox could not make the image");
    return;
  }
  double ours = 0, pipe = 0;
  for (auto _ : state) {
    QDir(Folder().filePath("out")).removeRecursively();
    QDir().mkpath(Folder().filePath("out"));
    const double a = OursSeconds(cue, Folder().filePath("out"));
    const double b = PipeSeconds(cue, Folder().filePath("out"));
    if (a < 0 || b < 0) {
      state.SkipWithError(a < 0 ? "our rip failed" : "the cd-paranoia | flac pipe failed");
      return;
    }
    ours += a;
    pipe += b;
    state.SetIterationTime(a);
  }
  state.counters["ours_s"] = ours / double(state.iterations());
  state.counters["pipe_s"] = pipe / double(state.iterations());
  state.counters["ours_over_pipe"] = pipe > 0 ? ours / pipe : 0;
}
BENCHMARK(BM_RipImageToFlac)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
