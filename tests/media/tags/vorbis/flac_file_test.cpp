// FLAC metadata on hand-built files: the block walk, the comment fields, and
// saves that keep every block, the audio and the verbatim comments.

#include "media/tags/vorbis/flac_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "media/tags/vorbis/vorbis_comments.h"
#include "tests/media/tags/lossless_test_files.h"
#include "tests/media/tags/tag_test_files.h"

namespace {

using media::tags::TFLACfile;
using namespace lossless_tests;
using tag_tests::ReadFile;
using tag_tests::WriteFile;

class FlacFileTest : public ::testing::Test {
 protected:
  // A failed write is recorded with EXPECT rather than ASSERT, so the path is still returned and
  // the test goes on to fail at the read.
  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("song.flac")) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
  }
  static QByteArray Comments(const QList<QByteArray>& entries) { return CommentBlockData("test vendor", entries); }
  QTemporaryDir dir_;
};

TEST_F(FlacFileTest, StreamInfoUsesAll36BitsOfTheSampleCount) {
  struct Case {
    std::uint32_t rate;
    std::uint64_t samples;
    std::int32_t durationMs;
  };
  // Expected durations are samples / rate in milliseconds: 441000 / 44100 is 10 s; 0x123456789 is
  // 4886718345 samples, 50903.316 s at 96 kHz; one sample at 8 kHz is 0.125 ms and reads as 0.
  const Case cases[] = {
      {44100, 441000, 10000},
      {96000, 0x123456789ull, 50903316},  // past 32 bits: about 14 hours
      {8000, 1, 0},
  };
  for (const Case& c : cases) {
    // The only block given is a 16-byte padding block (type 1) flagged last; the sample count and
    // rate go into the STREAMINFO block that FlacFile builds ahead of it.
    const QString path = Write(FlacFile({FlacBlock(1, true, QByteArray(16, '\0'))}, FakeAudio(64), c.samples, c.rate));
    TFLACfile flac;
    EXPECT_TRUE(flac.ReadFromFile(path));
    EXPECT_EQ(flac.Samples(), std::int64_t(c.samples));
    EXPECT_EQ(flac.SampleRate(), QString::number(c.rate));
    EXPECT_EQ(flac.Duration(), c.durationMs) << c.samples;
    EXPECT_EQ(flac.Channels(), 2);
    EXPECT_EQ(flac.BitsPerSample(), 16);
  }
}

TEST_F(FlacFileTest, NoSamplesOrNoMarkerIsNotValid) {
  TFLACfile flac;
  // A sample count of zero makes the read fail, and the failed read leaves Duration and Ratio at
  // zero.
  EXPECT_FALSE(flac.ReadFromFile(Write(FlacFile({}, FakeAudio(10), 0))));
  EXPECT_EQ(flac.Duration(), 0);
  EXPECT_EQ(flac.Ratio(), 0);
  QByteArray other = FlacFile({}, FakeAudio(10));
  // Overwriting the first byte breaks the marker at the start of the file; a path with no file
  // fails the same way.
  other[0] = 'X';
  EXPECT_FALSE(flac.ReadFromFile(Write(other)));
  EXPECT_FALSE(flac.ReadFromFile(dir_.filePath(QStringLiteral("missing.flac"))));
}

