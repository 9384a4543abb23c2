// AAC stream headers: ADTS files from ffmpeg agree with mutagen and ffprobe;
// hand-made ADTS and ADIF headers pin down the walk, its ends and the fields.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "core/byte_stream.h"
#include "media/tags/headers/aac_file.h"
#include "tests/media/tags/stream_fixtures.h"
#include "tests/media/tags/tag_test_files.h"

namespace {

using media::tags::TAACfile;
using stream_tests::ApeItem;
using stream_tests::ApeTagBytes;
using stream_tests::Id3v2Tag;
using tag_tests::Record;

// Reading is expected to succeed for any bytes, even empty or garbage ones; what was found shows
// only in the fields.
TAACfile ReadBytes(const QByteArray& bytes) {
  core::MemoryStream stream(bytes);
  TAACfile aac;
  EXPECT_TRUE(aac.ReadFromStream(stream));
  return aac;
}

// Bits appended most significant first.
class BitWriter {
 public:
  // Appends the low Count bits of Value; a zero byte is added whenever the bit count reaches a
  // byte boundary, so Put(5, 3) on an empty writer gives 0xA0 and the unused low bits stay zero.
  BitWriter& Put(quint64 value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes_ += '\0';
      // Sets the bit at position used_ % 8 counted from the top of the last byte.
      if ((value >> i) & 1) bytes_[bytes_.size() - 1] = static_cast<char>(bytes_.back() | (0x80 >> (used_ % 8)));
      ++used_;
    }
    return *this;
  }
  QByteArray Bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
  int used_ = 0;
};

// One ADTS frame of Length bytes (its header claims Length; the payload is zero).
QByteArray AdtsFrame(int length, bool mpeg2 = false, int fullness = 0x7FF, int bytes = -1) {
  BitWriter bits;
  // Together with the next two lines this writes 56 bits, the seven-byte ADTS header without CRC;
  // the length field counts the header too.
  bits.Put(0xFFF, 12).Put(mpeg2 ? 1 : 0, 1).Put(0, 2).Put(1, 1);  // sync, ID, layer, no CRC
  bits.Put(1, 2).Put(4, 4).Put(0, 1).Put(2, 3);                   // LC, 44.1 kHz, private, stereo
  bits.Put(0, 4).Put(static_cast<quint64>(length), 13).Put(static_cast<quint64>(fullness), 11).Put(0, 2);
  QByteArray frame = bits.Bytes();
  // Bytes lets the real size differ from the claimed length: AdtsFrame(5000, false, 0x7FF, 100)
  // claims 5000 bytes but holds 100.
  const int size = bytes >= 0 ? bytes : length;
  // A size below seven is never cut, so AdtsFrame(0, false, 0x7FF, 7) still yields a whole header.
  if (size > frame.size()) frame += QByteArray(size - frame.size(), '\0');
  return frame;
}

// --- Against ffmpeg, mutagen and ffprobe --------------------------------------------------

