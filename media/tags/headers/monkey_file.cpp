/*
 * Reads a Monkey's Audio file's three tag kinds and then its stream header, turning the header's
 * frame counts into total samples, duration and a compression ratio. ReadHeader skips any leading
 * ID3v2 tag, checks "MAC " and the version, then takes one of two layouts by version; an exception
 * while reading is logged and reported as false.
 */
#include "media/tags/headers/monkey_file.h"

#include <QtEndian>
#include <exception>

#include "media/tags/headers/tag_extents.h"

namespace media::tags {

namespace {
// Little-endian reads with no bounds check: callers read exact byte counts first.
quint16 U16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
}  // namespace

void TMonkey::ResetData() {
  FFileSize = FTotalSamples = 0;
  FValid = false;
  FVersion = FChannels = FSampleRate = FBits = FCompressionMode = FFormatFlags = 0;
  FDuration = 0;
}

double TMonkey::Ratio() const {
  if (!FValid) return 0;
  // File size over the PCM size plus a 44-byte WAV header: 1,000,000 samples of 16-bit stereo make
  // 4,000,044 bytes, so a 2,000,022-byte file gives 50.
  return double(FFileSize) / (double(FTotalSamples) * (FChannels * FBits / 8.0) + 44.0) * 100.0;
}

bool TMonkey::ReadFromFile(const QString& FileName) {
  ResetData();
  core::FileStream file;
  if (!file.Open(FileName, core::FileStream::Mode::ReadOnly)) {
    ID3v1.ReadFromFile(FileName);  // empties the tags and keeps the reason
    ID3v2.ReadFromFile(FileName);
    APEtag.ReadFromFile(FileName);
    return false;
  }
  // One open serves every tag kind of the file.
  ID3v1.ReadFromStream(file);
  ID3v2.ReadFromStream(file);
  APEtag.ReadFromStream(file);
  try {
    return ReadHeader(file);
  } catch (const std::exception& error) {
    qWarning("Monkey's Audio header not read: %s", error.what());
    return false;
  }
}

bool TMonkey::ReadHeader(core::ByteStream& stream) {
  FFileSize = stream.Size();
  qint64 pos = LeadingId3v2Size(stream);
  QByteArray id;
  if (!stream.ReadExactAt(pos, 6, id) || !id.startsWith("MAC ")) return false;
  FVersion = U16(id, 4);
  pos += 6;
  quint32 blocksPerFrame = 0, finalFrameBlocks = 0, totalFrames = 0;
  QByteArray h;
  if (FVersion < 3980) {
    if (!stream.ReadExactAt(pos, 30, h)) return false;
    FCompressionMode = U16(h, 0);
    FFormatFlags = U16(h, 2);
    FChannels = U16(h, 4);
    FSampleRate = static_cast<int>(U32(h, 6));
    totalFrames = U32(h, 18);
    finalFrameBlocks = U32(h, 22);
    // Flag bit 0 means 8 bits, else bit 3 means 24, else 16.
    FBits = (FFormatFlags & 1) ? 8 : (FFormatFlags & 8) ? 24 : 16;
    if (FVersion >= 3950)
      blocksPerFrame = 73728 * 4;
    else if (FVersion >= 3900 || (FVersion >= 3800 && FCompressionMode == 4000))
      blocksPerFrame = 73728;
    else
      blocksPerFrame = 9216;
  } else {
    QByteArray descriptor;
    if (!stream.ReadExactAt(pos, 46, descriptor)) return false;
    const quint32 descriptorLength = U32(descriptor, 2);
    const quint32 headerLength = U32(descriptor, 6);
    // The descriptor's length counts the 6 bytes of "MAC " and version.
    pos += 46 + (qint64(descriptorLength) - 52);
    if (headerLength < 24 || !stream.ReadExactAt(pos, 24, h)) return false;
    FCompressionMode = U16(h, 0);
    FFormatFlags = U16(h, 2);
    blocksPerFrame = U32(h, 4);
    finalFrameBlocks = U32(h, 8);
    totalFrames = U32(h, 12);
    FBits = U16(h, 16);
    FChannels = U16(h, 18);
    FSampleRate = static_cast<int>(U32(h, 20));
  }
  if (totalFrames > 0) {
    // Both counts come from the file: a product past 64 bits is no real stream.
    std::int64_t samples = 0;
    // Every frame but the last holds blocksPerFrame samples: 10 frames of 73,728 with 1,000 in the
    // last give 9 × 73,728 + 1,000 = 664,552 samples, about 15.07 s at 44,100 Hz.
    if (__builtin_mul_overflow(std::int64_t(totalFrames) - 1, std::int64_t(blocksPerFrame), &samples) ||
        __builtin_add_overflow(samples, std::int64_t(finalFrameBlocks), &samples)) {
      return FValid = false;
    }
    FTotalSamples = samples;
  }
  if (FSampleRate > 0) FDuration = double(FTotalSamples) / FSampleRate;
  // A zero frame count leaves TotalSamples at 0 and so the file invalid.
  FValid = FBits > 0 && FSampleRate > 0 && FTotalSamples > 0 && FChannels > 0;
  return FValid;
}

}  // namespace media::tags
