// Unedited saves under the default options: what one tag kind held reaches
// the kind written in its place, and what other programs read stays.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantList>
#include <algorithm>

#include "media/tags/tag_facade.h"
#include "tests/media/tags/tag_facade_fixtures.h"

namespace {

using facade_tests::CopyFixture;
using facade_tests::ReadWith;
using facade_tests::TagWith;
using media::tags::TVELQTag;

// Short byte strings passed as picture data; after a save the tests compare them only as hex.
const QByteArray kJpeg = QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x02\0\xFF\xD9", 16);
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
const QByteArray kGif = QByteArrayLiteral("GIF89a-picture");

// An APEv2 picture value: the file name, a zero byte, the image.
QString ApeImage(const char* name, const QByteArray& image) {
  // Returned as hex text, in the same form as the data field that Apic builds.
  return QString::fromLatin1((QByteArray(name) + '\0' + image).toHex());
}

// The JSON shape one ID3v2 picture is compared in: picture type, MIME type, description and hex
// data.
QJsonObject Apic(int type, const char* mime, const char* desc, const QByteArray& data) {
  return {{"type", type}, {"mime", mime}, {"desc", desc}, {"data", QString::fromLatin1(data.toHex())}};
}

// Sorts by picture type so the check does not depend on frame order; pictures of equal type have
// no defined order.
QJsonArray ByType(const QJsonArray& pictures) {
  QVariantList list = pictures.toVariantList();
  std::sort(list.begin(), list.end(),
            [](const QVariant& a, const QVariant& b) { return a.toMap()["type"].toInt() < b.toMap()["type"].toInt(); });
  return QJsonArray::fromVariantList(list);
}

class TagFacadeCarry : public ::testing::Test {
 protected:
  // The test plug-ins are set up before each test.
  void SetUp() override { facade_tests::UseTestPlugins(); }
  QString Make(const QString& ext) {
    const QString path = dir_.filePath(QStringLiteral("song.") + ext);
    CopyFixture(ext, path);
    return path;
  }
  // Reads the file and writes the record back unchanged under the default options.
  static void SaveUnedited(TVELQTag& facade, const QString& path, int version = 4) {
    // The version and the file name are set before WriteTAG, which is handed the record TAG()
    // holds, so nothing is edited.
    facade.SetVersionNumber(version);
    facade.SetFilename(path);
    ASSERT_TRUE(facade.WriteTAG(facade.TAG()));
  }
  QTemporaryDir dir_;
};

TEST_F(TagFacadeCarry, ApePicturesMoveIntoId3v2WithTheValues) {
  const QString path = Make("mp3");
  QJsonObject values = facade_tests::SongValues();
  values["binary"] = QJsonObject{{"Cover Art (Front)", ApeImage("cover.jpg", kJpeg)},
                                 {"Cover Art (Back)", ApeImage("Back side", kPng)}};
  TagWith(path, "ape", values);
  TVELQTag facade;
  facade.SetFilename(path);
  ASSERT_EQ(facade.TAG().tag, u"v2.A");

  SaveUnedited(facade, path);
  EXPECT_TRUE(ReadWith(path, "ape").isEmpty()) << "the APEv2 tag went";
  const QJsonObject id3 = ReadWith(path, "id3v2");
  EXPECT_EQ(id3["title"].toString(), values["title"].toString());
  // Front maps to picture type 3 and Back to type 4, and the APE file name becomes the
  // description. The MIME type follows the bytes: the back picture, named Back side with no
  // extension, still comes out as image/png.
  const QJsonArray expected{Apic(3, "image/jpeg", "cover.jpg", kJpeg), Apic(4, "image/png", "Back side", kPng)};
  EXPECT_EQ(ByType(id3["apic"].toArray()), expected) << QJsonDocument(id3["apic"].toArray()).toJson().toStdString();
  // After the save the record names the ID3v2.4 tag and still reports art.
  EXPECT_EQ(facade.TAG().tag, u"v2.4");
  EXPECT_TRUE(facade.TAG().hasart);
  // Pictures of version 2.3 and 2.4 tags are taken from the file when shown.
  EXPECT_TRUE(facade.EmbeddedPictureData().isEmpty());

  SaveUnedited(facade, path);
  EXPECT_EQ(ReadWith(path, "id3v2")["apic"].toArray().size(), 2) << "a second save adds none";
}

TEST_F(TagFacadeCarry, APictureId3v2CannotTakeStaysInTheApeTag) {
  const struct {
    const char* what;
    QString id3Picture;  // the ID3v2 front cover already there, as text bytes
    QString apeFront;
    bool apeStays;
    int apicCount;
  } cases[] = {
      {"the same picture already there", QString::fromLatin1(kGif), ApeImage("f.gif", kGif), false, 1},
      {"another front cover already there", QStringLiteral("GIF89a-other"), ApeImage("f.gif", kGif), true, 1},
      {"no image bytes", QString(), ApeImage("notes.txt", "plain text"), true, 0},
  };
  // The APE picture moves only if ID3v2 takes it. When the same front cover is already there, the
  // APE tag goes; a different front cover or non-image bytes keep it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Make("mp3");
    QJsonObject ape = facade_tests::SongValues();
    ape["binary"] = QJsonObject{{"Cover Art (Front)", c.apeFront}};
    TagWith(path, "ape", ape);
    // The ID3v2.3 picture is added after the APE tag, and only in cases that have one.
    if (!c.id3Picture.isEmpty()) TagWith(path, "id3v23", {{"title", "T"}, {"picture", c.id3Picture}});

    TVELQTag facade;
    SaveUnedited(facade, path);
    const QJsonObject left = ReadWith(path, "ape");
    EXPECT_EQ(!left.isEmpty(), c.apeStays);
    if (c.apeStays) {
      // Only the picture stays behind: the values live in the ID3v2 tag now.
      EXPECT_EQ(left["_keys"].toArray(), QJsonArray{"Cover Art (Front)"});
    }
    const QJsonObject id3 = ReadWith(path, "id3v2");
    EXPECT_EQ(id3["apic"].toArray().size(), c.apicCount);
    // In every case the album reaches both the ID3v2 tag and the record.
    EXPECT_EQ(id3["album"].toString(), u"Album");
    EXPECT_EQ(facade.TAG().album, u"Album");
  }
}

