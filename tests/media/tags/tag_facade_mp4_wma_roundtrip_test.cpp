// MP4 and WMA files tagged by mutagen, read through the facade and written
// back unchanged with the default options: mutagen must read the same items
// afterwards, every value and every extra value of an item included.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "media/tags/tag_facade.h"
#include "tests/media/tags/mp4_wma_fixtures.h"
#include "tests/media/tags/tag_facade_fixtures.h"

namespace {

using media::tags::TVELQTag;

std::string Json(const QJsonValue& value) {
  return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

// Every item of Before is in After with the same values, and After adds none.
void ExpectSameItems(QJsonObject before, QJsonObject after) {
  before.remove("_info");
  after.remove("_info");
  for (auto it = before.begin(); it != before.end(); ++it)
    EXPECT_EQ(Json(after[it.key()]), Json(it.value())) << it.key().toStdString();
  for (auto it = after.begin(); it != after.end(); ++it)
    EXPECT_TRUE(before.contains(it.key())) << "added: " << it.key().toStdString() << " " << Json(it.value());
}

core::TTAGRec Read(const QString& path) {
  TVELQTag facade;
  facade.SetFilename(path);
  return facade.TAG();
}

bool Write(const QString& path, const core::TTAGRec& rec) {
  TVELQTag facade;
  facade.SetFilename(path);
  return facade.WriteTAG(rec);
}

// Items with several values, values of one character outside ASCII, a value
// in quotes: what other taggers leave in MP4 files.
const char kMp4Script[] = R"(
import sys
from mutagen.mp4 import MP4, MP4FreeForm
f = MP4(sys.argv[1])
ff = lambda *v: [MP4FreeForm(x.encode('utf-8')) for x in v]
f['\xa9nam'] = ['\u00d1']
f['\xa9ART'] = ['First Artist', 'Second Artist']
f['\xa9alb'] = ['"Quoted"']
f['aART'] = ['\u00c9']
f['\xa9gen'] = ['Jazz', 'Blues']
f['\xa9cmt'] = ['\u00fc']
f['\xa9grp'] = ['Group']
f['\xa9day'] = ['1999']
f['trkn'] = [(3, 12)]
f['disk'] = [(2, 3)]
f['----:com.apple.iTunes:MOOD'] = ff('calm', 'happy')
f['----:com.apple.iTunes:PERFORMER'] = ff('P\u00f3 One', 'Two')
f['----:com.apple.iTunes:LYRICS'] = ff('\u00df')
f['----:com.apple.iTunes:CUSTOM'] = ff('a', 'b')
f.save()
)";

class TagFacadeMp4WmaRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { facade_tests::UseTestPlugins(); }
  QTemporaryDir dir_;
};

TEST_F(TagFacadeMp4WmaRoundTrip, Mp4SaveWithoutEditsKeepsEveryValue) {
  const QString path = dir_.filePath("song.m4a");
  const QString error = mp4wma_tests::CopyM4a({44100, 2, true}, path);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  mp4wma_tests::RunMutagen(kMp4Script, path);
  const QJsonObject before = mp4wma_tests::MutagenMp4(path);

  const core::TTAGRec rec = Read(path);
  // The first of several values; one-character texts as they are.
  EXPECT_EQ(rec.title, QStringLiteral("\u00d1"));
  EXPECT_EQ(rec.artist, "First Artist");
  EXPECT_EQ(rec.album, "\"Quoted\"");
  EXPECT_EQ(rec.albumartist, QStringLiteral("\u00c9"));
  EXPECT_EQ(rec.genre, "Jazz");
  EXPECT_EQ(rec.comment, QStringLiteral("\u00fc"));
  EXPECT_EQ(rec.mood, "calm");
  EXPECT_EQ(rec.lyrics, QStringLiteral("\u00df"));

  ASSERT_TRUE(Write(path, rec));
  ExpectSameItems(before, mp4wma_tests::MutagenMp4(path));
  QString errors;
  EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path, &errors)) << errors.toStdString();
}

TEST_F(TagFacadeMp4WmaRoundTrip, Mp4EditedFieldReplacesAllItsValues) {
  const QString path = dir_.filePath("song.m4a");
  const QString error = mp4wma_tests::CopyM4a({44100, 2, true}, path);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  mp4wma_tests::RunMutagen(kMp4Script, path);
  const QJsonObject before = mp4wma_tests::MutagenMp4(path);

  core::TTAGRec rec = Read(path);
  rec.artist = QStringLiteral("New Artist");
  rec.mood = QStringLiteral("sad");
  ASSERT_TRUE(Write(path, rec));
  QJsonObject after = mp4wma_tests::MutagenMp4(path);
  EXPECT_EQ(Json(after["\u00a9ART"]), R"([["New Artist"]])");
  EXPECT_EQ(Json(after["----:com.apple.iTunes:MOOD"]), R"([[{"ff":"sad","fmt":1}]])");
  // The fields nobody touched keep all their values.
  after.remove("\u00a9ART");
  after.remove("----:com.apple.iTunes:MOOD");
  QJsonObject rest = before;
  rest.remove("\u00a9ART");
  rest.remove("----:com.apple.iTunes:MOOD");
  ExpectSameItems(rest, after);
}

// Totals inside the numbers, one-character texts, a name with two values.
const char kAsfScript[] = R"(
import sys
from mutagen.asf import ASF
f = ASF(sys.argv[1])
f['Title'] = ['\u00d1']
f['Author'] = ['Artist']
f['Description'] = ['\u00fc']
f['WM/AlbumTitle'] = ['Album']
f['WM/AlbumArtist'] = ['\u00c9']
f['WM/Genre'] = ['Jazz', 'Blues']
f['WM/Year'] = ['1999']
f['WM/TrackNumber'] = ['3/12']
f['WM/PartOfSet'] = ['2/3']
f.save()
)";

TEST_F(TagFacadeMp4WmaRoundTrip, WmaSaveWithoutEditsKeepsEveryValue) {
  const QString path = dir_.filePath("song.wma");
  const QString error = mp4wma_tests::CopyWma(path);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  mp4wma_tests::RunMutagen(kAsfScript, path);
  const QJsonObject before = mp4wma_tests::MutagenAsf(path);

  const core::TTAGRec rec = Read(path);
  EXPECT_EQ(rec.title, QStringLiteral("\u00d1"));
  EXPECT_EQ(rec.comment, QStringLiteral("\u00fc"));
  EXPECT_EQ(rec.albumartist, QStringLiteral("\u00c9"));
  EXPECT_EQ(rec.genre, "Jazz");
  EXPECT_EQ(rec.track, "03");
  EXPECT_EQ(rec.tracks, "12");
  EXPECT_EQ(rec.disc, "02");
  EXPECT_EQ(rec.discs, "03");

  ASSERT_TRUE(Write(path, rec));
  // Copyright and Rating were not in this one and do not come back empty.
  ExpectSameItems(before, mp4wma_tests::MutagenAsf(path));
  QString errors;
  EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path, &errors)) << errors.toStdString();
}

}  // namespace
