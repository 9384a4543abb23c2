// The visualisation fed by a real player on the null output: sox-made tones
// go through the player's FFT, level and sample history into the header's
// paint box, which is grabbed and probed.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "media/playback/bass_player.h"
#include "platform/audio/null_output.h"
#include "tests/media/playback/playback_test_support.h"
#include "tests/support/widget_application.h"
#include "tests/ui/main/visualisation/spectrum_test_support.h"
#include "ui/main/visualisation/spectrum_box.h"
#include "ui/main/visualisation/spectrum_player_source.h"
#include "ui/main/window/form_controls.h"

namespace {

using namespace spectrum_test;
using playback_test::Sox;
using playback_test::WaitUntil;

constexpr int kBoxWidth = 260;
constexpr int kBoxHeight = 60;

class SpectrumPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    header_ = std::make_unique<QWidget>();
    header_->resize(400, 76);
    box_ = new ui::TPaintBox(QStringLiteral("HeaderSpectrum"), header_.get());
    box_->setGeometry(120, 8, kBoxWidth, kBoxHeight);
    view_.Attach(box_);
    panel_.Panel = &view_;
    panel_.SpectrumLeft = box_->x();
    panel_.SpectrumTop = box_->y();
    panel_.SpectrumWidth = 4;  // 52 bars of 4 bins
    player_ = std::make_unique<media::playback::TBassPlayer>(
        [](int, int) { return std::make_unique<platform::audio::NullOutput>(true); });
    player_->Updater.PaintSpectrum = [this] {
      ui::PaintSpectrum(panel_, ui::PlayerSpectrumSource(*player_));
      ++frames_;
    };
    player_->OnPlayStatus = [this](media::playback::TBassPlayer*) { ++statuses_; };
  }
  void TearDown() override {
    player_.reset();
    header_.reset();
  }

  // A 16-bit stereo tone of sox's synth arguments (no dither: silence stays zero).
  QString Tone(const QString& name, const QStringList& synth) {
    const QString path = dir_.filePath(name);
    QStringList args{QStringLiteral("-D"),    QStringLiteral("-n"), QStringLiteral("-r"),
                     QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
                     QStringLiteral("-b"),    QStringLiteral("16"), path,
                     QStringLiteral("synth"), QStringLiteral("3")};
    QString error;
    EXPECT_TRUE(Sox(args + synth, &error)) << error.toStdString();
    return path;
  }

  // Plays File until the display has drawn a few frames of its middle, then grabs the box.
  QImage PlayAndGrab(const QString& file, const QString& grabName) {
    EXPECT_TRUE(player_->Play(file));
    EXPECT_TRUE(WaitUntil([this] { return player_->Position() > 400 && frames_ >= 8; }, 5000));
    QImage grab = box_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    SaveGrab(grab, grabName);
    return grab;
  }

  QTemporaryDir dir_;
  std::unique_ptr<QWidget> header_;
  ui::TPaintBox* box_ = nullptr;
  ui::HeaderSpectrumView view_;
  ui::TSpectrumPanel panel_;
  std::unique_ptr<media::playback::TBassPlayer> player_;
  int frames_ = 0;
  int statuses_ = 0;
};

TEST_F(SpectrumPlayerTest, ASineLightsTheBarOfItsBins) {
  // Bar 10 holds bins 40..43; 3574 Hz is bin 41.5 of 512 at 44.1 kHz, their middle.
  const QImage grab = PlayAndGrab(Tone("bar10.wav", {"sine", "3574", "vol", "0.15"}), "spectrum_sine_bar10.png");
  ASSERT_EQ(grab.size(), QSize(kBoxWidth, kBoxHeight));
  std::vector<int> heights;
  for (int bar = 0; bar < 52; ++bar) heights.push_back(BarHeight(grab, panel_.BackBitmap, bar * 5 + 1));
  const int tallest = int(std::max_element(heights.begin(), heights.end()) - heights.begin());
  EXPECT_EQ(tallest, 10);
  EXPECT_LT(heights[10], kBoxHeight - 2) << "the tone is not so loud that its bar is cut off";
  EXPECT_GT(heights[10], kBoxHeight / 3);
  for (int bar : {9, 11}) EXPECT_LE(heights[std::size_t(bar)] * 3, heights[10]) << "bar " << bar;
  for (int bar : {0, 5, 20, 40, 51}) EXPECT_LE(heights[std::size_t(bar)], 3) << "bar " << bar;
}

