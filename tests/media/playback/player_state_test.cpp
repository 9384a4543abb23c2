// The player's states, positions, volume and output settings, on the null
// output at the pace of a sound card.

#include "media/playback/bass_player.h"
#include "media/playback/sample_rates.h"
#include "core/native_names.h"
#include "core/user_prompts.h"
#include "platform/audio/null_output.h"
#include "tests/media/playback/playback_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

#include <cstdio>

namespace {

using namespace media::playback;
using namespace playback_test;

class PlayerStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    ASSERT_TRUE(MakeSine(song_, 4.0, 1000, 1.0));
    core::SetPlainMessageHandler([this](const QString& text) { messages_.append(text); });
    player_ = std::make_unique<TBassPlayer>(
        [](int, int) { return std::make_unique<platform::audio::NullOutput>(true); });
    player_->OnEndPlay = [this](TBassPlayer*) { ++endPlays_; };
  }
  void TearDown() override {
    player_.reset();
    core::SetPlainMessageHandler({});
  }

  QTemporaryDir dir_;
  QString song_ = dir_.filePath("sine.wav");
  QStringList messages_;
  int endPlays_ = 0;
  std::unique_ptr<TBassPlayer> player_;
};

TEST_F(PlayerStateTest, PlayPauseAndStop) {
  ASSERT_TRUE(player_->Play(song_));
  EXPECT_EQ(player_->Status, daPlaying);
  EXPECT_EQ(player_->PlayType, daFile);
  EXPECT_NEAR(double(player_->Duration), 4000, 1);
  EXPECT_TRUE(WaitUntil([&] { return player_->Position() > 200; }, 3000));

  player_->Pause();
  EXPECT_EQ(player_->Status, daPaused);
  const auto held = player_->Position();
  QThread::msleep(150);
  EXPECT_EQ(player_->Position(), held) << "a paused song does not move on";
  player_->Pause();
  EXPECT_EQ(player_->Status, daPlaying);
  EXPECT_TRUE(WaitUntil([&] { return player_->Position() > held + 50; }, 3000));

  player_->Stop();
  EXPECT_EQ(player_->Status, daStopped);
  EXPECT_EQ(player_->PlayType, daNone);
  EXPECT_EQ(player_->Position(), 0);
  EXPECT_TRUE(player_->Filename().isEmpty());
  EXPECT_EQ(endPlays_, 1);
  player_->Pause();  // nothing to pause
  EXPECT_EQ(player_->Status, daStopped);
}

TEST_F(PlayerStateTest, AStopWhileTheNextSongStartsStaysStopped) {
  // The engine thread starts the next song slowly, so the user's stop comes
  // in the middle of it; the stop must win and nothing play on.
  const QString shortSong = dir_.filePath("short.wav");
  ASSERT_TRUE(MakeSine(shortSong, 0.2, 1000, 1.0));
  std::atomic<int> nextCalls{0};
  std::atomic<bool> inNext{false};
  player_->OnPlayNext = [&](TBassPlayer* sender) {
    ++nextCalls;
    inNext = true;
    QThread::msleep(150);
    sender->Play(song_);
  };
  ASSERT_TRUE(player_->Play(shortSong));
  ASSERT_TRUE(WaitUntil([&] { return inNext.load(); }, 5000));
  player_->Stop();
  EXPECT_EQ(player_->Status, daStopped);
  QThread::msleep(300);
  EXPECT_EQ(player_->Status, daStopped) << "the next song undid the stop";
  EXPECT_TRUE(player_->Filename().isEmpty());
  EXPECT_EQ(player_->Position(), 0);
  EXPECT_EQ(nextCalls, 1);
}

