// Decode streams over files and the protocols an address may reach.

#include "platform/audio/audio_errors.h"
#include "platform/audio/null_output.h"
#include "platform/audio/stream_open.h"
#include "platform/audio/url_stream.h"
#include "platform/audio/wav_file_output.h"
#include "tests/support/peer_tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform::audio;
using test_support::RunTool;

// Writes a 16-bit 440 Hz sine of the given rate, channels and seconds with sox; true when sox
// exits 0.
bool MakeWav(const QString& path, const QString& rate, const QString& channels, const QString& seconds) {
  return RunTool("sox", {"-n", "-r", rate, "-c", channels, "-b", "16", path, "synth", seconds, "sine", "440"})
             .exitCode == 0;
}

TEST(DecodeStreamTest, FileInItsOwnOrTheWantedFormat) {
  QTemporaryDir dir;
  const QString wav = dir.filePath("mono.wav");
  ASSERT_TRUE(MakeWav(wav, "22050", "1", "1"));  // 22050 frames

  // The burner's open: 16-bit at the file's own rate and channels.
  auto native = StreamCreateFile(wav, kUnicode | kStreamDecode);
  ASSERT_TRUE(native);
  EXPECT_EQ(native->info().freq, 22050);
  EXPECT_EQ(native->info().chans, 1);
  EXPECT_EQ(native->info().flags & kSampleFloat, 0u);
  // Length counts bytes: 22050 frames of one 16-bit channel are 44100 bytes.
  EXPECT_EQ(native->length(), 22050 * 2);

  // The player's: float stereo at its rate.
  auto stream = StreamCreateFile(wav, kUnicode | kStreamDecode | kSampleFloat, 44100, 2);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->info().freq, 44100);
  EXPECT_EQ(stream->info().chans, 2);
  // Resampled to 44100 Hz stereo float, the length still converts back to one second.
  EXPECT_NEAR(stream->bytesToSeconds(stream->length()), 1.0, 0.001);

  std::vector<char> buffer(10000);
  std::int64_t total = 0, n = 0;
  while ((n = ChannelGetData(*native, buffer.data(), 10000)) > 0) total += n;
  EXPECT_EQ(total, 22050 * 2);
  // The count that ends the loop is -1, not 0.
  EXPECT_EQ(n, -1);
  EXPECT_EQ(ChannelGetData(*native, buffer.data(), 10000), -1) << "stays ended";
  EXPECT_EQ(native->read(buffer.data(), 10000), 0) << "read never returns an error as a count";

  // Positions are in bytes: 22050 is half of the 44100-byte stream, so 22050 bytes remain to read.
  ASSERT_TRUE(native->setPosition(22050));  // half way
  total = 0;
  while ((n = ChannelGetData(*native, buffer.data(), 10000)) > 0) total += n;
  EXPECT_EQ(total, 22050);
  // A negative position and one past the end both fail.
  EXPECT_FALSE(native->setPosition(-2));
  EXPECT_FALSE(native->setPosition(22050 * 2 + 2));
}

TEST(DecodeStreamTest, FilesThatCannotBeDecoded) {
  QTemporaryDir dir;
  const QString junk = dir.filePath("junk.mp3");
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(2000, '\x01'));
  f.close();
  // Each case pairs a path that must not open with the code ErrorGetCode reports afterwards: junk
  // bytes fail on format, while a missing file, a folder and an http address all fail on open.
  struct Case {
    QString path;
    int error;
  } cases[] = {{junk, kErrorFileFormat},
               {dir.filePath("missing.wav"), kErrorFileOpen},
               {dir.path(), kErrorFileOpen},
               {"http://127.0.0.1:9/x.mp3", kErrorFileOpen}};  // a file call never goes to the network
  for (const Case& c : cases) {
    EXPECT_FALSE(StreamCreateFile(c.path, kSampleFloat)) << c.path.toStdString();
    EXPECT_EQ(ErrorGetCode(), c.error) << c.path.toStdString();
  }
}

TEST(DecodeStreamTest, FileNamesThatLookLikeProtocolsStayFiles) {
  QTemporaryDir dir;
  // A folder named like a concat protocol, holding a file named like an http address, must still
  // open as a plain path.
  ASSERT_TRUE(QDir(dir.path()).mkpath("concat:x"));
  const QString odd = dir.filePath("concat:x/http:song.wav");
  ASSERT_TRUE(MakeWav(odd, "44100", "2", "0.1"));
  auto stream = StreamCreateFile(odd, kSampleFloat);
  ASSERT_TRUE(stream) << ErrorGetCode();
  EXPECT_EQ(stream->info().freq, 44100);
}

