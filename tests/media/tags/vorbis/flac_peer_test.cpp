// FLAC files from flac and metaflac, saved by us: flac -t still passes,
// metaflac lists the blocks we expect, the decoded audio is unchanged, and
// metaflac and mutagen read the tags we wrote.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "media/tags/vorbis/flac_file.h"
#include "tests/media/tags/lossless_test_files.h"
#include "tests/media/tags/tag_test_files.h"

namespace {

using media::tags::TFLACfile;
using namespace lossless_tests;

// The block types in the order `metaflac --list` shows them.
QStringList MetaflacBlockTypes(const QString& path) {
  QStringList types;
  bool blockStart = false;
  for (const QString& line : MustRun(QStringLiteral("metaflac"), {QStringLiteral("--list"), path}).split(u'\n')) {
    // "  type: N (NAME)" right after each block's heading; picture blocks have a "type" line of their own.
    if (blockStart && line.startsWith(QStringLiteral("  type: ")))
      types.append(line.mid(8).section(u' ', 1, 1).remove(u'(').remove(u')'));
    // The flag is set after the check, so it tells whether the previous line was a block heading;
    // "  type: 4 (VORBIS_COMMENT)" yields "(VORBIS_COMMENT)" as its second word, then
    // "VORBIS_COMMENT".
    blockStart = line.startsWith(QStringLiteral("METADATA block #"));
  }
  return types;
}

QStringList MetaflacTags(const QString& path) {
  // One "KEY=value" line per entry; empty lines are dropped, so a file with no entries gives an
  // empty list.
  return MustRun(QStringLiteral("metaflac"), {QStringLiteral("--export-tags-to=-"), path})
      .split(u'\n', Qt::SkipEmptyParts);
}

QJsonObject MutagenTags(const QString& path) {
  // Keys are raised to upper case and each keeps a list of its values, so a repeated key shows
  // every value; length is in seconds.
  const test_support::ToolResult run = test_support::RunPython(QStringLiteral(R"(
import json, sys
from mutagen.flac import FLAC
f = FLAC(sys.argv[1])
tags = {}
for k, v in f.tags:
    tags.setdefault(k.upper(), []).append(v)
print(json.dumps({'tags': tags, 'pictures': len(f.pictures), 'length': f.info.length,
                  'rate': f.info.sample_rate, 'channels': f.info.channels}))
)"),
                                                               {path});
  // A failing script records a failure but its output is still parsed; text that is not JSON gives
  // an empty object.
  EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
  return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// A 1x1 PNG for metaflac to import.
const QByteArray kPng = QByteArray::fromHex(
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cfc000000301010"
    "0c9fe92ef0000000049454e44ae426082");

class FlacPeerTest : public ::testing::Test {
 protected:
  // Each test starts from a freshly made FLAC file in its own temporary directory.
  void SetUp() override { flac_ = MakeFlac(dir_.path(), QStringLiteral("tone")); }
  // The file path goes last, after the given options.
  void Metaflac(const QStringList& args) { MustRun(QStringLiteral("metaflac"), args + QStringList{flac_}); }

  // Saves Title (and a growing lyrics text when Grow is set) and checks the file with the peers.
  void SaveAndCheck(bool grow, const QStringList& expectedBlocks) {
    // The decoded audio is taken before the save so its MD5 can be compared afterwards.
    const QByteArray audio = DecodedAudio(flac_);
    ASSERT_FALSE(audio.isEmpty());
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(flac_));
    // The non-ASCII title checks that metaflac reads our UTF-8, and Gain -652 must come out as
    // "-6.52 dB".
    flac.Title = QStringLiteral("Tîtle ünïcode");
    flac.Artist = QStringLiteral("Our Artist");
    flac.Gain = -652;
    if (grow) flac.Lyrics = QString(20000, u'x');
    ASSERT_TRUE(flac.SaveToFile(flac_)) << qPrintable(flac.LastError());
    // flac -t decodes the whole stream to test it; -s keeps it quiet.
    MustRun(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), flac_});
    EXPECT_EQ(MetaflacBlockTypes(flac_), expectedBlocks);
    EXPECT_EQ(Md5(DecodedAudio(flac_)), Md5(audio));
    const QStringList tags = MetaflacTags(flac_);
    EXPECT_TRUE(tags.contains(QStringLiteral("TITLE=Tîtle ünïcode"))) << qPrintable(tags.join(u'\n'));
    EXPECT_TRUE(tags.contains(QStringLiteral("ARTIST=Our Artist")));
    EXPECT_TRUE(tags.contains(QStringLiteral("REPLAYGAIN_TRACK_GAIN=-6.52 dB")));
  }

  QTemporaryDir dir_;
  QString flac_;
};

TEST_F(FlacPeerTest, StreamValuesAgreeWithMutagen) {
  const QJsonObject peer = MutagenTags(flac_);
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(flac_));
  EXPECT_EQ(flac.SampleRate().toInt(), peer[u"rate"].toInt());
  EXPECT_EQ(flac.Channels(), peer[u"channels"].toInt());
  // Duration is in milliseconds and mutagen's length in seconds, hence the factor 1000.
  EXPECT_NEAR(flac.Duration(), peer[u"length"].toDouble() * 1000, 0.5);
  EXPECT_FALSE(flac.Vendor().isEmpty());
}

TEST_F(FlacPeerTest, SmallTagIsWrittenIntoThePadding) {
  const QStringList blocks = MetaflacBlockTypes(flac_);
  // The peer-made file ends in padding, so the save must keep the same block list and the same
  // size.
  ASSERT_EQ(blocks.last(), u"PADDING");
  const qint64 size = QFileInfo(flac_).size();
  SaveAndCheck(false, blocks);
  EXPECT_EQ(QFileInfo(flac_).size(), size);
}

