// The player's 25 ms update tick: when it paints and reports the status,
// when it stays quiet, and that it never outlives the player.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

#include "media/playback/bass_player.h"
#include "platform/audio/null_output.h"
#include "tests/media/playback/playback_test_support.h"

namespace {

using namespace media::playback;
using namespace playback_test;

class UpdateTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    ASSERT_TRUE(MakeSine(song_, 4.0, 1000, 0.5));
    player_ = MakePlayer();
  }

  std::unique_ptr<TBassPlayer> MakePlayer() {
    auto player =
        std::make_unique<TBassPlayer>([](int, int) { return std::make_unique<platform::audio::NullOutput>(true); });
    // The paint comes first: the status handler sees the frame of its tick.
    player->Updater.PaintSpectrum = [this] {
      ++paints_;
      paintedBeforeStatus_ = paintedBeforeStatus_ && paints_ == statuses_ + 1;
    };
    player->OnPlayStatus = [this](TBassPlayer*) { ++statuses_; };
    return player;
  }

  // Ticks seen in Ms of delivered events.
  int TicksIn(int ms) {
    const int before = statuses_;
    WaitUntil([] { return false; }, ms);
    return statuses_ - before;
  }

  QTemporaryDir dir_;
  QString song_ = dir_.filePath("sine.wav");
  int paints_ = 0;
  int statuses_ = 0;
  bool paintedBeforeStatus_ = true;
  std::unique_ptr<TBassPlayer> player_;
};

TEST_F(UpdateTickTest, PlayingTicksPaintThenReportEveryInterval) {
  EXPECT_EQ(player_->Updater.Interval(), 25u);
  EXPECT_FALSE(player_->Updater.Enabled()) << "a new player does not tick";
  EXPECT_EQ(TicksIn(100), 0);

  ASSERT_TRUE(player_->Play(song_));
  EXPECT_TRUE(player_->Updater.Enabled());
  // 400 ms at 25 ms: about 16 ticks; a loaded machine may lose some.
  const int ticks = TicksIn(400);
  EXPECT_GE(ticks, 5);
  EXPECT_LE(ticks, 17);
  EXPECT_EQ(paints_, statuses_);
  EXPECT_TRUE(paintedBeforeStatus_);
}

TEST_F(UpdateTickTest, QuietWhilePausedStoppedEditedOrDisplayStopped) {
  ASSERT_TRUE(player_->Play(song_));
  ASSERT_GT(TicksIn(150), 0);

  player_->Pause();
  EXPECT_EQ(TicksIn(150), 0) << "paused";
  player_->Pause();
  EXPECT_GT(TicksIn(150), 0) << "resumed";

  player_->StopDisplay = true;
  EXPECT_EQ(TicksIn(150), 0) << "display stopped";
  player_->StopDisplay = false;
  EXPECT_GT(TicksIn(150), 0);

  player_->StopPlaying();
  EXPECT_FALSE(player_->Updater.Enabled());
  EXPECT_EQ(TicksIn(150), 0) << "edit (the file released for a tag write)";
  player_->StartPlaying();
  EXPECT_TRUE(player_->Updater.Enabled());
  EXPECT_GT(TicksIn(150), 0) << "after the tag write";

  player_->SetPosition(1000);
  EXPECT_TRUE(player_->Updater.Enabled()) << "a seek pauses the ticks only while it jumps";

  player_->Stop();
  EXPECT_FALSE(player_->Updater.Enabled());
  EXPECT_EQ(TicksIn(150), 0) << "stopped";
  EXPECT_EQ(paints_, statuses_);
}

TEST_F(UpdateTickTest, FailedPlayLeavesTheTickOff) {
  ASSERT_TRUE(player_->Play(song_));
  EXPECT_FALSE(player_->Play(dir_.filePath("missing.wav")));
  EXPECT_FALSE(player_->Updater.Enabled());
  EXPECT_EQ(TicksIn(100), 0);
}

TEST_F(UpdateTickTest, EnabledFromAnotherThreadStartsTheTimerOnItsOwn) {
  // A Play inside OnPlayNext enables the tick from the engine thread.
  ASSERT_TRUE(player_->Play(song_));
  player_->Updater.SetEnabled(false);
  EXPECT_EQ(TicksIn(100), 0);
  std::thread([&] { player_->Updater.SetEnabled(true); }).join();
  EXPECT_TRUE(player_->Updater.Enabled());
  EXPECT_GT(TicksIn(200), 0);
}

TEST_F(UpdateTickTest, NoTickReachesAFreedPlayer) {
  ASSERT_TRUE(player_->Play(song_));
  // An enable still on its way to the timer when the player goes.
  std::thread([&] { player_->Updater.SetEnabled(true); }).join();
  player_.reset();
  const int before = statuses_;
  WaitUntil([] { return false; }, 150);
  EXPECT_EQ(statuses_, before);
}

TEST_F(UpdateTickTest, ErrorsOfAFrameDoNotStopTheStatus) {
  player_->Updater.PaintSpectrum = [] { throw std::runtime_error("frame failed"); };
  ASSERT_TRUE(player_->Play(song_));
  EXPECT_GT(TicksIn(150), 0);
}

}  // namespace
