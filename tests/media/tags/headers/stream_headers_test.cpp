// Stream headers of Monkey's Audio, Musepack, WavPack, WAV and CD-track
// descriptors, on hand-built bytes (the first two have no encoder in Debian).

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include "core/text_helpers.h"
#include "media/tags/headers/cda_track.h"
#include "media/tags/headers/monkey_file.h"
#include "media/tags/headers/musepack_file.h"
#include "media/tags/headers/wav_file.h"
#include "media/tags/headers/wavpack_file.h"
#include "tests/media/tags/tag_test_files.h"

namespace {

using namespace media::tags;
using tag_tests::WriteFile;

// Little-endian builder.
struct Bytes {
  // The bytes built so far; every method appends in little-endian order and returns *this, so
  // calls chain.
  QByteArray data;
  Bytes& u16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    data.append(b, 2);
    return *this;
  }
  Bytes& u32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    data.append(b, 4);
    return *this;
  }
  Bytes& raw(const QByteArray& b) {
    data.append(b);
    return *this;
  }
};

// An ID3v2.3 header with no flags whose size is bodySize in synchsafe form, 7 bits per byte, most
// significant first: 600 = 4 × 128 + 88 gives 0, 0, 4, 0x58. The whole tag is 10 + bodySize bytes.
QByteArray Id3v2Tag(int bodySize) {
  QByteArray tag("ID3\x03\x00\x00", 6);
  for (int shift : {21, 14, 7, 0}) tag.append(char((bodySize >> shift) & 0x7F));
  return tag + QByteArray(bodySize, '\0');
}

// Each test gets its own temporary directory; Write() reuses the name "file" by default, so each
// write replaces the previous one.
class StreamHeadersTest : public ::testing::Test {
 protected:
  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("file")) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
  }
  QTemporaryDir dir_;
};

// --- Monkey's Audio ------------------------------------------------------------------------

QByteArray OldMonkey(quint16 version, quint16 level, quint16 flags, quint32 frames, quint32 finalBlocks) {
  // Old-style header: signature, version, compression level, flags, then fixed fields of two
  // channels at 44100 Hz, the frame count and the final frame's block count, followed by 100
  // filler bytes.
  return Bytes{}
      .raw("MAC ")
      .u16(version)
      .u16(level)
      .u16(flags)
      .u16(2)
      .u32(44100)
      .u32(44)
      .u32(0)
      .u32(frames)
      .u32(finalBlocks)
      .u32(0)
      .raw(QByteArray(100, 'a'))
      .data;
}

TEST_F(StreamHeadersTest, MonkeyOldHeaderBlocksPerFrameFollowVersionAndLevel) {
  struct Case {
    quint16 version, level, flags;
    std::int64_t blocksPerFrame;
    int bits;
  };
  // 3970 lies past 3950: four times 73,728, as real 3.97 files have.
  const Case cases[] = {{3970, 2000, 0, 294912, 16}, {3900, 2000, 0, 73728, 16},  {3850, 4000, 0, 73728, 16},
                        {3850, 3000, 1, 9216, 8},    {3950, 1000, 8, 294912, 24}, {3790, 4000, 0, 9216, 16}};
  for (const Case& c : cases) {
    TMonkey ape;
    ASSERT_TRUE(ape.ReadFromFile(Write(OldMonkey(c.version, c.level, c.flags, 11, 500)))) << c.version;
    // Ten full frames plus the final 500 blocks: version 3900 gives 10 × 73,728 + 500 = 737,780.
    EXPECT_EQ(ape.TotalSamples(), 10 * c.blocksPerFrame + 500) << c.version << ' ' << c.level;
    EXPECT_EQ(ape.Bits(), c.bits);
    EXPECT_EQ(ape.Channels(), 2);
    EXPECT_DOUBLE_EQ(ape.Duration(), double(10 * c.blocksPerFrame + 500) / 44100);
    EXPECT_EQ(ape.Version(), c.version);
  }
}

