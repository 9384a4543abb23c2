// A real output end to end: a private PulseAudio daemon (its null sink), a
// 1 kHz sine played through driver 0, the sink's monitor recorded by parec;
// what the server holds of the stream, as pactl reports it.

#include "media/playback/bass_player.h"
#include "tests/media/playback/playback_test_support.h"
#include "tests/support/peer_tools.h"
#include "tests/support/pulse_daemon.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace {

using namespace media::playback;
using namespace playback_test;

// Power of Hz in 16-bit stereo samples (left channel), Goertzel.
double PowerAt(const QByteArray& pcm, double hz) {
  const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
  const qsizetype frames = pcm.size() / 4;
  const double k = 2 * std::cos(2 * M_PI * hz / 44100);
  double a = 0, b = 0;
  for (qsizetype i = 0; i < frames; ++i) {
    const double c = s[2 * i] / 32768.0 + k * a - b;
    b = a;
    a = c;
  }
  return (a * a + b * b - k * a * b) / double(std::max<qsizetype>(frames, 1));
}

using test_support::PulseDaemon;

// A private daemon and a 1 kHz sine of the length a test asks for.
class PulseOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    daemon_ = std::make_unique<PulseDaemon>(runtime_.path());
    if (!daemon_->started()) GTEST_SKIP() << "PulseAudio could not start: " << daemon_->why().toStdString();
  }
  QString Sine(double seconds) {
    const QString song = dir_.filePath("sine.wav");
    EXPECT_TRUE(MakeSine(song, seconds, 1000));
    return song;
  }
  const PulseDaemon& daemon() const { return *daemon_; }

 private:
  QTemporaryDir dir_, runtime_;
  std::unique_ptr<PulseDaemon> daemon_;
};

TEST_F(PulseOutputTest, SinePlaysThroughTheServer) {
  const QString song = Sine(8.0);
  TBassPlayer player;  // the real drivers: driver 0 is PulseAudio
  ASSERT_EQ(player.PreferedDriver(), 0);
  ASSERT_TRUE(player.Play(song));

  QProcess parec;
  parec.setProcessEnvironment(daemon().environment());
  parec.start("parec", {"-d", "@DEFAULT_MONITOR@", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                       "--latency-msec=50"});
  ASSERT_TRUE(parec.waitForStarted(5000));
  QThread::msleep(2500);
  parec.terminate();
  parec.waitForFinished(5000);
  const QByteArray pcm = parec.readAllStandardOutput();
  player.Stop();

  ASSERT_GT(pcm.size(), 44100) << "parec recorded almost nothing: " << parec.readAllStandardError().toStdString();
  const double tone = PowerAt(pcm, 1000), other = PowerAt(pcm, 2500);
  EXPECT_GT(tone, 0.01) << "no 1 kHz tone on the sink's monitor";
  EXPECT_GT(tone, 100 * other);
}

// The two latencies pactl gives for our stream, in ms (-1 while it has none):
// what the server's queue holds, and what the sink buffers of its own.
struct StreamLatencies {
  double queueMs = -1;
  double sinkMs = -1;
};

StreamLatencies LatenciesOf(const PulseDaemon& daemon) {
  QProcess pactl;
  pactl.setProcessEnvironment(daemon.environment());
  pactl.start("pactl", {"list", "sink-inputs"});
  StreamLatencies l;
  if (!pactl.waitForFinished(20000)) return l;
  const QString out = QString::fromUtf8(pactl.readAllStandardOutput());
  const QRegularExpressionMatch queue = QRegularExpression("Buffer Latency: (\\d+) usec").match(out);
  const QRegularExpressionMatch sink = QRegularExpression("Sink Latency: (\\d+) usec").match(out);
  if (queue.hasMatch()) l.queueMs = queue.captured(1).toDouble() / 1000;
  if (sink.hasMatch()) l.sinkMs = sink.captured(1).toDouble() / 1000;
  return l;
}

// The server asks this process for more audio each time some has played; on
// a loaded machine the answer can come a tenth of a second late and more, so
// the queue the server holds must outlast that wait, while the sink keeps
// little of its own (all that would play on after a Pause where the sink
// cannot take back what it buffered).
TEST_F(PulseOutputTest, TheServerHoldsAQueueThatOutlastsABusyMachine) {
  const QString song = Sine(60.0);
  TBassPlayer player;
  ASSERT_TRUE(player.Play(song));
  StreamLatencies seen;
  // The null sink renders ahead by up to 2 s while nothing plays: until it
  // has played that out, it reports that as its own buffer.
  const bool settled = test_support::WaitUntil([&] {
    seen = LatenciesOf(daemon());
    return seen.queueMs >= 300 && seen.sinkMs >= 0 && seen.sinkMs <= 60;
  });
  player.Stop();
  EXPECT_TRUE(settled) << "the server's queue holds " << seen.queueMs << " ms of the stream, the sink buffers "
                       << seen.sinkMs << " ms of its own";
}

}  // namespace