TEST(AACPeers, AdtsFilesAgreeWithMutagenAndFfprobeWithAndWithoutTags) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    const char* name;
    int channels;
    const char* rate;
    const char* bitRate;
  } cases[] = {{"stereo.aac", 2, "44100", "128k"}, {"mono.aac", 1, "22050", "48k"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    ASSERT_TRUE(stream_tests::Run(QStringLiteral("ffmpeg"),
                                  {"-v", "error", "-y", "-i", stream_tests::SineWave(dir.path(), c.channels), "-ar", c.rate,
                                   "-c:a", "aac", "-b:a", c.bitRate, "-f", "adts", path}));
    const stream_tests::PeerInfo peers = stream_tests::ReadPeers(path, true);

    TAACfile aac;
    ASSERT_TRUE(aac.ReadFromFile(path));
    // Header type 2 is ADTS here, 1 is ADIF and 0 is an unknown stream; ffmpeg's ADTS output gives
    // MPEG-4 (version ID 2), LC (profile ID 2) and variable rate (type 2).
    EXPECT_EQ(aac.HeaderTypeID(), 2);
    EXPECT_EQ(aac.MPEGVersionID(), 2);
    EXPECT_EQ(aac.ProfileID(), 2);
    EXPECT_EQ(aac.BitRateTypeID(), 2);
    EXPECT_EQ(aac.SampleRate(), peers.mutagenSampleRate);
    EXPECT_EQ(aac.SampleRate(), peers.ffprobeSampleRate);
    EXPECT_EQ(aac.Channels(), peers.mutagenChannels);
    EXPECT_EQ(aac.Channels(), peers.ffprobeChannels);
    EXPECT_EQ(aac.TotalFrames(), peers.ffprobePackets);
    // Average rates over every frame: the peers' differ a little from each other.
    EXPECT_GE(aac.BitRate(), 0.98 * std::min(peers.mutagenBitRate, peers.ffprobeBitRate));
    EXPECT_LE(aac.BitRate(), 1.02 * std::max(peers.mutagenBitRate, peers.ffprobeBitRate));
    // One AAC frame holds 1024 samples, so the duration may differ from the peers by one frame,
    // about 23.2 ms at 44.1 kHz.
    const double frame = 1024.0 / aac.SampleRate();
    EXPECT_GE(aac.Duration(), std::min(peers.mutagenSeconds, peers.ffprobeSeconds) - frame);
    EXPECT_LE(aac.Duration(), std::max(peers.mutagenSeconds, peers.ffprobeSeconds) + frame);

    // Tags at both ends are no audio: the stream values stay the same.
    const QByteArray audio = tag_tests::ReadFile(path);
    // An ID3v2 tag in front and an APE tag and ID3v1 record behind must leave every stream value
    // unchanged, while FileSize counts all the bytes.
    const QByteArray tagged = Id3v2Tag(4096) + audio + ApeTagBytes({ApeItem("Title", "Ape")}) + Record({{3, "Rec"}});
    const TAACfile withTags = ReadBytes(tagged);
    EXPECT_EQ(withTags.FileSize(), tagged.size());
    EXPECT_EQ(withTags.TotalFrames(), aac.TotalFrames());
    EXPECT_EQ(withTags.BitRate(), aac.BitRate());
    EXPECT_DOUBLE_EQ(withTags.Duration(), aac.Duration());
    TAACfile owner;
    core::MemoryStream stream(tagged);
    ASSERT_TRUE(owner.ReadFromStream(stream));
    EXPECT_EQ(owner.ID3v2().Title(), QStringLiteral("Title"));
    EXPECT_EQ(owner.APEtag().Title(), QStringLiteral("Ape"));
    EXPECT_EQ(owner.ID3v1().Title(), QStringLiteral("Rec"));
  }
}

// --- Hand-made ADTS walks ------------------------------------------------------------------