TEST_F(FlacFileTest, EmptyAndUnknownBlocksAreSteppedOverNotTakenForAudio) {
  const QByteArray audio = FakeAudio(500);
  // Block types follow FLAC numbering: 2 APPLICATION, 4 VORBIS_COMMENT, 9 unassigned, 1 PADDING;
  // with STREAMINFO in front the file holds five blocks.
  const QByteArray file = FlacFile({FlacBlock(2, false, {}),  // empty APPLICATION block
                                    FlacBlock(4, false, Comments({"TITLE=Song"})),
                                    FlacBlock(9, false, QByteArray(7, 'u')),  // a type no reader knows
                                    FlacBlock(1, true, QByteArray(100, '\0'))},
                                   audio);
  const QString path = Write(file);
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(path));
  EXPECT_EQ(flac.Title, u"Song");
  // The audio offset lands exactly past all metadata, so the empty block and the unknown type were
  // skipped by their declared lengths rather than read as frames.
  EXPECT_EQ(flac.AudioOffset(), file.size() - audio.size());

  flac.Title = QStringLiteral("A longer title than before");
  ASSERT_TRUE(flac.SaveToFile(path));
  const QByteArray saved = ReadFile(path);
  EXPECT_TRUE(saved.endsWith(audio));
  // The title grows from 4 to 26 bytes; the 22 extra bytes come out of the 100-byte padding, so
  // the file keeps its size and the audio does not move.
  EXPECT_EQ(saved.size(), file.size());  // fits the padding
  const QList<BlockInfo> blocks = FlacBlocks(saved);
  // Blocks keep their places: 0 STREAMINFO, 1 the empty APPLICATION, 2 comments, 3 the unknown
  // type with its 7 bytes, 4 padding.
  ASSERT_EQ(blocks.size(), 5);
  EXPECT_EQ(blocks[1].type, 2);
  EXPECT_EQ(blocks[1].length, 0);
  EXPECT_EQ(blocks[3].type, 9);
  EXPECT_EQ(blocks[3].length, 7);
  EXPECT_EQ(blocks[4].type, 1);
  ASSERT_TRUE(flac.ReadFromFile(path));
  EXPECT_EQ(flac.Title, u"A longer title than before");
}

TEST_F(FlacFileTest, CommentFieldsFollowTheKeyTable) {
  const QString path = Write(FlacFile(
      {FlacBlock(4, true,
                 Comments({"ARTIST=First", "artist=Second", "\"TRACKNUMBER\"=3/12", "DISCNUMBER=1/2", "TOTALTRACKS=99",
                           "VARIOUS=TRUE", "RATING=60", "ALBUM RATING=100", "REPLAYGAIN_TRACK_GAIN=-6.52 dB",
                           "REPLAYGAIN_ALBUM_PEAK=0.98", "ENSEMBLE=Band", "PLAYCOUNT=12", "PLAYCOUNT=40",
                           "ORIGINAL RELEASE YEAR=1971", "URL=http://x", "MUSICBRAINZ_TRACKID=abc", "no separator",
                           "MUSICBRAINZ_TRACKID=abc", "COVERART=picturebytes"}))},
      FakeAudio(64)));
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(path));
  EXPECT_EQ(flac.Artist, u"First");
  // The quotes around the key are stripped and "3/12" splits into a two-digit track and a total;
  // TOTALTRACKS=99 then shows up neither in Tracks nor among the extra lines.
  EXPECT_EQ(flac.Track, u"03");
  EXPECT_EQ(flac.Tracks, u"12");
  EXPECT_EQ(flac.Disc, u"01");
  EXPECT_EQ(flac.Discs, u"02");
  EXPECT_TRUE(flac.Various);
  EXPECT_EQ(flac.AlbumArtist, u"Band");
  // Ratings divide by 20 (60 gives 3, 100 gives 5); the track gain "-6.52 dB" becomes hundredths,
  // -652, and with no album gain entry Volume reads 9999.
  EXPECT_EQ(flac.Rating, 3);
  EXPECT_EQ(flac.AlbumRating, 5);
  EXPECT_EQ(flac.Gain, -652);
  EXPECT_EQ(flac.Volume, 9999);
  EXPECT_EQ(flac.VolumePeak, u"0.98");
  // For a repeated key the first entry fills the field and later ones become extra lines; an entry
  // with no "=" is dropped, and the two identical MUSICBRAINZ_TRACKID entries yield one line.
  EXPECT_EQ(flac.Play, 12);
  EXPECT_EQ(flac.OriginalYear, u"1971");
  EXPECT_EQ(flac.WebLinks, u"http://x");
  // The COVERART entry counts as album art and supplies the embedded picture bytes; it is not
  // listed among the extra lines.
  EXPECT_EQ(flac.AlbumArt, 1);
  EXPECT_EQ(flac.EmbeddedPicture(), "picturebytes");
  QStringList extra;
  flac.GetExtraTags(extra);
  // Extra lines read "FLAC|KEY|value" with the key raised to upper case, in the order of the
  // entries.
  EXPECT_EQ(extra, (QStringList{"FLAC|ARTIST|Second", "FLAC|PLAYCOUNT|40", "FLAC|MUSICBRAINZ_TRACKID|abc"}));
}

