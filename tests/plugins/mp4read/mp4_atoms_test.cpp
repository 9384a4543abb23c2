// The atom parser's parts on bytes in memory: box headers and numbers read
// only within what is held, the genre names as TagLib gives them, and every
// box size of a real file's movie box overwritten with the values that break
// parsers.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <taglib/id3v1genres.h>

#include <vector>

#include "plugins/mp4read/mp4_atoms.h"
#include "plugins/mp4read/mp4_genres.h"
#include "plugins/mp4read/mp4_items.h"
#include "plugins/mp4read/mp4_movie_file.h"
#include "plugins/mp4read/mp4_stream_values.h"
#include "tests/plugins/mp4read/mp4_box_builder.h"
#include "tests/plugins/mp4read/mp4read_test_files.h"

namespace {

using namespace mp4read;

// A copy of Bytes, so that the sanitizers see each read past its end.
struct Held {
  explicit Held(const QByteArray& bytes) : data(bytes.begin(), bytes.end()) {}
  // The view points into data, so it is valid only while this Held lives and is not changed.
  Bytes View() const { return {data.data(), data.size()}; }
  std::vector<std::uint8_t> data;
};

TEST(Mp4Atoms, BoxHeadersStayWithinTheirLimit) {
  using mp4_boxes::BoxSized;
  using mp4_boxes::U32;
  using mp4_boxes::U64;
  const struct {
    const char* label;
    QByteArray bytes;
    std::size_t limit;
    bool read;
    std::size_t end;
  } cases[] = {
      {"a plain box", BoxSized(12, "free", "abcd"), 12, true, 12},
      {"size 0 runs to the limit", BoxSized(0, "free", "abcdefgh"), 16, true, 16},
      {"a 64-bit size", U32(1) + QByteArray("free") + U64(20) + "abcd", 20, true, 20},
      {"a 64-bit size cut off", U32(1) + QByteArray("free") + QByteArray(4, '\0'), 12, false, 0},
      {"a 64-bit size below its header", U32(1) + QByteArray("free") + U64(15), 16, false, 0},
      {"a size below the header", BoxSized(7, "free", "abcd"), 12, false, 0},
      {"a size past the limit", BoxSized(13, "free", "abcde"), 12, false, 0},
      {"a huge size", BoxSized(0xFFFFFFFFu, "free", "abcd"), 12, false, 0},
      {"a huge 64-bit size", U32(1) + QByteArray("free") + U64(~0ull), 16, false, 0},
      {"a header cut off", QByteArray("\0\0\0\x08" "fr", 6), 6, false, 0},
      {"size 0 runs to the end of the bytes held", BoxSized(0, "free", "abcd"), 1000, true, 12},
      {"a box cut short by the end of the bytes held", BoxSized(20, "free", "abcd"), 1000, true, 20},
  };
  // Limit is the offset the box must end by. A size of 0 ends at the limit or at the end of the
  // bytes held, whichever comes first: limit 1000 with 12 bytes held gives 12. An explicit size is
  // not cut down to the bytes held: size 20 with 12 bytes held still gives 20.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Held held(c.bytes);
    Box box;
    // ASSERT stops at the first case that reads when it should not, or fails when it should read;
    // the box's fields are checked only for the cases that read.
    ASSERT_EQ(BoxAt(held.View(), 0, c.limit, box), c.read);
    if (c.read) {
      EXPECT_EQ(box.type, FourCc("free"));
      EXPECT_EQ(box.end, c.end);
    }
  }
}

TEST(Mp4Atoms, NumbersPastTheEndAreMadeOfTheBytesThereAre) {
  const Held held(QByteArray("\x01\x02\x03", 3));
  const Bytes b = held.View();
  // Bytes past the end are dropped, not filled with zeros: the three bytes 01 02 03 give 0x010203,
  // not 0x01020300.
  EXPECT_EQ(UIntAt(b, 0), 0x010203u);
  EXPECT_EQ(UIntAt(b, 2), 0x03u);
  EXPECT_EQ(UIntAt(b, 3), 0u);
  // The largest offset reads nothing and does not wrap around to the start.
  EXPECT_EQ(UIntAt(b, ~std::size_t{0}), 0u);
  // ShortAt is signed, so 0xFFFE gives -2.
  EXPECT_EQ(ShortAt(Held(QByteArray("\xff\xfe", 2)).View(), 0), -2);
  EXPECT_EQ(LongLongAt(b, 1), 0x0203u);
  EXPECT_EQ(ByteAt(b, 3), 0);
  EXPECT_TRUE(ContainsAt(b, 1, "\x02\x03"));
  EXPECT_FALSE(ContainsAt(b, 2, "\x03\x04"));
  // Even an empty text is not found at an offset past the end.
  EXPECT_FALSE(ContainsAt(b, 4, ""));
  // Mid clips the length to what is held: from offset 1 of 3 bytes, only 2 remain.
  EXPECT_EQ(Mid(b, 1, 100).size, 2u);
  EXPECT_EQ(Mid(b, 10, 100).size, 0u);
}

