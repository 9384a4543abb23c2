/*
 * Reads a Musepack stream header and the tags around it from one open file, and derives channel
 * mode, bit rate and duration from the stored fields. ReadFromFile resets all state and reads the
 * ID3v2 tag. ReadHeader then looks for the header right after any leading ID3v2 tag. The ID3v1 and
 * APE tags, the ID3v1 record flag and the trailing APE size are read only when ReadHeader
 * recognised a stream version. BitRate and Duration use the sizes recorded here, so they mean
 * something only after ReadFromFile.
 */
#include "media/tags/headers/musepack_file.h"

#include <QtEndian>
#include <exception>

#include "core/text_helpers.h"
#include "media/tags/headers/tag_extents.h"

namespace media::tags {

void TMPEGplus::ResetData() {
  FValid = false;
  FChannelModeID = 0;
  FFileSize = FFrameCount = FSampleRate = 0;
  FHeaderBitRate = 0;
  FStreamVersion = 0;
  FID3v2Size = FApeSize = 0;
  FHasId3v1 = false;
}

// Maps header mode 1 to 2 and mode 2 to 3; any other value gives 0.
int TMPEGplus::ChannelMode() const { return FChannelModeID == 1 ? 2 : FChannelModeID == 2 ? 3 : 0; }

std::uint16_t TMPEGplus::BitRate() const {
  // Versions 4 and 5 carry the bit rate in the header. Otherwise it is estimated from the audio
  // bytes over frames of 1152 samples. A zero frame count returns the header value, which avoids a
  // division by zero. Example: 4,000,000 audio bytes, 44100 Hz and 10000 frames give
  // 4e6*8*44.1/10000/1152 = 122.5, which rounds half-even to 122.
  if (FHeaderBitRate != 0 || FFrameCount <= 0) return FHeaderBitRate;
  const double audio = double(FFileSize) - FID3v2Size - FApeSize - (FHasId3v1 ? 128 : 0);
  return static_cast<std::uint16_t>(core::RoundHalfEven(audio * 8 * (FSampleRate / 1000.0) / FFrameCount / 1152));
}

// Example: 10000 frames at 44100 Hz give 11,520,000/44100 ≈ 261.2 s.
double TMPEGplus::Duration() const { return FSampleRate > 0 ? double(FFrameCount) * 1152 / FSampleRate : 0; }

bool TMPEGplus::ReadFromFile(const QString& FileName) {
  ResetData();
  core::FileStream file;
  if (!file.Open(FileName, core::FileStream::Mode::ReadOnly)) {
    ID3v2.ReadFromFile(FileName);  // empties the tag and keeps the reason
    return false;
  }
  // One open serves every tag kind of the file.
  ID3v2.ReadFromStream(file);
  bool readTags = false;
  bool result = false;
  try {
    // Returns false only when the 32 header bytes cannot be read. An unknown version returns true
    // with readTags still false, so no trailing tags are read.
    result = ReadHeader(file, readTags);
  } catch (const std::exception& error) {
    qWarning("Musepack header not read: %s", error.what());
    return false;
  }
  if (readTags) {
    ID3v1.ReadFromStream(file);
    APEtag.ReadFromStream(file);
    FHasId3v1 = HasId3v1Record(file);
    FApeSize = TrailingApeTagSize(file);
  }
  return result;
}

bool TMPEGplus::ReadHeader(core::ByteStream& stream, bool& readTags) {
  FID3v2Size = LeadingId3v2Size(stream);
  QByteArray h;
  if (!stream.ReadExactAt(FID3v2Size, 32, h) || stream.Size() == 0) return false;
  const quint32 w0 = qFromLittleEndian<quint32>(h.constData());
  const quint32 w1 = qFromLittleEndian<quint32>(h.constData() + 4);
  // Versions 7 and 7.1 start with "MP+" and a version byte. Older versions hold their number in
  // bits 9 to 12 of the first little-endian word.
  if (h.startsWith("MP+") && quint8(h[3]) == 7)
    FStreamVersion = 7;
  else if (h.startsWith("MP+") && quint8(h[3]) == 0x17)
    FStreamVersion = 71;
  else {
    switch ((w0 >> 9) & 0xF) {
      case 3:
        FStreamVersion = 4;
        break;
      case 7:
        FStreamVersion = 5;
        break;
      case 11:
        FStreamVersion = 6;
        break;
      default:
        return true;  // not a stream version this reader knows
    }
  }
  readTags = true;
  FValid = true;
  static constexpr int kRates[4] = {44100, 48000, 37800, 32000};
  // Only the two low bits of byte 10 are used, so every byte value picks one of the four rates.
  FSampleRate = kRates[quint8(h[10]) & 3];
  if (FStreamVersion >= 7)
    FChannelModeID = (quint8(h[11]) & 0x40) ? 2 : 1;
  else
    FChannelModeID = (quint8(h[2]) & 0x7F) ? 2 : 1;
  FFileSize = static_cast<int>(qMin<qint64>(stream.Size(), INT_MAX));
  // Version 4 keeps the frame count in the upper 16 bits of the second word.
  FFrameCount = static_cast<int>(FStreamVersion == 4 ? (w1 >> 16) : w1);
  // The top 9 bits of the first word hold the bit rate for versions 4 and 5. For later versions it
  // is 0, which makes BitRate estimate it.
  FHeaderBitRate = FStreamVersion <= 5 ? static_cast<std::uint16_t>(w0 >> 23) : 0;
  return true;
}

}  // namespace media::tags
