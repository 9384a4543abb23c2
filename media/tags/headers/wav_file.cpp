/*
 * Walks the chunks of a RIFF WAVE stream to fill the format fields and find the audio data.
 * ReadFromStream resets first and returns true whenever the 12-byte RIFF header was read. Valid
 * then shows whether a format chunk with one or two channels was seen. Duration, in milliseconds,
 * uses the data size first, then the fact sample count, then the file size minus the header.
 */
#include "media/tags/headers/wav_file.h"

#include <QtEndian>
#include <exception>

namespace media::tags {

namespace {
quint16 U16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
}  // namespace

// Assigning a fresh object restores every field to its initialiser, including FDataSize at -1.
void TWAVfile::ResetData() { *this = TWAVfile(); }

double TWAVfile::Duration() const {
  if (!FValid) return 0;
  // Example: 1,764,000 data bytes at 176,400 bytes per second give 10,000 ms.
  if (FDataSize >= 0 && FBytesPerSecond > 0) return double(FDataSize) / FBytesPerSecond * 1000.0;
  if (FSampleCount > 0 && FSampleRate > 0) return double(FSampleCount) / FSampleRate * 1000.0;
  if (FBytesPerSecond > 0) return (double(FFileSize) - FHeaderSize) / FBytesPerSecond * 1000.0;
  return 0;
}

bool TWAVfile::ReadFromFile(const QString& FileName) {
  ResetData();
  core::FileStream file;
  if (!file.Open(FileName, core::FileStream::Mode::ReadOnly)) return false;
  try {
    return ReadFromStream(file);
  } catch (const std::exception& error) {
    qWarning("WAV header not read: %s", error.what());
    return false;
  }
}

bool TWAVfile::ReadFromStream(core::ByteStream& stream) {
  ResetData();
  QByteArray riff;
  if (!stream.ReadExactAt(0, 12, riff)) return false;
  // The RIFF size counts the bytes after its 8-byte header, so 8 is added back; the sum is capped
  // to 32 bits.
  FFileSize = static_cast<std::uint32_t>(qMin<qint64>(qint64(U32(riff, 4)) + 8, 0xFFFFFFFFll));
  // Another RIFF type still returns true, with Valid false.
  if (!riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") return true;

  // Chunks follow one another, each padded to an even length; a LIST or any
  // other chunk may stand anywhere.
  const qint64 end = stream.Size();
  bool format = false;
  qint64 pos = 12;
  // The walk stops once both the format and the data chunk are found, or when no full 8-byte chunk
  // header is left.
  while (pos + 8 <= end && !(format && FDataSize >= 0)) {
    QByteArray chunk;
    if (!stream.ReadExactAt(pos, 8, chunk)) break;
    const QByteArray id = chunk.left(4);
    const qint64 size = U32(chunk, 4);
    const qint64 body = pos + 8;
    // Only the first fmt chunk counts.
    if (id == "fmt " && !format) {
      QByteArray f;
      if (size < 16 || !stream.ReadExactAt(body, 16, f)) break;
      format = true;
      FFormatID = U16(f, 0);
      const quint16 channels = U16(f, 2);
      FChannelNumber = static_cast<std::uint8_t>(qMin<quint16>(channels, 255));
      FSampleRate = U32(f, 4);
      FBytesPerSecond = U32(f, 8);
      FBlockAlign = U16(f, 12);
      FBitsPerSample = static_cast<std::uint8_t>(qMin<quint16>(U16(f, 14), 255));
      FValid = channels == 1 || channels == 2;
    } else if (id == "fact" && size >= 4) {
      QByteArray count;
      if (stream.ReadExactAt(body, 4, count)) FSampleCount = U32(count, 0);
    } else if (id == "data" && FDataSize < 0) {
      FHeaderSize = static_cast<std::uint32_t>(qMin<qint64>(body, 0xFFFFFFFFll));
      // Streamed files leave the size unset (0 or all ones): the data then runs to the end.
      FDataSize = (size == 0 || size == 0xFFFFFFFFll || body + size > end) ? end - body : size;
    }
    // An odd size gets one pad byte: a 5-byte chunk at 12 moves pos to 12+8+5+1 = 26. In 64 bits a
    // huge size ends the loop instead of wrapping.
    pos = body + size + (size & 1);
  }
  if (!format) FValid = false;
  // Keeps the header size within the size the RIFF header declares when the data starts past it.
  if (FHeaderSize > FFileSize) FHeaderSize = FFileSize;
  return true;
}

}  // namespace media::tags