TEST_F(StreamHeadersTest, MonkeyDescriptorHeaderAfterAnId3v2Tag) {
  // The first 52 bytes are the descriptor; a descriptorLength above 52 inserts descriptorLength −
  // 52 filler bytes, 8 for 60. The 24-byte header follows: level 2000, 294,912 blocks per frame,
  // 1000 final blocks, 10 frames, 24 bits, 1 channel, 48000 Hz.
  const auto file = [](quint32 descriptorLength) {
    Bytes b;
    b.raw("MAC ").u16(3990).u16(0).u32(descriptorLength).u32(24).raw(QByteArray(36, '\0'));
    b.raw(QByteArray(descriptorLength - 52, 'd'));  // a longer descriptor is stepped over
    b.u16(2000).u16(0).u32(73728 * 4).u32(1000).u32(10).u16(24).u16(1).u32(48000).raw(QByteArray(64, 'a'));
    return b.data;
  };
  TMonkey ape;
  // A 30-byte tag body makes a 40-byte tag, so "MAC " starts at offset 40.
  const QString path = Write(Id3v2Tag(30) + file(60));
  ASSERT_TRUE(ape.ReadFromFile(path));
  EXPECT_TRUE(ape.Valid());
  // Nine full frames plus the final one: 9 × 294,912 + 1000 = 2,655,208.
  EXPECT_EQ(ape.TotalSamples(), 9 * 294912 + 1000);
  EXPECT_EQ(ape.Bits(), 24);
  EXPECT_EQ(ape.Channels(), 1);
  EXPECT_EQ(ape.SampleRate(), 48000);
  EXPECT_EQ(ape.CompressionMode(), 2000);
  const qint64 size = QFileInfo(path).size();
  EXPECT_EQ(ape.FileSize(), size);
  // The denominator is the samples times 3 bytes (24 bits, one channel) plus 44.
  EXPECT_DOUBLE_EQ(ape.Ratio(), size / ((9.0 * 294912 + 1000) * 3 + 44) * 100);

  // Junk between the tag and the header: not a Monkey's Audio file.
  EXPECT_FALSE(ape.ReadFromFile(Write(Id3v2Tag(30) + "junk" + file(52))));
  EXPECT_FALSE(ape.Valid());
  EXPECT_EQ(ape.Ratio(), 0);
  // 40 bytes is shorter than the 52-byte descriptor.
  EXPECT_FALSE(ape.ReadFromFile(Write(file(52).left(40))));  // header cut short
}

TEST_F(StreamHeadersTest, MonkeyCountsWhoseProductPassesSixtyFourBitsAreNoHeader) {
  // Found by fuzzing: frames x blocks per frame overflowed (undefined behaviour).
  Bytes b;
  b.raw("MAC ").u16(3990).u16(0).u32(52).u32(24).raw(QByteArray(36, '\0'));
  // Blocks per frame, final blocks and total frames are all 0xFFFFFFFF, so their product lies far
  // beyond any 64-bit value.
  b.u16(2000).u16(0).u32(0xFFFFFFFF).u32(0xFFFFFFFF).u32(0xFFFFFFFF).u16(16).u16(2).u32(44100);
  TMonkey ape;
  EXPECT_FALSE(ape.ReadFromFile(Write(b.data)));
  EXPECT_FALSE(ape.Valid());
  EXPECT_EQ(ape.Ratio(), 0);
}

// --- Musepack ------------------------------------------------------------------------------------

QByteArray Sv7Header(quint8 marker, quint32 frames, quint8 rateIndex, bool midSide) {
  // "MP+", the marker byte, the frame count at bytes 4–7 and 24 zero bytes, 32 bytes in all; byte
  // 10 holds the rate index (1 reads as 48000, 3 as 32000) and 0x40 in byte 11 marks mid/side.
  QByteArray h = Bytes{}.raw("MP+").raw(QByteArray(1, char(marker))).u32(frames).raw(QByteArray(24, '\0')).data;
  h[10] = char(rateIndex);
  h[11] = char(midSide ? 0x40 : 0);
  return h;
}