// Other programs' names for the totals and the comment count only beside
// none of ours; keys are raised to upper case, accented ones too.
TEST_F(FlacFileTest, StandInKeysYieldToOursAndKeysAreRaised) {
  const QString path =
      Write(FlacFile({FlacBlock(4, true,
                                Comments({"TRACKTOTAL=12", "TOTALTRACKS=10", "DESCRIPTION=Note", "comment=Mine",
                                          "DISCTOTAL=3", "Genre=Jazz", "h\xc3\xa9llo=accent", "\"date\"=1999"}))},
                     FakeAudio(64)));
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(path));
  // TOTALTRACKS beats TRACKTOTAL and COMMENT beats DESCRIPTION, and the losers become extra lines;
  // DISCTOTAL alone still fills Discs, padded to two digits.
  EXPECT_EQ(flac.Tracks, u"10");
  EXPECT_EQ(flac.Discs, u"03");
  EXPECT_EQ(flac.Comment, u"Mine");
  EXPECT_EQ(flac.Genre, u"Jazz");
  // Mixed-case and quoted keys match too: "Genre" fills Genre and the quoted "date" fills Year.
  EXPECT_EQ(flac.Year, u"1999");
  QStringList extra;
  flac.GetExtraTags(extra);
  EXPECT_EQ(extra,
            (QStringList{"FLAC|TRACKTOTAL|12", "FLAC|DESCRIPTION|Note", QString::fromUtf8("FLAC|HÉLLO|accent")}));
}

TEST_F(FlacFileTest, VariousWithoutAlbumArtistReadsVariousArtists) {
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(Write(FlacFile({FlacBlock(4, true, Comments({"VARIOUS=true"}))}, FakeAudio(8)))));
  // The value "true" is accepted in lower case, and with no album artist entry the field falls
  // back to "Various Artists".
  EXPECT_EQ(flac.AlbumArtist, u"Various Artists");
}

TEST_F(FlacFileTest, SaveKeepsUnknownCommentsAndCoverArtVerbatimAndInOrder) {
  // Not valid UTF-8 and a lower-case key: a decode and re-encode would change both.
  const QByteArray odd("custom_Key=caf\xE9", 14);
  const QByteArray file = FlacFile({FlacBlock(4, false, Comments({"ARTIST=One", odd, "COVERART=AAAA", "ZZZ=last"})),
                                    FlacBlock(6, false, QByteArray(300, 'p')), FlacBlock(1, true, QByteArray(64, 0))},
                                   FakeAudio(64));
  const QString path = Write(file);
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(path));
  flac.Artist = QStringLiteral("Two");
  flac.Play = 0;
  ASSERT_TRUE(flac.SaveToFile(path));
  const QByteArray saved = ReadFile(path);
  // The unknown entry keeps its bytes and its place before ZZZ=last, COVERART and the picture
  // block stay, and the old ARTIST entry is replaced.
  EXPECT_GT(saved.indexOf(odd), 0);
  EXPECT_LT(saved.indexOf(odd), saved.indexOf("ZZZ=last"));
  EXPECT_GT(saved.indexOf("COVERART=AAAA"), 0);
  EXPECT_GT(saved.indexOf(QByteArray(300, 'p')), 0);
  EXPECT_EQ(saved.indexOf("ARTIST=One"), -1);

  // A writer that never read the file keeps them too.
  TFLACfile writer;
  // This object saves without reading first; the unknown entries and COVERART still come through
  // from the file, while ARTIST=Two does not.
  writer.Title = QStringLiteral("Fresh");
  ASSERT_TRUE(writer.SaveToFile(path));
  const QByteArray again = ReadFile(path);
  EXPECT_GT(again.indexOf(odd), 0);
  EXPECT_GT(again.indexOf("COVERART=AAAA"), 0);
  EXPECT_EQ(again.indexOf("ARTIST=Two"), -1);

  // Extra lines the caller dropped are dropped; RemoveUnused drops them all.
  TFLACfile editor;
  ASSERT_TRUE(editor.ReadFromFile(path));
  QStringList extra;
  editor.GetExtraTags(extra);
  // The lower-case custom key and ZZZ are the two lines; the checks after the save show extra[1]
  // is the ZZZ line.
  ASSERT_EQ(extra.size(), 2);
  // Lines not passed back are removed from the file; a line with another prefix, here ID3, is
  // still written as a NEWKEY entry.
  editor.SetExtraTags({extra[1], QStringLiteral("ID3|NEWKEY|new value")});
  ASSERT_TRUE(editor.SaveToFile(path));
  const QByteArray edited = ReadFile(path);
  EXPECT_EQ(edited.indexOf(odd), -1);
  EXPECT_GT(edited.indexOf("ZZZ=last"), 0);
  EXPECT_GT(edited.indexOf("NEWKEY=new value"), 0);
  // With RemoveUnused set the ZZZ entry goes even though the extra lines still hold it, while the
  // COVERART entry stays.
  editor.RemoveUnused = true;
  ASSERT_TRUE(editor.SaveToFile(path));
  EXPECT_EQ(ReadFile(path).indexOf("ZZZ=last"), -1);
  EXPECT_GT(ReadFile(path).indexOf("COVERART=AAAA"), 0);
}

