// The tag boxes of the player and tag settings, applied to the window's tag
// facade TAGInfo and written into real files: lame-made MP3s and an
// oggenc-made Ogg Vorbis file, read back by mutagen and id3v2. Each kind is
// there exactly as the boxes ask; a group without a kind to write keeps the
// file's tags; an Ogg file never gets an ID3v2 tag; a version 2.4 frame of
// several values survives a save.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

#include "media/tags/tag_facade.h"
#include "tests/media/playback/playback_test_support.h"
#include "tests/support/peer_tools.h"
#include "tests/support/widget_application.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace {

using test_support::RunPython;
using test_support::RunTool;
using ui::SettingsValues;

// What mutagen finds in a file: the ID3v2 version (0: none), an ID3v1 record
// in the last 128 bytes, an APEv2 tag, the title each kind holds, TPE1's values.
const char* const kView = R"(
import json, sys
import mutagen.id3, mutagen.apev2
path = sys.argv[1]
out = {"id3": 0, "v1": False, "ape": False, "titles": [], "artists": []}
try:
    tag = mutagen.id3.ID3(path)
    out["id3"] = tag.version[1]
    out["titles"].append(str(tag["TIT2"]) if "TIT2" in tag else "")
    if "TPE1" in tag: out["artists"] = list(tag["TPE1"].text)
except mutagen.id3.ID3NoHeaderError:
    pass
with open(path, "rb") as f:
    f.seek(-128, 2)
    out["v1"] = f.read(3) == b"TAG"
try:
    ape = mutagen.apev2.APEv2(path)
    out["ape"] = True
    out["titles"].append(str(ape.get("Title", "")))
except mutagen.apev2.APENoHeaderError:
    pass
print(json.dumps(out))
)";

class PlayTagTagKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    SettingsValues::Instance().Reset();
    form = std::make_unique<ui::TForm1>();
    form->TAGInfo = std::make_unique<media::tags::TVELQTag>();
  }
  void TearDown() override { SettingsValues::Instance().Reset(); }

  // The group's four boxes ("1101": ID3 v1.1, ID3 v2.x, the own tag, delete unused) and the v2.4 box, applied.
  void Boxes(const char* format, const char* own, const char* digits, bool v24 = false) {
    SettingsValues& s = SettingsValues::Instance();
    const QString prefix = QStringLiteral("SettingsPlayTagTag") + QLatin1String(format);
    const char* kinds[] = {"v11", "v23", own, "DEL"};
    for (int i = 0; i < 4; ++i) s.SetBoolean(prefix + QLatin1String(kinds[i]), digits[i] == '1');
    s.SetBoolean(QStringLiteral("SettingsPlayTagTagv24"), v24);
    form->ApplyPlayTagSettings();
  }
  // An MP3 with an ID3v2.3 tag (title "Song", artist "Band") and, when asked, an ID3v1 record.
  QString Mp3(const QString& name, bool withV1 = false) {
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    if (!QFile::exists(wav)) {
      EXPECT_TRUE(playback_test::MakeSine(wav, 0.5, 440));
    }
    const QString path = dir.filePath(name);
    const auto made = RunTool(QStringLiteral("lame"), {"--quiet", "--tt", "Song", "--ta", "Band",
                                                       withV1 ? "--add-id3v2" : "--id3v2-only", wav, path});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    return path;
  }
  // The file written with its title changed.
  void Retitle(const QString& path, const QString& title) {
    form->TAGInfo->SetFilename(path);
    core::TTAGRec tag = form->TAGInfo->TAG();
    tag.title = title;
    EXPECT_TRUE(form->TAGInfo->WriteTAG(tag));
  }
  QJsonObject View(const QString& path) {
    const auto viewed = RunPython(QString::fromLatin1(kView), {path});
    EXPECT_EQ(viewed.exitCode, 0) << viewed.err.toStdString();
    return QJsonDocument::fromJson(viewed.out.toUtf8()).object();
  }

  QTemporaryDir dir;
  std::unique_ptr<ui::TForm1> form;
};