TEST_F(StreamHeadersTest, MusepackVersion7) {
  // A 128-byte ID3v1 record at the end of the file.
  QByteArray record = QByteArray("TAG") + QByteArray(125, ' ');
  const QByteArray audio(50000, 'm');
  TMPEGplus mpc;
  ASSERT_TRUE(mpc.ReadFromFile(Write(Sv7Header(7, 1000, 1, true) + audio + record)));
  EXPECT_TRUE(mpc.Valid());
  EXPECT_EQ(mpc.StreamVersion(), 7);
  EXPECT_EQ(mpc.SampleRate(), 48000);
  EXPECT_EQ(mpc.ChannelMode(), 3);  // mid/side is joint stereo
  EXPECT_EQ(mpc.FrameCount(), 1000);
  EXPECT_DOUBLE_EQ(mpc.Duration(), 1000 * 1152 / 48000.0);
  // The bit rate leaves out the ID3v1 record, reading after reading.
  const int expected = int(core::RoundHalfEven((32 + 50000) * 8 * 48.0 / 1000 / 1152));
  EXPECT_EQ(mpc.BitRate(), expected);
  // The same value a second time: the first call leaves nothing behind that changes the second.
  EXPECT_EQ(mpc.BitRate(), expected);

  // Marker 0x17 reads as version 71; rate index 3, no mid/side.
  ASSERT_TRUE(mpc.ReadFromFile(Write(Sv7Header(0x17, 10, 3, false) + audio)));
  EXPECT_EQ(mpc.StreamVersion(), 71);
  EXPECT_EQ(mpc.SampleRate(), 32000);
  EXPECT_EQ(mpc.ChannelMode(), 2);
}

TEST_F(StreamHeadersTest, MusepackOlderVersionsAndUnknownOnes) {
  struct Case {
    quint32 versionBits;
    int version;
    quint32 w1;
    int frames;
    int bitRate;
  };
  // Version bits 3, 7 and 11 give versions 4, 5 and 6. Version 4 takes the frame count from the
  // upper half of w1 (0x00200000 >> 16 = 0x20); versions 5 and 6 take all of w1. A bitRate of 0
  // skips that check.
  const Case cases[] = {{3, 4, 0x00200000, 0x20, 160}, {7, 5, 500, 500, 160}, {11, 6, 500, 500, 0}};
  for (const Case& c : cases) {
    // The bit rate 160 sits from bit 23 up and the version bits from bit 9; 0x10000 makes byte 2
    // of the little-endian word non-zero.
    const quint32 w0 = (160u << 23) | (c.versionBits << 9) | 0x10000;  // byte 2 not zero: joint stereo
    TMPEGplus mpc;
    ASSERT_TRUE(
        mpc.ReadFromFile(Write(Bytes{}.u32(w0).u32(c.w1).raw(QByteArray(24, '\0') + QByteArray(5000, 'x')).data)));
    EXPECT_EQ(mpc.StreamVersion(), c.version);
    EXPECT_EQ(mpc.FrameCount(), c.frames) << c.version;
    EXPECT_EQ(mpc.ChannelModeID(), 2);
    if (c.bitRate) {
      EXPECT_EQ(mpc.BitRate(), c.bitRate) << c.version;
    }
  }
  TMPEGplus unknown;
  // The file reads but is not valid, and its duration stays 0.
  EXPECT_TRUE(unknown.ReadFromFile(Write(QByteArray("MPCKxxxx") + QByteArray(40, '\0'))));
  EXPECT_FALSE(unknown.Valid());
  EXPECT_EQ(unknown.Duration(), 0);
  // Four bytes are too short to read at all.
  EXPECT_FALSE(unknown.ReadFromFile(Write("MP+\x07")));
}

// --- WavPack version 3 -------------------------------------------------------------------------