// The entries of the file's comment block, in order.
QList<QByteArray> CommentEntries(const QByteArray& file) {
  // Walks the headers after the four-byte marker: bit 7 of the first byte is the last flag, bits
  // 0-6 the type, then a 24-bit big-endian length; 0x84 00 01 0A is the last block, type 4, 266
  // bytes.
  for (qint64 pos = 4; pos + 4 <= file.size();) {
    const QByteArray header = file.mid(pos, 4);
    // The top byte is widened to 64 bits before its shift; the other two shifts fit in int.
    const qint64 length = (qint64(quint8(header[1])) << 16) | (quint8(header[2]) << 8) | quint8(header[3]);
    if ((quint8(header[0]) & 0x7F) == 4) {
      media::tags::VorbisComments list;
      EXPECT_TRUE(media::tags::ParseVorbisComments(file.mid(pos + 4, length), 0, list));
      return list.comments;
    }
    // The walk stops at the block flagged last, so audio is never read as a header; no comment
    // block by then adds a failure and returns an empty list.
    if (quint8(header[0]) & 0x80) break;
    pos += 4 + length;
  }
  ADD_FAILURE() << "no comment block";
  return {};
}

TEST_F(FlacFileTest, RepeatedValuesStayUntilTheirFieldChanges) {
  const QList<QByteArray> entries = {"ARTIST=A", "GENRE=Rock", "ARTIST=B", "GENRE=Pop", "PLAYCOUNT=3", "PLAYCOUNT=4"};
  const QString path = Write(FlacFile({FlacBlock(4, true, Comments(entries))}, FakeAudio(8)));
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(path));
  EXPECT_EQ(flac.Artist, u"A");
  EXPECT_EQ(flac.Genre, u"Rock");
  // Saving untouched fields writes every original entry back exactly once, duplicates included.
  ASSERT_TRUE(flac.SaveToFile(path));
  QList<QByteArray> saved = CommentEntries(ReadFile(path));
  for (const QByteArray& entry : entries) EXPECT_EQ(saved.count(entry), 1) << entry.constData();

  // A changed field replaces every value of its key; the others stay.
  ASSERT_TRUE(flac.ReadFromFile(path));
  // Changing Artist and Play replaces both old values of each key with one new entry, while the
  // unchanged GENRE pair stays.
  flac.Artist = QStringLiteral("C");
  flac.Play = 9;
  ASSERT_TRUE(flac.SaveToFile(path));
  saved = CommentEntries(ReadFile(path));
  EXPECT_EQ(saved.count("ARTIST=C"), 1);
  EXPECT_FALSE(saved.contains("ARTIST=A") || saved.contains("ARTIST=B"));
  EXPECT_EQ(saved.count("PLAYCOUNT=9"), 1);
  EXPECT_FALSE(saved.contains("PLAYCOUNT=4"));
  EXPECT_TRUE(saved.contains("GENRE=Rock") && saved.contains("GENRE=Pop"));
  QStringList extra;
  ASSERT_TRUE(flac.ReadFromFile(path));
  flac.GetExtraTags(extra);
  // After the reread the first GENRE value fills Genre and only the second remains as an extra
  // line.
  EXPECT_EQ(extra, QStringList{"FLAC|GENRE|Pop"});

  // So does a caller that passes the extra lines back, as the facade does.
  flac.Genre = QStringLiteral("Jazz");
  // Passing GENRE|Pop back among the extras does not keep it: the changed Genre still replaces
  // every GENRE entry.
  flac.SetExtraTags(extra);
  ASSERT_TRUE(flac.SaveToFile(path));
  saved = CommentEntries(ReadFile(path));
  EXPECT_TRUE(saved.contains("GENRE=Jazz"));
  EXPECT_FALSE(saved.contains("GENRE=Pop"));
}

