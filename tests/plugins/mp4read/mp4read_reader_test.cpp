// The read handle (our own atom parser) against the modify handle (TagLib)
// on the same files: every getter must answer alike, on files made by ffmpeg
// and tagged by mutagen and ffmpeg, and on hand-made layouts that show the
// corners of the format.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/plugins/mp4read/mp4_box_builder.h"
#include "tests/plugins/mp4read/mp4read_answers.h"
#include "tests/plugins/mp4read/mp4read_test_files.h"

namespace {

using namespace mp4_boxes;
using mp4read_tests::Generated;
using mp4read_tests::kAacMutagen;
using mp4read_tests::kAacMutagenFaststart;
using mp4read_tests::HexOf;
using mp4read_tests::Holds;
using mp4read_tests::Plugin;
using mp4read_tests::RealFile;
using mp4read_tests::ReadAnswers;
using mp4read_tests::TagLibAnswers;

// Each test gets a fresh temporary directory. Write replaces song.m4a with the given bytes, so a
// loop can reuse the one path for each layout or cut.
class Mp4ReadReader : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Plugin().MP4Read, nullptr);
    path_ = dir_.filePath(QStringLiteral("song.m4a"));
  }
  QString Write(const QByteArray& bytes) {
    QFile file(path_);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path_;
  }
  QTemporaryDir dir_;
  QString path_;
};

TEST_F(Mp4ReadReader, AnswersAsTagLibOnRealFiles) {
  // Each RealFile holds a label, ffmpeg codec arguments, a faststart flag, and whether mutagen
  // tags it. Four kinds are tagged by mutagen and two by ffmpeg, in both movie box positions.
  const RealFile kinds[] = {
      kAacMutagen,
      kAacMutagenFaststart,
      {"alac_mutagen", {"-ac", "2", "-c:a", "alac"}, false, true},
      {"alac_mutagen_faststart", {"-ac", "1", "-c:a", "alac"}, true, true},
      {"aac_ffmpeg_tags", {"-ac", "2", "-c:a", "aac", "-b:a", "128k"}, false, false},
      {"alac_ffmpeg_tags_faststart", {"-ac", "2", "-c:a", "alac"}, true, false},
  };
  for (const RealFile& kind : kinds) {
    SCOPED_TRACE(kind.label);
    Generated(kind, path_);
    // ReadAnswers and TagLibAnswers dump every getter's answer as text, with values hex-encoded.
    // The two dumps must match in full, and "null" is the dump of a file that does not open.
    const std::string ours = ReadAnswers(path_);
    EXPECT_EQ(ours, TagLibAnswers(path_));
    ASSERT_NE(ours, "null");
    // Not merely alike: the values are there.
    if (kind.taggedByMutagen) {
      EXPECT_TRUE(Holds(ours, "name: [" + HexOf("First title") + "]")) << ours;
      EXPECT_TRUE(Holds(ours, "pictures: 2"));
      EXPECT_TRUE(Holds(ours, "free-form MOOD @: " + HexOf("happy")));
      EXPECT_TRUE(Holds(ours, "free-form MOOD @org.example: " + HexOf("calm")));
      EXPECT_TRUE(Holds(ours, "free-form ITUNNORM @: " + HexOf(" 00000318")));
      EXPECT_TRUE(Holds(ours, "compilation: 1"));
    } else {
      EXPECT_TRUE(Holds(ours, "name: [" + HexOf("Ffmpeg title") + "]")) << ours;
      // ffmpeg's -metadata track=3/9 comes back as track 3 of 9.
      EXPECT_TRUE(Holds(ours, "track: 3/9"));
    }
    // Every kind is made from a 44100 Hz sine, so every dump shows that rate.
    EXPECT_TRUE(Holds(ours, "sample rate 44100")) << ours;
  }
}

