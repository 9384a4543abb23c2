/*
 * Checks what TVELQTag puts into its record when it reads a file. The record is cached per name
 * until a write or a forced read. A missing file or a folder gives the reset record, a pipe gives
 * file values only, and a link is followed to its target. Unknown extensions get file values only,
 * and paths are used exactly as given. The shown flags decide the artist swaps, and the kind
 * options decide which MP3 tag wins. Other tests cover ratings, extra items, the stream values of
 * each format, and per-object pictures. Each test copies an untagged fixture into a temporary
 * folder and tags it with the peer-tool helpers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include "media/tags/tag_facade.h"
#include "tests/media/tags/tag_facade_fixtures.h"

namespace {

using facade_tests::CopyFixture;
using facade_tests::Id3v1With;
using facade_tests::TagWith;
using media::tags::TVELQTag;

// The fixture gives each test its own temporary folder, which is removed with it, and selects the
// test plugins before each test.
class TagFacadeRead : public ::testing::Test {
 protected:
  void SetUp() override { facade_tests::UseTestPlugins(); }
  // A fresh untagged Ext file named Name in the test folder.
  QString Make(const QString& ext, const QString& name = {}) {
    // An empty name gives "song.<ext>". A name with subfolders needs those folders made first, as
    // the exact-path test does.
    const QString path = dir_.filePath(name.isEmpty() ? QStringLiteral("song.") + ext : name);
    CopyFixture(ext, path);
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(TagFacadeRead, TheSameNameIsReadOnceUntilAWriteOrReadFilename) {
  const QString path = Make("mp3");
  TagWith(path, "id3v23", {{"title", "One"}});
  TVELQTag facade;
  facade.SetFilename(path);
  EXPECT_EQ(facade.TAG().title, u"One");
  TagWith(path, "id3v23", {{"title", "Two"}});
  // The name is unchanged, so the cached record stays and the second tagging is not seen.
  facade.SetFilename(path);
  EXPECT_EQ(facade.TAG().title, u"One");
  // ReadFilename reads the file even when the name is the same.
  facade.ReadFilename(path);
  EXPECT_EQ(facade.TAG().title, u"Two");
  // A write reads the file again at once.
  auto rec = facade.TAG();
  rec.title = QStringLiteral("Three");
  ASSERT_TRUE(facade.WriteTAG(rec));
  EXPECT_EQ(facade.TAG().title, u"Three");
  // Under the default options, the write keeps the file's ID3v2.3 kind.
  EXPECT_EQ(facade.TAG().tag, u"v2.3");
  // LFilename stores the name only.
  facade.SetLFilename(dir_.filePath("other.mp3"));
  EXPECT_EQ(facade.TAG().title, u"Three");
}

TEST_F(TagFacadeRead, AMissingFileGivesTheResetRecord) {
  const QString path = Make("mp3");
  TagWith(path, "id3v23", {{"title", "Gone"}});
  TVELQTag facade;
  facade.SetFilename(path);
  ASSERT_EQ(facade.TAG().title, u"Gone");
  QFile::remove(path);
  // The file is gone, so this read replaces the cached record with the reset record.
  facade.ReadFilename(path);
  const auto rec = facade.TAG();
  EXPECT_EQ(rec.tag, u"----");
  EXPECT_TRUE(rec.filename.isEmpty());
  EXPECT_TRUE(rec.title.isEmpty());
  // 9999 appears in volume and gain of the reset record, the same value a new object shows.
  EXPECT_EQ(rec.volume, 9999);
  EXPECT_EQ(rec.gain, 9999);
  // The write fails and does not create the file again.
  EXPECT_FALSE(facade.WriteTAG(rec));
  EXPECT_FALSE(QFile::exists(path));
}

// A folder, a pipe and a link that carry an MP3 name: the folder gives the
// reset record, the pipe only its file values (and never hangs the read),
// the link the file it leads to.
TEST_F(TagFacadeRead, EntriesWithAnMp3NameThatAreNoPlainFile) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("folder.mp3"));
  const QString pipe = dir_.filePath("pipe.mp3");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString song = Make("mp3");
  Id3v1With(song, "Linked", "Band");
  const QString link = dir_.filePath("link.mp3");
  ASSERT_TRUE(QFile::link(song, link));
  TVELQTag facade;

  // A folder gives the same reset record as a missing file, with an empty filename.
  facade.SetFilename(dir_.filePath("folder.mp3"));
  EXPECT_EQ(facade.TAG().tag, u"----");
  EXPECT_TRUE(facade.TAG().filename.isEmpty());

  facade.SetFilename(pipe);
  auto rec = facade.TAG();
  EXPECT_EQ(rec.filename, pipe);
  EXPECT_EQ(rec.tag, u"----");
  // The pipe keeps its name and a nonzero access time, but size and duration stay 0, since no
  // audio is read from it.
  EXPECT_EQ(rec.filesize, 0);
  EXPECT_EQ(rec.duration, 0);
  EXPECT_GT(rec.accessed, 0);

  facade.SetFilename(link);
  rec = facade.TAG();
  EXPECT_EQ(rec.filename, link);
  EXPECT_EQ(rec.tag, u"v1.1");
  EXPECT_EQ(rec.title, u"Linked");
  // The size is the target's, not the link's own size.
  EXPECT_EQ(rec.filesize, QFileInfo(song).size());
  EXPECT_GT(rec.duration, 0);
  facade.SetFilename(song);
  // Reading the target directly gives the same access and creation times, so those times come from
  // the file the link leads to.
  EXPECT_EQ(facade.TAG().accessed, rec.accessed);
  EXPECT_EQ(facade.TAG().created, rec.created);
}

// FLAC is read from the one open the facade makes too: a folder, a pipe and
// a link behave as they do for MP3.
TEST_F(TagFacadeRead, EntriesWithAFlacNameThatAreNoPlainFile) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("folder.flac"));
  const QString pipe = dir_.filePath("pipe.flac");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString song = Make("flac");
  TagWith(song, "vorbis", {{"title", "Linked"}, {"artist", "Band"}});
  const QString link = dir_.filePath("link.flac");
  ASSERT_TRUE(QFile::link(song, link));
  TVELQTag facade;

  facade.SetFilename(dir_.filePath("folder.flac"));
  EXPECT_EQ(facade.TAG().tag, u"----");
  EXPECT_TRUE(facade.TAG().filename.isEmpty());

  facade.SetFilename(pipe);
  EXPECT_EQ(facade.TAG().filename, pipe);
  EXPECT_EQ(facade.TAG().tag, u"----");
  EXPECT_EQ(facade.TAG().duration, 0);

  facade.SetFilename(link);
  const core::TTAGRec rec = facade.TAG();
  EXPECT_EQ(rec.filename, link);
  EXPECT_EQ(rec.tag, u"vFla");
  EXPECT_EQ(rec.title, u"Linked");
  EXPECT_EQ(rec.filesize, QFileInfo(song).size());
  EXPECT_GT(rec.duration, 0);
  facade.SetFilename(song);
  EXPECT_EQ(facade.TAG().title, u"Linked");
  EXPECT_EQ(facade.TAG().accessed, rec.accessed);
  EXPECT_EQ(facade.TAG().created, rec.created);
  // The bit rate matches as well, so the link's stream values are the target's.
  EXPECT_EQ(facade.TAG().bitrate, rec.bitrate);
}

TEST_F(TagFacadeRead, AnUnknownExtensionGetsFileValuesOnly) {
  const QString path = dir_.filePath("notes.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not audio at all");
  file.close();
  TVELQTag facade;
  facade.SetFilename(path);
  const auto rec = facade.TAG();
  EXPECT_EQ(rec.filename, path);
  EXPECT_EQ(rec.directory, dir_.path() + u'/');
  EXPECT_EQ(rec.tag, u"----");
  // The size stays 0 even though the file has bytes, because file size is only filled for known
  // formats.
  EXPECT_EQ(rec.filesize, 0);
  EXPECT_GT(rec.accessed, 0);
  // Number fields show "-" when no format reader filled them.
  for (const QString& value : {rec.track, rec.tracks, rec.disc, rec.discs}) EXPECT_EQ(value, u"-");
  EXPECT_TRUE(rec.albumindex.isEmpty());
  EXPECT_FALSE(facade.WriteTAG(rec)) << "a format without tags is never reported as written";
}

TEST_F(TagFacadeRead, FoldersAndNamesAreUsedExactly) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("Mixed Case?/Sub"));
  const QString path = Make("mp3", "Mixed Case?/Sub/Loud Song.MP3");
  TagWith(path, "id3v23", {{"title", "Found"}, {"artist", "Band"}, {"album", "Disc"}});
  TVELQTag facade;
  facade.SetFilename(path);
  const auto rec = facade.TAG();
  EXPECT_EQ(rec.title, u"Found");
  EXPECT_EQ(rec.filename, path);
  // The directory keeps the exact case, the space and the '?', and it ends with a slash.
  EXPECT_EQ(rec.directory, dir_.path() + QStringLiteral("/Mixed Case?/Sub/"));
  EXPECT_EQ(rec.filesize, QFileInfo(path).size());
  EXPECT_FALSE(rec.hasarchive);
  EXPECT_EQ(rec.albumindex.size(), 8);
  // The lower-cased name is another file.
  facade.SetFilename(path.toLower());
  // On a case-sensitive file system the lower-cased path names no file, so the record is the reset
  // one.
  EXPECT_EQ(facade.TAG().tag, u"----");
}

TEST_F(TagFacadeRead, ArtistSwapsFollowTheShownFields) {
  const QString performer = Make("flac", "performer.flac");
  TagWith(performer, "vorbis", {{"title", "T"}, {"raw", QJsonObject{{"PERFORMER", "Perf"}}}});
  const QString composer = Make("flac", "composer.flac");
  TagWith(composer, "vorbis", {{"artist", "A"}, {"composer", "C"}});
  const QString conductor = Make("flac", "conductor.flac");
  TagWith(conductor, "vorbis", {{"artist", "A"}, {"raw", QJsonObject{{"CONDUCTOR", "Cond"}}}});

  TVELQTag facade;
  facade.SetFilename(performer);
  // With every shown flag off, an empty artist takes the performer ("Perf").
  EXPECT_EQ(facade.TAG().artist, u"Perf");
  facade.SetFilename(composer);
  // With the shown flags off, the composer moves into artist and the file's artist moves into
  // albumartist. The conductor file below does the same with its conductor.
  EXPECT_EQ(facade.TAG().artist, u"C");
  EXPECT_EQ(facade.TAG().albumartist, u"A");
  facade.SetFilename(conductor);
  EXPECT_EQ(facade.TAG().artist, u"Cond");
  EXPECT_EQ(facade.TAG().albumartist, u"A");

  TVELQTag shown;
  // This turns on the first three shown flags (conductor, composer, performer), so the file's own
  // artist stays and no swap happens.
  shown.SetTagVersions2(QStringLiteral("11100000000000"));
  for (const QString& path : {composer, conductor}) {
    shown.SetFilename(path);
    EXPECT_EQ(shown.TAG().artist, u"A") << path.toStdString();
    EXPECT_TRUE(shown.TAG().albumartist.isEmpty());
  }
  shown.SetFilename(performer);
  EXPECT_TRUE(shown.TAG().artist.isEmpty());
}

TEST_F(TagFacadeRead, SongRatingAndExtraItems) {
  const QString many = Make("flac", "many.flac");
  TagWith(
      many, "vorbis",
      {{"title", "T"}, {"raw", QJsonObject{{"ALBUM RATING", "80"}, {"ZETA", "1"}, {"alpha", "2"}, {"MIDDLE", "3"}}}});
  const QString one = Make("flac", "one.flac");
  TagWith(one, "vorbis",
          {{"title", "T"}, {"raw", QJsonObject{{"RATING", "40"}, {"ALBUM RATING", "100"}, {"ZETA", "1"}}}});
  TVELQTag facade;
  facade.SetFilename(many);
  auto rec = facade.TAG();
  // With only ALBUM RATING 80 present, rating stays 0 and songrating shows 4.
  EXPECT_EQ(rec.rating, 0);
  EXPECT_EQ(rec.songrating, 4);
  ASSERT_EQ(rec.extratags.size(), 3);
  // Extra items are sorted by key regardless of case, giving alpha, MIDDLE, ZETA. ALBUM RATING is
  // not counted among them, and alpha's stored case is not fixed.
  EXPECT_TRUE(rec.extratags[0].contains(u"ALPHA", Qt::CaseInsensitive)) << rec.extratags.join(' ').toStdString();
  EXPECT_TRUE(rec.extratags[1].contains(u"MIDDLE"));
  EXPECT_TRUE(rec.extratags[2].contains(u"ZETA"));
  facade.SetFilename(one);
  rec = facade.TAG();
  // RATING 40 wins over ALBUM RATING 100 and shows as 2. Only ZETA is left as an extra item.
  EXPECT_EQ(rec.songrating, 2);
  EXPECT_EQ(rec.extratags.size(), 1);
}

TEST_F(TagFacadeRead, TheOptionsChooseWhichMp3TagWins) {
  const QString path = Make("mp3");
  TagWith(path, "id3v23", {{"title", "A"}, {"album", "From v2"}});
  Id3v1With(path, "B", "Old", "8");
  TVELQTag facade;
  facade.SetFilename(path);
  EXPECT_EQ(facade.TAG().title, u"A");
  EXPECT_EQ(facade.TAG().tag, u"v2.3");
  EXPECT_EQ(facade.TAG().genre, u"Jazz") << "the ID3v1 genre fills the gap";

  TVELQTag v1;
  // MP3 group "1000" selects ID3v1 alone. Its title wins, and the ID3v2 album still fills the
  // empty ID3v1 field.
  v1.SetTagVersions(QStringLiteral("0011-0011-0011-1000"));
  v1.SetFilename(path);
  EXPECT_EQ(v1.TAG().title, u"B");
  EXPECT_EQ(v1.TAG().tag, u"v1.1");
  EXPECT_EQ(v1.TAG().album, u"From v2");

  TagWith(path, "ape", {{"title", "C"}});
  TVELQTag ape;
  // MP3 group "0010" selects APEv2, so the APE title "C" and kind "v2.A" are read.
  ape.SetTagVersions(QStringLiteral("0011-0011-0011-0010"));
  ape.SetFilename(path);
  EXPECT_EQ(ape.TAG().title, u"C");
  EXPECT_EQ(ape.TAG().tag, u"v2.A");
}

TEST_F(TagFacadeRead, AFlacFileWithOnlyAnId3v1Record) {
  const QString path = Make("flac");
  Id3v1With(path, "Old Title", "Old Artist", "17");
  TVELQTag facade;
  facade.SetFilename(path);
  const auto rec = facade.TAG();
  EXPECT_EQ(rec.tag, u"v1.F");
  EXPECT_EQ(rec.title, u"Old Title");
  EXPECT_EQ(rec.artist, u"Old Artist");
  // The ID3v1 genre number 17 is shown by its name.
  EXPECT_EQ(rec.genre, u"Rock");
}

TEST_F(TagFacadeRead, StreamValuesPerFormat) {
  struct Case {
    const char* ext;
    int bitrateLow, bitrateHigh;
    bool key;
  } cases[] = {
      {"wav", 1411, 1411, false}, {"aac", 100, 160, true}, {"mp3", 128, 128, true},
      {"flac", 150, 900, true},   {"wv", 150, 900, true},  {"m4a", 100, 160, true},
  };
  for (const Case& c : cases) {
    const QString path = Make(c.ext);
    TVELQTag facade;
    facade.SetFilename(path);
    const auto rec = facade.TAG();
    SCOPED_TRACE(c.ext);
    EXPECT_NEAR(rec.duration, 2000, 100);  // lame pads the ends
    EXPECT_GE(rec.bitrate, c.bitrateLow);
    EXPECT_LE(rec.bitrate, c.bitrateHigh);
    EXPECT_EQ(rec.samplerate, 44100);
    EXPECT_EQ(rec.albumindex.isEmpty(), !c.key);
    EXPECT_EQ(rec.filesize, QFileInfo(path).size());
  }
}

TEST_F(TagFacadeRead, FlacBitRateIsAudioBytesOverDuration) {
  const QString path = Make("flac");
  TagWith(path, "vorbis", {{"title", "T"}, {"raw", QJsonObject{{"PADDINGTEXT", QString(20000, u'x')}}}});
  TVELQTag facade;
  facade.SetFilename(path);
  // A big comment is tag, not audio: the rate stays that of the stream.
  const auto rec = facade.TAG();
  const auto info = facade_tests::ReadWith(path, "info");
  // The 20,000-character comment is not counted as audio, so the rate stays within 3 of what
  // mutagen reports for the stream.
  EXPECT_NEAR(rec.bitrate, info["_bitrate"].toInt(), 3);
}

// An old-layout Monkey's Audio header (version 3.90, normal level: 73,728
// blocks a frame) over Payload bytes standing in for audio.
QByteArray MonkeyFile(int payload) {
  // The stream writes little-endian values after the four magic bytes. The header is 36 bytes in
  // all, and the payload follows it.
  QByteArray bytes("MAC ");
  QDataStream out(&bytes, QIODevice::Append);
  out.setByteOrder(QDataStream::LittleEndian);
  // The 11 and 500 are the frame count and the last frame's blocks, as the duration below shows:
  // ten full frames plus 500 blocks.
  out << quint16(3900) << quint16(2000) << quint16(0) << quint16(2) << quint32(44100) << quint32(44) << quint32(0)
      << quint32(11) << quint32(500) << quint32(0);
  bytes.append(QByteArray(payload, 'a'));
  return bytes;
}

TEST_F(TagFacadeRead, MonkeyBitRateIsAudioBytesOverDuration) {
  const QString path = dir_.filePath("song.ape");
  const QByteArray audio = MonkeyFile(200000);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(audio);
  file.close();
  TagWith(path, "ape", {{"title", "Monkey"}, {"raw", QJsonObject{{"Notes", QString(5000, u'n')}}}});
  Id3v1With(path, "Old", "Old");
  TVELQTag facade;
  facade.SetFilename(path);
  const auto rec = facade.TAG();
  EXPECT_EQ(rec.tag, u"vA.2");
  EXPECT_EQ(rec.title, u"Monkey");
  // (10 × 73728 + 500) / 44100 s is 16729.7 ms, which rounds to 16730.
  const int duration = qRound((10 * 73728 + 500) / 44100.0 * 1000);
  EXPECT_EQ(rec.duration, duration);
  // The tags at the end are not audio.
  EXPECT_EQ(rec.bitrate, qRound(audio.size() * 8.0 / duration));
  EXPECT_EQ(rec.samplerate, 44100);
  EXPECT_EQ(rec.channelmode, 2);
}

TEST_F(TagFacadeRead, WmaTrackBecomesTwoDigits) {
  const QString path = Make("wma");
  TagWith(path, "asf", {{"title", "W"}, {"raw", QJsonObject{{"WM/TrackNumber", "7/12"}}}});
  TVELQTag facade;
  facade.SetFilename(path);
  EXPECT_EQ(facade.TAG().tag, u"vWma");
  // "7/12" keeps only the number before the slash, padded to two digits.
  EXPECT_EQ(facade.TAG().track, u"07");
}

TEST_F(TagFacadeRead, EachFacadeKeepsItsOwnPicture) {
  const QString with = Make("flac", "with.flac");
  TagWith(with, "vorbis", {{"title", "P"}, {"raw", QJsonObject{{"COVERART", "cGljdHVyZQ=="}}}});
  const QString without = Make("flac", "without.flac");
  TagWith(without, "vorbis", {{"title", "N"}});
  TVELQTag first, second;
  first.SetFilename(with);
  ASSERT_FALSE(first.EmbeddedPictureData().isEmpty());
  second.SetFilename(without);
  EXPECT_TRUE(second.EmbeddedPictureData().isEmpty());
  // Reading a file without a picture into the second object leaves the first object's picture in
  // place.
  EXPECT_FALSE(first.EmbeddedPictureData().isEmpty());
}

}  // namespace
