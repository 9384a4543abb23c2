// "Select album art" filling its eight slots with 2,000 x 2,000 JPEGs from a
// loopback image-search site (tests/ui/operations/album_art/picture_server.py):
// the time from the search's start until every slot shows its picture (the
// workers' own pauses of 200 ms included), and the longest gap between two
// ticks of a 1 ms timer on the main thread meanwhile (how long the window
// could not paint or take input). On a loaded machine a gap may be the
// scheduler's; the main thread's own CPU time between two ticks
// (longest_main_busy_ms) is the work that kept it from the window.

#include <benchmark/benchmark.h>
#include <time.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "ui/operations/album_art/search_addresses.h"
#include "ui/operations/dialogs/album_art_picker_dialog.h"

namespace {

qint64 ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Site {
  QTemporaryDir pictures;
  QTemporaryDir data;
  QProcess server;
  quint16 port = 0;

  Site() {
    // Noise compresses badly: each file is a few megabytes, as real scans are.
    QImage image(2000, 2000, QImage::Format_RGB32);
    QRandomGenerator random(29);
    for (int i = 1; i <= 8; ++i) {
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = qRgb((x + i * 31) & 255, (y * 3) & 255, random.bounded(64));
      }
      if (!image.save(pictures.filePath(QStringLiteral("big%1.jpg").arg(i)), "JPEG", 90)) qFatal("cannot write a JPEG");
    }
    server.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-u"), QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/ui/operations/album_art/picture_server.py"),
         pictures.path()});
    if (!server.waitForStarted(10000)) qFatal("cannot start the picture server");
    while (!server.canReadLine() && server.state() == QProcess::Running) server.waitForReadyRead(100);
    port = quint16(server.readLine().trimmed().toUInt());
    if (port == 0) qFatal("the picture server gave no port");
    core::DataFolder = data.path() + QLatin1Char('/');
    ui::album_art::SetImageSearchService(QStringLiteral("http://127.0.0.1:%1").arg(port));
  }
  ~Site() {
    server.kill();
    server.waitForFinished(5000);
  }
};

void BM_EightLargePicturesIntoTheSlots(benchmark::State& state) {
  bench_support::BenchApplication app;
  static Site site;
  double longestGapMs = 0;
  double longestFillMs = 0;
  double longestBusyMs = 0;
  for (auto _ : state) {
    ui::TSelectAlbumarts1 picker;
    picker.SearchAlbum =
        QStringLiteral("links:big1.jpg,big2.jpg,big3.jpg,big4.jpg,big5.jpg,big6.jpg,big7.jpg,big8.jpg");
    picker.SearchArtist = QStringLiteral("Artist");
    picker.show();
    picker.Timer1->stop();  // started by hand, not after its second
    {
      // The dialog's first paint is not the workers' doing.
      QEventLoop settle;
      QTimer::singleShot(200, &settle, &QEventLoop::quit);
      settle.exec();
    }

    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 gap = 0;
    qint64 lastCpu = 0;
    qint64 busy = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
      const qint64 now = clock.nsecsElapsed();
      const qint64 cpu = ThreadCpuNs();
      gap = std::max(gap, now - lastTick);
      busy = std::max(busy, cpu - lastCpu);
      lastTick = now;
      lastCpu = cpu;
      if (picker.RunningWorkers() == 0 || clock.elapsed() > 20000) loop.quit();
    });
    clock.start();
    picker.StartGoogleThreads();
    lastTick = clock.nsecsElapsed();
    lastCpu = ThreadCpuNs();
    tick.start(1);
    loop.exec();
    const double fillMs = clock.nsecsElapsed() / 1e6;
    state.SetIterationTime(fillMs / 1000);
    for (int i = 0; i < ui::TSelectAlbumarts1::kSlots; ++i)
      if (picker.ImgGoogle[i]->isHidden()) state.SkipWithError("a slot shows no picture");
    longestFillMs = std::max(longestFillMs, fillMs);
    longestGapMs = std::max(longestGapMs, gap / 1e6);
    longestBusyMs = std::max(longestBusyMs, busy / 1e6);
    picker.done(2);
  }
  state.counters["longest_fill_ms"] = longestFillMs;
  state.counters["longest_main_gap_ms"] = longestGapMs;
  state.counters["longest_main_busy_ms"] = longestBusyMs;
}
BENCHMARK(BM_EightLargePicturesIntoTheSlots)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
