// An output that queues ahead of what is heard (a sound server's stream):
// the position, the visualisation's audio and the end of the queue follow
// what is heard, and a song or a place the user chooses drops the output's
// queue while the next song of the queue joins it. The test pulls the audio
// itself, so nothing here depends on time.

#include "media/playback/bass_player.h"
#include "platform/audio/audio_output.h"
#include "tests/media/playback/playback_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using media::playback::TBassPlayer;
using namespace playback_test;
namespace audio = platform::audio;

// What the test sees of the output the player made; shared, since the player
// makes a new output on each rebuild.
struct Device {
  std::mutex mutex;
  audio::RenderCallback render;
  std::atomic<std::int64_t> given{0};  // frames the render callback gave
  std::atomic<std::int64_t> delay{0};  // of them not heard yet
  std::atomic<int> flushes{0};
};

class QueueingOutput : public audio::AudioOutput {
 public:
  explicit QueueingOutput(std::shared_ptr<Device> device) : device_(std::move(device)) {}
  bool open(audio::OutputFormat&, audio::RenderCallback render) override {
    std::lock_guard<std::mutex> lock(device_->mutex);
    device_->render = std::move(render);
    device_->given = 0;
    return true;
  }
  void start() override {}
  void pause() override {}
  void stop() override { device_->delay = 0; }
  void close() override {
    std::lock_guard<std::mutex> lock(device_->mutex);
    device_->render = {};
  }
  void flush(const std::function<void()>& dropped) override {
    ++device_->flushes;
    device_->delay = 0;
    dropped();
  }
  std::int64_t framesDone() const override { return std::max<std::int64_t>(device_->given - device_->delay, 0); }

 private:
  std::shared_ptr<Device> device_;
};

class OutputQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    player_ = std::make_unique<TBassPlayer>([this](int, int) { return std::make_unique<QueueingOutput>(device_); });
  }

  // Pulls Frames frames through the render callback as a device would,
  // waiting while the engine decodes; the frames pulled (interleaved).
  std::vector<float> pull(int frames) {
    std::vector<float> got(std::size_t(frames) * 2);
    int done = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
          std::lock_guard<std::mutex> lock(device_->mutex);
          if (device_->render) {
            const int n = device_->render(got.data() + std::size_t(done) * 2, std::min(frames - done, 1024));
            device_->given += n;
            done += n;
          }
          return done == frames;
        },
        20000))
        << done << " of " << frames << " frames came";
    return got;
  }

  std::shared_ptr<Device> device_ = std::make_shared<Device>();
  std::unique_ptr<TBassPlayer> player_;
  QTemporaryDir dir_;
};

TEST_F(OutputQueueTest, PositionAndPicturesFollowWhatIsHeard) {
  const QString song = dir_.filePath("sine.wav");
  ASSERT_TRUE(MakeSine(song, 4.0, 1000));
  ASSERT_TRUE(player_->Play(song));
  const std::vector<float> given = pull(44100);
  EXPECT_EQ(player_->Position(), 1000);

  // A quarter of a second of it is still in the output's queue.
  device_->delay = 11025;
  EXPECT_EQ(player_->Position(), 750);
  std::vector<float> shown(512 * 2);
  player_->GetOutputData(shown.data(), 512);
  const std::vector<float> heard(given.begin() + (33075 - 512) * 2, given.begin() + 33075 * 2);
  EXPECT_TRUE(shown == heard) << "the visualisation shows audio that is not heard yet";
}

TEST_F(OutputQueueTest, TheQueueEndsOnceTheOutputHasPlayedIt) {
  const QString song = dir_.filePath("short.wav");
  ASSERT_TRUE(MakeSine(song, 0.2, 1000));
  ASSERT_TRUE(player_->Play(song));
  pull(8820);
  // Every frame given and the song let go of.
  ASSERT_TRUE(WaitUntil([&] { return player_->OutputDrained(); }, 20000));

  device_->delay = 4410;
  EXPECT_FALSE(player_->OutputDrained()) << "the output still plays the song's last 100 ms";
  device_->delay = 0;
  EXPECT_TRUE(player_->OutputDrained());
}

TEST_F(OutputQueueTest, AChosenSongOrPlaceDropsTheQueueTheNextSongJoinsIt) {
  const QString first = dir_.filePath("first.wav"), next = dir_.filePath("next.wav");
  ASSERT_TRUE(MakeSine(first, 0.3, 440));
  ASSERT_TRUE(MakeSine(next, 4.0, 660));
  std::atomic<int> nexts{0};
  player_->OnPlayNext = [&](TBassPlayer* sender) {
    if (nexts++ == 0) sender->Play(next);
  };
  ASSERT_TRUE(player_->Play(first));
  const int afterPlay = device_->flushes;
  EXPECT_GE(afterPlay, 1) << "a song started by the user cuts what the output queued";

  device_->delay = 2205;
  pull(13230 + 4410);  // through the end of the first song into the next one
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(device_->flushes, afterPlay) << "the next song of the queue joins the old one's tail";
  EXPECT_EQ(device_->delay, 2205);

  player_->SetPosition(2000);
  EXPECT_GT(device_->flushes, afterPlay) << "a jump cuts what the output queued";
  EXPECT_EQ(player_->Position(), 2000);

  const int afterSeek = device_->flushes;
  device_->delay = 2205;
  ASSERT_TRUE(player_->Play(first));
  EXPECT_GT(device_->flushes, afterSeek);
  EXPECT_EQ(player_->Position(), 0);
}

}  // namespace
