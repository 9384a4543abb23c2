// Songs played back to back into the WAV output must give exactly the
// samples of the songs joined: nothing cut, nothing added between them.

#include "media/playback/bass_player.h"
#include "platform/audio/wav_file_output.h"
#include "tests/media/playback/playback_test_support.h"
#include "tests/support/peer_tools.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

using media::playback::TBassPlayer;
using namespace playback_test;

// Plays Songs in order into Out.wav and returns its sample bytes.
QByteArray PlayIntoWav(const QString& out, const QStringList& songs, int* nextCalls) {
  EnsureApplication();
  QByteArray data;
  {
    TBassPlayer player([&](int, int) { return std::make_unique<platform::audio::WavFileOutput>(out); });
    std::atomic<int> next{1};
    std::atomic<int> calls{0};
    player.OnPlayNext = [&](TBassPlayer* sender) {
      ++calls;
      if (next < songs.size()) sender->Play(songs[next++]);
    };
    EXPECT_TRUE(player.Play(songs[0]));
    EXPECT_TRUE(WaitUntil([&] { return player.OutputDrained(); }, 30000));
    player.UnInitialize();  // closes the file
    *nextCalls = calls;
  }
  return WavData(out);
}

TEST(GaplessTest, GeneratedSongsJoinSampleExactly) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.wav"), b = dir.filePath("b.wav"), c = dir.filePath("c.wav");
  // Lengths that are no multiple of any block size; C is shorter than one block.
  ASSERT_TRUE(MakeSine(a, 0.3137, 440));
  ASSERT_TRUE(MakeSine(b, 0.7071, 660));
  ASSERT_TRUE(Sox({"-n", "-r", "44100", "-c", "2", "-b", "16", c, "synth", "300s", "sine", "880", "vol", "0.5"}));
  const QString joined = dir.filePath("abc.wav");
  ASSERT_TRUE(Sox({a, b, c, joined}));

  int nextCalls = 0;
  QByteArray played = PlayIntoWav(dir.filePath("out.wav"), {a, b, c}, &nextCalls);
  QByteArray expected = WavData(joined);
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(played.size(), expected.size());
  EXPECT_TRUE(played == expected) << "the joined songs differ from sox's join";
  // Once per song that ran out, the last one included.
  EXPECT_EQ(nextCalls, 3);
}

TEST(GaplessTest, LameEncodedPairKeepsTheDecodedSampleCounts) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.wav"), b = dir.filePath("b.wav");
  ASSERT_TRUE(MakeSine(a, 1.2345, 440));
  ASSERT_TRUE(MakeSine(b, 0.9876, 550));
  for (const QString& wav : {a, b}) {
    test_support::ToolResult r =
        test_support::RunTool("lame", {"--quiet", "-b", "192", wav, QString(wav).replace(".wav", ".mp3")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  const QString am = dir.filePath("a.mp3"), bm = dir.filePath("b.mp3");
  // The peer's decode (encoder delay and padding trimmed) is the reference.
  const QByteArray expected = FfmpegDecodeS16(am) + FfmpegDecodeS16(bm);
  ASSERT_FALSE(expected.isEmpty());
  // LAME's trimming works: each song is within one MP3 frame of its source.
  EXPECT_NEAR(double(FfmpegDecodeS16(am).size()) / 4, 1.2345 * 44100, 1152);

  int nextCalls = 0;
  QByteArray played = PlayIntoWav(dir.filePath("out.wav"), {am, bm}, &nextCalls);
  ASSERT_EQ(played.size(), expected.size());
  int maxDiff = 0;
  const auto* p = reinterpret_cast<const qint16*>(played.constData());
  const auto* e = reinterpret_cast<const qint16*>(expected.constData());
  for (qsizetype i = 0; i < played.size() / 2; ++i) maxDiff = std::max(maxDiff, std::abs(p[i] - e[i]));
  EXPECT_LE(maxDiff, 1);
}

}  // namespace
