/*
 * Measures tags from their own headers: the syncsafe size of an ID3v2 header, the ID3v1 marker 128
 * bytes from the end, and an APEv2 footer just before that record. Each function returns 0 or
 * false rather than a size that runs past the stream.
 */
#include "media/tags/headers/tag_extents.h"

#include <QByteArray>
#include <QtEndian>

namespace media::tags {

qint64 LeadingId3v2Size(core::ByteStream& stream) { return Id3v2SizeAt(stream, 0); }

qint64 Id3v2SizeAt(core::ByteStream& stream, qint64 position) {
  QByteArray header;
  if (!stream.ReadExactAt(position, 10, header) || !header.startsWith("ID3")) return 0;
  qint64 size = 0;
  // Four bytes of 7 bits each: bytes 00 00 02 01 give 2*128+1 = 257.
  for (int i = 6; i < 10; ++i) {
    const auto byte = static_cast<quint8>(header[i]);
    if (byte & 0x80) return 0;  // not a syncsafe size
    size = (size << 7) | byte;
  }
  // Adds the 10-byte header, or 20 bytes when flag 0x10 marks a footer as well.
  size += (static_cast<quint8>(header[5]) & 0x10) ? 20 : 10;
  return size > stream.Size() - position ? 0 : size;
}

bool HasId3v1Record(core::ByteStream& stream) {
  QByteArray marker;
  return stream.Size() >= 128 && stream.ReadExactAt(stream.Size() - 128, 3, marker) && marker == "TAG";
}

qint64 TrailingApeTagSize(core::ByteStream& stream) {
  const qint64 end = stream.Size() - (HasId3v1Record(stream) ? 128 : 0);
  QByteArray footer;
  if (end < 32 || !stream.ReadExactAt(end - 32, 32, footer) || !footer.startsWith("APETAGEX")) return 0;
  const quint32 tagSize = qFromLittleEndian<quint32>(footer.constData() + 12);
  const quint32 flags = qFromLittleEndian<quint32>(footer.constData() + 20);
  // The footer's size counts the footer but not the header; bit 31 of the flags adds the header's
  // 32 bytes.
  const qint64 total = qint64(tagSize) + ((flags & 0x80000000u) ? 32 : 0);
  if (tagSize < 32 || total > end) return 0;
  return total;
}

}  // namespace media::tags