TEST_F(PlayerStateTest, FailedOpenNeverReportsSuccess) {
  ASSERT_TRUE(player_->Play(song_));
  const QString broken = dir_.filePath("broken.mp3");
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
  f.close();
  EXPECT_FALSE(player_->Play(broken));
  EXPECT_EQ(player_->Status, daStopped);
  EXPECT_EQ(player_->PlayType, daNone);
  EXPECT_TRUE(player_->Filename().isEmpty());
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith("Error starting playing with bass error code: ")) << messages_[0].toStdString();
  // Not a file and no allowed address: refused without a message.
  for (const QString& link : {QStringLiteral("file:///etc/hostname"), QStringLiteral("ftp://127.0.0.1/a.mp3"),
                              QStringLiteral("concat:/etc/hostname"), QStringLiteral("/no/such/song.mp3")}) {
    EXPECT_FALSE(player_->Play(link)) << link.toStdString();
    EXPECT_EQ(player_->Status, daStopped);
  }
  EXPECT_EQ(messages_.size(), 1);
}

// A file whose name is no UTF-8 plays by its own bytes, from a relative name too.
TEST_F(PlayerStateTest, PlaysAFileWhoseNameIsNoUtf8) {
  const QByteArray native = QFile::encodeName(dir_.path()) + "/s\xFF.wav";
  ASSERT_EQ(::rename(QFile::encodeName(song_).constData(), native.constData()), 0);
  ASSERT_TRUE(player_->Play(core::DecodeFileName(native)));
  EXPECT_EQ(player_->Status, daPlaying);
  EXPECT_NEAR(double(player_->Duration), 4000, 1);
  EXPECT_TRUE(WaitUntil([&] { return player_->Position() > 100; }, 3000));
  player_->Stop();
  const QString here = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  EXPECT_TRUE(player_->Play(core::DecodeFileName("s\xFF.wav")));
  QDir::setCurrent(here);
  player_->Stop();
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('|').toStdString();
}

TEST_F(PlayerStateTest, TagEditKeepsPlaceAndState) {
  ASSERT_TRUE(player_->Play(song_));
  player_->SetPosition(2000);
  QThread::msleep(100);
  player_->StopPlaying();
  EXPECT_EQ(player_->Status, daEdit);
  EXPECT_EQ(player_->Edit, daPlaying);
  player_->StopPlaying();  // twice: the state to return to stays
  EXPECT_EQ(player_->Edit, daPlaying);
  player_->StartPlaying();
  EXPECT_EQ(player_->Status, daPlaying);
  EXPECT_GE(player_->Position(), 2000);
  EXPECT_LT(player_->Position(), 2600);

  // A paused song stays paused through the edit.
  player_->Pause();
  player_->StopPlaying();
  player_->StartPlaying();
  EXPECT_EQ(player_->Status, daPaused);
  const auto held = player_->Position();
  QThread::msleep(150);
  EXPECT_EQ(player_->Position(), held);

  // Stop works in the edit state too.
  player_->StopPlaying();
  player_->Stop();
  EXPECT_EQ(player_->Status, daStopped);
  EXPECT_EQ(endPlays_, 1);
}

TEST_F(PlayerStateTest, SeekingIsClampedToTheSong) {
  ASSERT_TRUE(player_->Play(song_));
  player_->Pause();
  struct Case {
    qint64 asked, low, high;
  } cases[] = {{2000, 2000, 2030}, {-500, 0, 30}, {99999, 3970, 4000}};
  for (const Case& c : cases) {
    player_->SetPosition(c.asked);
    EXPECT_GE(player_->Position(), c.low) << c.asked;
    EXPECT_LE(player_->Position(), c.high) << c.asked;
  }
}

TEST_F(PlayerStateTest, VolumeIsASquaredGain) {
  ASSERT_TRUE(player_->Play(song_));
  auto levelAt = [&](int volume) {
    player_->SetVolume(volume);
    QThread::msleep(700);  // the ring holds audio decoded before the change
    return int(player_->GetOutputLevel() & 0xFFFF);
  };
  const int full = levelAt(100);
  EXPECT_GT(full, 20000);  // sox's full-scale sine peaks at about 0.7
  EXPECT_NEAR(levelAt(50), full / 4, 200);
  EXPECT_EQ(levelAt(0), 0);
  player_->SetVolume(250);
  EXPECT_EQ(player_->Volume(), 100);

  player_->SetVolume(100);
  QThread::msleep(700);
  float bins[256];
  ASSERT_TRUE(player_->GetOutputFFT(bins));
  const int peak = int(std::max_element(bins, bins + 256) - bins);
  EXPECT_EQ(peak, 12) << "1 kHz at 44.1 kHz lies in bin 1000 * 512 / 44100 = 11.6";
}