TEST_F(FlacPeerTest, TagLargerThanThePaddingRewritesTheFile) {
  SaveAndCheck(true, {"STREAMINFO", "SEEKTABLE", "VORBIS_COMMENT", "PADDING"});
}

TEST_F(FlacPeerTest, FileWithoutPaddingIsRewrittenWithIt) {
  // With --dont-use-padding metaflac shrinks the file instead of turning the freed space into
  // padding, so no padding block remains.
  Metaflac({QStringLiteral("--remove"), QStringLiteral("--block-type=PADDING"), QStringLiteral("--dont-use-padding")});
  ASSERT_FALSE(MetaflacBlockTypes(flac_).contains(QStringLiteral("PADDING")));
  SaveAndCheck(false, {"STREAMINFO", "SEEKTABLE", "VORBIS_COMMENT", "PADDING"});
}

TEST_F(FlacPeerTest, FileWithoutCommentBlockGetsOneFromThePadding) {
  Metaflac({QStringLiteral("--remove"), QStringLiteral("--block-type=VORBIS_COMMENT")});
  const QStringList before = MetaflacBlockTypes(flac_);
  ASSERT_FALSE(before.contains(QStringLiteral("VORBIS_COMMENT")));
  const qint64 size = QFileInfo(flac_).size();
  // The new comment block goes right after STREAMINFO, ahead of the seek table, and takes its room
  // from the padding, so the size holds.
  SaveAndCheck(false, {"STREAMINFO", "VORBIS_COMMENT", "SEEKTABLE", "PADDING"});
  EXPECT_EQ(QFileInfo(flac_).size(), size);
}

TEST_F(FlacPeerTest, PicturesAndCommentsWeDoNotKnowSurvive) {
  const QString png = dir_.filePath(QStringLiteral("cover.png"));
  ASSERT_TRUE(tag_tests::WriteFile(png, kPng));
  // A PICTURE block, a COVERART entry, a second ARTIST and a lower-case key give the save entries
  // it must keep.
  Metaflac({QStringLiteral("--import-picture-from=3|image/png|front|1x1x24|") + png,
            QStringLiteral("--set-tag=MUSICBRAINZ_TRACKID=0c5d7e0f"), QStringLiteral("--set-tag=ARTIST=First"),
            QStringLiteral("--set-tag=ARTIST=Second"), QStringLiteral("--set-tag=COVERART=QUJD"),
            QStringLiteral("--set-tag=replaygain_reference_loudness=89.0 dB")});
  TFLACfile read;
  ASSERT_TRUE(read.ReadFromFile(flac_));
  EXPECT_EQ(read.Artist, u"First");
  EXPECT_EQ(read.AlbumArt, 2);  // the PICTURE block and the COVERART comment
  SaveAndCheck(true, {"STREAMINFO", "SEEKTABLE", "VORBIS_COMMENT", "PICTURE", "PADDING"});
  const QStringList tags = MetaflacTags(flac_);
  // The lower-case key must come back in its own case, not raised.
  for (const char* kept : {"MUSICBRAINZ_TRACKID=0c5d7e0f", "COVERART=QUJD", "replaygain_reference_loudness=89.0 dB"})
    EXPECT_TRUE(tags.contains(QString::fromUtf8(kept))) << kept << qPrintable(tags.join(u'\n'));
  const QJsonObject peer = MutagenTags(flac_);
  EXPECT_EQ(peer[u"pictures"].toInt(), 1);
  // The artist was changed: its new value replaces both old ones.
  EXPECT_EQ(peer[u"tags"][u"ARTIST"].toArray(), QJsonArray{QStringLiteral("Our Artist")});
  EXPECT_EQ(peer[u"tags"][u"TITLE"].toArray().first().toString(), u"Tîtle ünïcode");
}

TEST_F(FlacPeerTest, TagsFromMetaflacReadAsMutagenReadsThem) {
  Metaflac({QStringLiteral("--set-tag=TITLE=Ça va"), QStringLiteral("--set-tag=ALBUM=Album"),
            QStringLiteral("--set-tag=TRACKNUMBER=7"), QStringLiteral("--set-tag=DATE=1999"),
            QStringLiteral("--set-tag=REPLAYGAIN_ALBUM_GAIN=+1.25 dB")});
  const QJsonObject peer = MutagenTags(flac_);
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(flac_));
  EXPECT_EQ(flac.Title, peer[u"tags"][u"TITLE"].toArray().first().toString());
  EXPECT_EQ(flac.Album, peer[u"tags"][u"ALBUM"].toArray().first().toString());
  EXPECT_EQ(flac.Year, u"1999");
  // TRACKNUMBER=7 reads as "07" and the album gain "+1.25 dB" as 125 hundredths.
  EXPECT_EQ(flac.Track, u"07");
  EXPECT_EQ(flac.Volume, 125);
}

TEST_F(FlacPeerTest, RemoveLeavesAValidFileWithAnEmptyCommentBlock) {
  Metaflac({QStringLiteral("--set-tag=TITLE=gone")});
  const QByteArray audio = DecodedAudio(flac_);
  TFLACfile flac;
  ASSERT_TRUE(flac.ReadFromFile(flac_));
  ASSERT_TRUE(flac.RemoveFromFile(flac_));
  // After the removal the file still passes the decode test, no entries are exported and the
  // decoded audio is unchanged.
  MustRun(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), flac_});
  EXPECT_TRUE(MetaflacTags(flac_).isEmpty());
  EXPECT_EQ(Md5(DecodedAudio(flac_)), Md5(audio));
}

}  // namespace