TEST_F(StreamHeadersTest, WavPack3ReadsFormatAndBlockHeader) {
  // PCM, 2 channels, 44100 Hz, 176,400 B/s, block align 4, 16 bits.
  const QByteArray fmt = Bytes{}.raw("fmt ").u32(16).u16(1).u16(2).u32(44100).u32(176400).u16(4).u16(16).data;
  // A "wvpk" block with size 1000, version 3, 16 bits, flags 1 and 88,200 total samples: 2.0 s at
  // 44100 Hz.
  const QByteArray block = Bytes{}.raw("wvpk").u32(1000).u16(3).u16(16).u32(1).u32(88200).raw(QByteArray(16, 0)).data;
  const QByteArray withData =
      Bytes{}.raw("RIFF").u32(0).raw("WAVE").raw(fmt).raw("data").u32(2000).raw(block).raw(QByteArray(1000, 'w')).data;
  TWAVPackfile wv;
  ASSERT_TRUE(wv.ReadFromFile(Write(withData)));
  EXPECT_TRUE(wv.Valid());
  EXPECT_EQ(wv.Version(), 3);
  EXPECT_EQ(wv.Channels(), 1);  // the block's mono flag wins over the format chunk
  EXPECT_EQ(wv.Samples(), 88200);
  EXPECT_DOUBLE_EQ(wv.Duration(), 2.0);
  // The file is 12 + 24 + 8 + 36 + 1000 = 1080 bytes, so the expectation is 80 × 8 / 2000 = 0.32.
  EXPECT_DOUBLE_EQ(wv.Bitrate(), (withData.size() - 1000) * 8 / 2000.0);

  // A 4-byte LIST chunk, then a data chunk and the block with no trailing audio.
  const QByteArray withList = Bytes{}
                                  .raw("RIFF")
                                  .u32(0)
                                  .raw("WAVE")
                                  .raw(fmt)
                                  .raw("LIST")
                                  .u32(4)
                                  .raw("INFO")
                                  .raw("data")
                                  .u32(2000)
                                  .raw(block)
                                  .data;
  ASSERT_TRUE(wv.ReadFromFile(Write(withList)));
  EXPECT_TRUE(wv.Valid());
  // Here the values come from the format chunk: two channels and 176,400 B/s, that is 1411.2
  // kbit/s, with no samples.
  EXPECT_EQ(wv.Channels(), 2);
  EXPECT_EQ(wv.SampleRate(), 44100);
  EXPECT_DOUBLE_EQ(wv.Bitrate(), 176400 / 125.0);
  EXPECT_EQ(wv.Samples(), 0);

  EXPECT_FALSE(wv.ReadFromFile(Write("OggS and more bytes")));
  EXPECT_FALSE(wv.Valid());
}

TEST_F(StreamHeadersTest, WavPack3ChunkSizeNearFourGigabytesEndsTheWalk) {
  // 36 bytes found by fuzzing: 8 + 0xFFFFFFF8 wrapped to 0 in 32 bits, so the
  // walk stood on the same chunk for ever.
  const QByteArray hang = Bytes{}
                              .raw("RIFF")
                              .u32(28)
                              .raw("WAVE")
                              .raw("fmt ")
                              .u32(0xFFFFFFF8)
                              .u16(1)
                              .u16(2)
                              .u32(44100)
                              .u32(176400)
                              .u16(4)
                              .u16(16)
                              .data;
  ASSERT_EQ(hang.size(), 36);
  TWAVPackfile wv;
  EXPECT_TRUE(wv.ReadFromFile(Write(hang)));  // the format chunk was read; the next one lies past the end
  // The format chunk's rate survives though the walk ends.
  EXPECT_EQ(wv.SampleRate(), 44100);
  EXPECT_EQ(wv.Samples(), 0);
}

// --- WAV ----------------------------------------------------------------------------------------------

