// Files tagged by mutagen in the ways other programs tag them, saved through
// the facade without an edit under the default options: mutagen then reads
// every value as before. An edit changes its own field and nothing else.
// A WMA saved without an edit keeps every byte; an edit gives it no empty
// text of those ASF keeps apart from the other attributes.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <vector>

#include "media/tags/tag_facade.h"
#include "tests/media/tags/tag_facade_fixtures.h"
#include "tests/support/peer_tools.h"

namespace {

using media::tags::TVELQTag;

// Sets each key to its list of values (one text each for APEv2).
const char kTagScript[] = R"PY(
import sys, json, mutagen
f = mutagen.File(sys.argv[1])
if f.tags is None: f.add_tags()
for key, values in json.loads(sys.argv[2]).items():
    f[key] = values if sys.argv[1].endswith((".flac", ".ogg")) else values[0]
f.save()
)PY";

// Every key of the file's own tag with its values, keys in upper case.
const char kReadScript[] = R"PY(
import sys, json, mutagen
f = mutagen.File(sys.argv[1])
out = {}
for key in f.tags.keys():
    value = f.tags[key]
    out[key.upper()] = [str(v) for v in value] if isinstance(value, list) else str(value).split("\0")
print(json.dumps(out, sort_keys=True))
)PY";

void Tag(const QString& path, const QJsonObject& values) {
  const auto run = test_support::RunPython(
      QString::fromUtf8(kTagScript), {path, QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact))});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
}

// As JSON text, so that a difference shows in the failure.
std::string Read(const QString& path) {
  const auto run = test_support::RunPython(QString::fromUtf8(kReadScript), {path});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  return run.out.trimmed().toStdString();
}

std::string Sha256(const QString& path) {
  const auto run = test_support::RunTool(QStringLiteral("sha256sum"), {path});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  return run.out.section(u' ', 0, 0).toStdString();
}

QJsonArray List(std::initializer_list<const char*> texts) {
  QJsonArray out;
  for (const char* text : texts) out.append(QString::fromUtf8(text));
  return out;
}

class TagFacadeResave : public ::testing::Test {
 protected:
  void SetUp() override { facade_tests::UseTestPlugins(); }
  QTemporaryDir dir_;
};

TEST_F(TagFacadeResave, VorbisCommentsKeepEveryValueAndTakeEditsUnderTheNamesInUse) {
  // Short UTF-8 values, quotes of their own, repeated keys and the totals and
  // comment under the names most taggers write.
  const QJsonObject values{{"TITLE", List({"\"Heroes\""})},
                           {"ARTIST", List({"Ñ", "Second"})},
                           {"ALBUM", List({"ÑÖ"})},
                           {"GENRE", List({"Rock", "Pop"})},
                           {"ALBUMARTIST", List({"Ab"})},
                           {"COMPOSER", List({"A"})},
                           {"TRACKNUMBER", List({"03"})},
                           {"TRACKTOTAL", List({"12"})},
                           {"DISCNUMBER", List({"01"})},
                           {"DISCTOTAL", List({"02"})},
                           {"DESCRIPTION", List({"A note"})},
                           {"DATE", List({"2001"})},
                           {"MUSICBRAINZ_ALBUMID", List({"9e0e2f5c"})}};
  for (const char* ext : {"flac", "ogg"}) {
    SCOPED_TRACE(ext);
    const QString path = dir_.filePath(QStringLiteral("song.") + ext);
    facade_tests::CopyFixture(ext, path);
    Tag(path, values);
    const std::string before = Read(path);
    const QString audio = facade_tests::DecodedMd5(path);

    TVELQTag facade;
    facade.SetFilename(path);
    core::TTAGRec rec = facade.TAG();
    EXPECT_EQ(rec.title, u"\"Heroes\"");
    EXPECT_EQ(rec.artist, u"Ñ");
    EXPECT_EQ(rec.albumartist, u"Ab");
    EXPECT_EQ(rec.composer, u"A");
    EXPECT_EQ(rec.genre, u"Rock");
    EXPECT_EQ(rec.tracks, u"12");
    EXPECT_EQ(rec.discs, u"02");
    EXPECT_EQ(rec.comment, u"A note");
    ASSERT_TRUE(facade.WriteTAG(rec));
    EXPECT_EQ(Read(path), before);
    EXPECT_EQ(facade_tests::DecodedMd5(path), audio);

    rec.artist = QStringLiteral("New");
    rec.tracks = QStringLiteral("14");
    rec.comment = QStringLiteral("Other note");
    ASSERT_TRUE(facade.WriteTAG(rec));
    QJsonObject expected = QJsonDocument::fromJson(QByteArray::fromStdString(before)).object();
    expected["ARTIST"] = List({"New"});
    expected["TRACKTOTAL"] = List({"14"});
    expected["DESCRIPTION"] = List({"Other note"});
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(Read(path))).object(), expected) << Read(path);
  }
}

