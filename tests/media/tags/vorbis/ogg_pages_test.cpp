// Ogg pages: the CRC of the Ogg framing, packets laid out on pages and read
// back across page boundaries, and the search for the last granule position.

#include "media/tags/vorbis/ogg_pages.h"

#include <gtest/gtest.h>

#include "tests/media/tags/lossless_test_files.h"

namespace {

using namespace media::tags;

TEST(OggPagesTest, CrcMatchesTheOggFraming) {
  // The Ogg CRC (polynomial 04C11DB7, no reflection, start 0) of "123456789".
  EXPECT_EQ(OggCrc("123456789"), 0x89A1897Fu);
  EXPECT_EQ(OggCrc({}), 0u);
}

TEST(OggPagesTest, PacketsOfEveryEdgeLengthReadBackAcrossPages) {
  // 255 needs an empty closing segment; 255 * 255 fills exactly one page's table.
  const QList<int> sizes = {0, 1, 254, 255, 256, 255 * 255, 255 * 255 + 1, 70000, 3};
  QList<QByteArray> packets;
  for (int i = 0; i < sizes.size(); ++i) packets.append(QByteArray(sizes[i], char('a' + i)));
  const QList<OggPage> pages = PaginatePackets(packets, 77, 5, 1234);
  QByteArray bytes;
  for (const OggPage& page : pages) {
    EXPECT_LE(page.lacing.size(), 255);
    bytes += page.Serialize();
  }
  EXPECT_EQ(pages.first().sequence, 5u);
  EXPECT_EQ(pages.last().granule, 1234u);

  core::MemoryStream stream(bytes);
  OggPacketReader reader(stream, 0, 77);
  for (const QByteArray& expected : packets) {
    QByteArray packet;
    ASSERT_TRUE(reader.Next(packet)) << expected.size();
    EXPECT_EQ(packet, expected);
  }
  QByteArray none;
  EXPECT_FALSE(reader.Next(none));
  EXPECT_EQ(reader.PagesRead(), pages.size());
  EXPECT_TRUE(reader.AtPageEnd());

  // Every page checks, and a page on which no packet ends has no granule position.
  qint64 pos = 0;
  for (const OggPage& expected : pages) {
    OggPage page;
    ASSERT_TRUE(ReadOggPage(stream, pos, page, true));
    EXPECT_EQ(page.sequence, expected.sequence);
    if (!page.lacing.contains(char(0)) && page.lacing.count(char(255)) == page.lacing.size()) {
      EXPECT_EQ(page.granule, kNoGranule);
    }
    pos += page.Size();
  }
}

TEST(OggPagesTest, DamagedPagesAreRefused) {
  const QByteArray page = PaginatePackets({"packet"}, 1, 0).first().Serialize();
  core::MemoryStream cut(page.left(page.size() - 1));
  OggPage read;
  EXPECT_FALSE(ReadOggPage(cut, 0, read));
  QByteArray flipped = page;
  flipped[30] = 'X';
  core::MemoryStream bad(flipped);
  EXPECT_TRUE(ReadOggPage(bad, 0, read, false));
  EXPECT_FALSE(ReadOggPage(bad, 0, read, true));
  // A packet cut off by the end of the stream is not returned.
  const QList<OggPage> pages = PaginatePackets({QByteArray(255 * 255 + 100, 'x')}, 1, 0);
  core::MemoryStream first(pages.first().Serialize());
  QByteArray packet;
  OggPacketReader reader(first, 0, 1);
  EXPECT_FALSE(reader.Next(packet));
}

TEST(OggPagesTest, LastGranuleIsTheLastPageOfTheStreamThatHasOne) {
  QByteArray bytes;
  for (const OggPage& p : PaginatePackets({"a", "b"}, 1, 0, 1000)) bytes += p.Serialize();
  for (const OggPage& p : PaginatePackets({QByteArray(3000, 'c')}, 1, 1, 88200)) bytes += p.Serialize();
  // A page of that stream with no packet end, another stream's later page, and junk with "OggS" in it.
  OggPage open = PaginatePackets({QByteArray(255 * 255 + 10, 'd')}, 1, 2).first();
  bytes += open.Serialize();
  for (const OggPage& p : PaginatePackets({"e"}, 2, 0, 999999)) bytes += p.Serialize();
  bytes += QByteArray(200000, 'z') + "OggS" + QByteArray(40, '\0');
  core::MemoryStream stream(bytes);
  EXPECT_EQ(FindLastGranule(stream, 1, 0), 88200u);
  EXPECT_EQ(FindLastGranule(stream, 2, 0), 999999u);
  EXPECT_EQ(FindLastGranule(stream, 3, 0), kNoGranule);
}

}  // namespace
