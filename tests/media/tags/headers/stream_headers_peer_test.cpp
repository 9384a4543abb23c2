// WavPack files from wavpack and WAV files from sox and ffmpeg: our stream
// values agree with ffprobe and mediainfo.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "media/tags/headers/wav_file.h"
#include "media/tags/headers/wavpack_file.h"
#include "tests/media/tags/lossless_test_files.h"

namespace {

using namespace media::tags;
using lossless_tests::MustRun;

// Values parsed from ffprobe's output; a key that ffprobe does not print leaves its field at zero.
struct Probe {
  double durationMs = 0;
  int rate = 0;
  int channels = 0;
  double bitRate = 0;  // bit/s of the whole file
};

Probe Ffprobe(const QString& path) {
  // With nw=1 each line is a bare "key=value" pair, stream and format entries in one flat list, so
  // lines are told apart by key alone.
  const QStringList parts = MustRun(QStringLiteral("ffprobe"),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                     QStringLiteral("stream=sample_rate,channels:format=duration,bit_rate"),
                                     QStringLiteral("-of"), QStringLiteral("default=nw=1"), path})
                                .split(u'\n', Qt::SkipEmptyParts);
  Probe p;
  for (const QString& line : parts) {
    // section(u'=', 1) keeps everything after the first '=', so a value that itself holds '='
    // stays whole.
    const QString key = line.section(u'=', 0, 0), value = line.section(u'=', 1);
    // ffprobe gives seconds; the factor 1000 lines it up with the readers' milliseconds.
    if (key == u"duration") p.durationMs = value.toDouble() * 1000;
    if (key == u"sample_rate") p.rate = value.toInt();
    if (key == u"channels") p.channels = value.toInt();
    if (key == u"bit_rate") p.bitRate = value.toDouble();
  }
  return p;
}

// Sampling rate, channels and bit rate as mediainfo reports the audio stream.
QStringList MediaInfo(const QString& path) {
  // The template prints one line, "rate|channels|bitrate"; trimmed() drops the newline first so
  // the last field parses, and an empty field reads as 0 through toInt().
  return MustRun(QStringLiteral("mediainfo"),
                 {QStringLiteral("--Inform=Audio;%SamplingRate%|%Channels%|%BitRate%"), path})
      .trimmed()
      .split(u'|');
}

// A 16-bit 440 Hz sine of the given rate, channel count and length, written as dir/name.wav; the
// path is returned for the encoders below.
QString SoxTone(const QString& dir, const QString& name, int channels, int rate, double seconds) {
  const QString wav = dir + u'/' + name + QStringLiteral(".wav");
  MustRun(QStringLiteral("sox"),
          {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-b"),
           QStringLiteral("16"), QStringLiteral("-c"), QString::number(channels), wav, QStringLiteral("synth"),
           QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440")});
  return wav;
}

TEST(StreamHeadersPeerTest, WavPackAgreesWithFfprobeAndMediainfo) {
  QTemporaryDir dir;
  struct Case {
    int channels, rate;
    double seconds;
  };
  // Stereo at 44.1 kHz and mono at 48 and 22.05 kHz, each at least 1.5 s long.
  for (const Case c : {Case{2, 44100, 1.5}, Case{1, 48000, 2.25}, Case{1, 22050, 3.0}}) {
    const QString name = QStringLiteral("wv%1_%2").arg(c.channels).arg(c.rate);
    const QString wav = SoxTone(dir.path(), name, c.channels, c.rate, c.seconds);
    const QString wv = dir.filePath(name + QStringLiteral(".wv"));
    MustRun(QStringLiteral("wavpack"), {QStringLiteral("-q"), QStringLiteral("-y"), wav, QStringLiteral("-o"), wv});
    const Probe probe = Ffprobe(wv);
    TWAVPackfile file;
    ASSERT_TRUE(file.ReadFromFile(wv)) << qPrintable(name);
    EXPECT_TRUE(file.Valid());
    EXPECT_EQ(file.Version(), 4);
    EXPECT_EQ(file.Channels(), probe.channels) << qPrintable(name);
    EXPECT_EQ(file.SampleRate(), probe.rate) << qPrintable(name);
    // TWAVPackfile::Duration() is in seconds, hence the factor 1000; TWAVfile below is compared in
    // milliseconds directly.
    EXPECT_NEAR(file.Duration() * 1000, probe.durationMs, 1.0) << qPrintable(name);
    // A 1% tolerance on ffprobe's whole-file rate in kbit/s: 500,000 bit/s from ffprobe allows 500
    // ± 5.
    EXPECT_NEAR(file.Bitrate(), probe.bitRate / 1000, probe.bitRate / 1000 * 0.01) << qPrintable(name);
    // mediainfo reports nothing for a file of one block, so every tone spans several.
    const QStringList info = MediaInfo(wv);
    ASSERT_GE(info.size(), 2) << qPrintable(name);
    EXPECT_EQ(file.SampleRate(), info[0].toInt());
    EXPECT_EQ(file.Channels(), info[1].toInt());
  }
}

TEST(StreamHeadersPeerTest, WavFromSoxAndFfmpegAgreesWithFfprobeAndMediainfo) {
  QTemporaryDir dir;
  const QString sox = SoxTone(dir.path(), QStringLiteral("sox"), 2, 44100, 1.3);
  const QString soxMono = SoxTone(dir.path(), QStringLiteral("mono"), 1, 8000, 0.75);
  // ffmpeg writes a LIST chunk between "fmt " and "data" when the file has metadata.
  const QString listed = dir.filePath(QStringLiteral("listed.wav"));
  MustRun(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), sox,
                                     QStringLiteral("-metadata"), QStringLiteral("title=A title"), listed});
  // Fails here, before the loop, if ffmpeg produced no file.
  ASSERT_TRUE(QFile(listed).open(QIODevice::ReadOnly));
  for (const QString& path : {sox, soxMono, listed}) {
    const Probe probe = Ffprobe(path);
    TWAVfile wav;
    ASSERT_TRUE(wav.ReadFromFile(path));
    EXPECT_TRUE(wav.Valid()) << qPrintable(path);
    EXPECT_EQ(wav.ChannelMode(), probe.channels) << qPrintable(path);
    EXPECT_EQ(int(wav.SampleRate()), probe.rate) << qPrintable(path);
    EXPECT_NEAR(wav.Duration(), probe.durationMs, 1.0) << qPrintable(path);
    const QStringList info = MediaInfo(path);
    // All three fields must be present for WAV, unlike the WavPack test above.
    ASSERT_EQ(info.size(), 3);
    EXPECT_EQ(int(wav.SampleRate()), info[0].toInt());
    EXPECT_EQ(wav.ChannelNumber(), info[1].toInt());
    // Widened to qint64 before multiplying; a 16-bit stereo 44.1 kHz file gives 176,400 B/s × 8 =
    // 1,411,200 bit/s.
    EXPECT_EQ(qint64(wav.BytesPerSecond()) * 8, info[2].toLongLong());
  }
}

}  // namespace
