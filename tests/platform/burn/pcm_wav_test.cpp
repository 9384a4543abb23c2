// What the burner takes as it is: PCM WAV headers of every kind real files have.

#include "platform/burn/device_access.h"
#include "platform/burn/pcm_wav.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using namespace platform::burn;

// Writes v as four little-endian bytes, lowest first; for example 44100 (0xAC44) gives 44 AC 00
// 00.
QByteArray Le32(std::uint32_t v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xff);
  return b;
}
// Keeps the low two bytes of the little-endian form, so a value above 0xFFFF would lose its high
// half.
QByteArray Le16(std::uint16_t v) { return Le32(v).left(2); }

// A WAV file: RIFF header, optional chunk before the format, fmt, data.
QByteArray Wav(int tag, int channels, int rate, int bits, std::uint32_t dataSize, int dataBytes,
               const QByteArray& before = {}, bool extensiblePcm = true) {
  // The fmt fields in order are tag, channels, rate, byte rate, block align and bits; for CD audio
  // the byte rate is 44100*2*16/8 = 176400 and the block align is 2*16/8 = 4.
  QByteArray fmt = Le16(std::uint16_t(tag)) + Le16(std::uint16_t(channels)) + Le32(std::uint32_t(rate)) +
                   Le32(std::uint32_t(rate * channels * bits / 8)) + Le16(std::uint16_t(channels * bits / 8)) +
                   Le16(std::uint16_t(bits));
  // For tag 0xFFFE the extension follows: a size of 22, the valid bits, a channel mask of 3, then
  // a 16-byte subformat; extensiblePcm chooses between the two subformat values, and false is used
  // by the refused "extensible float" case.
  if (tag == 0xFFFE) {
    fmt += Le16(22) + Le16(std::uint16_t(bits)) + Le32(3);
    fmt += extensiblePcm ? QByteArray::fromHex("0100000000001000800000aa00389b71")
                         : QByteArray::fromHex("0300000000001000800000aa00389b71");
  }
  // The data header declares dataSize, but only dataBytes bytes of 0x01 follow, so a case can
  // declare more data than the file holds.
  QByteArray body = "WAVE" + before + "fmt " + Le32(std::uint32_t(fmt.size())) + fmt + "data" + Le32(dataSize) +
                    QByteArray(dataBytes, '\x01');
  // The RIFF size counts the body only, not the eight bytes of "RIFF" and the size field itself.
  return "RIFF" + Le32(std::uint32_t(body.size())) + body;
}

