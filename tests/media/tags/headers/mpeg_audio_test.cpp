// MPEG audio stream headers: files from lame and ffmpeg agree with mutagen and
// ffprobe; hand-made frames pin down frame lengths, the scan, and VBR headers.

#include "media/tags/headers/mpeg_audio.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/byte_stream.h"
#include "tests/media/tags/stream_fixtures.h"
#include "tests/media/tags/tag_test_files.h"

namespace {

using media::tags::TMPEGaudio;
using stream_tests::ApeItem;
using stream_tests::ApeTagBytes;
using stream_tests::Id3v2Tag;
using tag_tests::AudioStandIn;
using tag_tests::Lyrics3Block;
using tag_tests::Record;

TMPEGaudio ReadBytes(const QByteArray& bytes) {
  core::MemoryStream stream(bytes);
  TMPEGaudio mpeg;
  EXPECT_TRUE(mpeg.ReadFromStream(stream));
  return mpeg;
}

// Count frames behind the 4 header bytes, each Length bytes long, payload zero.
QByteArray Frames(const QByteArray& header, int length, int count = 8) {
  QByteArray frame(length, '\0');
  frame.replace(0, 4, header);
  return frame.repeated(count);
}

QByteArray Header(unsigned b1, unsigned b2, unsigned b3) {
  return QByteArray(1, '\xFF') + char(b1) + char(b2) + char(b3);
}

QByteArray BigEndian(quint32 value) {
  QByteArray bytes(4, '\0');
  qToBigEndian(value, bytes.data());
  return bytes;
}

// --- Against lame, ffmpeg, mutagen and ffprobe ----------------------------------------------

class MPEGAudioPeers : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
  }
  static void TearDownTestSuite() { dir_.reset(); }
  static QString Path(const QString& name) { return dir_->filePath(name); }
  static std::unique_ptr<QTemporaryDir> dir_;
};
std::unique_ptr<QTemporaryDir> MPEGAudioPeers::dir_;

// The peers differ by the encoder's delay and padding (mutagen takes them off,
// ffprobe counts every audio frame), and our reader counts the header frame
// too: a value agrees when it lies within about one frame of the peers' span.
void ExpectWithinPeers(double ours, double a, double b, double slack, const char* what) {
  EXPECT_GE(ours, std::min(a, b) - slack) << what << ": peers " << a << " and " << b;
  EXPECT_LE(ours, std::max(a, b) + slack) << what << ": peers " << a << " and " << b;
}