TEST_F(SpectrumPlayerTest, ALeftOnlyToneFillsOnlyTheLeftLevelBar) {
  panel_.SpectrumType = 2;
  panel_.VUMeter = 1;
  const QImage grab =
      PlayAndGrab(Tone("left.wav", {"sine", "1000", "vol", "0.5", "remix", "1", "0"}), "spectrum_level_left.png");
  // The left bar (rows 0..29) reaches half the width; the right one (31..59) is not drawn.
  EXPECT_NEAR(RowLength(grab, panel_.BackBitmap, 10), kBoxWidth / 2, 4);
  EXPECT_EQ(RowLength(grab, panel_.BackBitmap, 45), 0);
}

TEST_F(SpectrumPlayerTest, SilenceDrawsAFlatWave) {
  panel_.SpectrumType = 1;
  panel_.WaveRight = Qt::green;
  panel_.WaveLeft = Qt::blue;
  const QImage grab = PlayAndGrab(Tone("silence.wav", {"sine", "1000", "vol", "0"}), "spectrum_wave_silence.png");
  EXPECT_EQ(RowsWith(grab, Qt::blue), std::vector<int>{15});
  EXPECT_EQ(RowLength(grab, panel_.BackBitmap, 15), kBoxWidth);
}

TEST_F(SpectrumPlayerTest, ToneDrawsAWaveAroundTheBaseLine) {
  panel_.SpectrumType = 1;
  panel_.WaveRight = Qt::green;
  panel_.WaveLeft = Qt::blue;
  const QImage grab = PlayAndGrab(Tone("tone.wav", {"sine", "440", "vol", "0.8"}), "spectrum_wave_tone.png");
  const std::vector<int> rows = RowsWith(grab, Qt::blue);
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.front(), 10);
  EXPECT_GT(rows.back(), 20);
}

// After Stop no frame comes: the box on screen repaints by itself once the
// last frame is stale, so the last bars do not stay.
TEST_F(SpectrumPlayerTest, StopLeavesNoBarsOnScreen) {
  header_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(header_.get(), 30000));
  PlayAndGrab(Tone("stop.wav", {"sine", "3574", "vol", "0.15"}), "spectrum_before_stop.png");
  player_->Stop();
  const int framesAtStop = frames_;
  QTest::qWait(50);  // what the last frame asked for is painted
  struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++count;
      return false;
    }
  } paints;
  box_->installEventFilter(&paints);
  EXPECT_TRUE(WaitUntil([&] { return paints.count > 0; }, 3000)) << "the box kept the last frame's bars";
  box_->removeEventFilter(&paints);
  EXPECT_EQ(frames_, framesAtStop);
}

TEST_F(SpectrumPlayerTest, TypeZeroPaintsNothingButTheStatusGoesOut) {
  FrameCatcher catcher(QSize(kBoxWidth, kBoxHeight), QSize(400, 76));
  panel_.Panel = &catcher;
  panel_.SpectrumType = 0;
  panel_.FPanelTimeShow = true;
  ASSERT_TRUE(player_->Play(Tone("type0.wav", {"sine", "1000", "vol", "0.5"})));
  EXPECT_TRUE(WaitUntil([this] { return statuses_ >= 5; }, 3000));
  EXPECT_TRUE(catcher.frames.empty());
}

}  // namespace