TEST_F(FlacFileTest, ValuesDeclaredUtf8ReadWhateverTheirLengthAndSurviveASave) {
  const struct {
    QByteArray bytes;
    QString shown;
  } cases[] = {
      {"\xC3\x91", QStringLiteral("Ñ")},
      {"\xC3\x91\xC3\x96", QStringLiteral("ÑÖ")},
      {"Ab", QStringLiteral("Ab")},
      {"A", QStringLiteral("A")},
      {"\"Heroes\"", QStringLiteral("\"Heroes\"")},
      {"Plain ASCII title", QStringLiteral("Plain ASCII title")},
  };
  // Each case puts the same bytes in TITLE and COMMENT, and the save must write both entries back
  // byte for byte.
  for (const auto& c : cases) {
    const QByteArray entry = "TITLE=" + c.bytes;
    const QString path = Write(FlacFile({FlacBlock(4, true, Comments({entry, "COMMENT=" + c.bytes}))}, FakeAudio(8)));
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    EXPECT_EQ(flac.Title, c.shown) << c.bytes.constData();
    EXPECT_EQ(flac.Comment, c.shown) << c.bytes.constData();
    ASSERT_TRUE(flac.SaveToFile(path));
    const QList<QByteArray> saved = CommentEntries(ReadFile(path));
    EXPECT_TRUE(saved.contains(entry)) << c.bytes.constData();
    EXPECT_TRUE(saved.contains("COMMENT=" + c.bytes)) << c.bytes.constData();
  }
  // Bytes that are not UTF-8 are taken as ANSI text.
  TFLACfile flac;
  // A lone 0xD1 byte is a UTF-8 lead byte with no continuation, so this value goes down the
  // non-UTF-8 path.
  ASSERT_TRUE(flac.ReadFromFile(Write(FlacFile({FlacBlock(4, true, Comments({"TITLE=\xD1"}))}, FakeAudio(8)))));
  EXPECT_EQ(flac.Title, u"Ñ");
}

