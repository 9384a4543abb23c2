// The check of an encoder's new file: files of each format made by the real
// encoders pass when their length is the source's; empty, stub, tag-only,
// cut and short files fail, and the check can be stopped.

#include "platform/audio/encoded_check.h"
#include "tests/support/peer_tools.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace platform::audio;
using test_support::RunTool;

constexpr std::int64_t kSourceFrames = 3 * 44100;  // three seconds at 44.1 kHz

class EncodedCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    wav = dir.filePath("source.wav");
    const auto made = RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "3", "sine", "440"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  }
  // Program's run over the source, writing Name; the file's path.
  QString Encode(const QString& name, const QString& program, QStringList arguments) {
    const QString file = dir.filePath(name);
    arguments.replaceInStrings("IN", wav);
    arguments.replaceInStrings("OUT", file);
    const auto run = RunTool(program, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return file;
  }
  QString Bytes(const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
  // The frames ffmpeg decodes from File at 44.1 kHz, -1 when it decodes nothing.
  qint64 PeerDecodedFrames(const QString& file) {
    const QString raw = dir.filePath("peer.raw");
    QFile::remove(raw);
    const auto run =
        RunTool("ffmpeg", {"-v", "quiet", "-y", "-i", file, "-f", "s16le", "-ac", "2", "-ar", "44100", raw});
    return run.exitCode == 0 && QFileInfo(raw).size() > 0 ? QFileInfo(raw).size() / 4 : -1;
  }
  static EncodedCheck Check(const QString& file, std::int64_t frames = kSourceFrames, int rate = 44100) {
    return CheckEncodedFile(QFile::encodeName(file), frames, rate);
  }

  QTemporaryDir dir;
  QString wav;
};

TEST_F(EncodedCheckTest, FilesOfTheSourcesLengthPass) {
  const QString files[] = {
      Encode("a.flac", "flac", {"-s", "-o", "OUT", "IN"}),
      Encode("a.mp3", "lame", {"--quiet", "-b", "192", "IN", "OUT"}),
      // Without its LAME header nothing trims the encoder's delay and padding.
      Encode("bare.mp3", "lame", {"--quiet", "-t", "-b", "192", "IN", "OUT"}),
      Encode("a.ogg", "oggenc", {"-Q", "-o", "OUT", "IN"}),
      // Opus is 48 kHz whatever the source's rate.
      Encode("a.opus", "ffmpeg", {"-v", "error", "-i", "IN", "-c:a", "libopus", "OUT"}),
      Encode("a.m4a", "ffmpeg", {"-v", "error", "-i", "IN", "-c:a", "aac", "OUT"}),
  };
  for (const QString& file : files) {
    const EncodedCheck check = Check(file);
    EXPECT_TRUE(check.good()) << file.toStdString() << ": " << check.why.toStdString();
    EXPECT_NEAR(check.seconds, 3.0, 0.1) << file.toStdString();
  }
  // The same file checked against a source at another rate: 3 s at 96 kHz.
  EXPECT_TRUE(Check(files[0], 3 * 96000, 96000).good());
}

TEST_F(EncodedCheckTest, WhatIsNoAudioOfTheSourcesLengthFails) {
  const QString flac = Encode("a.flac", "flac", {"-s", "-o", "OUT", "IN"});
  QFile whole(flac);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  const QString id3Only = Bytes("tag.mp3", {});
  ASSERT_EQ(test_support::RunPython("import sys\nfrom mutagen.id3 import ID3, TIT2\n"
                                    "t = ID3(); t.add(TIT2(encoding=3, text='x' * 4000)); t.save(sys.argv[1])\n",
                                    {id3Only})
                .exitCode,
            0);
  const struct {
    QString file;
    std::int64_t sourceFrames;
    QString said;
  } cases[] = {
      {Bytes("empty.flac", {}), kSourceFrames, "no audio"},
      {Bytes("stub.flac", QByteArray(100, '\0')), kSourceFrames, "no audio"},
      {id3Only, kSourceFrames, "the encoder's file"},
      {Bytes("cut.flac", bytes.left(bytes.size() / 2)), kSourceFrames, "of audio where the song has 3.00 s"},
      // A whole file, but of a song a second longer.
      {flac, 4 * 44100, "holds 3.00 s of audio where the song has 4.00 s"},
      {Bytes("garbage.mp3", QByteArray(20000, 'x')), kSourceFrames, "the encoder's file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    // ffmpeg agrees that none of these decodes to the song's length (the
    // cut FLAC's header still claims all of it: ffprobe gives 3 s).
    const qint64 frames = PeerDecodedFrames(c.file);
    EXPECT_TRUE(frames < 0 || std::abs(frames - c.sourceFrames) > kEncodedLengthToleranceFrames) << frames;
    const EncodedCheck check = Check(c.file, c.sourceFrames);
    EXPECT_EQ(check.result, EncodedCheck::Result::Bad);
    EXPECT_TRUE(check.why.contains(c.said)) << check.why.toStdString();
  }
}

TEST_F(EncodedCheckTest, KeepGoingStopsTheCheck) {
  const QString flac = Encode("a.flac", "flac", {"-s", "-o", "OUT", "IN"});
  int asked = 0;
  const EncodedCheck check =
      CheckEncodedFile(QFile::encodeName(flac), kSourceFrames, 44100, [&] { return ++asked < 3; });
  EXPECT_EQ(check.result, EncodedCheck::Result::Cancelled);
  EXPECT_EQ(asked, 3);
}

}  // namespace
