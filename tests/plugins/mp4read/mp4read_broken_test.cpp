// Broken files through the read handle: each must neither crash nor read past
// what it holds (the sanitizers watch), and give a neutral answer: no handle
// when the movie box cannot be read, else the values it could read and
// nothing made up.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/plugins/mp4read/mp4_box_builder.h"
#include "tests/plugins/mp4read/mp4read_answers.h"

namespace {

using namespace mp4_boxes;
using mp4read_tests::HexOf;
using mp4read_tests::Holds;
using mp4read_tests::Plugin;
using mp4read_tests::ReadAnswers;
using mp4read_tests::TagLibAnswers;

// The explicit length of 8 keeps the four zero bytes after the brand, which the constructor would
// otherwise stop at.
const QByteArray kFtyp = Box("ftyp", QByteArray("M4A \0\0\0\0", 8));

// One well-formed track shared by the cases, so that only the box under test differs from a
// readable file.
QByteArray Track() { return Trak(Mp4a(2, 44100, 96000)); }
QByteArray Title(const char* text = "Title") { return Item("\251nam", {Data(text)}); }
// Builds the line the answers print for one text value, e.g. Line("artist", "A") gives "artist:
// [41]".
std::string Line(const char* label, const QByteArray& text) { return std::string(label) + ": [" + HexOf(text) + "]"; }

class Mp4ReadBroken : public ::testing::Test {
 protected:
  // An ASSERT failing here stops the test before its body runs, so no case calls through a null
  // function.
  void SetUp() override {
    ASSERT_NE(Plugin().MP4Read, nullptr);
    path_ = dir_.filePath(QStringLiteral("broken.m4a"));
  }
  // Truncate matters because each case reuses the same path, and a shorter file must not keep the
  // previous case's tail; the file stays in place for the TagLib check that follows.
  std::string Answers(const QByteArray& bytes) {
    QFile file(path_);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    return ReadAnswers(path_);
  }
  QTemporaryDir dir_;
  QString path_;
};

TEST_F(Mp4ReadBroken, NoHandleWithoutAWholeMovieBox) {
  // Each case either damages this whole movie box or hides it behind a box whose size cannot be
  // followed.
  const QByteArray movie = Box("moov", Mvhd(1000, 2000) + Track() + Udta(Title()));
  const struct {
    const char* label;
    QByteArray bytes;
  } files[] = {
      {"an empty file", {}},
      {"no movie box", kFtyp + Box("mdat", QByteArray(100, '\0'))},
      {"the movie box cut short", kFtyp + movie.left(movie.size() - 30)},
      {"the movie box after media data that runs to the end",
       kFtyp + BoxSized(0, "mdat", QByteArray(100, '\0')) + movie},
      {"a huge movie box size", kFtyp + BoxSized(0xFFFFFFF0u, "moov", QByteArray(100, '\0'))},
      {"a huge 64-bit size", kFtyp + U32(1) + QByteArray("moov") + U64(~0ull) + QByteArray(100, '\0')},
      {"a 64-bit size cut off", kFtyp + U32(1) + QByteArray("moov") + QByteArray(4, '\0')},
      {"a box size below its header", kFtyp + BoxSized(4, "free") + movie},
      {"a size 1 box whose 64-bit size is below its header", kFtyp + U32(1) + QByteArray("free") + U64(12) + movie},
      {"text", "this is not an MP4 file at all, only text"},
  };
  // Both handles must refuse every case; the TagLib check rereads the file that Answers just wrote
  // to path_.
  for (const auto& file : files) {
    SCOPED_TRACE(file.label);
    EXPECT_EQ(Answers(file.bytes), "null");
    EXPECT_EQ(TagLibAnswers(path_), "null");
  }
  // A directory path yields no handle either.
  EXPECT_EQ(Plugin().MP4Read(QFile::encodeName(dir_.path()).constData()), nullptr);
}

TEST_F(Mp4ReadBroken, ABrokenBoxInsideTheMovieEndsItsParentOnly) {
  // TagLib refuses these files whole; the read handle keeps what stands
  // before the broken box, reads an item whose size is broken from the values
  // it holds, and skips what cannot be read.
  const QByteArray artist = Item("\251ART", {Data("A")});
  const std::string artistLine = Line("artist", "A");
  // Shows is a substring the read handle's answers must contain; hasTitle says whether a name line
  // may appear at all.
  const struct {
    const char* label;
    QByteArray bytes;
    std::string shows;
    bool hasTitle;
  } files[] = {
      {"an item of size 4", Movie(Mvhd(1000, 2000) + Track() + Udta(artist + BoxSized(4, "\251nam", Title().mid(8)))),
       artistLine, true},
      {"an item past the end of the list",
       Movie(Mvhd(1000, 2000) + Track() + Udta(artist + BoxSized(400, "\251nam", Data("N")))), artistLine, true},
      {"a huge data box",
       Movie(Mvhd(1000, 2000) + Track() + Udta(artist + Item("\251nam", {BoxSized(0xFFFFFFF0u, "data", U64(1))}))),
       artistLine, false},
      {"a user data box past the movie's end", Movie(Mvhd(1000, 2000) + Track() + BoxSized(5000, "udta", Box("meta"))),
       "pictures: 0", false},
      {"a track past the movie's end (its values are read, as TagLib reads them)",
       Movie(Mvhd(1000, 2000) + BoxSized(5000, "trak", Track().mid(8)) + Udta(Title())),
       "duration 2000/1000, bit rate 97000, sample rate 44100, channels 2", false},
      {"four zero bytes closing the user data, as QuickTime writes them",
       Movie(Mvhd(1000, 2000) + Track() + Box("udta", Udta(Title()).mid(8) + U32(0))), Line("name", "Title"), true},
      {"a meta box without version and flags whose first child is unknown",
       Movie(Mvhd(1000, 2000) + Track() + Box("udta", Box("meta", Box("free") + Hdlr("mdir") + Box("ilst", Title())))),
       "pictures: 0", false},
      {"a sample description cut short",
       Movie(Mvhd(1000, 2000) +
             Box("trak", Box("mdia", Mdhd(44100, 88200) + Hdlr("soun") +
                                         Box("minf", Box("stbl", Stsd(Mp4a(2, 44100, 96000).left(20))))))),
       "duration 2000/1000, bit rate 0, sample rate 0, channels 0, track 2: 0 0 0", false},
      {"a media header cut short",
       Movie(Mvhd(1000, 2000) + Box("trak", Box("mdia", FullBox("mdhd", 1, QByteArray(20, '\0')) + Hdlr("soun")))),
       "duration 0/1000, bit rate 0, sample rate 0, channels 0, track 2: 0 0 0", false},
  };
  // The loop runs every damaged movie through the read handle alone.
  for (const auto& file : files) {
    SCOPED_TRACE(file.label);
    const std::string ours = Answers(file.bytes);
    // An ASSERT failing inside the loop ends the whole test, so the cases after the failing one go
    // unchecked.
    ASSERT_NE(ours, "null");
    EXPECT_TRUE(Holds(ours, file.shows)) << ours;
    // The name line's presence must match hasTitle exactly, so a title read where none could be
    // stands out as much as a lost one.
    EXPECT_EQ(Holds(ours, "name: ["), file.hasTitle) << ours;
  }
}

TEST_F(Mp4ReadBroken, NestingDeeperThanTheItemListIsNeverWalked) {
  // Boxes nested thousands deep inside the user data: only the path to the
  // items is followed, so depth costs nothing.
  QByteArray nested = Box("free");
  // Each pass adds one 8-byte header, so the innermost free box of 8 bytes ends up inside 5000
  // levels totalling 40008 bytes.
  for (int i = 0; i < 5000; ++i) nested = Box("udta", nested);
  const std::string ours = Answers(Movie(Mvhd(1000, 2000) + Track() + Box("udta", nested)));
  // "pictures: 0" shows the answers were produced at all, and no name may be found in the deep
  // boxes.
  EXPECT_TRUE(Holds(ours, "pictures: 0")) << ours;
  EXPECT_FALSE(Holds(ours, "name: ["));
}

}  // namespace
