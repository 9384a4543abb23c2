/*
 * Tells a file's container from its first bytes after any leading ID3v2 tags, names it for the
 * user, and for MP4 and ASF walks the top-level boxes or objects from offset 0 to count the
 * trailing bytes no whole one covers. Both walkers keep one rule: each step reads a size, stops at
 * the first size too small for its own header or running past the end, and returns the offset just
 * after the last whole unit.
 */
#include "media/tags/headers/containers.h"

#include <QByteArray>
#include <QtEndian>
#include <cstring>

#include "media/tags/headers/tag_extents.h"

namespace media::tags {

namespace {

constexpr unsigned char kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                              0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// A few tags in front is the most any tagger leaves; more is no file of ours.
constexpr int kMostLeadingTags = 4;

// Example: in a 1,000-byte file with boxes of 32 and 900 bytes and a third claiming 200 at 932,
// the walk stops there and returns 932, so BytesPastWholeBoxes gives 68.
qint64 Mp4BoxesEnd(core::ByteStream& stream, qint64 end) {
  qint64 at = 0;
  QByteArray head;
  while (end - at >= 8 && stream.ReadExactAt(at, 8, head)) {
    qint64 size = qFromBigEndian<quint32>(head.constData());
    qint64 headSize = 8;
    if (size == 1) {
      QByteArray large;
      if (end - at < 16 || !stream.ReadExactAt(at + 8, 8, large)) break;
      const quint64 wide = qFromBigEndian<quint64>(large.constData());
      // Checked before the conversion so a huge 64-bit size cannot turn negative as a qint64.
      if (wide > quint64(end)) break;
      size = qint64(wide);
      headSize = 16;
    } else if (size == 0) {
      return end;  // the last box runs to the end of the file
    }
    if (size < headSize || size > end - at) break;
    at += size;
  }
  return at;
}

qint64 AsfObjectsEnd(core::ByteStream& stream, qint64 end) {
  qint64 at = 0;
  QByteArray head;
  while (end - at >= 24 && stream.ReadExactAt(at, 24, head)) {
    // An ASF object header is a 16-byte GUID followed by a little-endian 64-bit size; rejecting
    // sizes below 24 also keeps a zero size from looping forever.
    const quint64 size = qFromLittleEndian<quint64>(head.constData() + 16);
    if (size < 24 || size > quint64(end - at)) break;
    at += qint64(size);
  }
  return at;
}

}  // namespace

Container ContainerOf(core::ByteStream& stream) {
  qint64 at = 0;
  for (int tags = 0; tags < kMostLeadingTags; ++tags) {
    const qint64 size = Id3v2SizeAt(stream, at);
    if (size == 0) break;
    at += size;
  }
  QByteArray head;
  const qint64 count = qMin<qint64>(16, stream.Size() - at);
  // Fewer than 4 bytes after the tags can hold no mark; the ASF test below needs all 16 and the
  // MP4 test 8.
  if (count < 4 || !stream.ReadExactAt(at, count, head)) return Container::Unknown;
  if (head.startsWith("fLaC")) return Container::Flac;
  if (head.startsWith("OggS")) return Container::Ogg;
  if (head.startsWith("RIFF") || head.startsWith("RF64")) return Container::Riff;
  if (head.startsWith("MAC ")) return Container::Monkey;
  if (head.startsWith("MPCK") || head.startsWith("MP+")) return Container::Musepack;
  if (head.startsWith("wvpk")) return Container::WavPack;
  if (head.size() >= 8 && head.mid(4, 4) == "ftyp") return Container::Mp4;
  if (head.size() == 16 && std::memcmp(head.constData(), kAsfHeaderGuid, 16) == 0) return Container::Asf;
  return Container::Unknown;
}

QString ContainerName(Container container) {
  switch (container) {
    case Container::Unknown:
      break;
    case Container::Flac:
      return QStringLiteral("FLAC");
    case Container::Ogg:
      return QStringLiteral("Ogg");
    case Container::Riff:
      return QStringLiteral("RIFF (WAV)");
    case Container::Monkey:
      return QStringLiteral("Monkey's Audio");
    case Container::Musepack:
      return QStringLiteral("Musepack");
    case Container::WavPack:
      return QStringLiteral("WavPack");
    case Container::Mp4:
      return QStringLiteral("MP4");
    case Container::Asf:
      return QStringLiteral("WMA (ASF)");
  }
  return QStringLiteral("unknown");
}

qint64 BytesPastWholeBoxes(core::ByteStream& stream, Container container) {
  const qint64 end = stream.Size();
  switch (container) {
    case Container::Mp4:
      return end - Mp4BoxesEnd(stream, end);
    case Container::Asf:
      return end - AsfObjectsEnd(stream, end);
    default:
      return 0;
  }
}

}  // namespace media::tags