// Each case is written to its own file and read back; a taken file must report its format and
// frame count, and a refused one must give a non-empty reason.
TEST(PcmWavTest, HeadersTakenAndRefused) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray bytes;
    bool taken;
    int rate, channels, bits;
    std::int64_t frames;
  };
  // An odd-sized chunk before the format is padded to an even size.
  const QByteArray oddList = "LIST" + Le32(3) + "abc" + QByteArray(1, '\0');
  // Frames are the data bytes actually present divided by channels*bits/8, whole frames only:
  // 4000/4 = 1000, 600/(2*3) = 100 for 24-bit, 400/4 = 100 when 0xFFFFFFFF or 1000000 is declared,
  // and 402/4 = 100 with the half frame dropped; left(30) ends ten bytes into the fmt chunk.
  const Case cases[] = {
      {"cd audio", Wav(1, 2, 44100, 16, 4000, 4000), true, 44100, 2, 16, 1000},
      {"mono 22050", Wav(1, 1, 22050, 16, 200, 200), true, 22050, 1, 16, 100},
      {"extensible 24-bit", Wav(0xFFFE, 2, 96000, 24, 600, 600), true, 96000, 2, 24, 100},
      {"odd chunk before fmt", Wav(1, 2, 48000, 16, 40, 40, oddList), true, 48000, 2, 16, 10},
      {"size unknown (0xFFFFFFFF)", Wav(1, 2, 44100, 16, 0xFFFFFFFFu, 400), true, 44100, 2, 16, 100},
      {"size past the end", Wav(1, 2, 44100, 16, 1000000, 400), true, 44100, 2, 16, 100},
      {"half a frame at the end", Wav(1, 2, 44100, 16, 402, 402), true, 44100, 2, 16, 100},
      {"float", Wav(3, 2, 44100, 32, 400, 400), false, 0, 0, 0, 0},
      {"extensible float", Wav(0xFFFE, 2, 44100, 32, 400, 400, {}, false), false, 0, 0, 0, 0},
      {"mp3 in wav", Wav(0x55, 2, 44100, 16, 400, 400), false, 0, 0, 0, 0},
      {"12-bit", Wav(1, 2, 44100, 12, 400, 400), false, 0, 0, 0, 0},
      {"no riff", QByteArray("ID3\x04") + QByteArray(100, '\0'), false, 0, 0, 0, 0},
      {"cut in its header", Wav(1, 2, 44100, 16, 400, 400).left(30), false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromUtf8(c.name) + ".wav");
    test_support::WriteFileBytes(path, c.bytes);
    QString why;
    const auto wav = ReadPcmWav(path, &why);
    // ASSERT stops at the first case whose acceptance differs and prints the reason the reader
    // gave.
    ASSERT_EQ(wav.has_value(), c.taken) << c.name << ": " << why.toStdString();
    if (!wav) {
      EXPECT_FALSE(why.isEmpty()) << c.name;
      continue;
    }
    EXPECT_EQ(wav->rate, c.rate) << c.name;
    EXPECT_EQ(wav->channels, c.channels) << c.name;
    EXPECT_EQ(wav->bits, c.bits) << c.name;
    EXPECT_EQ(wav->frames, c.frames) << c.name;
  }
  // A file that does not exist is refused as well; here no reason string is asked for.
  EXPECT_FALSE(ReadPcmWav(dir.filePath("missing.wav")));
}

TEST(PcmWavTest, CdMeasures) {
  // Each call turns a frame count at a given rate into frames at 44100 Hz, rounded to the nearest:
  // one second at any rate gives 44100, 1/96000 s gives 0.46, so 0, and 2/96000 s gives 0.92, so
  // 1.
  EXPECT_EQ(CdFramesFor(44100, 44100), 44100);
  EXPECT_EQ(CdFramesFor(48000, 48000), 44100);
  EXPECT_EQ(CdFramesFor(22050, 22050), 44100);
  EXPECT_EQ(CdFramesFor(1, 96000), 0);  // rounds to the nearest
  EXPECT_EQ(CdFramesFor(2, 96000), 1);
  // 80 minutes at 192 kHz does not overflow.
  EXPECT_EQ(CdFramesFor(std::int64_t(192000) * 4800, 192000), std::int64_t(44100) * 4800);
  // A sector holds 588 frames (44100/75), rounded up: 0 gives 0, 1 to 588 give 1, and 589 gives 2.
  EXPECT_EQ(SectorsFor(0), 0);
  EXPECT_EQ(SectorsFor(1), 1);
  EXPECT_EQ(SectorsFor(588), 1);
  EXPECT_EQ(SectorsFor(589), 2);
  // At 75 sectors a second, 75*61+74 is 61 seconds plus 74 sectors; it shows as 1:01 because the
  // leftover sectors are dropped.
  EXPECT_EQ(SectorsAsMinutes(80 * 60 * 75), "80:00");
  EXPECT_EQ(SectorsAsMinutes(75 * 61 + 74), "1:01");
}

// The group hint is added for EACCES with the group "cdrom", but not for another errno or for the
// group "root", as the three cases show.
TEST(DeviceAccessTest, NoAccessIsSaidWithTheGroup) {
  EXPECT_EQ(AccessProblemText("/dev/sr0", EACCES, "cdrom"),
            "The drive /dev/sr0 cannot be opened: Permission denied. Burning needs membership of the group "
            "\"cdrom\" (log in again after joining it).");
  // No group to join: only what happened.
  EXPECT_EQ(AccessProblemText("/dev/sr1", EBUSY, "cdrom"),
            "The drive /dev/sr1 cannot be opened: Device or resource busy.");
  EXPECT_EQ(AccessProblemText("/dev/sr0", EACCES, "root"), "The drive /dev/sr0 cannot be opened: Permission denied.");
}

}  // namespace
