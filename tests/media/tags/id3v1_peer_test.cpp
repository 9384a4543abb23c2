// ID3v1 records and Lyrics3 blocks checked against other programs: what we
// write they read with the same fields, and what they write we read.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "media/tags/id3v1.h"
#include "tests/media/tags/tag_test_files.h"
#include "tests/support/peer_tools.h"

namespace {

using media::tags::TID3v1;
using test_support::RunPython;
using test_support::RunTool;
using test_support::ToolResult;

// ASCII-safe JSON of the ID3 fields mutagen finds (from the record when the file has only that).
const QString kMutagenRead = QStringLiteral(R"(
import json, sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
def text(key):
    return str(t[key].text[0]) if key in t else None
comments = t.getall('COMM')
print(json.dumps({
    'version': list(t.version),
    'title': text('TIT2'), 'artist': text('TPE1'), 'album': text('TALB'),
    'year': text('TDRC'), 'track': text('TRCK'),
    'comment': comments[0].text[0] if comments else None,
    'genre': t['TCON'].genres[0] if 'TCON' in t else None,
}))
)");

// A failed start or a nonzero exit is reported without stopping the test. Output that is not JSON
// gives an empty object, so each field check then fails on its own.
QJsonObject MutagenFields(const QString& path) {
  const ToolResult run = RunPython(kMutagenRead, {path});
  EXPECT_TRUE(run.started) << qPrintable(run.err);
  EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
  return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// The record as `id3v2 -l` lists it: fixed columns of 30 characters.
struct Id3v2Listing {
  // Each field holds the trimmed text cut from its column of the listing.
  QString title, artist, album, year, genre, comment, track;
};

// The three listing lines are read by fixed offsets. Text starts at column 9, and each left-hand
// column is 30 characters plus two separator characters, so the right-hand label starts at 9 + 32
// = 41.
Id3v2Listing Id3v2List(const QString& path) {
  const ToolResult run = RunTool(QStringLiteral("id3v2"), {QStringLiteral("-l"), path});
  EXPECT_TRUE(run.started) << qPrintable(run.err);
  Id3v2Listing listing;
  for (const QString& line : run.out.split(u'\n')) {
    if (line.startsWith(QStringLiteral("Title  : "))) {
      listing.title = line.mid(9, 30).trimmed();
      // "Artist: " is 8 characters, so the artist starts at 41 + 8 = 49 and runs to the end of the
      // line.
      listing.artist = line.mid(9 + 32 + 8).trimmed();
    } else if (line.startsWith(QStringLiteral("Album  : "))) {
      listing.album = line.mid(9, 30).trimmed();
      const QString rest = line.mid(9 + 32);  // "Year: 1999, Genre: Rock (17)"
      // The year is the text before the first comma, with the 6-character "Year: " label skipped.
      listing.year = rest.section(u',', 0, 0).mid(6).trimmed();
      // The genre keeps the number the tool prints after the name, for example "Jazz (8)".
      listing.genre = rest.section(QStringLiteral("Genre: "), 1).trimmed();
    } else if (line.startsWith(QStringLiteral("Comment: "))) {
      listing.comment = line.mid(9, 30).trimmed();
      // "Track: " is 7 characters, so the track starts at 41 + 7 = 48.
      listing.track = line.mid(9 + 32 + 7).trimmed();
    }
  }
  // Without an ID3v1 section in the output, every field above would simply be empty.
  EXPECT_TRUE(run.out.contains(QStringLiteral("id3v1 tag info"))) << qPrintable(run.out + run.err);
  return listing;
}

class ID3v1Peers : public testing::Test {
 protected:
  // Each test starts from a fresh untagged audio file in its own temporary directory.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("song.mp3"));
    audio_ = tag_tests::AudioStandIn(20);
    ASSERT_TRUE(tag_tests::WriteFile(path_, audio_));
  }
  QTemporaryDir dir_;
  QString path_;
  QByteArray audio_;
};

TEST_F(ID3v1Peers, MutagenAndId3v2ReadTheRecordsWeWrite) {
  TID3v1 tag;
  // Thirty characters fill the title field completely, leaving no NUL after the text.
  tag.SetTitle(QStringLiteral("Exactly thirty characters long"));
  tag.SetArtist(QStringLiteral("The Artist"));
  tag.SetAlbum(QStringLiteral("An Album"));
  tag.SetYear(QStringLiteral("1994"));
  tag.SetComment(QStringLiteral("A comment"));
  tag.SetTrack(QStringLiteral("12"));
  tag.SetGenre(QStringLiteral("Jazz"));
  // Setting Lyrics makes the save write a Lyrics3 block in front of the record, which the peers
  // must step over.
  tag.Lyrics = QStringLiteral("A block in front must not confuse them");
  ASSERT_TRUE(tag.SaveToFile(path_)) << qPrintable(tag.LastError());
  // The second save goes over the tags the first one wrote, so the peers read a file whose tags
  // were replaced rather than freshly added.
  ASSERT_TRUE(tag.SaveToFile(path_)) << qPrintable(tag.LastError());

  const QJsonObject m = MutagenFields(path_);
  EXPECT_EQ(m[QStringLiteral("title")].toString(), tag.Title());
  EXPECT_EQ(m[QStringLiteral("artist")].toString(), tag.Artist());
  EXPECT_EQ(m[QStringLiteral("album")].toString(), tag.Album());
  EXPECT_EQ(m[QStringLiteral("year")].toString(), QStringLiteral("1994"));
  EXPECT_EQ(m[QStringLiteral("comment")].toString(), QStringLiteral("A comment"));
  EXPECT_EQ(m[QStringLiteral("track")].toString(), QStringLiteral("12"));
  EXPECT_EQ(m[QStringLiteral("genre")].toString(), QStringLiteral("Jazz"));

  const Id3v2Listing l = Id3v2List(path_);
  EXPECT_EQ(l.title, tag.Title());
  EXPECT_EQ(l.artist, tag.Artist());
  EXPECT_EQ(l.album, tag.Album());
  EXPECT_EQ(l.year, QStringLiteral("1994"));
  EXPECT_EQ(l.comment, QStringLiteral("A comment"));
  EXPECT_EQ(l.track, QStringLiteral("12"));
  // id3v2 prints the genre name followed by its number; Jazz is 8.
  EXPECT_EQ(l.genre, QStringLiteral("Jazz (8)"));
}

TEST_F(ID3v1Peers, MutagenReadsOurAnsiTextsAndAMissingGenre) {
  TID3v1 tag;
  // The accented letters have Windows-1252 bytes, so they fit the record's one-byte-per-character
  // texts.
  tag.SetTitle(QStringLiteral("Caf\u00E9 d\u00E9j\u00E0 vu"));
  tag.SetArtist(QStringLiteral("Bj\u00F6rk"));
  ASSERT_TRUE(tag.SaveToFile(path_)) << qPrintable(tag.LastError());

  const QJsonObject m = MutagenFields(path_);
  EXPECT_EQ(m[QStringLiteral("title")].toString(), tag.Title());
  EXPECT_EQ(m[QStringLiteral("artist")].toString(), tag.Artist());
  // With no genre set the genre byte is 255, and with no track set there is no track number.
  EXPECT_TRUE(m[QStringLiteral("genre")].isNull());  // 255 is no genre
  EXPECT_TRUE(m[QStringLiteral("track")].isNull());
}

TEST_F(ID3v1Peers, WeReadTheRecordsMutagenWrites) {
  // The script writes ID3v2 frames, and v1=2 makes mutagen also write an ID3v1 record from them,
  // which is the part read here.
  const ToolResult run = RunPython(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, COMM, TRCK, TCON
t = ID3()
t.add(TIT2(encoding=3, text='Caf\u00e9 title'))
t.add(TPE1(encoding=3, text='An artist'))
t.add(TALB(encoding=3, text='An album'))
t.add(TDRC(encoding=3, text='1987'))
t.add(TRCK(encoding=3, text='9/12'))
t.add(TCON(encoding=3, text='Hard Rock'))
t['COMM'] = COMM(encoding=3, lang='eng', desc='', text='Written by mutagen')
t.save(sys.argv[1], v1=2)
)"),
                                   {path_});
  ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);

  TID3v1 tag;
  ASSERT_TRUE(tag.ReadFromFile(path_)) << qPrintable(tag.LastError());
  EXPECT_TRUE(tag.Exists());
  // A record that carries a track byte reads as VersionID 2.
  EXPECT_EQ(tag.VersionID(), 2);
  EXPECT_EQ(tag.Title(), QStringLiteral("Caf\u00E9 title"));
  EXPECT_EQ(tag.Artist(), QStringLiteral("An artist"));
  EXPECT_EQ(tag.Album(), QStringLiteral("An album"));
  EXPECT_EQ(tag.Year(), QStringLiteral("1987"));
  EXPECT_EQ(tag.Comment(), QStringLiteral("Written by mutagen"));
  // "9/12" is written as track byte 9, and the getter shows two digits.
  EXPECT_EQ(tag.Track(), QStringLiteral("09"));
  // mutagen turns the genre name "Hard Rock" into its record number, 79.
  EXPECT_EQ(tag.GenreID(), 79);
  EXPECT_EQ(tag.Genre(), QStringLiteral("Hard Rock"));
}

