/*
 * Reads, checks and writes Ogg pages, and moves packets between pages. ReadOggPage parses the
 * fixed 27-byte header, the segment table and the body, and Serialize does the reverse and fills
 * in the checksum. OggPacketReader joins segments into packets across the pages of one stream.
 * PaginatePackets splits packets into segments and pages. FindLastGranule scans backwards for a
 * page whose checksum holds.
 */
#include "media/tags/vorbis/ogg_pages.h"

#include <QtEndian>
#include <array>

namespace media::tags {

namespace {

// Built once, on first use. Entry i is byte i placed in the top 8 bits and shifted out through the
// polynomial, so OggCrc needs one lookup per byte.
const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  return table;
}

// Each lacing value is 0 to 255, so a page body holds at most 255 × 255 = 65025 bytes.
qint64 BodySize(const QByteArray& lacing) {
  qint64 size = 0;
  for (const char value : lacing) size += quint8(value);
  return size;
}

}  // namespace

std::uint32_t OggCrc(const QByteArray& bytes) {
  const auto& table = CrcTable();
  std::uint32_t crc = 0;
  for (const char byte : bytes) crc = (crc << 8) ^ table[((crc >> 24) ^ quint8(byte)) & 0xFF];
  return crc;
}

QByteArray OggPage::Serialize() const {
  // The buffer starts zeroed, so the checksum field (bytes 22 to 25) is zero while the CRC runs
  // over the whole page; the result is stored there last.
  QByteArray out(kOggHeaderSize, '\0');
  char* h = out.data();
  memcpy(h, "OggS", 4);
  h[4] = static_cast<char>(version);
  h[5] = static_cast<char>(flags);
  qToLittleEndian<quint64>(granule, h + 6);
  qToLittleEndian<quint32>(serial, h + 14);
  qToLittleEndian<quint32>(sequence, h + 18);
  h[26] = static_cast<char>(lacing.size());
  out.append(lacing);
  out.append(body);
  qToLittleEndian<quint32>(OggCrc(out), out.data() + 22);
  return out;
}

bool ReadOggPage(core::ByteStream& stream, qint64 offset, OggPage& page, bool checkCrc) {
  QByteArray header;
  if (!stream.ReadExactAt(offset, kOggHeaderSize, header) || !header.startsWith("OggS")) return false;
  OggPage read;
  read.offset = offset;
  read.version = quint8(header[4]);
  read.flags = quint8(header[5]);
  read.granule = qFromLittleEndian<quint64>(header.constData() + 6);
  read.serial = qFromLittleEndian<quint32>(header.constData() + 14);
  read.sequence = qFromLittleEndian<quint32>(header.constData() + 18);
  read.checksum = qFromLittleEndian<quint32>(header.constData() + 22);
  const int segments = quint8(header[26]);
  if (!stream.ReadExactAt(offset + kOggHeaderSize, segments, read.lacing)) return false;
  const qint64 bodySize = BodySize(read.lacing);
  if (bodySize > 0 && !stream.ReadExactAt(offset + kOggHeaderSize + segments, bodySize, read.body)) return false;
  if (checkCrc) {
    // Zeroed so the CRC is computed the same way it was when the page was written.
    header[22] = header[23] = header[24] = header[25] = '\0';
    if (OggCrc(header + read.lacing + read.body) != read.checksum) return false;
  }
  page = std::move(read);
  return true;
}

bool OggPacketReader::Next(QByteArray& packet, qint64 maxSize) {
  packet.clear();
  for (;;) {
    // segment_ and bodyPos_ carry over between calls, so a page holding several packets serves
    // several calls; a new page is read only when the current one is used up.
    if (!havePage_ || segment_ >= page_.lacing.size()) {
      OggPage page;
      if (!ReadOggPage(stream_, next_, page) || page.serial != serial_) return false;
      // A page continues a packet exactly when the last one left it open.
      if (bool(page.flags & OggPage::kContinued) != !packet.isEmpty()) return false;
      next_ += page.Size();
      page_ = std::move(page);
      havePage_ = true;
      segment_ = 0;
      bodyPos_ = 0;
      ++pages_;
    }
    while (segment_ < page_.lacing.size()) {
      // A segment under 255 bytes ends the packet. A value of 255 means more follows, perhaps on
      // the next page. On a false return, packet holds what was gathered so far.
      const int length = quint8(page_.lacing[segment_++]);
      packet.append(page_.body.constData() + bodyPos_, length);
      bodyPos_ += length;
      if (packet.size() > maxSize) return false;
      if (length < 255) return true;
    }
  }
}

QList<OggPage> PaginatePackets(const QList<QByteArray>& packets, std::uint32_t serial, std::uint32_t firstSequence,
                               std::uint64_t lastGranule) {
  QList<OggPage> pages;
  OggPage page;
  page.serial = serial;
  page.sequence = firstSequence;
  bool packetEnded = false;
  // Closes the page. Its granule is LastGranule if some packet ended on it, else kNoGranule. The
  // next page gets the following number, and the continued flag when the page closed because its
  // table filled.
  auto flush = [&](bool continuedNext) {
    page.granule = packetEnded ? lastGranule : kNoGranule;
    pages.append(page);
    page.lacing.clear();
    page.body.clear();
    page.sequence++;
    page.flags = continuedNext ? OggPage::kContinued : 0;
    packetEnded = false;
  };
  for (const QByteArray& packet : packets) {
    qsizetype pos = 0;
    // A packet of N bytes takes N / 255 full segments and one shorter one (maybe empty).
    for (;;) {
      // A page takes at most 255 segments. Example: a 510-byte packet gives segments 255, 255, 0.
      if (page.lacing.size() == 255) flush(true);
      const qsizetype length = qMin<qsizetype>(255, packet.size() - pos);
      page.lacing.append(static_cast<char>(length));
      page.body.append(packet.constData() + pos, length);
      pos += length;
      if (length < 255) break;
    }
    packetEnded = true;
  }
  if (!page.lacing.isEmpty()) flush(false);
  return pages;
}

std::uint64_t FindLastGranule(core::ByteStream& stream, std::uint32_t serial, qint64 from) {
  // Works backwards in 128 KiB windows, trying the last marker first. The CRC check rejects "OggS"
  // bytes that happen to occur inside packet data.
  constexpr qint64 kWindow = 128 * 1024;
  qint64 end = stream.Size();
  while (end > from) {
    const qint64 start = qMax(from, end - kWindow);
    QByteArray window;
    if (!stream.ReadExactAt(start, end - start, window)) return kNoGranule;
    for (qsizetype at = window.lastIndexOf("OggS"); at >= 0; at = at > 0 ? window.lastIndexOf("OggS", at - 1) : -1) {
      OggPage page;
      if (!ReadOggPage(stream, start + at, page, true) || page.serial != serial) continue;
      if (page.granule != kNoGranule) return page.granule;
    }
    if (start == from) break;
    end = start + 3;  // a marker cut by the window's edge is found in the next one
  }
  return kNoGranule;
}

}  // namespace media::tags
