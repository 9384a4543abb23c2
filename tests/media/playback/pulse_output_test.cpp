// A real output end to end: a private PulseAudio daemon (its null sink), a
// 1 kHz sine played through driver 0, the sink's monitor recorded by parec.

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

#include <cmath>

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

TEST(PulseOutputTest, SinePlaysThroughTheServer) {
  EnsureApplication();
  QTemporaryDir dir;
  const QString song = dir.filePath("sine.wav");
  ASSERT_TRUE(MakeSine(song, 8.0, 1000));
  QTemporaryDir runtime;
  PulseDaemon daemon(runtime.path());
  if (!daemon.started()) GTEST_SKIP() << "PulseAudio could not start: " << daemon.why().toStdString();

  TBassPlayer player;  // the real drivers: driver 0 is PulseAudio
  ASSERT_EQ(player.PreferedDriver(), 0);
  ASSERT_TRUE(player.Play(song));

  QProcess parec;
  parec.setProcessEnvironment(daemon.environment());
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

}  // namespace