TEST_F(ID3v1Peers, WeReadTheRecordsId3v2Writes) {
  // With -1 the tool writes an ID3v1 record only; the title given is exactly 30 characters,
  // filling its field.
  const ToolResult run = RunTool(
      QStringLiteral("id3v2"),
      {QStringLiteral("-1"), QStringLiteral("-a"), QStringLiteral("Some Artist"), QStringLiteral("-A"),
       QStringLiteral("Some Album"), QStringLiteral("-t"), QStringLiteral("A title of exactly thirty chr."),
       QStringLiteral("-c"), QStringLiteral("Written by id3v2"), QStringLiteral("-y"), QStringLiteral("2003"),
       QStringLiteral("-T"), QStringLiteral("7"), QStringLiteral("-g"), QStringLiteral("17"), path_});
  ASSERT_TRUE(run.started) << qPrintable(run.err);
  ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);

  TID3v1 tag;
  ASSERT_TRUE(tag.ReadFromFile(path_)) << qPrintable(tag.LastError());
  EXPECT_TRUE(tag.Exists());
  EXPECT_EQ(tag.Title(), QStringLiteral("A title of exactly thirty chr."));
  EXPECT_EQ(tag.Artist(), QStringLiteral("Some Artist"));
  EXPECT_EQ(tag.Album(), QStringLiteral("Some Album"));
  EXPECT_EQ(tag.Year(), QStringLiteral("2003"));
  EXPECT_EQ(tag.Comment(), QStringLiteral("Written by id3v2"));
  EXPECT_EQ(tag.Track(), QStringLiteral("07"));
  EXPECT_EQ(tag.Genre(), QStringLiteral("Rock"));
  // Adding the record must leave the audio in front of it byte for byte.
  EXPECT_EQ(tag_tests::ReadFile(path_).left(audio_.size()), audio_);
}

