#pragma once
// Ogg pages: reading and checking one page, its CRC, reading packets across
// pages, and laying packets out on new pages.

#include <QByteArray>
#include <QList>
#include <cstdint>

#include "core/byte_stream.h"

namespace media::tags {

constexpr std::uint64_t kNoGranule = ~std::uint64_t(0);
constexpr int kOggHeaderSize = 27;

struct OggPage {
  enum Flag : std::uint8_t { kContinued = 0x01, kFirst = 0x02, kLast = 0x04 };
  std::uint8_t version = 0;
  std::uint8_t flags = 0;
  std::uint64_t granule = 0;
  std::uint32_t serial = 0;
  std::uint32_t sequence = 0;
  std::uint32_t checksum = 0;
  QByteArray lacing;  // the segment table
  QByteArray body;
  qint64 offset = 0;  // where the page was read

  qint64 Size() const { return kOggHeaderSize + lacing.size() + body.size(); }
  // The page's bytes with the checksum computed anew.
  QByteArray Serialize() const;
};

// The Ogg CRC-32: polynomial 04C11DB7, initial value 0, most significant bit first.
std::uint32_t OggCrc(const QByteArray& bytes);

// The whole page at Offset. False when it does not start with "OggS", ends
// past the stream or, with CheckCrc, fails its checksum.
bool ReadOggPage(core::ByteStream& stream, qint64 offset, OggPage& page, bool checkCrc = false);

// Reads the packets of one logical stream page by page from a first page on.
class OggPacketReader {
 public:
  OggPacketReader(core::ByteStream& stream, qint64 firstPage, std::uint32_t serial)
      : stream_(stream), next_(firstPage), serial_(serial) {}
  // The next whole packet; false at the end, on a damaged page, on a page of
  // another stream in the way, or when a packet grows beyond MaxSize.
  bool Next(QByteArray& packet, qint64 maxSize = 64 * 1024 * 1024);
  // Pages read so far, and the offset after the last of them.
  int PagesRead() const { return pages_; }
  qint64 Offset() const { return next_; }
  // The last page read ends right after the last packet returned.
  bool AtPageEnd() const { return segment_ >= page_.lacing.size(); }
  const OggPage& CurrentPage() const { return page_; }

 private:
  core::ByteStream& stream_;
  qint64 next_;
  std::uint32_t serial_;
  OggPage page_;
  bool havePage_ = false;
  qsizetype segment_ = 0;
  qsizetype bodyPos_ = 0;
  int pages_ = 0;
};

// Lays Packets out on pages of one stream, numbered from FirstSequence; a
// page on which no packet ends has no granule position, the others LastGranule.
QList<OggPage> PaginatePackets(const QList<QByteArray>& packets, std::uint32_t serial, std::uint32_t firstSequence,
                               std::uint64_t lastGranule = 0);

// The granule position of the last page of the stream Serial that has one,
// searched backwards from the end down to From; kNoGranule when none.
std::uint64_t FindLastGranule(core::ByteStream& stream, std::uint32_t serial, qint64 from);

}  // namespace media::tags