TEST_F(Mp4ReadReader, AnswersAsTagLibOnHandMadeLayouts) {
  // An ftyp box with brand "M4A " and a zero minor version, for the layouts that build the file
  // box by box.
  const QByteArray ftyp = Box("ftyp", QByteArray("M4A \0\0\0\0", 8));
  // One sound track for the layouts that do not test stream values. Mp4a's first three arguments
  // are channels, sample rate and bit rate, as the stream layouts below show.
  const QByteArray track = Trak(Mp4a(2, 44100, 96000));
  // '\251' is octal for byte 0xA9, the first byte of the ©nam key as stored in the file.
  const QByteArray title = Item("\251nam", {Data("Title")});
  struct Layout {
    const char* label;
    QByteArray bytes;
    const char* shows;  // a line the answers must hold
  };
  // Each layout must get the same dump from both readers and must hold one given line, so a wrong
  // answer that both readers share is still caught. Values are hex, so "name: [6f6e65]" is "one".
  // The gnre number is one more than the ID3v1 index: 9 gives Jazz and 18 gives Rock. The 16-bit
  // rate field turns 96000 into 96000 - 65536 = 30464. Bit rate 96499 rounds to 97000. 40000 media
  // bytes over 2 seconds give 40000 * 8 / 2 = 160000, and boxes of 30000 and 20000 bytes give
  // 200000.
  const Layout layouts[] = {
      // ---- items ----
      {"several text values: the first", File(Item("\251nam", {Data("one"), Data("two")})), "name: [6f6e65]"},
      {"a text item keeps only UTF-8 values",
       File(Item("\251nam", {Data("Ab", 2), Data("x")}) + Item("\251ART", {Data(QByteArray("\0A\0b", 4), 2)})),
       "name: [78]"},
      {"a key given twice: the first that has a value",
       File(Item("\251nam", {Data("x", 2)}) + Item("\251nam", {Data("second")}) + Item("\251nam", {Data("third")})),
       "name: [7365636f6e64]"},
      {"texts that are no UTF-8, or hold a zero",
       File(Item("\251nam", {Data("\xc0\x80")}) + Item("\251ART", {Data("\xed\xa0\x80")}) +
            Item("\251alb", {Data(QByteArray("A\0B", 3))}) + Item("aART", {Data("\xef\xbb\xbf" "bom")}) +
            Item("\251grp", {Data("\xf0\x9f\x8e\xb5")}) + Item("\251cmt", {Data(QByteArray("A\0\xff", 3))}) +
            Item("\251wrt", {Data("")}) + Item("\251day", {Data("\xf4\x90\x80\x80")})),
       "album: [41]"},
      {"genre numbers name ID3v1 genres", File(Item("gnre", {Data(U16(9), 0)})), "genre: [4a617a7a]"},
      {"a genre number past the list", File(Item("gnre", {Data(U16(250), 0)})), "genre: []"},
      {"genre number 0 is none", File(Item("gnre", {Data(U16(0), 0)})), "pictures: 0"},
      {"a genre number before a genre text wins",
       File(Item("gnre", {Data(U16(18), 0)}) + Item("\251gen", {Data("Own")})), "genre: [526f636b]"},
      {"a genre text before a genre number wins",
       File(Item("\251gen", {Data("Own")}) + Item("gnre", {Data(U16(18), 0)})), "genre: [4f776e]"},
      {"track and disk numbers, short and signed",
       File(Item("trkn", {Data(QByteArray("\0\0\0", 3), 0)}) + Item("disk", {Data(QByteArray("\0\0\xff\xff\x80\0", 6), 0)})),
       "disk: 65535/32768"},
      {"compilation flags", File(Item("cpil", {Data(QByteArray(1, '\x02'), 21)})), "compilation: 1"},
      {"an empty compilation flag", File(Item("cpil", {Data({}, 21)})), "compilation: 0"},
      {"pictures of every kind but text; a second list is ignored",
       File(Item("covr", {Data("JPG", 13), Data("PNG", 14), Data("TXT", 1), Data("IMP", 0), Data("BMP", 27),
                          Data("GIF", 12)}) +
            Item("covr", {Data("second", 13)})),
       "pictures: 5"},
      {"a picture list ends at a box that is no data",
       File(Item("covr", {Data("JPG", 13), Box("free", "xxxxxxxx"), Data("PNG", 14)})), "pictures: 1"},
      {"items without values",
       File(Item("\251nam", {}) + Item("trkn", {}) + Item("covr", {}) + Item("cpil", {}) + Item("----", {}) +
            Item("\251ART", {Data("A")})),
       "artist: [41]"},
      {"a data box shorter than its header",
       File(Item("\251nam", {U32(13) + QByteArray("data") + U32(1) + QByteArray(1, '\0') + QByteArray("XYZW")})),
       "name: [57]"},
      {"a data box longer than its item",
       File(Item("\251nam", {U32(40) + QByteArray("data") + U32(1) + U32(0) + QByteArray("abc")}) +
            Item("\251ART", {Data("B")})),
       "name: [616263]"},
      {"a data box cut inside its type",
       File(Item("\251nam", {U32(20) + QByteArray("data") + QByteArray("\0\x01", 2)})), "name: []"},
      {"free-form names in any case, iTunes' owner first, owners with ':'",
       File(FreeForm("com.apple.iTunes", "MOOD", {Data("a")}) + FreeForm("com.apple.iTunes", "mood", {Data("b")}) +
            FreeForm("org", "Mood", {Data("c")}) +
            FreeForm("com.apple.iTunes", "MIX", {Data("x"), Data(QByteArray(1, '\x01'), 0)}) +
            FreeForm("a:b", "C", {Data("z")})),
       "free-form MOOD @: 61"},
      {"free-form items are ordered by their keys' UTF-16",
       File(FreeForm("\xf0\x9f\x8e\xb5", "MOOD", {Data("emoji")}) + FreeForm("\xef\xbd\x81", "MOOD", {Data("wide")})),
       "free-form MOOD @: 656d6f6a69"},
      {"free-form values that are no text, and broken free-forms",
       File(FreeForm("m", "Z", {Data(QByteArray("\0\x01", 2), 21)}) +
            Box("----", FullBox("name", 0, "X") + FullBox("mean", 0, "m") + Data("1")) +
            Box("----", FullBox("mean", 0, "m") + FullBox("name", 0, "Y")) +
            FreeForm("com.apple.iTunes", "A", {Data(QByteArray("A\0B", 3))}) + FreeForm("org", "A", {Data("\xff")}) +
            FreeForm(QByteArray("com.apple.iTunes\0", 17), "N", {Data("zz")})),
       "free-form Z @: 0001"},
      {"a meta box without version and flags",
       Movie(Mvhd(1000, 2000) + track + Udta(title, false)), "name: [5469746c65]"},
      {"the first udta, meta and ilst only",
       Movie(Mvhd(1000, 2000) + Udta(Item("\251nam", {Data("U1")})) + track + Udta(Item("\251nam", {Data("U2")}))),
       "name: [5531]"},
      {"an item with a 64-bit header", File(U32(1) + QByteArray("\251nam") + U64(33) + Data("Q")), "pictures: 0"},
      // ---- where the movie box stands ----
      {"the movie after the media data", Movie(Mvhd(1000, 2000) + track + Udta(title), QByteArray(5000, 'a'), true),
       "name: [5469746c65]"},
      {"a movie box with a 64-bit size", ftyp + LargeBox("moov", Mvhd(1000, 2000) + track + Udta(title)),
       "name: [5469746c65]"},
      {"a movie box of size 0 runs to the end", ftyp + BoxSized(0, "moov", Mvhd(1000, 2000) + track + Udta(title)),
       "name: [5469746c65]"},
      {"two movie boxes: the first",
       ftyp + Box("moov", Mvhd(1000, 2000) + track + Udta(Item("\251nam", {Data("first")}))) +
           Box("moov", Mvhd(1000, 2000) + track + Udta(Item("\251nam", {Data("second")}))),
       "name: [6669727374]"},
      {"media data cut short after the movie",
       ftyp + Box("moov", Mvhd(1000, 2000) + track + Udta(title)) + BoxSized(5000, "mdat", QByteArray(100, '\0')),
       "name: [5469746c65]"},
      {"trailing bytes after the last box", File(title) + QByteArray(7, '\0'), "name: [5469746c65]"},
      // ---- stream values ----
      {"bit rate rounding", File({}, Mp4a(2, 44100, 96499)), "bit rate 97000"},
      {"the largest bit rate", File({}, Mp4a(2, 44100, 0xFFFFFFFF)), "bit rate 0"},
      {"no bit rate: estimated from the media data",
       Movie(Mvhd(1000, 2000) + Trak(Mp4a(2, 44100, 0)), QByteArray(40000, '\0')), "bit rate 160000"},
      {"no bit rate, movie first, media data of size 0 and of 64-bit size",
       ftyp + Box("moov", Mvhd(1000, 2000) + Trak(Mp4a(2, 44100, 0))) + LargeBox("mdat", QByteArray(30000, '\0')) +
           BoxSized(0, "mdat", QByteArray(20000, '\0')),
       "bit rate 200000"},
      {"a 64-bit duration", Movie(Mvhd(1000, 2000) + Trak(Mp4a(2, 44100, 96000), 44100, (1ull << 32) + 44100, "soun", 1)),
       "duration 97392549/1000"},
      {"durations round half up", Movie(Mvhd(1000, 2000) + Trak(Mp4a(2, 44100, 96000), 2000, 1)), "duration 1/1000"},
      {"no track duration: no movie duration either",
       Movie(Mvhd(600, 1800) + Trak(Mp4a(2, 44100, 96000), 44100, 0)), "duration 0/1000"},
      {"the decoder configuration's channels", File({}, Mp4a(2, 48000, 64000, 1)), "channels 1"},
      {"the sample entry's channels when the configuration says none", File({}, Mp4a(6, 48000, 64000, 0)),
       "channels 6"},
      {"a sample rate past 16 bits", File({}, Mp4a(2, 96000, 96000)), "sample rate 30464"},
      {"the first sound track, after a video track",
       Movie(Mvhd(1000, 2000) + Trak(Mp4a(2, 44100, 1000), 1000, 7000, "vide") + Trak(Mp4a(1, 22050, 64000, 1), 22050, 44100)),
       "sample rate 22050"},
      {"a track without a handler hides the rest",
       Movie(Mvhd(1000, 2000) + Box("trak", Box("mdia", Mdhd(1000, 5000))) + track), "duration 0/1000"},
      {"another codec", File({}, Box("ac-3", QByteArray(6, '\0') + U16(1) + QByteArray(8, '\0') + U16(6) + U16(16) +
                                                U16(0) + U16(0) + U32(48000u << 16))),
       "sample rate 0"},
      {"a sound description of version 1", File({}, Box("mp4a", QByteArray(6, '\0') + U16(1) + U16(1) + U16(0) +
                                                                    QByteArray(4, '\0') + U16(2) + U16(16) +
                                                                    U16(0xFFFE) + U16(0) + U32(44100u << 16) +
                                                                    QByteArray(16, '\0') +
                                                                    Mp4a(2, 44100, 128000).mid(36))),
       "bit rate 0"},
      {"an empty sample description",
       Movie(Mvhd(1000, 2000) + Box("trak", Box("mdia", Mdhd(1000, 2000) + Hdlr("soun") +
                                                            Box("minf", Box("stbl", Box("stsd") + Box("stts", QByteArray(8, '\0'))))))),
       "duration 2000/1000"},
  };
  // Durations come out in thousandths of a second, rounded half up. For example, (2^32 + 44100)
  // units at 44100 per second are about 97392.5487 s, which gives 97392549. A single unit at 2000
  // per second is 0.5 ms and rounds to 1.
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.label);
    // Write truncates, so no bytes of the previous layout remain.
    Write(layout.bytes);
    const std::string ours = ReadAnswers(path_);
    EXPECT_EQ(ours, TagLibAnswers(path_));
    EXPECT_TRUE(Holds(ours, layout.shows))
        << ours;
  }
}