TEST_F(FlacFileTest, OtherTaggersNamesForTotalsAndCommentAreReadAndUpdatedInPlace) {
  const QString path = Write(FlacFile(
      {FlacBlock(4, true,
                 Comments({"TRACKNUMBER=03", "TRACKTOTAL=12", "DISCNUMBER=01", "DISCTOTAL=02", "DESCRIPTION=Note"}))},
      FakeAudio(8)));
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(path));
  // With only the other taggers' names present, TRACKTOTAL, DISCTOTAL and DESCRIPTION fill the
  // fields and yield no extra lines.
  EXPECT_EQ(flac.Tracks, u"12");
  EXPECT_EQ(flac.Discs, u"02");
  EXPECT_EQ(flac.Comment, u"Note");
  QStringList extra;
  flac.GetExtraTags(extra);
  EXPECT_TRUE(extra.isEmpty()) << qPrintable(extra.join(u' '));
  ASSERT_TRUE(flac.SaveToFile(path));
  // Saving unchanged fields writes the five entries back under their own names and in their
  // original order.
  EXPECT_EQ(CommentEntries(ReadFile(path)), (QList<QByteArray>{"TRACKNUMBER=03", "TRACKTOTAL=12", "DISCNUMBER=01",
                                                               "DISCTOTAL=02", "DESCRIPTION=Note"}));

  flac.Tracks = QStringLiteral("14");
  flac.Comment = QStringLiteral("New note");
  // Changed values go into the entries under the names they were read from, so no TOTALTRACKS or
  // COMMENT entry is added.
  ASSERT_TRUE(flac.SaveToFile(path));
  const QList<QByteArray> edited = CommentEntries(ReadFile(path));
  EXPECT_TRUE(edited.contains("TRACKTOTAL=14") && edited.contains("DESCRIPTION=New note"));
  for (const char* key : {"TOTALTRACKS=", "COMMENT="})
    EXPECT_FALSE(std::any_of(edited.begin(), edited.end(), [&](const QByteArray& e) { return e.startsWith(key); }))
        << key;

  // Beside our own names theirs are other values, kept as they are.
  const QString both = Write(FlacFile(
      {FlacBlock(4, true, Comments({"TOTALTRACKS=12", "TRACKTOTAL=13", "COMMENT=ours", "DESCRIPTION=theirs"}))},
      FakeAudio(8)));
  // With both names present ours fill the fields; a changed Comment rewrites only COMMENT and the
  // other names' entries stay as they were.
  ASSERT_TRUE(flac.ReadFromFile(both));
  EXPECT_EQ(flac.Tracks, u"12");
  EXPECT_EQ(flac.Comment, u"ours");
  flac.Comment = QStringLiteral("changed");
  ASSERT_TRUE(flac.SaveToFile(both));
  const QList<QByteArray> saved = CommentEntries(ReadFile(both));
  for (const char* entry : {"TOTALTRACKS=12", "TRACKTOTAL=13", "COMMENT=changed", "DESCRIPTION=theirs"})
    EXPECT_TRUE(saved.contains(entry)) << entry;
}

TEST_F(FlacFileTest, TagThatFitsThePaddingIsWrittenInPlace) {
  const QByteArray audio = FakeAudio(2000);
  const QByteArray file =
      FlacFile({FlacBlock(3, false, QByteArray(18, 's')), FlacBlock(4, false, Comments({"TITLE=x"})),
                FlacBlock(1, true, QByteArray(8192, '\0'))},
               audio);
  const QString path = Write(file);
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(path));
  flac.Title = QStringLiteral("a somewhat longer title");
  // Setting Gain adds a replay gain entry too, and both additions must still fit in the 8192-byte
  // padding.
  flac.Gain = -652;
  ASSERT_TRUE(flac.SaveToFile(path));
  const QByteArray saved = ReadFile(path);
  ASSERT_EQ(saved.size(), file.size());
  EXPECT_TRUE(saved.endsWith(audio));
  // 4 marker bytes, 38 for STREAMINFO (4-byte header and 34 data bytes) and 22 for the seek table
  // (4 + 18) must match byte for byte.
  EXPECT_EQ(saved.left(4 + 38 + 22), file.left(4 + 38 + 22));  // STREAMINFO and the seek table untouched
  const QList<BlockInfo> blocks = FlacBlocks(saved);
  ASSERT_EQ(blocks.size(), 4);
  EXPECT_EQ(blocks[2].type, 4);
  EXPECT_EQ(blocks[3].type, 1);
  EXPECT_TRUE(blocks[3].last);
  ASSERT_TRUE(flac.ReadFromFile(path));
  EXPECT_EQ(flac.Title, u"a somewhat longer title");
  EXPECT_EQ(flac.Gain, -652);
}

