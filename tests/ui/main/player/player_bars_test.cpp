// The header's position and volume bars: where a click seeks and what
// volume it sets, and that the volume reaches the sound server.

#include <QProcess>
#include <cmath>

#include "tests/support/pulse_daemon.h"
#include "tests/ui/main/player/player_form.h"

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

TEST_F(PlayerBarsTest, BarsAreDrawnInTheSettingsColoursWithTheMarkerAtTheValue) {
  StartWith(NoDevice(), {{1}});
  ui::SettingsValues& s = ui::SettingsValues::Instance();
  s.SetColour(QStringLiteral("SettingsFormHeaderProgressBarColor"), 0x0000FF00);     // green line
  s.SetColour(QStringLiteral("SettingsFormHeaderProgressBarPosColor"), 0x000000FF);  // red marker
  const QColor green(0, 255, 0), red(255, 0, 0);
  struct Case {
    int posSize, barSize;
    bool markerRow0;  // the marker covers its top row
    bool lineRow3;    // the line is two pixels high
  };
  for (const Case& c : {Case{1, 1, false, false}, Case{2, 2, true, true}}) {
    s.SetInteger(QStringLiteral("SettingsFormHeaderProgressBarPosSize"), c.posSize);
    s.SetInteger(QStringLiteral("SettingsFormHeaderProgressBarSize"), c.barSize);
    form->CreateBitmaps();
    const ui::TPlayerInfo& i = info();
    ASSERT_EQ(i.BufferPositionMap1.size(), QSize(9, 5));
    ASSERT_EQ(i.BufferPositionMap2.size(), QSize(1, 5));
    EXPECT_EQ(i.BufferPositionMap1.pixelColor(0, 1), red);
    EXPECT_EQ(i.BufferPositionMap1.pixelColor(8, 3), red);
    EXPECT_EQ(i.BufferPositionMap1.pixelColor(4, 0) == red, c.markerRow0) << c.posSize;
    EXPECT_EQ(i.BufferPositionMap1.pixelColor(5, 2), c.posSize == 1 ? red : QColor(Qt::black));
    EXPECT_EQ(i.BufferPositionMap2.pixelColor(0, 2), green);
    EXPECT_EQ(i.BufferPositionMap2.pixelColor(0, 3) == green, c.lineRow3) << c.barSize;
    EXPECT_EQ(i.BufferVolumeMap1, i.BufferPositionMap1);
    EXPECT_EQ(i.BufferVolumeMap2, i.BufferPositionMap2);
  }

  // The progress bar of a 200-pixel box at value 100: the marker starts at
  // 3 + (200 - 16) * 100 / 200 = 95, the line runs from 3 to 195 (193 pixels).
  ui::TPaintBox* box = form->HeaderPlayerPosition;
  box->show();
  box->setFixedWidth(200);
  ASSERT_TRUE(WaitFor([box] { return box->width() == 200; }));
  form->DrawProgressBar(box, 100);
  EXPECT_EQ(box->Tag, 100);
  QImage bar = box->grab().toImage();
  Grab(QStringLiteral("player_progress_bar.png"), box);
  EXPECT_EQ(bar.pixelColor(95 + 4, 2), red);
  EXPECT_EQ(bar.pixelColor(94, 3), green);
  EXPECT_EQ(bar.pixelColor(3, 3), green);
  EXPECT_EQ(bar.pixelColor(195, 3), green);
  EXPECT_NE(bar.pixelColor(197, 3), green);
  form->DrawProgressBar(box, 500);  // beyond the box: its end
  EXPECT_EQ(box->Tag, 200);

  // The volume bar at 40 of a 60-pixel box: the marker at 40 * 51 / 100 = 20.
  form->HeaderPlayerVolume->Tag = 40;
  QImage volume = form->HeaderPlayerVolume->grab().toImage();
  EXPECT_EQ(volume.pixelColor(20 + 4, 1 + 2), red);
  EXPECT_EQ(volume.pixelColor(10, 1 + 2), green);
}

// The largest left sample of 16-bit stereo samples: a gap the server fills
// with silence under load leaves it alone.
double Peak(const QByteArray& pcm) {
  const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
  const qsizetype frames = pcm.size() / 4;
  int peak = 0;
  for (qsizetype i = 0; i < frames; ++i) peak = std::max(peak, std::abs(int(s[2 * i])));
  return peak;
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
    QTest::qWait(3000);
    parec.terminate();
    parec.waitForFinished(5000);
    // The first second may still hold the audio from before the click.
    return parec.readAllStandardOutput().mid(44100 * 4);
  };
  const int width = form->HeaderPlayerVolume->width();
  Click(form->HeaderPlayerVolume, QPoint(width - 1, 3));
  ASSERT_EQ(player().Volume(), 100);
  const double full = Peak(record());
  // The click that gives 50.
  int x = 0;
  while (x * 105 / width < 50) ++x;
  Click(form->HeaderPlayerVolume, QPoint(x, 3));
  ASSERT_EQ(player().Volume(), 50);
  const double half = Peak(record());
  form->HeaderPlayerStopPlaying(true);

  ASSERT_GT(full, 1000) << "nothing heard on the sink's monitor";
  ASSERT_GT(half, 0) << "nothing heard at half volume";
  EXPECT_NEAR(half / full, 0.25, 0.02) << "peaks " << half << " and " << full;
}

}  // namespace
