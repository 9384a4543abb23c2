// The header's position and volume bars: where a click seeks and what
// volume it sets, and that the volume reaches the sound server.

#include "tests/support/pulse_daemon.h"
#include "tests/ui/main/player_form.h"

#include <QProcess>

#include <cmath>

namespace {

using media::playback::daPlaying;
using test_support::PlayerFormTest;

class PlayerBarsTest : public PlayerFormTest {};

TEST_F(PlayerBarsTest, PositionClickSeeksOverTheBarsInnerWidth) {
  StartWith(NoDevice(), {{10}});
  form->ShowView(7);
  struct Case {
    int width;
    int x;
    std::int64_t ms;  // where the song goes
  };
  const Case cases[] = {
      {100, 50, 10000 * (50 * 100 / 92) / 100},  // a little more than half
      {8, 4, 5000},                              // no inside: the click as it is
      {5, 1, 2000},
  };
  for (const Case& c : cases) {
    Key(Qt::Key_F7);
    ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying; }));
    form->HeaderPlayerPosition->setFixedWidth(c.width);
    ASSERT_TRUE(WaitFor([&] { return form->HeaderPlayerPosition->width() == c.width; }));
    Click(form->HeaderPlayerPosition, QPoint(c.x, 2));
    const std::int64_t at = player().Position();
    EXPECT_GE(at, c.ms) << "width " << c.width;
    EXPECT_LT(at, c.ms + 400) << "width " << c.width;
    EXPECT_EQ(player().Status, daPlaying);
    form->HeaderPlayerStopPlaying(true);
    ASSERT_TRUE(WaitForStop());
  }
}

TEST_F(PlayerBarsTest, VolumeClickSetsThePlayersVolume) {
  StartWith(NoDevice(), {{1}});
  const int width = form->HeaderPlayerVolume->width();
  ASSERT_GT(width, 20);
  const struct {
    int x;
    int volume;
  } cases[] = {{width - 1, 100}, {0, 0}, {width / 2, width / 2 * 105 / width}};
  for (const auto& c : cases) {
    Click(form->HeaderPlayerVolume, QPoint(c.x, 3));
    EXPECT_EQ(form->HeaderPlayerVolume->Tag, c.volume) << "x " << c.x;
    EXPECT_EQ(player().Volume(), c.volume) << "x " << c.x;
  }
}

// Root mean square of the left channel of 16-bit stereo samples.
double Rms(const QByteArray& pcm) {
  const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
  const qsizetype frames = pcm.size() / 4;
  double sum = 0;
  for (qsizetype i = 0; i < frames; ++i) sum += double(s[2 * i]) * s[2 * i];
  return frames ? std::sqrt(sum / double(frames)) : 0;
}

TEST_F(PlayerBarsTest, HalfVolumeFromTheBarGivesAQuarterOfTheAmplitudeOnTheSink) {
  QTemporaryDir runtime;
  test_support::PulseDaemon daemon(runtime.path());
  if (!daemon.started()) GTEST_SKIP() << "PulseAudio could not start: " << daemon.why().toStdString();
  StartWith({}, {{30}});  // the real drivers: driver 0 is the private server
  ASSERT_EQ(player().PreferedDriver(), 0);
  form->ShowView(7);
  Key(Qt::Key_F7);
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying; }));

  const auto record = [&daemon] {
    QProcess parec;
    parec.setProcessEnvironment(daemon.environment());
    parec.start("parec", {"-d", "@DEFAULT_MONITOR@", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                          "--latency-msec=50"});
    EXPECT_TRUE(parec.waitForStarted(5000));
    QTest::qWait(2000);
    parec.terminate();
    parec.waitForFinished(5000);
    // The first half second may still hold the audio from before.
    return parec.readAllStandardOutput().mid(44100 * 4 / 2);
  };
  const int width = form->HeaderPlayerVolume->width();
  Click(form->HeaderPlayerVolume, QPoint(width - 1, 3));
  ASSERT_EQ(player().Volume(), 100);
  const double full = Rms(record());
  // The click that gives 50.
  int x = 0;
  while (x * 105 / width < 50) ++x;
  Click(form->HeaderPlayerVolume, QPoint(x, 3));
  ASSERT_EQ(player().Volume(), 50);
  const double half = Rms(record());
  form->HeaderPlayerStopPlaying(true);

  ASSERT_GT(full, 1000) << "nothing heard on the sink's monitor";
  EXPECT_NEAR(half / full, 0.25, 0.03);
}

}  // namespace