TEST_F(PlayerStateTest, OutputSettingsAreClamped) {
  // No JACK server and no ALSA device here: both fall back to driver 0.
  player_->SetPreferedDriver(2);
  EXPECT_EQ(player_->PreferedDriver(), 0);
  EXPECT_EQ(player_->Devices.value(0), "Default sound device");
  const int count = player_->DevicesCount();
  player_->SetDeviceIndex(count);
  EXPECT_EQ(player_->DeviceIndex(), count - 1 < 1 ? -1 : count - 1);
  player_->SetDeviceIndex(-5);
  EXPECT_EQ(player_->DeviceIndex(), -1);

  player_->SetSamplesPerSec(1);
  EXPECT_EQ(player_->SamplesPerSec(), 48000);
  player_->Reset(false);  // rebuilt at the new rate
  ASSERT_TRUE(player_->Play(song_));
  EXPECT_NEAR(double(player_->Duration), 4000, 1);
}

// A Reset rebuilds the output only when what it is built with changed;
// the song then goes on from its place, a paused one stays paused.
TEST_F(PlayerStateTest, ResetRebuildsOnlyForARealChangeAndTheSongGoesOn) {
  std::atomic<int> builds{0};
  player_ = std::make_unique<TBassPlayer>([&](int, int) {
    ++builds;
    return std::make_unique<platform::audio::NullOutput>(true);
  });
  ASSERT_EQ(builds, 1);
  ASSERT_TRUE(player_->Play(song_));
  ASSERT_TRUE(WaitUntil([&] { return player_->Position() > 500; }, 3000));
  player_->SetSamplesPerSec(0);  // the rate it has
  player_->SetDeviceIndex(0);    // the default device it has (-1)
  EXPECT_FALSE(player_->OutputChangePending());
  player_->Reset(true);
  EXPECT_EQ(builds, 1);

  player_->Pause();
  const std::int64_t before = player_->Position();
  player_->SetSamplesPerSec(3);
  EXPECT_TRUE(player_->OutputChangePending());
  player_->Reset(false);
  EXPECT_EQ(builds, 2);
  EXPECT_FALSE(player_->OutputChangePending());
  EXPECT_EQ(player_->SamplesPerSec(), 96000);
  EXPECT_EQ(player_->Status, daPaused) << "a paused song stays paused";
  EXPECT_NEAR(double(player_->Position()), double(before), 30) << "the song lost its place";
  EXPECT_NEAR(double(player_->Duration), 4000, 1);
  EXPECT_EQ(endPlays_, 0) << "the rebuild ended the song";
  player_->Pause();
  EXPECT_TRUE(WaitUntil([&] { return player_->Position() > before + 300; }, 3000)) << "the song does not go on";

  // A song let go of for a tag write comes back at its place after a rebuild.
  const std::int64_t held = player_->Position();
  player_->StopPlaying();
  player_->SetSamplesPerSec(0);
  player_->Reset(false);
  EXPECT_EQ(builds, 3);
  player_->StartPlaying();
  EXPECT_EQ(player_->Status, daPlaying);
  EXPECT_GE(player_->Position(), held - 30);
  EXPECT_LT(player_->Position(), held + 300);
}

TEST(SampleRateTest, IndexAndAutomaticChoice) {
  struct Case {
    int index, deviceMax, expected;
  } cases[] = {{0, 0, 44100},         {3, 0, 96000},         {5, 0, 192000},         {6, 48000, 44100},
               {6, 48001, 48000},     {6, 96000, 88200},     {6, 384000, 192000},    {-1, 192000, 176400},
               {6, 0, 44100}};
  for (const Case& c : cases) EXPECT_EQ(SampleRateOfIndex(c.index, c.deviceMax), c.expected) << c.index << " " << c.deviceMax;
}

}  // namespace