TEST_F(Mp4ReadReader, CutAnywhereAnswersAsTagLib) {
  // A file cut short: before the movie box ends there is no handle unless the
  // cut falls in its last box that holds no boxes (the item list's padding);
  // cut inside the media data after it, the items stay readable. Finely
  // through the movie box, coarsely through the rest.
  for (const bool faststart : {true, false}) {
    SCOPED_TRACE(faststart);
    Generated(faststart ? kAacMutagenFaststart : kAacMutagen, path_);
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // Searching for the text "moov" finds the movie box's type, and its size field starts 4 bytes
    // earlier, so movie is the box's offset.
    const qsizetype movie = whole.indexOf("moov") - 4;
    ASSERT_GT(movie, 0);
    int opened = 0;
    // Prefixes are tried from length 0 at a stride; the whole file itself is never written.
    for (qsizetype cut = 0; cut < whole.size();) {
      SCOPED_TRACE(cut);
      Write(whole.left(cut));
      const std::string ours = ReadAnswers(path_);
      EXPECT_EQ(ours, TagLibAnswers(path_));
      // A cut at or before the box's first byte leaves no movie box at all, so neither reader may
      // open the file.
      if (cut <= movie) {
        EXPECT_EQ(ours, "null");
      }
      // Counts the prefixes that did open, so the test fails if every cut is refused.
      opened += ours == "null" ? 0 : 1;
      // The step is 23 bytes while the cut lies within 4000 bytes from the movie box's start, and
      // 1499 elsewhere. With the box at offset 40, the cuts run 0, 1499, then 1522, 1545 and so on
      // by 23 up to 4052, the first cut past 4040, and then by 1499 again.
      cut += cut >= movie && cut < movie + 4000 ? 23 : 1499;
    }
    EXPECT_GT(opened, 0);
  }
}

