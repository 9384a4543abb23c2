#include "media/tags/headers/mpeg_audio.h"

#include <QByteArrayView>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <exception>

#include "core/text_helpers.h"
#include "media/tags/file_tail.h"

namespace media::tags {

namespace {
constexpr std::uint8_t kMpeg1 = 3;
constexpr std::uint8_t kLayer3 = 1, kLayer2 = 2, kLayer1 = 3;

// kbit/s by version, layer and index (ISO/IEC 11172-3, 13818-3 and MPEG 2.5).
constexpr std::uint16_t kBitRates[4][4][16] = {
    // MPEG 2.5
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    // reserved
    {{0}, {0}, {0}, {0}},
    // MPEG-2
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    // MPEG-1
    {{0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
};

constexpr std::uint16_t kSampleRates[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

// Blocks are scanned with an overlap longer than the longest frame
// (Layer II at 160 kbit/s and 8 kHz: 2,881 bytes) and its successor's header,
// so a frame near a block's end is checked like any other.
constexpr qint64 kScanBlock = 16 * 1024;
constexpr qint64 kScanOverlap = 4096;

// Xing flags: which fields follow the flags word.
constexpr std::uint32_t kXingFrames = 1, kXingBytes = 2, kXingToc = 4, kXingScale = 8;
constexpr qint64 kVbrHeaderBytes = 192;  // the farthest field ends 164 bytes in

std::uint32_t BigEndian32(QByteArrayView bytes, qsizetype at) {
  return at + 4 <= bytes.size() ? qFromBigEndian<std::uint32_t>(bytes.data() + at) : 0;
}

std::int32_t Clamped(std::uint32_t value) {
  return value > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(value);
}
}  // namespace

// --- One frame ------------------------------------------------------------------------

bool CheckFrameHeader(const char* header4) {
  const auto b = [&](int i) { return static_cast<std::uint8_t>(header4[i]); };
  return b(0) == 0xFF && (b(1) & 0xE0) == 0xE0 && ((b(1) >> 3) & 3) != 1 && ((b(1) >> 1) & 3) != 0 &&
         (b(2) >> 4) != 15 && (b(2) >> 4) != 0 && ((b(2) >> 2) & 3) != 3 && (b(3) & 3) != 2;
}

namespace {
// The fields of a header, without a copy of its bytes: the scan looks at
// many candidates and needs only their sizes.
FrameData UnpackFrameFields(const char* header4) {
  const auto b = [&](int i) { return static_cast<std::uint8_t>(header4[i]); };
  FrameData frame;
  frame.VersionID = (b(1) >> 3) & 3;
  frame.LayerID = (b(1) >> 1) & 3;
  frame.ProtectionBit = (b(1) & 1) == 0;
  frame.BitRateID = b(2) >> 4;
  frame.SampleRateID = (b(2) >> 2) & 3;
  frame.PaddingBit = (b(2) >> 1) & 1;
  frame.PrivateBit = b(2) & 1;
  frame.ModeID = b(3) >> 6;
  frame.ModeExtensionID = (b(3) >> 4) & 3;
  frame.CopyrightBit = (b(3) >> 3) & 1;
  frame.OriginalBit = (b(3) >> 2) & 1;
  frame.EmphasisID = b(3) & 3;
  return frame;
}
}  // namespace

FrameData UnpackFrameHeader(const char* header4) {
  FrameData frame = UnpackFrameFields(header4);
  frame.Data = QByteArray(header4, 4);
  return frame;
}

std::uint16_t FrameBitRate(const FrameData& frame) {
  if (frame.VersionID > 3 || frame.LayerID > 3 || frame.BitRateID > 15) return 0;
  return kBitRates[frame.VersionID][frame.LayerID][frame.BitRateID];
}

std::uint16_t FrameSampleRate(const FrameData& frame) {
  if (frame.VersionID > 3 || frame.SampleRateID > 3) return 0;
  return kSampleRates[frame.VersionID][frame.SampleRateID];
}

int FrameSamples(const FrameData& frame) {
  switch (frame.LayerID) {
    case kLayer1:
      return 384;
    case kLayer2:
      return 1152;
    case kLayer3:
      return frame.VersionID == kMpeg1 ? 1152 : 576;
    default:
      return 0;
  }
}

int FrameBytes(const FrameData& frame) {
  const std::int64_t bitRate = FrameBitRate(frame);
  const std::int64_t sampleRate = FrameSampleRate(frame);
  if (bitRate == 0 || sampleRate == 0) return 0;
  // Layer I counts in 4-byte slots of 12 per 384 samples, in every version.
  if (frame.LayerID == kLayer1)
    return static_cast<int>((12 * bitRate * 1000 / sampleRate + (frame.PaddingBit ? 1 : 0)) * 4);
  const std::int64_t factor = FrameSamples(frame) / 8;
  return static_cast<int>(factor * bitRate * 1000 / sampleRate + (frame.PaddingBit ? 1 : 0));
}

// --- Reading ------------------------------------------------------------------------------

void TMPEGaudio::ResetData() {
  FFileLength = 0;
  FVBR = VBRData();
  FFrame = FrameData();
  FMPEGStart = 0;
  FMPEGEnd = 0;
}

namespace {

// What a look at one read block found.
enum class ScanOutcome { Found, NotFound, Undecided };

// The first frame among the first Positions bytes of Bytes (Count of them)
// whose successor's header follows it inside the block. Partial is true when
// the block is only the start of a larger one the caller could read: a
// candidate whose check needs bytes beyond the block then leaves the look
// undecided instead of passing it over, so the larger block decides it.
ScanOutcome ScanBlock(const char* bytes, qint64 count, qint64 positions, bool partial, qint64& found) {
  for (qint64 i = 0; i < positions; ++i) {
    const char* at = bytes + i;
    if (!CheckFrameHeader(at)) continue;
    const qint64 size = FrameBytes(UnpackFrameFields(at));
    if (size < 4) continue;
    const qint64 next = i + size;
    // The frame counts only when the next one follows inside the audio:
    // a false sync in the data is passed over.
    if (next + 4 > count || i + 10 > count) {
      if (partial) return ScanOutcome::Undecided;
      if (next + 4 > count) continue;
    }
    if (!CheckFrameHeader(bytes + next)) continue;
    found = i;
    return ScanOutcome::Found;
  }
  return ScanOutcome::NotFound;
}

// Most files have their first frame right where the audio starts: a first
// look at this many bytes settles them without reading a whole scan block.
constexpr qint64 kFirstLook = 4096;

}  // namespace

bool TMPEGaudio::ScanForFrame(core::ByteStream& stream, qint64 start, qint64 end) {
  for (qint64 block = start; block + 4 <= end; block += kScanBlock) {
    const qint64 count = std::min(kScanBlock + kScanOverlap, end - block);
    const qint64 positions = std::min(kScanBlock, count - 3);  // those with 4 bytes after them
    qint64 found = -1;
    ScanOutcome outcome = ScanOutcome::Undecided;
    // The bytes the deciding look read: the first look's own buffer, or a
    // whole scan block.
    std::array<char, kFirstLook> first;
    QByteArray bytes;
    const char* looked = nullptr;
    qint64 lookedCount = 0;
    if (block == start && count > kFirstLook) {
      if (!stream.ReadExactAt(block, kFirstLook, first.data())) return false;
      outcome = ScanBlock(first.data(), kFirstLook, std::min(positions, kFirstLook - 3), true, found);
      if (outcome == ScanOutcome::NotFound && positions > kFirstLook - 3) outcome = ScanOutcome::Undecided;
      looked = first.data();
      lookedCount = kFirstLook;
    }
    if (outcome == ScanOutcome::Undecided) {
      if (!stream.ReadExactAt(block, count, bytes)) return false;
      outcome = ScanBlock(bytes.constData(), count, positions, false, found);
      looked = bytes.constData();
      lookedCount = count;
    }
    if (outcome != ScanOutcome::Found) continue;
    const FrameData frame = UnpackFrameHeader(looked + found);
    FFrame = frame;
    FFrame.Found = true;
    FFrame.Position = block + found;
    FFrame.Size = static_cast<std::uint16_t>(FrameBytes(frame));
    static constexpr char kZeros[6] = {};
    FFrame.Xing = found + 10 <= lookedCount && QByteArrayView(looked + found + 4, 6) == QByteArrayView(kZeros, 6);
    return true;
  }
  return true;
}

void TMPEGaudio::LocateVbrHeader(core::ByteStream& stream, qint64 end) {
  // Looked at in a buffer of its own: most files have one of these headers.
  std::array<char, kVbrHeaderBytes> buffer;
  const qint64 count = std::min(kVbrHeaderBytes, end - FFrame.Position);
  if (count < 8 || !stream.ReadExactAt(FFrame.Position, count, buffer.data())) return;
  const QByteArrayView bytes(buffer.data(), count);
  const bool mono = FFrame.ModeID == 3;
  const qsizetype xingAt = FFrame.VersionID == kMpeg1 ? (mono ? 21 : 36) : (mono ? 13 : 21);
  // The markers are looked at in place.
  const auto markedAt = [&](qsizetype at, const char* marker) {
    return at + 4 <= bytes.size() && bytes.sliced(at, 4) == QByteArrayView(marker, 4);
  };
  if (markedAt(xingAt, "Xing")) {
    // The fields that follow are those the flags name, in this order.
    const std::uint32_t flags = BigEndian32(bytes, xingAt + 4);
    qsizetype at = xingAt + 8;
    FVBR.Found = true;
    FVBR.ID = "Xing";
    if (flags & kXingFrames) {
      FVBR.Frames = Clamped(BigEndian32(bytes, at));
      at += 4;
    }
    if (flags & kXingBytes) {
      FVBR.Bytes = Clamped(BigEndian32(bytes, at));
      at += 4;
    } else {
      // Without a byte count the audio from this frame on stands in for it.
      FVBR.Bytes = Clamped(static_cast<std::uint32_t>(std::min<qint64>(end - FFrame.Position, 0x7FFFFFFF)));
    }
    if (flags & kXingToc) at += 100;
    if (flags & kXingScale) {
      FVBR.Scale = static_cast<std::uint8_t>(at + 3 < bytes.size() ? bytes[at + 3] : 0);
      at += 4;
    }
    if (at < bytes.size()) FVBR.VendorID = bytes.sliced(at, std::min<qsizetype>(8, bytes.size() - at)).toByteArray();
    return;
  }
  // VBRI stands 32 bytes after the header, whatever the version and mode.
  constexpr qsizetype vbriAt = 36;
  if (markedAt(vbriAt, "VBRI")) {
    FVBR.Found = true;
    FVBR.ID = "VBRI";
    FVBR.Scale = static_cast<std::uint8_t>(vbriAt + 9 < bytes.size() ? bytes[vbriAt + 9] : 0);
    FVBR.Bytes = Clamped(BigEndian32(bytes, vbriAt + 10));
    FVBR.Frames = Clamped(BigEndian32(bytes, vbriAt + 14));
  }
}

bool TMPEGaudio::ReadFromFile(const QString& FileName) {
  ResetData();
  core::FileStream file;
  if (!file.Open(FileName, core::FileStream::Mode::ReadOnly)) return false;
  return ReadFromStream(file);
}

bool TMPEGaudio::ReadFromStream(core::ByteStream& stream) {
  ResetData();
  try {
    FID3v2.ReadFromStream(stream);
    // One look at the end of the file serves both tags there and the audio's end.
    FileTail tail;
    const bool tailRead = tail.Read(stream);
    FID3v1.ReadFromTail(tail, tailRead);
    FAPEtag.ReadFromTail(tail, tailRead);
    FFileLength = stream.Size();
    if (FFileLength < 0) return false;
    if (!tailRead) return false;
    const qint64 start = std::clamp<qint64>(FID3v2.Size(), 0, tail.AudioEnd());
    if (!ScanForFrame(stream, start, tail.AudioEnd())) return false;
    if (FFrame.Found) {
      FMPEGStart = FFrame.Position;
      FMPEGEnd = tail.AudioEnd();
      LocateVbrHeader(stream, FMPEGEnd);
    }
  } catch (const std::exception& error) {
    qWarning("MPEG audio header not read: %s", error.what());
    return false;
  }
  return true;
}

// --- Properties ----------------------------------------------------------------------------

std::uint16_t TMPEGaudio::BitRate() const {
  if (!FFrame.Found) return 0;
  if (FVBR.Found && FVBR.Frames > 0) {
    const double padding = FFrame.PaddingBit ? (FFrame.LayerID == kLayer1 ? 4 : 1) : 0;
    const double perFrame = static_cast<double>(FVBR.Bytes) / FVBR.Frames - padding;
    const double kbits = perFrame * FrameSampleRate(FFrame) / SlotFactor() / 1000.0;
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(core::RoundHalfEven(kbits), 0, 0xFFFF));
  }
  return FrameBitRate(FFrame);
}

std::uint16_t TMPEGaudio::SampleRate() const { return FFrame.Found ? FrameSampleRate(FFrame) : 0; }

int TMPEGaudio::ChannelMode() const {
  if (!FFrame.Found) return 0;
  switch (FFrame.ModeID) {
    case 0:
      return 2;
    case 1:
      return 3;
    case 2:
      return 4;
    case 3:
      return 1;
    default:
      return 0;
  }
}

double TMPEGaudio::Duration() const {
  if (!FFrame.Found) return 0;
  const double sampleRate = FrameSampleRate(FFrame);
  if (FVBR.Found && FVBR.Frames > 0) return sampleRate > 0 ? SlotFactor() * FVBR.Frames * 8 / sampleRate * 1000 : 0;
  const double bitRate = FrameBitRate(FFrame);
  return bitRate > 0 ? static_cast<double>(FMPEGEnd - FMPEGStart) / bitRate / 125 * 1000 : 0;
}

}  // namespace media::tags