TEST(Mp4Atoms, MetaChildrenFollowTheVersionUnlessItIsMissing) {
  using mp4_boxes::FullBox;
  using mp4_boxes::Hdlr;
  const QByteArray list = mp4_boxes::Box("ilst");
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full);
    const Held held(full ? FullBox("meta", 0, Hdlr("mdir") + list) : mp4_boxes::Box("meta", Hdlr("mdir") + list));
    Box meta, ilst;
    ASSERT_TRUE(BoxAt(held.View(), 0, held.data.size(), meta));
    // The children start after the 8-byte header, plus 4 bytes of version and flags when the meta
    // box has them. The reader tells the two layouts apart without being told.
    EXPECT_EQ(ChildrenBegin(held.View(), meta), full ? 12u : 8u);
    EXPECT_TRUE(FindListedChild(held.View(), meta, FourCc("ilst"), ilst));
  }
  // An empty meta box has no children, and nothing is read past it.
  const Held empty(mp4_boxes::Box("meta"));
  Box meta, child;
  ASSERT_TRUE(BoxAt(empty.View(), 0, 8, meta));
  // Its 8-byte header is all the box holds.
  EXPECT_FALSE(FindListedChild(empty.View(), meta, FourCc("ilst"), child));
}

TEST(Mp4Atoms, GenreNumbersNameWhatTagLibNames) {
  // Starts at -1 and ends far past the last genre number, so the out-of-range numbers must give
  // TagLib's answer too.
  for (int index = -1; index < 300; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(std::string(GenreName(index)), TagLib::ID3v1::genre(index).to8Bit(true));
  }
}

TEST(Mp4Atoms, EveryCorruptedSizeInARealMovieIsReadWithinBounds) {
  QTemporaryDir dir;
  const QString path = mp4read_tests::Generated(mp4read_tests::kAacMutagenFaststart, dir.filePath("song.m4a"));
  MovieFile file;
  ASSERT_TRUE(file.Open(QFile::encodeName(path).constData()));
  // Only the movie box's bytes are copied and corrupted, so each variant starts at its moov
  // header.
  const Bytes whole = file.Movie().Whole(file.Held());
  const std::vector<std::uint8_t> movie(whole.data, whole.data + whole.size);
  ASSERT_GT(movie.size(), 1000u);

  // Each value is written over every 4-byte position, corrupted or not, so about nine parses run
  // for each byte of the movie.
  const std::uint32_t values[] = {0, 1, 7, 8, 12, 16, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  int itemsSeen = 0;
  for (std::size_t pos = 0; pos + 4 <= movie.size(); ++pos) {
    for (const std::uint32_t value : values) {
      std::vector<std::uint8_t> bytes = movie;
      // Writes the value big-endian, as box sizes are stored.
      for (int i = 0; i < 4; ++i) bytes[pos + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
      const Bytes held{bytes.data(), bytes.size()};
      Box moov;
      // A variant whose top-level moov no longer reads is skipped, since the item and stream
      // readers take a box that read.
      if (!BoxAt(held, 0, held.size, moov)) continue;
      const ItemList items = ReadItems(held, moov);
      // Each cover must lie wholly inside the corrupted buffer, not just start within it.
      for (const Bytes& picture : items.covers) {
        ASSERT_GE(picture.data, held.data);
        ASSERT_LE(picture.data + picture.size, held.data + held.size);
      }
      for (const auto& item : items.freeForms) ASSERT_LE(item.value.size(), held.size);
      itemsSeen += static_cast<int>(items.texts.size());
      // The third argument is a callable, here giving 1 << 40 (1099511627776).
      const StreamValues stream = ReadStreamValues(held, moov, [] { return std::uint64_t{1} << 40; });
      EXPECT_GE(stream.milliseconds, 0);
    }
  }
  // Shows that some corrupted movies still gave text items, so the loop checked more than
  // refusals.
  EXPECT_GT(itemsSeen, 0);
}

}  // namespace