QByteArray Wav(const QList<QByteArray>& chunks) {
  // The RIFF size covers "WAVE" and every chunk.
  QByteArray body = "WAVE";
  for (const QByteArray& c : chunks) body += c;
  return Bytes{}.raw("RIFF").u32(body.size()).raw(body).data;
}
// declared overrides the size field, 0xFFFFFFFF standing for a streamed file; odd data gets one
// pad byte that the size field leaves out.
QByteArray Chunk(const char* id, const QByteArray& data, qint64 declared = -1) {
  QByteArray c = Bytes{}.raw(id).u32(quint32(declared < 0 ? data.size() : declared)).raw(data).data;
  if (data.size() & 1) c.append('\0');
  return c;
}
QByteArray Fmt(quint16 format, quint16 channels, quint32 rate, quint16 bits, int extra = 0) {
  // Block align is channels × bits / 8 and the byte rate is rate × align. A non-zero extra appends
  // a size field of extra − 2 and that many bytes, so extra 22 grows the chunk body from 16 to 38
  // bytes.
  const quint16 align = channels * bits / 8;
  QByteArray f = Bytes{}.u16(format).u16(channels).u32(rate).u32(rate * align).u16(align).u16(bits).data;
  if (extra) f += Bytes{}.u16(extra - 2).raw(QByteArray(extra - 2, 'e')).data;
  return Chunk("fmt ", f);
}

TEST_F(StreamHeadersTest, WavChunkWalk) {
  struct Case {
    const char* name;
    QByteArray file;
    bool valid;
    double durationMs;
    quint32 headerSize;
  };
  const QByteArray second(176400, 's');
  // The header size counts the bytes before the audio: 12 + 24 + 8 = 44 plain; the odd LIST adds 8
  // + 15 + 1 and "junk" adds 8 + 2; the extended case has 12 + 8 + 38, a 12-byte fact chunk and 8.
  // Its 4000 bytes at 8000 B/s last 500 ms.
  const Case cases[] = {
      {"plain", Wav({Fmt(1, 2, 44100, 16), Chunk("data", second)}), true, 1000, 44},
      {"LIST before data, odd-sized chunk padded",
       Wav({Fmt(1, 2, 44100, 16), Chunk("LIST", QByteArray("INFOISFT\x03\0\0\0abc", 15)), Chunk("junk", "x"),
            Chunk("data", second)}),
       true, 1000, 44 + 8 + 15 + 1 + 8 + 2},
      {"extended format and a fact chunk",
       Wav({Fmt(1, 1, 8000, 8, 22), Chunk("fact", Bytes{}.u32(4000).data), Chunk("data", QByteArray(4000, 'd'))}), true,
       500, 12 + 8 + 38 + 12 + 8},
      {"LIST after data", Wav({Fmt(1, 2, 44100, 16), Chunk("data", second), Chunk("LIST", "INFO")}), true, 1000, 44},
      {"streamed: data size unset", Wav({Fmt(1, 2, 44100, 16), Chunk("data", second, 0xFFFFFFFF)}), true, 1000, 44},
      {"six channels", Wav({Fmt(1, 6, 48000, 16), Chunk("data", QByteArray(5760, 'd'))}), false, 0, 44},
      {"no format chunk", Wav({Chunk("data", second)}), false, 0, 20},
  };
  for (const Case& c : cases) {
    TWAVfile wav;
    EXPECT_TRUE(wav.ReadFromFile(Write(c.file))) << c.name;
    EXPECT_EQ(wav.Valid(), c.valid) << c.name;
    // TWAVfile::Duration() is in milliseconds; invalid files report 0.
    EXPECT_NEAR(wav.Duration(), c.durationMs, 1e-9) << c.name;
    if (c.valid) {
      EXPECT_EQ(wav.HeaderSize(), c.headerSize) << c.name;
    }
  }
  TWAVfile wav;
  // Four bytes fail to read; a longer file without "RIFF" reads but is not valid.
  EXPECT_FALSE(wav.ReadFromFile(Write("RIFF")));
  EXPECT_TRUE(wav.ReadFromFile(Write("not a wave file")));
  EXPECT_FALSE(wav.Valid());
}

// --- CD track descriptors ----------------------------------------------------------------------------

QByteArray CdaDescriptor(quint16 track, quint32 serial, quint32 start, quint32 length) {
  // 44 bytes: RIFF size 36, the CDDA form with a 24-byte "fmt " chunk holding 1, the track, the
  // serial, start and length, then 8 zero bytes.
  return Bytes{}
      .raw("RIFF")
      .u32(36)
      .raw("CDDAfmt ")
      .u32(24)
      .u16(1)
      .u16(track)
      .u32(serial)
      .u32(start)
      .u32(length)
      .raw(QByteArray(8, '\0'))
      .data;
}