TEST_F(FlacFileTest, GrowingTagRewritesTheFileWithNewPaddingLast) {
  const QByteArray audio = FakeAudio(3000);
  // The first given block is a 10-byte padding block ahead of the comments; with the 20-byte one
  // at the end, neither can hold 500 bytes of lyrics.
  const QByteArray file = FlacFile({FlacBlock(1, false, QByteArray(10, '\0')), FlacBlock(4, false, Comments({})),
                                    FlacBlock(6, false, QByteArray(50, 'p')), FlacBlock(1, true, QByteArray(20, '\0'))},
                                   audio);
  const QString path = Write(file);
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(path));
  flac.Lyrics = QString(500, u'l');
  ASSERT_TRUE(flac.SaveToFile(path));
  const QByteArray saved = ReadFile(path);
  EXPECT_TRUE(saved.endsWith(audio));
  const QList<BlockInfo> blocks = FlacBlocks(saved);
  // Both old padding blocks are gone and a single 4096-byte padding block ends the metadata, the
  // only block flagged last.
  ASSERT_EQ(blocks.size(), 4);  // STREAMINFO, comments, picture, one padding block
  EXPECT_EQ(blocks[3].type, 1);
  EXPECT_EQ(blocks[3].length, 4096);
  for (qsizetype i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i].last, i == 3) << i;
  // Only song.flac is left, hidden files included, so the rewrite leaves no temporary file beside
  // it.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.flac"});
}

TEST_F(FlacFileTest, FileWithoutCommentBlockGetsOne) {
  const QByteArray audio = FakeAudio(400);
  struct Case {
    const char* name;
    QList<QByteArray> blocks;
    bool sameSize;
  };
  // The 500-byte padding has room for a new comment block, so the file keeps its size; 10 bytes of
  // padding or none force a larger file.
  const Case cases[] = {
      {"padding with room", {FlacBlock(6, false, "pic"), FlacBlock(1, true, QByteArray(500, '\0'))}, true},
      {"padding too small", {FlacBlock(1, true, QByteArray(10, '\0'))}, false},
      {"STREAMINFO alone", {}, false},
  };
  for (const Case& c : cases) {
    const QByteArray file = FlacFile(c.blocks, audio);
    const QString path = Write(file);
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path)) << c.name;
    flac.Title = QStringLiteral("Added");
    ASSERT_TRUE(flac.SaveToFile(path)) << c.name;
    const QByteArray saved = ReadFile(path);
    EXPECT_EQ(saved.size() == file.size(), c.sameSize) << c.name;
    EXPECT_TRUE(saved.endsWith(audio)) << c.name;
    // The -2 bound lets the cases without a picture pass whatever indexOf returns; with two blocks
    // "pic" must still be in the file.
    EXPECT_GT(saved.indexOf("pic"), c.blocks.size() == 2 ? 0 : -2) << c.name;
    const QList<BlockInfo> blocks = FlacBlocks(saved);
    int lastCount = 0;
    for (const BlockInfo& b : blocks) lastCount += b.last;
    // Exactly one block carries the last flag and it is the final one, whether the padding was
    // used or the file grew.
    EXPECT_EQ(lastCount, 1) << c.name;
    EXPECT_TRUE(blocks.last().last) << c.name;
    ASSERT_TRUE(flac.ReadFromFile(path));
    EXPECT_EQ(flac.Title, u"Added") << c.name;
  }
}

