/*
 * Reads a WAV header by walking its RIFF chunks from byte 12. A "fmt " chunk is checked for
 * integer PCM, given either by the plain tag or by the extensible tag with the PCM subformat, and
 * for plausible channel, rate and sample-size values. The first "data" chunk after it gives the
 * sample offset and a count of whole frames. Every refusal goes through Refuse, which fills in the
 * optional reason. The remaining helpers turn a frame count at any rate into CD frames, sectors
 * and "mm:ss".
 */
#include "platform/burn/pcm_wav.h"

#include <QFile>

#include <array>
#include <cstring>

namespace platform::burn {

namespace {

// Each byte goes through uint8_t first, so a char with its high bit set is not sign-extended into
// the upper bits.
std::uint32_t Le32(const char* p) {
  return std::uint32_t(std::uint8_t(p[0])) | std::uint32_t(std::uint8_t(p[1])) << 8 |
         std::uint32_t(std::uint8_t(p[2])) << 16 | std::uint32_t(std::uint8_t(p[3])) << 24;
}
std::uint16_t Le16(const char* p) { return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8); }

// KSDATAFORMAT_SUBTYPE_PCM: WAVE_FORMAT_EXTENSIBLE files carry it in place of tag 1.
constexpr std::array<std::uint8_t, 16> kPcmSubFormat = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                        0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
constexpr int kTagPcm = 1;
constexpr int kTagExtensible = 0xFFFE;
// A fmt chunk larger than this is no real WAV header.
constexpr std::uint32_t kMaxFmtBytes = 4096;

// Fills in the reason only when the caller asked for one, and always yields nullopt, so each
// failure is a single return.
std::optional<PcmWav> Refuse(QString* why, const char* text) {
  if (why) *why = QString::fromUtf8(text);
  return std::nullopt;
}

}  // namespace

std::optional<PcmWav> ReadPcmWav(const QString& path, QString* why) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Refuse(why, "the file cannot be opened");
  const std::int64_t fileSize = file.size();
  char head[12];
  if (file.read(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return Refuse(why, "not a RIFF/WAVE file");

  PcmWav wav;
  bool haveFormat = false;
  std::int64_t at = 12;
  // The walk ends when fewer than 8 bytes are left for a chunk header; a failed seek or a short
  // read also ends it, and both reach the refusal after the loop.
  while (at + 8 <= fileSize) {
    char chunk[8];
    if (!file.seek(at) || file.read(chunk, 8) != 8) break;
    const std::uint32_t size = Le32(chunk + 4);
    const std::int64_t body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // At least 16 bytes, because the fields read below reach offset 15; the upper bound stops a
      // damaged size from making a huge read.
      if (size < 16 || size > kMaxFmtBytes) return Refuse(why, "a damaged format chunk");
      const QByteArray fmt = file.read(size);
      if (fmt.size() != qsizetype(size)) return Refuse(why, "a damaged format chunk");
      const char* f = fmt.constData();
      int tag = Le16(f);
      if (tag == kTagExtensible) {
        // The 16-byte subformat sits at offset 24, so the chunk needs 40 bytes to hold it.
        if (size < 40 || std::memcmp(f + 24, kPcmSubFormat.data(), kPcmSubFormat.size()) != 0)
          return Refuse(why, "not PCM samples");
        tag = kTagPcm;
      }
      if (tag != kTagPcm) return Refuse(why, "not PCM samples");
      wav.channels = Le16(f + 2);
      wav.rate = int(Le32(f + 4));
      const int align = Le16(f + 12);
      wav.bits = Le16(f + 14);
      if (wav.channels < 1 || wav.channels > 8) return Refuse(why, "an unusual channel count");
      if (wav.rate < 1000 || wav.rate > 768000) return Refuse(why, "an unusual sample rate");
      if (wav.bits != 8 && wav.bits != 16 && wav.bits != 24 && wav.bits != 32)
        return Refuse(why, "an unusual sample size");
      // The block alignment must be one frame's bytes; for example, 2 channels of 16 bits give 4.
      if (align != wav.channels * wav.bits / 8) return Refuse(why, "a damaged format chunk");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return Refuse(why, "samples before their format");
      std::int64_t bytes = size;
      // Example: in a 1000-byte file with body 44 and size 0xFFFFFFFF, bytes become 956.
      if (size == 0xFFFFFFFFu || body + bytes > fileSize) bytes = fileSize - body;
      const int align = wav.channels * wav.bits / 8;
      wav.dataOffset = body;
      // Integer division drops a trailing partial frame: 957 bytes at align 4 give 239 frames and
      // 956 data bytes.
      wav.frames = bytes / align;
      wav.dataBytes = wav.frames * align;
      return wav;
    }
    // Chunks are padded to an even size.
    at = body + std::int64_t(size) + (size & 1);
  }
  return Refuse(why, haveFormat ? "no samples" : "no format chunk");
}

std::int64_t CdFramesFor(std::int64_t frames, int rate) {
  // Example: 48,000 frames at 48,000 Hz give (48,000 × 44,100 + 24,000) / 48,000 = 44,100 CD
  // frames. Adding rate/2 before dividing rounds to the nearest frame.
  if (rate <= 0 || frames <= 0) return 0;
  if (rate == kCdRate) return frames;
  // 128 bits: a frame count near the limit of 64 overflows when scaled.
  __extension__ using Wide = __int128;
  const Wide scaled = Wide(frames) * kCdRate;
  return std::int64_t((scaled + rate / 2) / rate);
}

// Rounds up: 589 CD frames give (589 + 587) / 588 = 2 sectors.
std::int64_t SectorsFor(std::int64_t cdFrames) { return (cdFrames + kSectorFrames - 1) / kSectorFrames; }

QString SectorsAsMinutes(std::int64_t sectors) {
  // A partial second is dropped, and the seconds are padded to two digits: 4,500 sectors give 60
  // s, shown as "1:00".
  const std::int64_t seconds = sectors / kSectorsPerSecond;
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace platform::burn
