#include "media/tags/headers/aac_file.h"

#include <QByteArray>
#include <algorithm>
#include <exception>

#include "core/text_helpers.h"
#include "media/tags/file_tail.h"

namespace media::tags {

namespace {
constexpr std::int32_t kSampleRates[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                           16000, 12000, 11025, 8000,  0,     0,     0,     0};
constexpr qint64 kAdtsHeaderBytes = 7;
constexpr qint64 kAdifHeaderBytes = 64;  // the fixed header and the fields of the first program
constexpr qint64 kWindow = 64 * 1024;

// Count bits (at most 25) from bit Position of Bytes, big-endian; bits past
// the end read as zero.
std::uint32_t PeekBits(const QByteArray& bytes, qint64 position, int count) {
  std::uint32_t value = 0;
  const qint64 first = position / 8;
  for (qint64 i = 0; i < 4; ++i) {
    const qint64 at = first + i;
    value = value << 8 | (at < bytes.size() ? static_cast<std::uint8_t>(bytes[at]) : 0u);
  }
  value <<= position % 8;
  return value >> (32 - count);
}

std::int32_t SampleRateOf(std::uint32_t index) { return kSampleRates[index & 15]; }

// Reads a stream front to back through a window, so a walk over thousands of
// frame headers costs a few large reads.
class WindowReader {
 public:
  WindowReader(core::ByteStream& stream, qint64 end) : stream_(stream), end_(end) {}
  // Up to Count bytes at Position (fewer at the end); false on a read error.
  bool Read(qint64 position, qint64 count, QByteArray& out) {
    count = std::clamp<qint64>(end_ - position, 0, count);
    if (position < start_ || position + count > start_ + window_.size()) {
      const qint64 size = std::min(std::max(kWindow, count), end_ - position);
      if (!stream_.ReadExactAt(position, size, window_)) return false;
      start_ = position;
    }
    out = window_.mid(position - start_, count);
    return true;
  }

 private:
  core::ByteStream& stream_;
  qint64 end_;
  qint64 start_ = 0;
  QByteArray window_;
};
}  // namespace

void TAACfile::ResetData() {
  FFileSize = 0;
  FAudioStart = FAudioEnd = 0;
  FHeaderTypeID = FMPEGVersionID = FProfileID = FChannels = FBitRateTypeID = 0;
  FSampleRate = FBitRate = FTotalFrames = 0;
}

bool TAACfile::ReadADIF(core::ByteStream& stream, qint64 start) {
  QByteArray header;
  if (!stream.ReadExactAt(start, std::min(kAdifHeaderBytes, FAudioEnd - start), header)) return false;
  qint64 p = 32;
  p += PeekBits(header, p, 1) ? 75 : 3;  // copyright ID, original/copy, home
  const std::uint32_t variable = PeekBits(header, p, 1);
  FBitRateTypeID = variable ? 2 : 1;
  p += 1;
  FBitRate = static_cast<std::int32_t>(PeekBits(header, p, 23));
  p += variable ? 31 : 51;  // bit rate, program count, buffer fullness of a constant rate, element tag
  FMPEGVersionID = 2;
  FProfileID = static_cast<std::uint8_t>(PeekBits(header, p, 2) + 1);
  FSampleRate = SampleRateOf(PeekBits(header, p + 2, 4));
  FChannels = static_cast<std::uint8_t>(PeekBits(header, p + 6, 4) + PeekBits(header, p + 10, 4) +
                                        PeekBits(header, p + 14, 4) + PeekBits(header, p + 18, 2));
  return true;
}

bool TAACfile::ReadADTS(core::ByteStream& stream, qint64 start, qint64 end) {
  WindowReader reader(stream, end);
  qint64 frames = 0;
  qint64 total = 0;
  qint64 position = start;
  do {
    // The counter includes the place where the walk ends on a missing sync word.
    ++frames;
    QByteArray header;
    if (!reader.Read(position, kAdtsHeaderBytes, header)) return false;
    if (header.size() < kAdtsHeaderBytes || PeekBits(header, 0, 12) != 0xFFF) break;
    FMPEGVersionID = PeekBits(header, 12, 1) ? 1 : 2;
    FProfileID = static_cast<std::uint8_t>(PeekBits(header, 16, 2) + 1);
    FSampleRate = SampleRateOf(PeekBits(header, 18, 4));
    FChannels = static_cast<std::uint8_t>(PeekBits(header, 23, 3));
    // Both MPEG versions keep the frame length at bit 30 (it counts the header).
    const qint64 length = PeekBits(header, 30, 13);
    FBitRateTypeID = PeekBits(header, 43, 11) == 0x7FF ? 2 : 1;
    // A length shorter than a header, or one running past the audio, is a
    // damaged frame: the walk ends there instead of looping or guessing.
    if (length < kAdtsHeaderBytes || position + length > end) break;
    total += length;
    position += length;
    if (FBitRateTypeID == 1) break;
  } while (start + total < end);
  FTotalFrames = static_cast<std::int32_t>(std::min<qint64>(frames, 0x7FFFFFFF));
  const double bitRate = FSampleRate * (total * 8.0 / 1024.0 / static_cast<double>(frames));
  FBitRate = static_cast<std::int32_t>(std::clamp<std::int64_t>(core::RoundHalfEven(bitRate), 0, 0x7FFFFFFF));
  return true;
}

bool TAACfile::ReadFromFile(const QString& FileName) {
  ResetData();
  core::FileStream file;
  if (!file.Open(FileName, core::FileStream::Mode::ReadOnly)) return false;
  return ReadFromStream(file);
}

bool TAACfile::ReadFromStream(core::ByteStream& stream) {
  ResetData();
  // Each tag is read on its own: a damaged one leaves the others and the stream.
  try {
    FID3v2.ReadFromStream(stream);
  } catch (const std::exception& error) {
    qWarning("ID3v2 tag of an AAC file not read: %s", error.what());
  }
  FID3v1.ReadFromStream(stream);
  FAPEtag.ReadFromStream(stream);

  FFileSize = stream.Size();
  if (FFileSize < 0) return false;
  FileTail tail;
  if (!tail.Read(stream)) return false;
  FAudioEnd = tail.AudioEnd();
  FAudioStart = std::clamp<qint64>(FID3v2.Size(), 0, FAudioEnd);
  if (FAudioEnd - FAudioStart < 4) return true;
  QByteArray head;
  if (!stream.ReadExactAt(FAudioStart, 4, head)) return false;
  if (head == "ADIF") {
    FHeaderTypeID = 1;
    return ReadADIF(stream, FAudioStart);
  }
  if (static_cast<std::uint8_t>(head[0]) == 0xFF && (static_cast<std::uint8_t>(head[1]) & 0xF0) == 0xF0) {
    FHeaderTypeID = 2;
    return ReadADTS(stream, FAudioStart, FAudioEnd);
  }
  return true;
}

double TAACfile::Duration() const {
  if (FBitRate == 0) return 0;
  return static_cast<double>(FAudioEnd - FAudioStart) * 8 / FBitRate;
}

}  // namespace media::tags
