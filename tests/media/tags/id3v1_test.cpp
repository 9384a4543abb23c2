// The ID3v1 record and the Lyrics3 v2 block: layout, reading quirks, setters,
// saving over old tags, removing, and what happens with unusual files.

#include "media/tags/id3v1.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/byte_stream.h"
#include "tests/media/tags/tag_test_files.h"

namespace {

using media::tags::TID3v1;
using tag_tests::AudioStandIn;
using tag_tests::CountOf;
using tag_tests::Lyrics3Block;
using tag_tests::Record;

// A failed read is reported through EXPECT, and the tag is still returned so the caller's checks
// run.
TID3v1 ReadBytes(const QByteArray& bytes) {
  TID3v1 tag;
  core::MemoryStream stream(bytes);
  EXPECT_TRUE(tag.ReadFromStream(stream)) << qPrintable(tag.LastError());
  return tag;
}

// The save goes onto a memory copy of the bytes, and the resulting bytes are returned. The tag's
// own state, such as Exists and TagSize, is updated by the save, which later checks rely on.
QByteArray SaveOnto(TID3v1& tag, const QByteArray& bytes) {
  core::MemoryStream stream(bytes);
  EXPECT_TRUE(tag.SaveToStream(stream)) << qPrintable(tag.LastError());
  return stream.Data();
}

// One character more than the 30-byte title field, so the whole title only survives when a Lyrics3
// block carries it.
const QString kTitle31 = QStringLiteral("A Title Of Thirty-One Letters!!");  // 31 characters

// --- The record --------------------------------------------------------------

TEST(ID3v1Record, WritesTheVersion11LayoutByteForByte) {
  TID3v1 tag;
  tag.SetTitle(QStringLiteral("Title"));
  tag.SetArtist(QStringLiteral("Artist"));
  tag.SetAlbum(QStringLiteral("Album"));
  tag.SetYear(QStringLiteral("2001"));
  tag.SetComment(QStringLiteral("123456789012345678901234567890"));  // 30: only 28 fit beside the track
  tag.SetTrack(QStringLiteral("7"));
  tag.SetGenreID(17);
  const QByteArray audio = AudioStandIn();

  const QByteArray written = SaveOnto(tag, audio);

  // The record offsets are title 3, artist 33, album 63, year 93, comment 97 (28 bytes), track 126
  // and genre 127. Genre 17 is byte 0x11.
  const QByteArray expected = Record({{3, "Title"},
                                      {33, "Artist"},
                                      {63, "Album"},
                                      {93, "2001"},
                                      {97, "1234567890123456789012345678"},
                                      {126, "\x07"},
                                      {127, "\x11"}});
  EXPECT_EQ(written, audio + expected);
  EXPECT_TRUE(tag.Exists());
  EXPECT_EQ(tag.TagSize(), 128);
}

TEST(ID3v1Record, VersionAndTrackComeFromBytes125And126) {
  // Bytes 97..126: a comment padded to 28 bytes, then bytes 125 and 126.
  const auto tail = [](const QByteArray& text, char fill, char b125, char b126) {
    // This builds the 30 bytes from 97 to 126: the comment padded to 28 bytes, then the bytes at
    // 125 and 126.
    return text.leftJustified(28, fill) + b125 + b126;
  };
  struct Case {
    const char* name;
    QByteArray comment;
    int version;
    QString track;
    QString readComment;
  };
  const QByteArray letters30 = "abcdefghijklmnopqrstuvwxyzABCD";
  // In these cases, a zero or blank byte 125 followed by a non-blank byte 126 yields a track (a
  // '7' character is byte 55, so the track reads "55"). A 30-byte comment reads whole, with
  // version 1 and no track. A track byte over 99 shows only its last two digits, so 105 gives
  // "05".
  const Case cases[] = {
      {"zero then track", tail("Comment", '\0', 0, 7), 2, "07", "Comment"},
      // What we write for a song without track number.
      {"zero then zero", tail("Comment", '\0', 0, 0), 1, "", "Comment"},
      {"blank then digit character", tail("Comment", ' ', ' ', '7'), 2, "55", "Comment"},
      {"blank then blank", tail("Comment", ' ', ' ', ' '), 1, "", "Comment"},
      {"30-byte comment", letters30, 1, "", QString::fromLatin1(letters30)},
      {"track 105 keeps two digits", tail("Comment", '\0', 0, 105), 2, "05", "Comment"},
      {"track 100", tail("Comment", '\0', 0, 100), 2, "00", "Comment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TID3v1 tag = ReadBytes(AudioStandIn(1) + Record({{3, "T"}, {97, c.comment}, {127, "\x08"}}));
    EXPECT_TRUE(tag.Exists());
    EXPECT_EQ(tag.VersionID(), c.version);
    EXPECT_EQ(tag.Track(), c.track);
    EXPECT_EQ(tag.Comment(), c.readComment);
    EXPECT_EQ(tag.Genre(), QStringLiteral("Jazz"));
  }
  // Every track byte reads as its last two decimal digits; 0 behind a blank is none.
  for (int track = 0; track < 256; ++track) {
    const char b125 = track == 0 ? ' ' : '\0';
    const TID3v1 tag =
        ReadBytes(AudioStandIn(1) + Record({{97, tail("", '\0', b125, static_cast<char>(track))}}));
    // For example, 7 reads "07", 200 reads "00" and 255 reads "55".
    EXPECT_EQ(tag.Track(), track == 0 ? QString() : QString::number(track % 100).rightJustified(2, u'0')) << track;
  }
}

// Writers that pad with whatever was in memory behind the terminating NUL.
TEST(ID3v1Record, TextsEndAtTheirFirstNulDespiteGarbageBehindIt) {
  // The album field starts with NUL, so it reads as empty even though text follows.
  const QByteArray garbageAfterNul = Record({{3, QByteArray("Title\0garbage!", 14)},
                                             {33, QByteArray("Art\0\xFF\xFE junk", 12)},
                                             {63, QByteArray("\0Album behind a NUL", 19)},
                                             {93, QByteArray("99\0x", 4)},
                                             {97, QByteArray("Note\0left over text", 19)},
                                             {126, "\x03"}});
  const TID3v1 tag = ReadBytes(garbageAfterNul);
  EXPECT_EQ(tag.Title(), QStringLiteral("Title"));
  EXPECT_EQ(tag.Artist(), QStringLiteral("Art"));
  EXPECT_EQ(tag.Album(), QString());
  EXPECT_EQ(tag.Year(), QStringLiteral("99"));
  EXPECT_EQ(tag.Comment(), QStringLiteral("Note"));
  EXPECT_EQ(tag.Track(), QStringLiteral("03"));
}

TEST(ID3v1Record, TextsAreInTheAnsiCodePage) {
  const QString cafe = QStringLiteral("Caf\u00E9 \u20AC5");
  // In Windows-1252, byte 0xE9 is é and 0x80 is the euro sign; the artist's trailing tab and
  // blanks are dropped on read.
  const TID3v1 read = ReadBytes(Record({{3, "Caf\xE9 \x80" "5"}, {33, "Artist \t "}}));
  EXPECT_EQ(read.Title(), cafe);
  EXPECT_EQ(read.Artist(), QStringLiteral("Artist"));  // trailing blanks and controls go

  TID3v1 tag;
  tag.SetTitle(cafe);
  tag.SetArtist(QStringLiteral("\u65E5\u672C"));  // no Windows-1252 bytes for these
  // Saving onto empty bytes yields just the record, and the right 128 bytes are that record.
  const QByteArray record = SaveOnto(tag, {}).right(128);
  EXPECT_EQ(record.mid(3, 7), QByteArray("Caf\xE9 \x80" "5"));
  // Each character without a Windows-1252 byte becomes one '?', and the rest of the field is NUL.
  EXPECT_EQ(record.mid(33, 3), QByteArray("??\0", 3));
}

TEST(ID3v1Record, FileShorterThanARecordHasNone) {
  // The three inputs have 0, 103 and 127 bytes; all are shorter than a record, even the one
  // starting with "TAG". So no record is found, and a save appends a full record behind all of
  // them.
  for (const QByteArray& bytes : {QByteArray(), QByteArray("TAG") + QByteArray(100, 'x'), QByteArray(127, 'T')}) {
    SCOPED_TRACE(bytes.size());
    const TID3v1 tag = ReadBytes(bytes);
    EXPECT_FALSE(tag.Exists());
    EXPECT_EQ(tag.TagSize(), 0);

    TID3v1 writer;
    writer.SetTitle(QStringLiteral("New"));
    const QByteArray written = SaveOnto(writer, bytes);
    EXPECT_EQ(written.size(), bytes.size() + 128);
    EXPECT_EQ(written.left(bytes.size()), bytes);
  }
}

// --- Setters ---------------------------------------------------------------------

TEST(ID3v1Setters, TrackIsStoredWithoutLeadingZeroAndWrittenAsAByte) {
  const struct {
    const char* input;
    const char* track;
    int byte;
  } cases[] = {{"7", "7", 7},   {"07", "7", 7}, {"7/12", "7", 7}, {"105", "5", 5}, {"99", "99", 99},
               {"0", "", 0},    {"-", "", 0},   {"", "", 0},      {"00", "", 0},   {"x", "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    TID3v1 tag;
    tag.SetTrack(QString::fromLatin1(c.input));
    EXPECT_EQ(tag.Track(), QString::fromLatin1(c.track));
    EXPECT_EQ(static_cast<unsigned char>(SaveOnto(tag, {}).at(126)), c.byte);
  }
}

TEST(ID3v1Setters, TextsLoseTrailingBlanksAndYearIsCutToFour) {
  TID3v1 tag;
  // The title keeps its leading blanks and loses trailing blanks and controls. The year is trimmed
  // on both sides and then cut to four characters: "  19999 " gives "19999", then "1999".
  tag.SetTitle(QStringLiteral("  Title \t\r\n"));
  tag.SetYear(QStringLiteral("  19999 "));
  EXPECT_EQ(tag.Title(), QStringLiteral("  Title"));
  EXPECT_EQ(tag.Year(), QStringLiteral("1999"));
}

TEST(ID3v1Setters, GenreByNameFromEitherListAndByNumber) {
  const struct {
    const char* name;
    int id;
  } cases[] = {{"Rock", 17},          {"rOCK", 17},           {"A capella", 123}, {"Acapella", 123},
               {"Christian Rock", 141}, {"cristian rock", 141}, {"Synthpop", 147},  {"Unknown", 255},
               {"Not A Genre", 255},  {"", 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TID3v1 tag;
    // Starting from genre 0 shows that a 255 result was set by SetGenre rather than left over.
    tag.SetGenreID(0);
    tag.SetGenre(QString::fromLatin1(c.name));
    EXPECT_EQ(tag.GenreID(), c.id);
    EXPECT_EQ(static_cast<unsigned char>(SaveOnto(tag, {}).at(127)), c.id);
  }
  TID3v1 tag;
  tag.SetGenreID(141);
  // The getter gives the standard spelling even though both spellings set the number.
  EXPECT_EQ(tag.Genre(), QStringLiteral("Christian Rock"));
  // 148 counts as a record genre in neither direction, so its name reads empty.
  tag.SetGenreID(148);  // "Unknown" is a picker entry, not a record genre
  EXPECT_EQ(tag.Genre(), QString());
  tag.SetGenreID(255);
  EXPECT_EQ(tag.Genre(), QString());
}

// --- Lyrics3 v2 ----------------------------------------------------------------------

TEST(Lyrics3, WritesLongTextsLyricsAndWriterInFieldOrder) {
  TID3v1 tag;
  tag.SetTitle(kTitle31);
  tag.SetArtist(QStringLiteral("Short Artist"));
  tag.SetComment(QStringLiteral("Comment that runs past the thirty bytes"));
  tag.Writer = QStringLiteral("Me");
  tag.Lyrics = QStringLiteral("One\r\nTwo");
  const QByteArray audio = AudioStandIn();

  const QByteArray written = SaveOnto(tag, audio);

  // Only the title and comment exceed their record fields, so only they get ETT and INF entries.
  // The short artist gets no field, and the fields come in the order shown.
  const QByteArray block = Lyrics3Block({{"IND", "10"},
                                         {"ETT", kTitle31.toLatin1()},
                                         {"INF", "Comment that runs past the thirty bytes"},
                                         {"AUT", "Me"},
                                         {"LYR", "One\r\nTwo"}});
  // The record keeps the first 30 title characters. Bytes 97..124 hold the first 28 comment
  // characters, and genre 255 is written because none was set.
  const QByteArray record = Record({{3, kTitle31.left(30).toLatin1()},
                                    {33, "Short Artist"},
                                    {97, "Comment that runs past the "},  // 28 bytes
                                    {124, "t"},
                                    {127, "\xFF"}});
  ASSERT_EQ(written, audio + block + record);
  EXPECT_TRUE(tag.ExistsLyrics2());
  // Lyrics2Size counts the whole block, including its size field and end marker.
  EXPECT_EQ(tag.Lyrics2Size(), block.size());
  EXPECT_EQ(tag.TagSize(), block.size() + 128);

  const TID3v1 back = ReadBytes(written);
  EXPECT_EQ(back.Title(), kTitle31);
  EXPECT_EQ(back.Artist(), QStringLiteral("Short Artist"));
  EXPECT_EQ(back.Comment(), QStringLiteral("Comment that runs past the thirty bytes"));
  EXPECT_EQ(back.Writer, QStringLiteral("Me"));
  EXPECT_EQ(back.Lyrics, QStringLiteral("One\r\nTwo"));
  EXPECT_TRUE(back.HasLyrics());
  EXPECT_EQ(back.TagSize(), tag.TagSize());
}

TEST(Lyrics3, LongTextsAloneStayInTheRecordOnly) {
  TID3v1 tag;
  tag.SetTitle(kTitle31);
  ASSERT_EQ(kTitle31.size(), 31);
  const QByteArray written = SaveOnto(tag, AudioStandIn());
  // A block is only written when lyrics or a writer are set, so the 31st title character is lost.
  EXPECT_EQ(CountOf(written, "LYRICSBEGIN"), 0);
  EXPECT_FALSE(tag.ExistsLyrics2());
  EXPECT_EQ(ReadBytes(written).Title(), kTitle31.left(30));
}

TEST(Lyrics3, FieldsOverrideTheRecordAndImageLinksSurviveASave) {
  const QByteArray img = "cover.jpg||front  \r\n";  // kept exactly, blanks included
  const QByteArray block = Lyrics3Block({{"IND", "10"},
                                         {"EAL", "The Album Whose Name Is Longer Than Thirty"},
                                         {"EAR", "Art"},
                                         {"ETT", "  The Title Whose Name Is Longer Than Thirty  "},
                                         {"INF", "Info"},
                                         {"AUT", " Writer "},
                                         {"LYR", "\r\nbare\rcr\r\ncrlf\n"},
                                         {"IMG", img}});
  const QByteArray audio = AudioStandIn();
  const QByteArray file = audio + block + Record({{3, "Short title"}, {33, "Record Artist"}, {63, "Short"}});

  TID3v1 tag = ReadBytes(file);
  EXPECT_TRUE(tag.ExistsLyrics2());
  EXPECT_EQ(tag.Album(), QStringLiteral("The Album Whose Name Is Longer Than Thirty"));
  EXPECT_EQ(tag.Artist(), QStringLiteral("Art"));  // a short field overrides too
  EXPECT_EQ(tag.Title(), QStringLiteral("The Title Whose Name Is Longer Than Thirty"));
  EXPECT_EQ(tag.Comment(), QStringLiteral("Info"));
  EXPECT_EQ(tag.Writer, QStringLiteral("Writer"));
  EXPECT_EQ(tag.Lyrics, QStringLiteral("bare\r\ncr\r\ncrlf"));
  EXPECT_EQ(tag.TagSize(), block.size() + 128);

  tag.SetArtist(QStringLiteral("Someone Else"));
  const QByteArray saved = SaveOnto(tag, file);
  EXPECT_EQ(saved.left(audio.size()), audio);
  EXPECT_EQ(CountOf(saved, "LYRICSBEGIN"), 1);
  // The image field is written back with its five-digit length header and the same bytes.
  EXPECT_TRUE(saved.contains("IMG" + QByteArray::number(img.size()).rightJustified(5, '0') + img));
  EXPECT_EQ(ReadBytes(saved).Artist(), QStringLiteral("Someone Else"));
}

TEST(Lyrics3, AnUnknownFieldEndsTheWalk) {
  // The unknown XYZ field stops the walk, so LYR behind it is never read, yet TagSize still counts
  // the whole block.
  const QByteArray block = Lyrics3Block({{"AUT", "Writer"}, {"XYZ", "what"}, {"LYR", "never read"}});
  const TID3v1 tag = ReadBytes(AudioStandIn() + block + Record({}));
  EXPECT_TRUE(tag.ExistsLyrics2());
  EXPECT_EQ(tag.Writer, QStringLiteral("Writer"));
  EXPECT_EQ(tag.Lyrics, QString());
  EXPECT_EQ(tag.TagSize(), block.size() + 128);
}

TEST(Lyrics3, TooLongValuesAreCutToWhatFiveDigitsCanSay) {
  // 120,000 characters is more than a five-digit field length can state, so each written value is
  // cut to 99,999.
  const QString huge(120'000, u'x');
  TID3v1 tag;
  tag.SetTitle(huge);
  tag.SetArtist(huge);
  tag.SetAlbum(huge);
  tag.SetComment(huge);
  tag.Writer = huge;
  tag.Lyrics = huge;
  const QByteArray written = SaveOnto(tag, AudioStandIn(1));

  const qsizetype end = written.size() - 128;
  ASSERT_EQ(written.mid(end - 9, 9), QByteArray("LYRICS200"));
  const QByteArray sizeField = written.mid(end - 15, 6);
  const int blockSize = sizeField.toInt();
  // The size field counts everything from LYRICSBEGIN up to, but not including, itself and
  // LYRICS200. That is 11 for the start marker, 10 for the IND field (3 + 5 + "10") and six fields
  // of 8-byte header plus 99,999 bytes: 600,063.
  EXPECT_EQ(blockSize, 11 + 10 + 6 * (8 + 99'999));
  EXPECT_EQ(written.mid(end - 15 - blockSize, 11), QByteArray("LYRICSBEGIN"));
  EXPECT_TRUE(written.contains("LYR99999x"));

  const TID3v1 back = ReadBytes(written);
  EXPECT_EQ(back.Lyrics.size(), 99'999);
  EXPECT_EQ(back.Title().size(), 99'999);
  EXPECT_EQ(back.TagSize(), tag.TagSize());
}

TEST(Lyrics3, BlockWithoutARecordIsFoundAndReplaced) {
  const QByteArray audio = AudioStandIn();
  const QByteArray block = Lyrics3Block({{"IND", "10"}, {"LYR", "la la"}});
  // A block without a record behind it is still found; Exists stays false and TagSize is the block
  // alone.
  TID3v1 tag = ReadBytes(audio + block);
  EXPECT_FALSE(tag.Exists());
  EXPECT_TRUE(tag.ExistsLyrics2());
  EXPECT_EQ(tag.Lyrics, QStringLiteral("la la"));
  EXPECT_EQ(tag.TagSize(), block.size());

  const QByteArray saved = SaveOnto(tag, audio + block);
  // The block is kept as it was, and a record with the unset genre 255 is appended behind it.
  EXPECT_EQ(saved, audio + block + Record({{127, "\xFF"}}));
}

// Blocks whose size or start marker do not add up are audio as far as we know:
// nothing of them is read, and a save or remove keeps them.
TEST(Lyrics3, MalformedBlocksAreNotRecognisedAndNeverCut) {
  const QByteArray good = Lyrics3Block({{"IND", "10"}, {"LYR", "text"}});
  // The size field normally counts the block minus its 15 trailing bytes; one less makes it miss
  // the start marker.
  const QByteArray oneTooSmall = QByteArray::number(good.size() - 15 - 1).rightJustified(6, '0');
  struct Case {
    const char* name;
    QByteArray block;
  };
  const Case cases[] = {
      {"size zero", Lyrics3Block({{"LYR", "text"}}, "000000")},
      {"size not a number", Lyrics3Block({{"LYR", "text"}}, "00 27a")},
      {"size one too small", Lyrics3Block({{"IND", "10"}, {"LYR", "text"}}, oneTooSmall)},
      {"size reaching before the file start", Lyrics3Block({{"LYR", "text"}}, "999999")},
      {"no start marker", QByteArray("LYRICSBEGAN") + good.mid(11)},
      {"size smaller than the start marker", QByteArray("LYRICSBEGIN") + "000005LYRICS200"},
  };
  const QByteArray audio = AudioStandIn(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray file = audio + c.block + Record({{3, "Title"}});
    TID3v1 tag = ReadBytes(file);
    EXPECT_TRUE(tag.Exists());
    EXPECT_FALSE(tag.ExistsLyrics2());
    EXPECT_EQ(tag.Lyrics, QString());
    EXPECT_EQ(tag.TagSize(), 128);

    tag.SetTitle(QStringLiteral("Other"));
    // The save replaces only the record, and the unrecognised block stays in front of it as audio.
    EXPECT_EQ(SaveOnto(tag, file), audio + c.block + Record({{3, "Other"}}));
    core::MemoryStream stream(file);
    EXPECT_TRUE(tag.RemoveFromStream(stream, false));
    // Removing takes away only the record; the unrecognised block stays.
    EXPECT_EQ(stream.Data(), audio + c.block);
  }
}

TEST(Lyrics3, FieldRunningPastTheBlockStopsTheWalkKeepingEarlierFields) {
  const QByteArray block = Lyrics3Block({{"IND", "10"}, {"AUT", "Writer"}});
  // A field header claiming far more bytes than the block holds, spliced in
  // before the size field with the size field still counting it.
  QByteArray body = block.left(block.size() - 15) + "LYR50000abc";
  QByteArray broken = body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200";
  const QByteArray audio = AudioStandIn();
  const QByteArray file = audio + broken + Record({{3, "T"}});

  TID3v1 tag = ReadBytes(file);
  EXPECT_TRUE(tag.ExistsLyrics2());
  EXPECT_EQ(tag.Writer, QStringLiteral("Writer"));
  EXPECT_EQ(tag.Lyrics, QString());
  // TagSize counts the whole broken block, even though the walk stopped at LYR.
  EXPECT_EQ(tag.TagSize(), broken.size() + 128);
  // Even with the walk cut short, a save over this file must not write into the audio.
  EXPECT_EQ(SaveOnto(tag, file).left(audio.size()), audio);
}

// --- Saving over old tags and removing ---------------------------------------------

TEST(ID3v1Save, RepeatedSavesLeaveOneBlockAndOneRecordAndTheAudioUntouched) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("song.mp3"));
  const QByteArray audio = AudioStandIn();
  ASSERT_TRUE(tag_tests::WriteFile(path, audio));

  const struct {
    const char* lyrics;
    const char* writer;
    QString title;
  } steps[] = {
      {"First\r\nverse", "", kTitle31},
      {"First\r\nverse", "", kTitle31},  // the same again: the file must not grow
      {"", "A much longer writer name than before", QStringLiteral("Short")},
      {"", "", QStringLiteral("No block at all")},
      {"Back again", "W", kTitle31 + kTitle31},
      {"Back again", "W", kTitle31},
  };
  // Each step rereads the file, so every save goes over the tags the previous step left.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.title.toStdString() + " / " + step.lyrics);
    TID3v1 tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    tag.Lyrics = QString::fromLatin1(step.lyrics);
    tag.Writer = QString::fromLatin1(step.writer);
    tag.SetTitle(step.title);
    ASSERT_TRUE(tag.SaveToFile(path)) << qPrintable(tag.LastError());

    const QByteArray bytes = tag_tests::ReadFile(path);
    // A block is expected only when lyrics or a writer are set; a long title alone does not make
    // one.
    const bool block = *step.lyrics || *step.writer;
    EXPECT_EQ(bytes.left(audio.size()), audio);
    EXPECT_EQ(bytes.size(), audio.size() + tag.TagSize());
    EXPECT_EQ(CountOf(bytes, "LYRICSBEGIN"), block ? 1 : 0);
    EXPECT_EQ(CountOf(bytes, "LYRICS200"), block ? 1 : 0);
    EXPECT_EQ(bytes.mid(bytes.size() - 128, 3), QByteArray("TAG"));

    TID3v1 back;
    ASSERT_TRUE(back.ReadFromFile(path));
    // A title over 30 characters comes back whole only through the block's ETT field; otherwise it
    // is cut to 30.
    EXPECT_EQ(back.Title(), block ? step.title : step.title.left(30));
    EXPECT_EQ(back.Lyrics, QString::fromLatin1(step.lyrics));
    EXPECT_EQ(back.Writer, QString::fromLatin1(step.writer));
    EXPECT_EQ(back.TagSize(), tag.TagSize());
  }
}

TEST(ID3v1Remove, RemovesBothBlocksOrOnlyTheLyrics3Block) {
  const QByteArray audio = AudioStandIn();
  TID3v1 source;
  source.SetTitle(kTitle31);
  source.SetGenreID(8);
  source.Lyrics = QStringLiteral("words");
  const QByteArray tagged = SaveOnto(source, audio);

  TID3v1 tag = ReadBytes(tagged);
  core::MemoryStream both(tagged);
  // With false, both the block and the record go, and the tag's state resets to no tags.
  ASSERT_TRUE(tag.RemoveFromStream(both, false));
  EXPECT_EQ(both.Data(), audio);
  EXPECT_FALSE(tag.Exists());
  EXPECT_FALSE(tag.ExistsLyrics2());
  EXPECT_EQ(tag.TagSize(), 0);

  tag = ReadBytes(tagged);
  core::MemoryStream lyricsOnly(tagged);
  // With true, only the Lyrics3 block goes and the record stays, keeping the first 30 title
  // characters and genre 8.
  ASSERT_TRUE(tag.RemoveFromStream(lyricsOnly, true));
  EXPECT_EQ(lyricsOnly.Data(), audio + Record({{3, kTitle31.left(30).toLatin1()}, {127, "\x08"}}));
  EXPECT_TRUE(tag.Exists());
  EXPECT_FALSE(tag.ExistsLyrics2());
  EXPECT_EQ(tag.TagSize(), 128);

  core::MemoryStream untagged(audio);
  // Removing from untagged data succeeds and changes nothing.
  EXPECT_TRUE(TID3v1().RemoveFromStream(untagged, false));
  EXPECT_EQ(untagged.Data(), audio);
}

// --- Files ---------------------------------------------------------------------------

TEST(ID3v1File, ReadOnlyFileStaysReadOnlyAndUntouched) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("locked.mp3"));
  const QString bare = dir.filePath(QStringLiteral("locked-untagged.mp3"));
  const QByteArray original = AudioStandIn() + Record({{3, "Old"}});
  ASSERT_TRUE(tag_tests::WriteFile(path, original));
  ASSERT_TRUE(tag_tests::WriteFile(bare, AudioStandIn()));
  const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  ASSERT_TRUE(QFile::setPermissions(path, readOnly));
  ASSERT_TRUE(QFile::setPermissions(bare, readOnly));

  TID3v1 tag;
  ASSERT_TRUE(tag.ReadFromFile(path));
  EXPECT_EQ(tag.Title(), QStringLiteral("Old"));
  tag.SetTitle(QStringLiteral("New"));
  EXPECT_FALSE(tag.SaveToFile(path));
  // Both the save and the remove fail with an error naming the read-only state, and the file keeps
  // its bytes.
  EXPECT_TRUE(tag.LastError().contains(QStringLiteral("read-only"))) << qPrintable(tag.LastError());
  EXPECT_FALSE(tag.RemoveFromFile(path, false));
  EXPECT_TRUE(tag.LastError().contains(QStringLiteral("read-only"))) << qPrintable(tag.LastError());

  EXPECT_EQ(tag_tests::ReadFile(path), original);
  // The mode bits, not WriteUser: root may write whatever the bits say.
  const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  // The failed save and remove must not have added write permission to the file.
  EXPECT_FALSE(QFile::permissions(path) & writeBits);

  // Nothing to remove: no need to write, so no failure either.
  EXPECT_TRUE(tag.RemoveFromFile(bare, false)) << qPrintable(tag.LastError());
  // The untagged file also keeps its read-only bits.
  EXPECT_FALSE(QFile::permissions(bare) & writeBits);
}

TEST(ID3v1File, MissingFileFailsAndIsNotCreated) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("missing.mp3"));
  TID3v1 tag;
  EXPECT_FALSE(tag.ReadFromFile(path));
  EXPECT_FALSE(tag.LastError().isEmpty());
  // A save to a path that does not exist fails instead of creating a new file with only tags in
  // it.
  EXPECT_FALSE(tag.SaveToFile(path));
  EXPECT_FALSE(tag.LastError().isEmpty());
  EXPECT_FALSE(tag.RemoveFromFile(path, false));
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