TEST(AACAdts, TheWalkCountsFramesAndEndsOnAnyDamage) {
  // A frame of 300 bytes is 2400 bits per 1024/44100 s, so ten of them give 2400 × 44100 / 1024 ≈
  // 103359.4, expected as 103359.
  const QByteArray three = AdtsFrame(300).repeated(3);
  const struct {
    const char* name;
    QByteArray file;
    int totalFrames;
    int bitRate;
    int versionID;
    int bitRateType;
  } cases[] = {
      // Both versions keep the frame length at the same bit.
      {"MPEG-4, variable rate", AdtsFrame(300).repeated(10), 10, 103359, 2, 2},
      {"MPEG-2, variable rate", AdtsFrame(300, true).repeated(10), 10, 103359, 1, 2},
      {"constant rate: the first frame only", AdtsFrame(300, false, 0x100).repeated(10), 1, 103359, 2, 1},
      // The counter includes the place where the walk stopped.
      {"a zero length", three + AdtsFrame(0, false, 0x7FF, 7) + three, 4, 77520, 2, 2},
      {"a length shorter than the header", three + AdtsFrame(3, false, 0x7FF, 7) + three, 4, 77520, 2, 2},
      {"the last frame running past the end", three + AdtsFrame(5000, false, 0x7FF, 100), 4, 77520, 2, 2},
      {"garbage behind the frames", three + QByteArray(50, '\0'), 4, 77520, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TAACfile aac = ReadBytes(c.file);
    EXPECT_EQ(aac.HeaderTypeID(), 2);
    EXPECT_EQ(aac.TotalFrames(), c.totalFrames);
    // 77520 comes from the three whole frames, 900 bytes or 7200 bits, spread over four frame
    // times because the stopping place counts: 7200 × 44100 / (4 × 1024) ≈ 77519.5.
    EXPECT_EQ(aac.BitRate(), c.bitRate);
    EXPECT_EQ(aac.MPEGVersionID(), c.versionID);
    EXPECT_EQ(aac.BitRateTypeID(), c.bitRateType);
    EXPECT_EQ(aac.SampleRate(), 44100);
    EXPECT_EQ(aac.Channels(), 2);
    // The duration uses the whole file size, damaged bytes and garbage included: ten 300-byte
    // frames give 24000 / 103359 ≈ 0.232 s.
    EXPECT_DOUBLE_EQ(aac.Duration(), c.file.size() * 8.0 / c.bitRate);
  }
}

TEST(AACAdts, UnknownStreamsAndCutFilesReadCleanly) {
  // A few bytes that start with FF E0, empty input, the two bytes "AD" and 5000 bytes of 0x11 must
  // all read as no known stream with every value zero.
  for (const QByteArray& file : {QByteArray("\xFF\xE0\x00\x00\x00\x00\x00\x00", 8), QByteArray(), QByteArray("AD"),
                                 QByteArray(5000, '\x11')}) {
    const TAACfile aac = ReadBytes(file);
    EXPECT_EQ(aac.HeaderTypeID(), 0);
    EXPECT_EQ(aac.BitRate(), 0);
    EXPECT_EQ(aac.SampleRate(), 0);
    EXPECT_EQ(aac.Duration(), 0);
  }
  TAACfile missing;
  // Unlike a stream read, a file read reports failure when the path cannot be opened.
  EXPECT_FALSE(missing.ReadFromFile(QStringLiteral("/nonexistent/song.aac")));

  const QByteArray file = Id3v2Tag(300) + AdtsFrame(200).repeated(6) + Record({{3, "R"}});
  // Every fifth prefix and suffix of a tagged six-frame file: at most the six frames plus the
  // stopping place are counted, and the duration never goes negative.
  for (qsizetype cut = 0; cut <= file.size(); cut += 5) {
    SCOPED_TRACE(cut);
    for (const QByteArray& bytes : {file.left(cut), file.mid(cut)}) {
      const TAACfile aac = ReadBytes(bytes);
      EXPECT_LE(aac.TotalFrames(), 7);
      EXPECT_GE(aac.Duration(), 0);
    }
  }
}

// --- ADIF -------------------------------------------------------------------------------------

TEST(AACAdif, HeaderFieldsWithAndWithoutCopyrightAndBehindAnId3v2Tag) {
  BitWriter variable;
  variable.Put('A', 8).Put('D', 8).Put('I', 8).Put('F', 8).Put(0, 1).Put(0, 2);  // no copyright ID
  // Bitstream type 1 is variable rate; the four-bit program count 0 means one program config
  // element.
  variable.Put(1, 1).Put(96000, 23).Put(0, 4);                                     // variable rate, one program
  // Object type 1 should read as profile ID 2 and index 3 as 48 kHz; channels are expected to be
  // 3, the 1 + 0 + 1 elements plus 1 LFE.
  variable.Put(0, 4).Put(1, 2).Put(3, 4).Put(1, 4).Put(0, 4).Put(1, 4).Put(1, 2);  // LC, 48 kHz, 1+0+1 elements, 1 LFE

  BitWriter constant;
  constant.Put('A', 8).Put('D', 8).Put('I', 8).Put('F', 8).Put(1, 1).Put(0x123456789ABCDEF0ULL, 64)
      .Put(0x12, 8).Put(0, 2);                                                      // copyright ID of 72 bits
  // Only a constant-rate stream carries the 20-bit buffer fullness field after the program count.
  constant.Put(0, 1).Put(128000, 23).Put(0, 4).Put(0, 20);                          // constant rate, buffer fullness
  // Object type 0 should read as profile ID 1 and index 4 as 44.1 kHz; 2 + 1 + 0 elements and no
  // LFE again give 3 channels.
  constant.Put(0, 4).Put(0, 2).Put(4, 4).Put(2, 4).Put(1, 4).Put(0, 4).Put(0, 2);  // Main, 44.1 kHz, 2+1+0 elements

  const struct {
    const char* name;
    QByteArray prefix;
    QByteArray header;
    int profile, sampleRate, channels, bitRate, bitRateType;
  } cases[] = {
      {"variable rate", {}, variable.Bytes(), 2, 48000, 3, 96000, 2},
      {"constant rate with copyright ID", {}, constant.Bytes(), 1, 44100, 3, 128000, 1},
      {"behind an ID3v2 tag", Id3v2Tag(1000), variable.Bytes(), 2, 48000, 3, 96000, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray audio = c.header + QByteArray(10000, '\0');
    const TAACfile aac = ReadBytes(c.prefix + audio);
    EXPECT_EQ(aac.HeaderTypeID(), 1);
    EXPECT_EQ(aac.MPEGVersionID(), 2);
    EXPECT_EQ(aac.ProfileID(), c.profile);
    EXPECT_EQ(aac.SampleRate(), c.sampleRate);
    EXPECT_EQ(aac.Channels(), c.channels);
    EXPECT_EQ(aac.BitRate(), c.bitRate);
    EXPECT_EQ(aac.BitRateTypeID(), c.bitRateType);
    // Duration counts the ADIF header and the 10000 bytes behind it but not the ID3v2 prefix:
    // 10000 + header bytes at 96000 bit/s is a little over 0.83 s.
    EXPECT_DOUBLE_EQ(aac.Duration(), audio.size() * 8.0 / c.bitRate);
  }
}

}  // namespace
