#include "media/tags/headers/wavpack_file.h"

#include <QtEndian>
#include <exception>

#include "media/tags/headers/tag_extents.h"

namespace media::tags {

namespace {
quint16 U16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// The rates a version 4 header names by index; 15 means "another rate".
constexpr int kSampleRates[15] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                  32000, 44100, 48000, 64000, 88200, 96000, 192000};
}  // namespace

void TWAVPackfile::ResetData() {
  FFileSize = FSamples = FBSamples = 0;
  FValid = false;
  FFormatTag = FVersion = FChannels = FSampleRate = 0;
  FBitrate = FDuration = 0;
}

bool TWAVPackfile::ReadFromFile(const QString& FileName) {
  ResetData();
  core::FileStream file;
  if (!file.Open(FileName, core::FileStream::Mode::ReadOnly)) {
    APEtag.ReadFromFile(FileName);  // empties the tag and keeps the reason
    return false;
  }
  APEtag.ReadFromStream(file);  // one open serves the tag and the header
  try {
    FFileSize = file.Size();
    const qint64 tagSize = TrailingApeTagSize(file);
    QByteArray marker;
    if (!file.ReadExactAt(0, 4, marker)) return false;
    if (marker == "RIFF") return ReadV3(file, tagSize);
    if (marker == "wvpk") return ReadV4(file, tagSize);
  } catch (const std::exception& error) {
    qWarning("WavPack header not read: %s", error.what());
  }
  return false;
}

bool TWAVPackfile::ReadV4(core::ByteStream& stream, qint64 tagSize) {
  QByteArray h;
  if (!stream.ReadExactAt(0, 32, h)) return false;
  FValid = true;
  FVersion = U16(h, 8) >> 8;
  const quint32 flags = U32(h, 24);
  FChannels = (flags & 4) ? 1 : 2;
  const quint32 total = U32(h, 12);
  // An unknown length is marked by all ones; byte 11 holds the high bits of longer streams.
  FSamples = total == 0xFFFFFFFFu ? 0 : (std::int64_t(quint8(h[11])) << 32) | total;
  FBSamples = U32(h, 20);
  const int index = (flags >> 23) & 0xF;
  FSampleRate = index < 15 ? kSampleRates[index] : 44100;
  FDuration = double(FSamples) / FSampleRate;
  if (FDuration > 0) FBitrate = double(FFileSize - tagSize) * 8 / FDuration / 1000;
  return true;
}

bool TWAVPackfile::ReadV3(core::ByteStream& stream, qint64 tagSize) {
  bool formatRead = false;
  qint64 pos = 12;
  while (pos < FFileSize) {
    QByteArray chunk;
    if (!stream.ReadExactAt(pos, 8, chunk)) break;
    const quint32 size = U32(chunk, 4);
    if (size == 0) break;
    const QByteArray id = chunk.left(4);
    if (id == "fmt ") {
      QByteArray f;
      if (size < 16 || !stream.ReadExactAt(pos + 8, 16, f)) break;
      FFormatTag = U16(f, 0);
      FChannels = U16(f, 2);
      FSampleRate = static_cast<int>(U32(f, 4));
      FBitrate = U32(f, 8) / 125.0;
      FValid = true;
      formatRead = true;
      // In 64 bits: a size near 2^32 must not wrap the position back to this
      // chunk (the walk would never end); one past the file ends the loop.
      pos += 8 + qint64(size);
    } else if (id == "data" && formatRead) {
      QByteArray w;
      if (!stream.ReadExactAt(pos + 8, 36, w) || !w.startsWith("wvpk")) break;
      const quint32 blockSize = U32(w, 4);
      FVersion = U16(w, 8);
      FChannels = (U32(w, 12) & 1) ? 1 : 2;
      FSamples = U32(w, 16);
      if (FSampleRate <= 0) FSampleRate = 44100;
      FDuration = double(FSamples) / FSampleRate;
      if (FDuration > 0) FBitrate = double(FFileSize - tagSize - blockSize) * 8 / (FDuration * 1000);
      return true;
    } else {
      break;
    }
  }
  return formatRead;
}

}  // namespace media::tags
