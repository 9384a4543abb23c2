// "Remove album art" and "Remove other tags" take the same things from every
// format, as mutagen reads the files: the pictures, and the items no field is
// read from. A field's further values (a second artist or genre) are no other
// items, and the audio stays as it was.
//
// The files (tests/fixtures/tag_corpus/make_strip_files.py) hold, per format,
// two artists and two genres where the format has several values, a composer,
// track and album replay gain, two pictures and a CATALOGNUMBER item; the MP3
// file keeps its catalog number and pictures in an APEv2 tag beside ID3v2.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "media/tags/tag_facade.h"
#include "media/tags/tag_options.h"
#include "tests/media/tags/tag_facade_fixtures.h"
#include "tests/support/peer_tools.h"

namespace {

using media::tags::TVELQTag;
using test_support::RunTool;

const QString kPython = QStringLiteral("/usr/bin/python3");

QString Script(const char* name) {
  return QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/fixtures/tag_corpus/") + QString::fromLatin1(name);
}

struct Strip {
  const char* name;
  bool removePict;
  bool removeUnused;
  // What mutagen must show gone afterwards; everything else stays.
  QJsonObject gone;
};

std::vector<Strip> Strips() {
  const QJsonValue none = QJsonValue::Null;
  // The facade's own settings show no composer and no album gain: "Remove
  // other tags" takes them with the items without a field.
  const QJsonObject other{{"composer", none}, {"replaygain_album_gain", none}, {"x:*", none}};
  QJsonObject both = other;
  both["pictures"] = none;
  return {{"none", false, false, {}},
          {"art", true, false, {{"pictures", none}}},
          {"other", false, true, other},
          {"both", true, true, both}};
}

class TagFacadeStrips : public ::testing::TestWithParam<Strip> {};

TEST_P(TagFacadeStrips, EveryFormatLosesTheSameAndOnlyThat) {
  facade_tests::UseTestPlugins();
  const Strip& strip = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto made = RunTool(kPython, {Script("make_strip_files.py"), dir.path()}, 120000);
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  const QStringList files = made.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(files.size(), 6);
  const QString before = dir.filePath(QStringLiteral("before.json"));
  const QString after = dir.filePath(QStringLiteral("after.json"));
  auto view = [&](const QString& out) {
    const auto viewed = RunTool(kPython, QStringList{Script("tag_view.py"), "view", out} + files, 120000);
    ASSERT_EQ(viewed.exitCode, 0) << viewed.err.toStdString();
  };
  view(before);

  QJsonObject expected;
  for (const QString& path : files) {
    TVELQTag facade;
    facade.SetTagVersions(media::tags::kDefaultTagVersions);
    facade.SetFilename(path);
    // Every format but the MP3 file holds the gains under the names most taggers use.
    if (!path.endsWith(QStringLiteral(".mp3"))) {
      EXPECT_EQ(facade.TAG().gain, -650) << path.toStdString();
      EXPECT_EQ(facade.TAG().volume, -725) << path.toStdString();
    }
    facade.SetRemovePICT(strip.removePict);
    facade.SetRemoveUnUsed(strip.removeUnused);
    EXPECT_TRUE(facade.WriteTAG(facade.TAG())) << path.toStdString();
    expected[path] = strip.gone;
  }
  view(after);

  QFile out(dir.filePath(QStringLiteral("expected.json")));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QJsonDocument(expected).toJson());
  out.close();
  const auto compared =
      RunTool(kPython, {Script("tag_view.py"), "compare", before, after, "--expect", out.fileName()}, 120000);
  ASSERT_EQ(compared.exitCode, 0) << compared.err.toStdString();
  EXPECT_TRUE(compared.out.trimmed().isEmpty()) << "differences (file, field, before or expected, after):\n"
                                                << compared.out.toStdString();

  // metaflac reads the rewritten metadata whole, with the picture blocks the strip leaves.
  const QString flac = dir.filePath(QStringLiteral("strip.flac"));
  const auto listed = RunTool(QStringLiteral("metaflac"), {"--list", "--block-type=PICTURE", flac});
  ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
  EXPECT_EQ(listed.out.count(QStringLiteral("type: 6 (PICTURE)")), strip.removePict ? 0 : 1);
  const auto tested = RunTool(QStringLiteral("flac"), {"-t", "-s", flac});
  EXPECT_EQ(tested.exitCode, 0) << tested.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Strips, TagFacadeStrips, ::testing::ValuesIn(Strips()),
                         [](const ::testing::TestParamInfo<Strip>& strip) { return std::string(strip.param.name); });

}  // namespace