TEST(DecodeStreamTest, OnlyHttpHttpsAndMmsAddresses) {
  // Each address maps to the URLs tried in order, and an empty list means it is refused: mms
  // expands to mmsh then mmst, while other schemes, protocol chains, plain paths and a host-less
  // http are refused.
  struct Case {
    const char* address;
    QList<QByteArray> urls;
  } cases[] = {
      {"http://radio.example/live", {"http://radio.example/live"}},
      {"HTTPS://radio.example:8443/a?b=1", {"https://radio.example:8443/a?b=1"}},
      {"mms://radio.example/x", {"mmsh://radio.example/x", "mmst://radio.example/x"}},
      {"mmst://radio.example/x", {"mmst://radio.example/x"}},
      {"file:///etc/passwd", {}},
      {"ftp://radio.example/a.mp3", {}},
      {"rtmp://radio.example/live", {}},
      {"concat:http://a|http://b", {}},
      {"subfile,,start,0,end,0,,:http://a", {}},
      {"/music/a.mp3", {}},
      {"http:///nohost", {}},
  };
  for (const Case& c : cases) {
    NetworkAddress resolved = ResolveNetworkAddress(QString::fromLatin1(c.address));
    EXPECT_EQ(resolved.urls, c.urls) << c.address;
    // Whatever the address, each protocol in the comma-separated whitelist must be one of the six
    // web and mms transports; empty entries are skipped.
    for (const QByteArray& protocol : resolved.whitelist.split(',')) {
      if (protocol.isEmpty()) continue;
      EXPECT_TRUE(QList<QByteArray>({"http", "https", "tls", "tcp", "mmsh", "mmst"}).contains(protocol)) << c.address;
    }
  }
  // A refused address makes StreamCreateUrl fail with kErrorAddress.
  EXPECT_FALSE(StreamCreateUrl("file:///etc/hostname", kSampleFloat));
  EXPECT_EQ(ErrorGetCode(), kErrorAddress);
}

TEST(DecodeStreamTest, InterruptedOpenReturns) {
  // The abort flag is set before the open even begins.
  std::atomic<bool> abort{true};
  // 10.255.255.1 does not answer; the abort flag ends the connect at once.
  auto stream = StreamCreateUrl("http://10.255.255.1/stream", kSampleFloat, 0, 0, &abort);
  EXPECT_FALSE(stream);
  EXPECT_EQ(ErrorGetCode(), kErrorInterrupted);
}

TEST(WavFileOutputTest, SoxReadsWhatItWrote) {
  QTemporaryDir dir;
  // Runs once with 16-bit and once with 32-bit float samples.
  for (auto samples : {WavFileOutput::Samples::Int16, WavFileOutput::Samples::Float32}) {
    const QString path = dir.filePath(samples == WavFileOutput::Samples::Int16 ? "i.wav" : "f.wav");
    WavFileOutput output(path, samples);
    OutputFormat format{48000, 2};
    std::atomic<int> left{48000};
    // The callback fills interleaved stereo frames with 0.25 and returns how many it gave,
    // counting down from 48000 so that exactly one second is written.
    ASSERT_TRUE(output.open(format, [&](float* out, int frames) {
      const int n = std::min(frames, left.load());
      for (int i = 0; i < n * 2; ++i) out[i] = 0.25f;
      left -= n;
      return n;
    }));
    output.start();
    while (left > 0) QThread::msleep(5);
    output.close();
    test_support::ToolResult info = RunTool("soxi", {path});
    EXPECT_TRUE(info.out.contains("Sample Rate    : 48000")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("Channels       : 2"));
    // 48000 samples per channel, one second at 48 kHz.
    EXPECT_TRUE(info.out.contains("48000 samples")) << info.out.toStdString();
    test_support::ToolResult stat = RunTool("sox", {path, "-n", "stat"});
    // A constant 0.25 shows as the maximum amplitude in either sample type.
    EXPECT_TRUE(stat.err.contains("Maximum amplitude:     0.25")) << stat.err.toStdString();
  }
}

}  // namespace