TEST_F(TagFacadeResave, Apev2TextsOfAnyLengthKeepTheirBytes) {
  const QString path = dir_.filePath(QStringLiteral("song.wv"));
  facade_tests::CopyFixture(QStringLiteral("wv"), path);
  Tag(path, {{"Title", List({"\"Heroes\""})},
             {"Artist", List({"Ñ"})},
             {"Album", List({"ÑÖ"})},
             {"Genre", List({"Ab"})},
             {"Comment", List({"A"})}});
  const std::string before = Read(path);
  TVELQTag facade;
  facade.SetFilename(path);
  const core::TTAGRec rec = facade.TAG();
  EXPECT_EQ(rec.title, u"\"Heroes\"");
  EXPECT_EQ(rec.artist, u"Ñ");
  EXPECT_EQ(rec.album, u"ÑÖ");
  EXPECT_EQ(rec.genre, u"Ab");
  EXPECT_EQ(rec.comment, u"A");
  ASSERT_TRUE(facade.WriteTAG(rec));
  EXPECT_EQ(Read(path), before);
}

TEST_F(TagFacadeResave, AWmaSavedWithoutAnEditKeepsEveryByteAndAnEditAddsNoEmptyText) {
  // Untagged as the encoder left it; tagged by mutagen with the title alone
  // (its other fixed texts absent, not empty); and tagged more fully.
  const std::vector<QJsonObject> tags{
      {},
      {{"Title", List({"T"})}},
      {{"Title", List({"T"})},
       {"Author", List({"A"})},
       {"WM/AlbumTitle", List({"Al"})},
       {"WM/TrackNumber", List({"3"})},
       {"WM/Genre", List({"Rock"})}},
  };
  for (std::size_t i = 0; i < tags.size(); ++i) {
    SCOPED_TRACE(i);
    const QString path = dir_.filePath(QStringLiteral("song%1.wma").arg(i));
    facade_tests::CopyFixture(QStringLiteral("wma"), path);
    if (!tags[i].isEmpty()) Tag(path, tags[i]);
    const std::string before = Read(path);
    const std::string sum = Sha256(path);

    TVELQTag facade;
    facade.SetFilename(path);
    core::TTAGRec rec = facade.TAG();
    ASSERT_TRUE(facade.WriteTAG(rec));
    EXPECT_EQ(Read(path), before);
    EXPECT_EQ(Sha256(path), sum);

    // An edit adds its own value and no empty text beside it; a text cleared is gone.
    rec.album = QStringLiteral("New");
    ASSERT_TRUE(facade.WriteTAG(rec));
    QJsonObject expected = QJsonDocument::fromJson(QByteArray::fromStdString(before)).object();
    expected["WM/ALBUMTITLE"] = List({"New"});
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(Read(path))).object(), expected) << Read(path);
    rec.title.clear();
    ASSERT_TRUE(facade.WriteTAG(rec));
    expected.remove("TITLE");
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(Read(path))).object(), expected) << Read(path);
  }
}

}  // namespace