// mediainfo reads Lyrics3 v2: it shows the long texts and counts the whole
// block as tag, which it only does when the size fields add up.
TEST_F(ID3v1Peers, MediainfoReadsTheLyrics3BlocksWeWrite) {
  // All four texts are longer than their record fields, so their full forms go only into the
  // Lyrics3 block.
  TID3v1 tag;
  tag.SetTitle(QStringLiteral("A title that is longer than the thirty bytes"));
  tag.SetArtist(QStringLiteral("An artist whose name does not fit the record"));
  tag.SetAlbum(QStringLiteral("An album title too long for the record too"));
  tag.SetComment(QStringLiteral("A comment that goes on past the twenty-eight"));
  tag.Writer = QStringLiteral("A writer");
  // The second, shorter lyrics make the block shrink over the one from the first save, so the file
  // must also be cut to its new end.
  for (const QString& lyrics : {QStringLiteral("First\r\nSecond"), QStringLiteral("Shorter")}) {
    tag.Lyrics = lyrics;
    ASSERT_TRUE(tag.SaveToFile(path_)) << qPrintable(tag.LastError());
  }

  const ToolResult run = RunTool(QStringLiteral("mediainfo"), {QStringLiteral("--Output=JSON"), path_});
  ASSERT_TRUE(run.started) << qPrintable(run.err);
  ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
  QJsonObject general;
  // mediainfo reports several tracks; only the "General" one holds the tag fields and StreamSize.
  for (const QJsonValue& track : QJsonDocument::fromJson(run.out.toUtf8())[QStringLiteral("media")]
                                     [QStringLiteral("track")].toArray())
    if (track[QStringLiteral("@type")].toString() == QStringLiteral("General")) general = track.toObject();
  ASSERT_FALSE(general.isEmpty()) << qPrintable(run.out);
  EXPECT_EQ(general[QStringLiteral("Title")].toString(), tag.Title());
  EXPECT_EQ(general[QStringLiteral("Performer")].toString(), tag.Artist());
  EXPECT_EQ(general[QStringLiteral("Album")].toString(), tag.Album());
  EXPECT_EQ(general[QStringLiteral("Comment")].toString(), tag.Comment());
  // StreamSize must equal our TagSize, the block plus the 128-byte record, which mediainfo only
  // reports when the size fields in the block agree.
  EXPECT_EQ(general[QStringLiteral("StreamSize")].toString().toInt(), tag.TagSize());
  // The file must be exactly audio plus tags, so nothing of the longer first block is left behind.
  EXPECT_EQ(tag_tests::ReadFile(path_).size(), audio_.size() + tag.TagSize());
}

}  // namespace