TEST_F(StreamHeadersTest, CdTrackTitlesComeFromTheTitleFile) {
  // Sections are named by the disc's serial in hex; the key "2" holds track 2's title.
  const QString ini = Write("[3A0B1C]\nartist=The Band\ntitle=The Album\n2=Second Song\n", QStringLiteral("cd.ini"));
  TCDAtrack cda;
  cda.TitleFile = ini;
  ASSERT_TRUE(cda.ReadFromFile(Write(CdaDescriptor(2, 0x3A0B1C, 15000, 22500))));
  EXPECT_TRUE(cda.Valid());
  EXPECT_EQ(cda.Title(), u"Second Song");
  EXPECT_EQ(cda.Artist(), u"The Band");
  EXPECT_EQ(cda.Album(), u"The Album");
  EXPECT_EQ(cda.Track(), 2);
  // Start and length count 75 frames per second: 22,500 → 300 s and 15,000 → 200 s.
  EXPECT_DOUBLE_EQ(cda.Duration(), 300.0);
  EXPECT_DOUBLE_EQ(cda.Position(), 200.0);

  // Serial 7 has no section in the title file; 750 frames last 10 s.
  ASSERT_TRUE(cda.ReadFromFile(Write(CdaDescriptor(5, 0x7, 0, 750))));  // a disc the file does not know
  EXPECT_EQ(cda.Title(), u"Unknown song title");
  EXPECT_EQ(cda.Artist(), u"Unknown artist");
  EXPECT_EQ(cda.Album(), u"Unknown album");
  EXPECT_DOUBLE_EQ(cda.Duration(), 10.0);

  QByteArray other = CdaDescriptor(2, 0x3A0B1C, 0, 750);
  // Byte 8 is the "C" of "CDDA"; with it changed the file reads but is not a track descriptor.
  other[8] = 'X';
  ASSERT_TRUE(cda.ReadFromFile(Write(other)));
  EXPECT_FALSE(cda.Valid());
  EXPECT_EQ(cda.Title(), u"Unknown track");
  EXPECT_EQ(cda.Duration(), 0);
  // 43 bytes, one short of the full descriptor.
  EXPECT_FALSE(cda.ReadFromFile(Write(CdaDescriptor(1, 1, 0, 1).left(43))));
}

}  // namespace

namespace {

// Every prefix of each header reads without a fault (the sanitizers watch).
TEST_F(StreamHeadersTest, CutHeadersNeverBreakTheReaders) {
  const QByteArray fmt = Fmt(1, 2, 44100, 16);
  const QList<QByteArray> files = {OldMonkey(3970, 2000, 0, 11, 500),
                                   Sv7Header(7, 1000, 1, true) + QByteArray(10, 'm'),
                                   Wav({fmt, Chunk("LIST", "INFO"), Chunk("data", QByteArray(40, 'd'))}),
                                   Bytes{}
                                       .raw("RIFF")
                                       .u32(0)
                                       .raw("WAVE")
                                       .raw(fmt)
                                       .raw("data")
                                       .u32(60)
                                       .raw("wvpk")
                                       .u32(60)
                                       .raw(QByteArray(40, 0))
                                       .data,
                                   Bytes{}.raw("wvpk").u32(100).u16(0x410).raw(QByteArray(30, '\x01')).data,
                                   CdaDescriptor(1, 2, 3, 4)};
  for (const QByteArray& file : files) {
    // Every prefix, from empty to whole, goes to all five readers whatever its format; only faults
    // matter, so return values are ignored.
    for (qsizetype cut = 0; cut <= file.size(); ++cut) {
      const QString path = Write(file.left(cut));
      TMonkey().ReadFromFile(path);
      TMPEGplus().ReadFromFile(path);
      TWAVfile().ReadFromFile(path);
      TWAVPackfile().ReadFromFile(path);
      TCDAtrack().ReadFromFile(path);
    }
  }
}

}  // namespace