TEST_F(FlacFileTest, LeadingId3v2TagAndStreamInfoStay) {
  // A ten-byte ID3v2 header whose size field says 16, then those 16 zero bytes, sits before the
  // FLAC marker.
  QByteArray id3("ID3\x03\x00\x00\x00\x00\x00\x10", 10);
  id3.append(QByteArray(16, '\0'));
  const QByteArray audio = FakeAudio(100);
  const QByteArray flacBytes = FlacFile({FlacBlock(4, true, Comments({"TITLE=t"}))}, audio);
  const QString path = Write(id3 + flacBytes);
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(path));
  EXPECT_EQ(flac.Title, u"t");
  flac.Album = QStringLiteral("Needs a rewrite");
  ASSERT_TRUE(flac.SaveToFile(path));
  const QByteArray saved = ReadFile(path);
  // The comment block is last with no padding, so the new album forces a rewrite; the ID3 bytes
  // and the first 42 FLAC bytes (marker and STREAMINFO) stay as they were.
  EXPECT_TRUE(saved.startsWith(id3 + flacBytes.left(42)));
  EXPECT_TRUE(saved.endsWith(audio));
  ASSERT_TRUE(flac.ReadFromFile(path));
  EXPECT_EQ(flac.Album, u"Needs a rewrite");
  EXPECT_EQ(flac.Samples(), 441000);
}

TEST_F(FlacFileTest, DamagedMetadataIsNotSavedAndTheFileStays) {
  // The last block claims more bytes than the file holds.
  QByteArray file = FlacFile({FlacBlock(4, false, Comments({"TITLE=t"}))}, {});
  file += FlacBlock(1, true, QByteArray(10, '\0')).left(4);
  file[file.size() - 1] = 100;
  const QString path = Write(file);
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(path));
  EXPECT_EQ(flac.Title, u"t");
  flac.Title = QStringLiteral("new");
  // Reading still gets the title from the intact comment block, but saving fails with an error
  // text and leaves the file unchanged.
  EXPECT_FALSE(flac.SaveToFile(path));
  EXPECT_FALSE(flac.LastError().isEmpty());
  EXPECT_EQ(ReadFile(path), file);
}

TEST_F(FlacFileTest, RemoveClearsTheCommentsAndKeepsPictureBlocks) {
  const QString path = Write(FlacFile(
      {FlacBlock(4, false, Comments({"TITLE=t", "X=y", "COVERART=c"})), FlacBlock(6, true, QByteArray(40, 'p'))},
      FakeAudio(100)));
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(path));
  // RemoveFromFile clears the entries, COVERART included, but still writes the vendor string
  // checked below; the picture block stays, so AlbumArt reads 1 afterwards.
  EXPECT_TRUE(flac.Exists());
  ASSERT_TRUE(flac.RemoveFromFile(path));
  EXPECT_FALSE(flac.Exists());
  const QByteArray saved = ReadFile(path);
  EXPECT_EQ(saved.indexOf("TITLE="), -1);
  EXPECT_EQ(saved.indexOf("X=y"), -1);
  EXPECT_GT(saved.indexOf("reference libFLAC 1.2.1 20070917"), 0);
  EXPECT_GT(saved.indexOf(QByteArray(40, 'p')), 0);
  ASSERT_TRUE(flac.ReadFromFile(path));
  EXPECT_FALSE(flac.Exists());
  EXPECT_EQ(flac.AlbumArt, 1);
}

}  // namespace

namespace {

// Every prefix of a file reads without a fault; a save of a cut file either
// fails and leaves the bytes alone or leaves a file that reads back.
TEST_F(FlacFileTest, CutFilesNeverBreakReadOrSave) {
  // Every prefix, from zero bytes to the whole file, is written over the same path and tried.
  const QByteArray file = FlacFile({FlacBlock(4, false, Comments({"TITLE=t", "X=y"})), FlacBlock(6, false, "pic"),
                                    FlacBlock(1, true, QByteArray(30, '\0'))},
                                   FakeAudio(20));
  for (qsizetype cut = 0; cut <= file.size(); ++cut) {
    const QString path = Write(file.left(cut));
    TFLACfile flac;
    // The read result is not checked: some prefixes read and some do not, and the save is tried
    // either way.
    flac.ReadFromFile(path);
    flac.Title = QStringLiteral("new title");
    if (flac.SaveToFile(path)) {
      EXPECT_TRUE(flac.ReadFromFile(path)) << cut;
      EXPECT_EQ(flac.Title, u"new title") << cut;
    } else {
      EXPECT_EQ(ReadFile(path), file.left(cut)) << cut;
    }
  }
}

}  // namespace
