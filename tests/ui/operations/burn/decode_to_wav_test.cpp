// Songs decoded to WAV for a burn: the headers read by ffprobe and byte by
// byte, the samples as ffmpeg decodes them, and a full disk that leaves no
// file.

#include "ui/operations/burn/decode_to_wav.h"

#include "tests/support/fixtures.h"
#include "tests/support/namespace_run.h"
#include "tests/support/peer_tools.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ui::burn;
using test_support::RunTool;

// Reads a little-endian unsigned 32-bit value at byte offset at. Each byte is cast to uint8_t
// first, so a byte above 127 is not sign-extended into the higher bits.
std::uint32_t Le32(const QByteArray& b, int at) {
  return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
int Le16(const QByteArray& b, int at) { return std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8; }

// Returns ffprobe's key=value lines for the stream, trimmed, so a test can compare them as one
// string. A nonzero exit fails the test, but the output is still returned.
QString Probe(const QString& file) {
  const auto r = RunTool("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels,bits_per_sample",
                                     "-of", "default=noprint_wrappers=1", file});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return r.out.trimmed();
}

// The decoded WAV keeps the source's sample rate and channel count. It is always 16-bit: the
// 24-bit FLAC also comes out at 16 bits.
TEST(DecodeToWavTest, HeadersSayTheSourcesFormat) {
  QTemporaryDir dir;
  // A mono 22,050 Hz MP3 and a 96 kHz FLAC.
  ASSERT_EQ(RunTool("sox", {"-r", "22050", "-c", "1", "-n", dir.filePath("mono.wav"), "synth", "2", "sine", "440"})
                .exitCode,
            0);
  ASSERT_EQ(RunTool("lame", {"--quiet", dir.filePath("mono.wav"), dir.filePath("mono.mp3")}).exitCode, 0);
  ASSERT_EQ(RunTool("sox", {"-r", "96000", "-c", "2", "-n", "-b", "24", dir.filePath("hi.flac"), "synth", "1",
                            "sine", "1000"})
                .exitCode,
            0);

  const QString mono = dir.filePath("mono-out.wav");
  DecodeResult r = DecodeToWav(mono, dir.filePath("mono.mp3"));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(Probe(mono), "codec_name=pcm_s16le\nsample_rate=22050\nchannels=1\nbits_per_sample=16");
  const QByteArray h = test_support::ReadFileBytes(mono);
  ASSERT_GE(h.size(), 44);
  EXPECT_EQ(h.left(4), "RIFF");
  // The RIFF size field is the file size less 8, the bytes of the "RIFF" tag and of this field
  // itself.
  EXPECT_EQ(Le32(h, 4), std::uint32_t(h.size() - 8));
  // In the 44-byte header, offset 20 is the format (1 is PCM), 22 the channels, 24 the rate, 28
  // the byte rate, 32 the block align, 34 the bits and 40 the data size.
  EXPECT_EQ(Le16(h, 20), 1);
  EXPECT_EQ(Le16(h, 22), 1);
  EXPECT_EQ(Le32(h, 24), 22050u);
  // The byte rate is 22050 Hz × 1 channel × 2 bytes, which gives 44100. The block align is 1
  // channel × 2 bytes, which gives 2.
  EXPECT_EQ(Le32(h, 28), 44100u);  // byte rate
  EXPECT_EQ(Le16(h, 32), 2);       // block align
  EXPECT_EQ(Le16(h, 34), 16);
  EXPECT_EQ(Le32(h, 40), std::uint32_t(h.size() - 44));

  int blocks = 0;
  const QString hi = dir.filePath("hi-out.wav");
  r = DecodeToWav(hi, dir.filePath("hi.flac"), [&] { ++blocks; });
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(Probe(hi), "codec_name=pcm_s16le\nsample_rate=96000\nchannels=2\nbits_per_sample=16");
  const QByteArray h2 = test_support::ReadFileBytes(hi);
  EXPECT_EQ(Le32(h2, 24), 96000u);
  // One second at 96000 Hz with 2 channels of 2 bytes each is 384000 data bytes.
  EXPECT_EQ(Le32(h2, 40), 96000u * 4) << "every frame of the second";
  // The callback runs once per block of at most 10000 bytes. For 384000 bytes, rounding up gives
  // 39 calls.
  EXPECT_EQ(blocks, (96000 * 4 + 9999) / 10000) << "blocks of 10,000 bytes";

  // The samples are ffmpeg's own decode of the song.
  const auto ref = RunTool("ffmpeg", {"-v", "error", "-i", dir.filePath("hi.flac"), "-f", "s16le", "-acodec",
                                      "pcm_s16le", dir.filePath("hi.raw")});
  ASSERT_EQ(ref.exitCode, 0) << ref.err.toStdString();
  // Everything after the 44-byte header must match ffmpeg's raw s16le decode byte for byte.
  EXPECT_TRUE(h2.mid(44) == test_support::ReadFileBytes(dir.filePath("hi.raw")));
}

TEST(DecodeToWavTest, WhatCannotBeDecodedOrWrittenLeavesNoFile) {
  QTemporaryDir dir;
  test_support::WriteFileBytes(dir.filePath("noise.mp3"), QByteArray(5000, 'x'));
  DecodeResult r = DecodeToWav(dir.filePath("out.wav"), dir.filePath("noise.mp3"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.startsWith("it cannot be decoded")) << r.error.toStdString();
  // Here the target lies in a folder that was never made.
  r = DecodeToWav(dir.filePath("missing/out.wav"), QStringLiteral(ORBELANTO_SOURCE_DIR "/README.md"));
  EXPECT_FALSE(r.ok);
  // Neither failure leaves any .wav behind in the folder.
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.wav"}, QDir::Files).isEmpty());
}

TEST(DecodeToWavTest, FullDiskDropsTheSongWhole) {
  // The body only runs inside the namespace. Outside it, the test hands over to RunInsideNamespace
  // and returns.
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  QTemporaryDir dir;
  ASSERT_EQ(RunTool("sox", {"-r", "44100", "-c", "2", "-n", dir.filePath("long.flac"), "synth", "30", "sine", "440"})
                .exitCode,
            0);
  const QString temp = dir.filePath("temp");
  // 30 s × 44100 Hz × 4 bytes comes to 5292000 bytes, far more than the 1 MB mount holds.
  ASSERT_TRUE(test_support::MountTmpfs(temp, "1m"));  // 30 s of CD audio is 5 MB
  const DecodeResult r = DecodeToWav(temp + "/long.wav", dir.filePath("long.flac"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("No space left on device")) << r.error.toStdString();
  // The failed write must not leave a partial WAV in the temp folder.
  EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty()) << "no cut WAV stays";
}

}  // namespace