TEST_F(PlayTagTagKindsTest, Mp3FilesGetTheKindsTheBoxesAsk) {
  struct Case {
    const char* boxes;
    bool v24;
    bool startWithV1;
    int id3;  // 0: no ID3v2 tag
    bool v1, ape;
  };
  const Case cases[] = {
      {"0101", false, true, 3, false, false},  // the built-in boxes: ID3v2.3 alone
      {"0101", true, false, 4, false, false},  // "Save ID3 tags in v2.4 format"
      {"1101", false, false, 3, true, false},  // ID3 v1.1 too
      {"0011", false, true, 0, false, true},   // APEv2 alone, the rest removed
      {"1110", false, false, 3, true, true},   // every kind, nothing removed
      {"0001", false, true, 3, false, false},  // no kind checked: the file's own (ID3v2) keeps the tags
  };
  for (const Case& c : cases) {
    const QString name = QStringLiteral("%1%2.mp3").arg(QLatin1String(c.boxes)).arg(c.v24 ? "-24" : "");
    SCOPED_TRACE(name.toStdString());
    const QString path = Mp3(name, c.startWithV1);
    Boxes("Mp3", "APE", c.boxes, c.v24);
    Retitle(path, QStringLiteral("Edited"));
    const QJsonObject seen = View(path);
    EXPECT_EQ(seen["id3"].toInt(), c.id3);
    EXPECT_EQ(seen["v1"].toBool(), c.v1);
    EXPECT_EQ(seen["ape"].toBool(), c.ape);
    for (const auto& title : seen["titles"].toArray()) EXPECT_EQ(title.toString(), u"Edited");
    EXPECT_EQ(seen["artists"].toArray().size(), c.id3 ? 1 : 0);

    // id3v2 -l agrees on both ID3 kinds (it reads no version 2.4 tag).
    if (c.id3 == 4) continue;
    const auto listed = RunTool(QStringLiteral("id3v2"), {"-l", path});
    EXPECT_EQ(listed.out.contains(u"id3v2 tag info"), c.id3 != 0) << listed.out.toStdString();
    EXPECT_EQ(listed.out.contains(u"id3v1 tag info"), c.v1) << listed.out.toStdString();
    if (c.id3) { EXPECT_TRUE(listed.out.contains(u"TIT2 (Title/songname/content description): Edited")); }
  }
}

TEST_F(PlayTagTagKindsTest, AnOggFileNeverGetsAnId3v2Tag) {
  const QString wav = dir.filePath(QStringLiteral("tone.wav"));
  ASSERT_TRUE(playback_test::MakeSine(wav, 0.5, 440));
  const QString path = dir.filePath(QStringLiteral("song.ogg"));
  ASSERT_EQ(RunTool(QStringLiteral("oggenc"), {"-Q", "-t", "Song", "-a", "Band", "-o", path, wav}).exitCode, 0);
  // The Ogg group's ID3 v2.3 box, also without its own tag: the Vorbis comment is written.
  for (const char* boxes : {"0110", "0100"}) {
    SCOPED_TRACE(boxes);
    Boxes("Ogg", "OGG", boxes);
    Retitle(path, QStringLiteral("Edited %1").arg(QLatin1String(boxes)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(4), QByteArray("OggS")) << "something was written in front of the Ogg stream";
    file.close();
    const auto read = RunPython(QStringLiteral("import mutagen.oggvorbis,sys\n"
                                               "print(mutagen.oggvorbis.OggVorbis(sys.argv[1])['title'][0])"),
                                {path});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out.trimmed(), QStringLiteral("Edited %1").arg(QLatin1String(boxes)));
  }
}

// A version 2.4 frame of several values ("A\0B") reads as "A/B"; a save that
// did not touch it keeps the two values (it is compared by what it reads as).
TEST_F(PlayTagTagKindsTest, AVersion24FrameOfSeveralValuesSurvivesASave) {
  const QString path = Mp3(QStringLiteral("multi.mp3"));
  const auto tagged = RunPython(QStringLiteral("import mutagen.id3,sys\n"
                                               "t=mutagen.id3.ID3(sys.argv[1])\n"
                                               "t.add(mutagen.id3.TPE1(encoding=3,text=['A','B']))\n"
                                               "t.save(v2_version=4)"),
                                {path});
  ASSERT_EQ(tagged.exitCode, 0) << tagged.err.toStdString();
  Boxes("Mp3", "APE", "0101", true);
  form->TAGInfo->SetFilename(path);
  EXPECT_EQ(form->TAGInfo->TAG().artist, u"A/B");
  EXPECT_TRUE(form->TAGInfo->WriteTAG(form->TAGInfo->TAG()));
  QJsonObject seen = View(path);
  EXPECT_EQ(seen["id3"].toInt(), 4);
  EXPECT_EQ(seen["artists"].toArray(), (QJsonArray{"A", "B"})) << "a save without edits joined the values";
  Retitle(path, QStringLiteral("Other title"));
  seen = View(path);
  EXPECT_EQ(seen["artists"].toArray(), (QJsonArray{"A", "B"})) << "an edit of another field joined the values";
}

}  // namespace