TEST_F(MPEGAudioPeers, EncodedFilesAgreeWithMutagenAndFfprobe) {
  const QString stereo = stream_tests::SineWave(dir_->path(), 2);
  const QString mono = stream_tests::SineWave(dir_->path(), 1);
  const QString lame = QStringLiteral("lame");
  const struct {
    const char* name;
    QString program;
    QStringList arguments;
    const char* vbrHeader;
  } cases[] = {
      {"cbr-info.mp3", lame, {"--quiet", "-b", "128", stereo}, ""},
      {"vbr-xing.mp3", lame, {"--quiet", "-V", "2", stereo}, "Xing"},
      {"no-header.mp3", lame, {"--quiet", "-t", "-b", "128", stereo}, ""},
      {"mpeg2.mp3", lame, {"--quiet", "-b", "64", "--resample", "22.05", stereo}, ""},
      {"mpeg2-vbr.mp3", lame, {"--quiet", "-V", "5", "--resample", "22.05", stereo}, "Xing"},
      {"mpeg25.mp3", lame, {"--quiet", "-b", "32", "--resample", "8", stereo}, ""},
      {"mono.mp3", lame, {"--quiet", "-b", "64", "-m", "m", mono}, ""},
      {"mono-vbr.mp3", lame, {"--quiet", "-V", "4", "-m", "m", mono}, "Xing"},
      {"layer2.mp2", QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", stereo, "-c:a", "mp2", "-b:a", "192k"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path(QString::fromLatin1(c.name));
    ASSERT_TRUE(stream_tests::Run(c.program, c.arguments + QStringList{path}));
    const stream_tests::PeerInfo peers = stream_tests::ReadPeers(path, false);

    TMPEGaudio mpeg;
    ASSERT_TRUE(mpeg.ReadFromFile(path));
    ASSERT_TRUE(mpeg.Frame().Found);
    EXPECT_EQ(mpeg.VBR().Found, *c.vbrHeader != 0);
    if (mpeg.VBR().Found) {
      EXPECT_EQ(mpeg.VBR().ID, QByteArray(c.vbrHeader));
    }

    EXPECT_EQ(mpeg.SampleRate(), peers.mutagenSampleRate);
    EXPECT_EQ(mpeg.SampleRate(), peers.ffprobeSampleRate);
    const int modes[] = {2, 3, 4, 1};  // mutagen's stereo, joint stereo, dual channel, mono
    ASSERT_GE(peers.mutagenMode, 0);
    EXPECT_EQ(mpeg.ChannelMode(), modes[peers.mutagenMode]);
    EXPECT_EQ(mpeg.ChannelMode() == 1 ? 1 : 2, peers.ffprobeChannels);

    const double frameSeconds = media::tags::FrameSamples(mpeg.Frame()) / static_cast<double>(mpeg.SampleRate());
    const double seconds = std::round(mpeg.Duration()) / 1000;
    ExpectWithinPeers(seconds, peers.mutagenSeconds, peers.ffprobeSeconds, 1.25 * frameSeconds, "duration");
    if (mpeg.VBR().Found) {
      // Average rates: the peers' own figures differ by the header frame and the padding.
      ExpectWithinPeers(mpeg.BitRate(), peers.mutagenBitRate / 1000, peers.ffprobeBitRate / 1000, 2, "bit rate");
    } else {
      EXPECT_EQ(mpeg.BitRate(), std::lround(peers.mutagenBitRate / 1000));
      EXPECT_EQ(mpeg.BitRate(), std::lround(peers.ffprobeBitRate / 1000));
    }
  }
}

TEST_F(MPEGAudioPeers, TagsAtEitherEndAreNotAudio) {
  const QString path = Path(QStringLiteral("bare.mp3"));
  ASSERT_TRUE(stream_tests::Run(QStringLiteral("lame"),
                                {"--quiet", "-t", "-b", "128", stream_tests::SineWave(dir_->path(), 2), path}));
  const QByteArray audio = tag_tests::ReadFile(path);
  const TMPEGaudio bare = ReadBytes(audio);
  ASSERT_TRUE(bare.Frame().Found);

  const QByteArray id3v2 = Id3v2Tag(100 * 1024, "Big tag");
  const QByteArray tail =
      ApeTagBytes({ApeItem("Title", "Ape title"), ApeItem("Cover Art (Front)", QByteArray(20000, 'x'), 2)}) +
      Lyrics3Block({{"IND", "10"}, {"LYR", "words"}}) + Record({{3, "Record title"}});
  for (const int gap : {0, 300}) {  // zero padding some writers leave behind the tag
    SCOPED_TRACE(gap);
    const QByteArray file = id3v2 + QByteArray(gap, '\0') + audio + tail;
    ASSERT_TRUE(tag_tests::WriteFile(path, file));
    TMPEGaudio mpeg;
    ASSERT_TRUE(mpeg.ReadFromFile(path));
    EXPECT_EQ(mpeg.FileLength(), file.size());
    EXPECT_EQ(mpeg.MPEGStart(), id3v2.size() + gap);
    EXPECT_EQ(mpeg.MPEGEnd(), id3v2.size() + gap + audio.size());
    EXPECT_EQ(mpeg.Duration(), bare.Duration());
    EXPECT_EQ(mpeg.BitRate(), bare.BitRate());
    EXPECT_TRUE(mpeg.ID3v2().Exists());
    EXPECT_EQ(mpeg.ID3v2().Size(), id3v2.size());
    EXPECT_EQ(mpeg.ID3v1().Title(), QStringLiteral("Record title"));
    EXPECT_EQ(mpeg.ID3v1().Lyrics, QStringLiteral("words"));
    EXPECT_EQ(mpeg.APEtag().Title(), QStringLiteral("Ape title"));
  }
}

// --- Hand-made frames --------------------------------------------------------------------------

TEST(MPEGAudioFrames, LengthsRatesAndModesFollowTheStandard) {
  const struct {
    const char* name;
    QByteArray header;
    int length, bitRate, sampleRate, channelMode, samples;
  } cases[] = {
      {"MPEG-1 Layer III", Header(0xFB, 0x90, 0x00), 417, 128, 44100, 2, 1152},
      {"MPEG-1 Layer III padded", Header(0xFB, 0x92, 0x40), 418, 128, 44100, 3, 1152},
      {"MPEG-1 Layer I", Header(0xFF, 0x10, 0xC0), 32, 32, 44100, 1, 384},
      {"MPEG-1 Layer I padded", Header(0xFF, 0x12, 0x80), 36, 32, 44100, 4, 384},
      {"MPEG-2 Layer I", Header(0xF7, 0x10, 0x00), 68, 32, 22050, 2, 384},
      {"MPEG-2 Layer III", Header(0xF3, 0x80, 0xC0), 208, 64, 22050, 1, 576},
      {"MPEG-2.5 Layer III", Header(0xE3, 0x48, 0x00), 288, 32, 8000, 2, 576},
      {"MPEG-1 Layer II, largest frame", Header(0xFD, 0xEA, 0x00), 1729, 384, 32000, 2, 1152},
      {"MPEG-2 Layer II", Header(0xF5, 0xE8, 0x00), 1440, 160, 16000, 2, 1152},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray file = Frames(c.header, c.length);
    const TMPEGaudio mpeg = ReadBytes(file);
    ASSERT_TRUE(mpeg.Frame().Found);
    EXPECT_EQ(mpeg.Frame().Position, 0);
    EXPECT_EQ(mpeg.Frame().Size, c.length);
    EXPECT_EQ(mpeg.BitRate(), c.bitRate);
    EXPECT_EQ(mpeg.SampleRate(), c.sampleRate);
    EXPECT_EQ(mpeg.ChannelMode(), c.channelMode);
    EXPECT_EQ(media::tags::FrameSamples(mpeg.Frame()), c.samples);
    EXPECT_DOUBLE_EQ(mpeg.Duration(), file.size() / (c.bitRate * 125.0) * 1000);
  }
}

TEST(MPEGAudioFrames, TheScanHasNoBlindSpotsAndSkipsFalseSyncs) {
  const QByteArray audio = AudioStandIn(12);
  // Around the first look at the audio's start (4,096 bytes) as well: a frame
  // whose successor lies beyond it is still found where it is.
  for (const int junk : {0,    1,    3455, 3456, 3457,  3458,  3459,  3674,  3675,  3676,  3677,  4085,  4086,
                         4092, 4093, 4096, 6916, 12287, 16380, 16381, 16382, 16383, 16384, 16385, 20479, 40000}) {
    SCOPED_TRACE(junk);
    const TMPEGaudio mpeg = ReadBytes(QByteArray(junk, '\0') + audio);
    ASSERT_TRUE(mpeg.Frame().Found);
    EXPECT_EQ(mpeg.Frame().Position, junk);
    EXPECT_EQ(mpeg.MPEGStart(), junk);
  }
  // A header whose computed successor is no header is data, not a frame.
  const QByteArray falseSync = Header(0xFB, 0xA0, 0x00) + QByteArray(100, '\x55');
  EXPECT_EQ(ReadBytes(falseSync + audio).Frame().Position, falseSync.size());
  // The same with the false header's claimed successor beyond the first look.
  const QByteArray lateFalseSync = QByteArray(3900, '\0') + falseSync;
  EXPECT_EQ(ReadBytes(lateFalseSync + audio).Frame().Position, lateFalseSync.size());
  // One lone frame has no successor inside the file, nor does one just before the tail tags.
  for (const QByteArray& file : {audio.left(417), audio.left(417) + Record({{3, "x"}})}) {
    const TMPEGaudio mpeg = ReadBytes(file);
    EXPECT_FALSE(mpeg.Frame().Found);
    EXPECT_EQ(mpeg.BitRate(), 0);
    EXPECT_EQ(mpeg.SampleRate(), 0);
    EXPECT_EQ(mpeg.ChannelMode(), 0);
    EXPECT_EQ(mpeg.Duration(), 0);
  }
}

TEST(MPEGAudioFrames, XingAndVbriHeaders) {
  const QByteArray mpeg1 = Header(0xFB, 0x90, 0x00), mpeg2 = Header(0xF3, 0x80, 0x00);
  const QByteArray toc(100, '\x01');
  const QByteArray lame = QByteArray("LAME3.100");
  const struct {
    const char* name;
    QByteArray header;
    int length;
    int offset;  // of the VBR header in the first frame
    QByteArray vbr;
    bool found;
    int frames;
    int bitRate;
    double duration;
  } cases[] = {
      {"Xing, all fields", mpeg1, 417, 36,
       "Xing" + BigEndian(15) + BigEndian(200) + BigEndian(200 * 300) + toc + BigEndian(57) + lame, true, 200,
       std::lround(300 * 44100 / 144 / 1000.0), 144 * 200 * 8 / 44100.0 * 1000},
      {"Xing, frames and bytes only", mpeg1, 417, 36, "Xing" + BigEndian(3) + BigEndian(100) + BigEndian(100 * 417),
       true, 100, 128, 144 * 100 * 8 / 44100.0 * 1000},
      {"Xing, zero frames", mpeg1, 417, 36, "Xing" + BigEndian(15) + BigEndian(0) + BigEndian(5000) + toc, true, 0, 128,
       417 * 8 / 16.0},
      {"Info is no VBR header", mpeg1, 417, 36, "Info" + BigEndian(15) + BigEndian(100) + BigEndian(100 * 417) + toc,
       false, 0, 128, 417 * 8 / 16.0},
      {"MPEG-2 Xing", mpeg2, 208, 21, "Xing" + BigEndian(3) + BigEndian(400) + BigEndian(400 * 104), true, 400,
       std::lround(104 * 22050 / 72 / 1000.0), 72 * 400 * 8 / 22050.0 * 1000},
      {"MPEG-2 VBRI, 32 bytes after the header", mpeg2, 208, 36,
       "VBRI" + QByteArray("\x00\x01\x00\x00\x00\x4B", 6) + BigEndian(50 * 208) + BigEndian(50), true, 50, 64,
       72 * 50 * 8 / 22050.0 * 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray file = Frames(c.header, c.length);
    file.replace(c.offset, c.vbr.size(), c.vbr);
    const TMPEGaudio mpeg = ReadBytes(file);
    ASSERT_TRUE(mpeg.Frame().Found);
    EXPECT_EQ(mpeg.VBR().Found, c.found);
    EXPECT_EQ(mpeg.VBR().Frames, c.frames);
    EXPECT_EQ(mpeg.BitRate(), c.bitRate);
    EXPECT_NEAR(mpeg.Duration(), c.duration, 1e-6);
  }
  // The LAME fields after the table of contents.
  QByteArray file = Frames(mpeg1, 417);
  file.replace(36, 4 + 12 + 100 + 4 + 9, cases[0].vbr);
  const TMPEGaudio lameFile = ReadBytes(file);
  EXPECT_EQ(lameFile.VBR().Scale, 57);
  EXPECT_EQ(lameFile.VBR().VendorID, QByteArray("LAME3.10"));
  // Without a byte count, the audio from the first frame on stands in for it.
  file = Frames(mpeg1, 417, 20);
  file.replace(36, 12, "Xing" + BigEndian(1) + BigEndian(19));
  EXPECT_EQ(ReadBytes(file).VBR().Bytes, 20 * 417);
  EXPECT_EQ(ReadBytes(file).BitRate(), std::lround((20 * 417 / 19.0) * 44100 / 144 / 1000));
}

TEST(MPEGAudioFile, MissingEmptyAndCutFilesReadCleanly) {
  TMPEGaudio mpeg;
  EXPECT_FALSE(mpeg.ReadFromFile(QStringLiteral("/nonexistent/song.mp3")));
  EXPECT_FALSE(mpeg.Frame().Found);
  EXPECT_EQ(ReadBytes({}).Duration(), 0);

  // Every head and tail of a tagged file: the reader stays inside the bytes
  // (the sanitizers watch) and finds a frame only where the next header follows.
  const QByteArray file = Id3v2Tag(600) + AudioStandIn(4) + ApeTagBytes({ApeItem("Title", "T")}) + Record({{3, "R"}});
  for (qsizetype cut = 0; cut <= file.size(); cut += 7) {
    SCOPED_TRACE(cut);
    for (const QByteArray& bytes : {file.left(cut), file.mid(cut)}) {
      const TMPEGaudio part = ReadBytes(bytes);
      if (part.Frame().Found) {
        EXPECT_LE(part.MPEGStart() + 417 + 4, part.MPEGEnd());
        EXPECT_LE(part.MPEGEnd(), bytes.size());
      }
    }
  }
}

}  // namespace