TEST_F(TagFacadeCarry, ApeTrackAndDiscTotalsStayVisible) {
  const QString path = Make("wv");
  TagWith(path, "ape", facade_tests::SongValues());  // Track 3/12, Disc 1/2
  TVELQTag facade;
  SaveUnedited(facade, path);
  const QJsonObject read = ReadWith(path, "ape");
  EXPECT_EQ(read["track"].toString().toInt(), 3);
  EXPECT_EQ(read["tracks"].toString().toInt(), 12);
  EXPECT_EQ(read["disc"].toString().toInt(), 1);
  EXPECT_EQ(read["discs"].toString().toInt(), 2);
  // Totals in the record are two-digit text, so "12" and "02" join to make "1202".
  EXPECT_EQ(facade.TAG().tracks + facade.TAG().discs, u"1202");
}

TEST_F(TagFacadeCarry, Version3SavesKeepTheDate) {
  const QString path = Make("mp3");
  TagWith(path, "id3v24", {{"title", "T"}, {"year", "2003-05-17"}});
  TVELQTag facade;
  // Saved as ID3v2.3 from an ID3v2.4 source; the full date survives instead of being cut down to
  // the year.
  SaveUnedited(facade, path, 3);
  const QJsonObject read = ReadWith(path, "id3v2");
  EXPECT_EQ(read["version"].toInt(), 3);
  EXPECT_EQ(read["year"].toString(), u"2003-05-17");
  EXPECT_EQ(facade.TAG().year, u"2003-05-17");
}

}  // namespace