TEST_F(Mp4ReadReader, AReadHandleRefusesEveryChange) {
  Generated(kAacMutagen, path_);
  QFile file(path_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file's bytes before the handle is opened, to prove that closing a read handle writes
  // nothing.
  const QByteArray before = file.readAll();
  file.close();

  const core::Mp4ReadFunctions& f = Plugin();
  MP4FileHandle h = f.MP4Read(QFile::encodeName(path_).constData());
  ASSERT_NE(h, nullptr);
  const std::uint8_t picture[] = {0xFF, 0xD8, 0xFF, 0xE0};
  const std::uint8_t value[] = {'x'};
  // Every setter refuses the read handle, whether it would add, change or remove a value, on both
  // an existing free-form (MOOD) and a new one.
  EXPECT_FALSE(f.MP4SetMetadataName(h, "x"));
  EXPECT_FALSE(f.MP4SetMetadataName(h, ""));
  EXPECT_FALSE(f.MP4SetMetadataArtist(h, nullptr));
  EXPECT_FALSE(f.MP4SetMetadataAlbum(h, "x"));
  EXPECT_FALSE(f.MP4SetMetadataAlbumArtist(h, "x"));
  EXPECT_FALSE(f.MP4SetMetadataGrouping(h, "x"));
  EXPECT_FALSE(f.MP4SetMetadataComment(h, "x"));
  EXPECT_FALSE(f.MP4SetMetadataGenre(h, "x"));
  EXPECT_FALSE(f.MP4SetMetadataYear(h, "x"));
  EXPECT_FALSE(f.MP4SetMetadataTrack(h, 1, 2));
  EXPECT_FALSE(f.MP4SetMetadataTrack(h, 0, 0));
  EXPECT_FALSE(f.MP4SetMetadataDisk(h, 1, 2));
  EXPECT_FALSE(f.MP4SetMetadataCompilation(h, 1));
  EXPECT_FALSE(f.MP4SetMetadataCompilation(h, 0));
  EXPECT_FALSE(f.MP4SetMetadataCoverArt(h, picture, sizeof picture));
  EXPECT_FALSE(f.MP4DeleteMetadataCoverArt(h));
  EXPECT_FALSE(f.MP4MetadataDelete(h));
  EXPECT_FALSE(f.MP4SetMetadataFreeForm(h, "MOOD", value, sizeof value, nullptr));
  EXPECT_FALSE(f.MP4SetMetadataFreeForm(h, "NEW", value, sizeof value, nullptr));
  // MOOD exists and names match in any case, so removing "mood" would be a change and fails.
  EXPECT_FALSE(f.MP4SetMetadataFreeForm(h, "mood", nullptr, 0, nullptr));
  // Removing what is not there changes nothing, so it does not fail.
  EXPECT_TRUE(f.MP4SetMetadataFreeForm(h, "ABSENT", nullptr, 0, nullptr));
  // An empty name is refused even for a removal.
  EXPECT_FALSE(f.MP4SetMetadataFreeForm(h, "", nullptr, 0, nullptr));
  // The values stand as they were, and closing writes nothing.
  char* title = nullptr;
  // The getters still answer from the file: the first title value and both covers.
  ASSERT_TRUE(f.MP4GetMetadataName(h, &title));
  EXPECT_STREQ(title, "First title");
  EXPECT_EQ(f.MP4GetMetadataCoverArtCount(h), 2u);
  EXPECT_TRUE(f.MP4Close(h));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

TEST_F(Mp4ReadReader, StepsOverHugeMediaDataWithoutReadingIt) {
  // A movie box after 5 GiB of media data (a sparse file): found by the
  // media data's 64-bit size, and read at once.
  QFile file(path_);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // 5 << 30 is 5368709120 bytes, more than a 32-bit box size can hold.
  const qint64 mediaSize = 5LL << 30;
  // The ftyp box takes 16 bytes, 8 of header and 8 of payload. Then comes an mdat header with size
  // 1 and a 64-bit size. That size counts mdat's own 16-byte header, so the box ends at 16 +
  // mediaSize.
  file.write(Box("ftyp", QByteArray("M4A \0\0\0\0", 8)) + U32(1) + QByteArray("mdat") +
             U64(static_cast<std::uint64_t>(mediaSize)));
  // Seeking past the end leaves a gap of zeros, and the movie box is written exactly where mdat
  // ends.
  ASSERT_TRUE(file.seek(16 + mediaSize));
  file.write(Box("moov", Mvhd(1000, 2000) + Trak(Mp4a(2, 44100, 96000)) + Udta(Item("\251nam", {Data("Far")}))));
  file.close();
  const std::string ours = ReadAnswers(path_);
  EXPECT_TRUE(Holds(ours, "name: [" + HexOf("Far") + "]")) << ours;
  EXPECT_EQ(ours, TagLibAnswers(path_));
}

}  // namespace
