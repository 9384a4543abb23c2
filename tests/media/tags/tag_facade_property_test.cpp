// A save without edits changes nothing a user or another program can see.
//
// Over a corpus the test makes itself (tests/fixtures/tag_corpus/make_tag_corpus.py: every format the
// facade writes tags to, tagged by mutagen with randomised values from a fixed seed), each file is read
// through the facade and its record written back unchanged; what mutagen reads before and after
// (tests/fixtures/tag_corpus/tag_view.py: the logical fields, pictures, other items and the decoded
// audio) must be equal, and the record the facade read must show what mutagen showed. Where the options convert tag kinds (MP3: APEv2 and ID3v1 into ID3v2), the
// logical values are compared, not the kinds that hold them.
//
// CI runs 8 files of each kind under the default options and under four other option sets. The
// environment changes that:
//   ORBELANTO_TAG_PROPERTY_COUNT=50   files of each kind (bench/tag_property_full.sh runs the full set)
//   ORBELANTO_TAG_PROPERTY_SEED=7     another corpus
//   ORBELANTO_TAG_PROPERTY_KINDS=flac,mp3-ape   only these kinds (names in make_tag_corpus.py)
//   ORBELANTO_TAG_PROPERTY_KEEP=/tmp/corpus     keep the corpus and both views in that folder
// One given set runs with ORBELANTO_TAG_PROPERTY_OPTIONS="0011-0011-0011-1101" and the Default filter.

#include <gtest/gtest.h>

#include <QDir>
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
// Making and viewing several hundred files takes longer than one peer tool usually may.
constexpr int kCorpusTimeoutMs = 10 * 60 * 1000;

QString Script(const char* name) {
  return QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/fixtures/tag_corpus/") + QString::fromLatin1(name);
}

QString Environment(const char* name, const QString& fallback) {
  const QString value = qEnvironmentVariable(name);
  return value.isEmpty() ? fallback : value;
}

// The record's fields that other programs show too, for comparing with what mutagen reads before the save.
QJsonObject Shown(const core::TTAGRec& r) {
  return {{"title", r.title},   {"artist", r.artist},     {"album", r.album},       {"albumartist", r.albumartist},
          {"track", r.track},   {"tracks", r.tracks},     {"disc", r.disc},         {"discs", r.discs},
          {"genre", r.genre},   {"comment", r.comment},   {"composer", r.composer}, {"lyrics", r.lyrics}};
}

class TagFacadeProperty : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { facade_tests::UseTestPlugins(); }

  // The corpus folder: the kept one when asked for, else a temporary one.
  QString Folder() {
    const QString keep = qEnvironmentVariable("ORBELANTO_TAG_PROPERTY_KEEP");
    if (keep.isEmpty()) return temporary_.path();
    QDir(keep).removeRecursively();
    QDir().mkpath(keep);
    return keep;
  }

  QStringList MakeCorpus(const QString& folder) {
    const auto made = RunTool(kPython,
                              {Script("make_tag_corpus.py"), folder, Environment("ORBELANTO_TAG_PROPERTY_SEED", "1"),
                               Environment("ORBELANTO_TAG_PROPERTY_COUNT", "8"),
                               qEnvironmentVariable("ORBELANTO_TAG_PROPERTY_KINDS")},
                              kCorpusTimeoutMs);
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    return made.out.split(u'\n', Qt::SkipEmptyParts);
  }

  static void View(const QString& out, const QStringList& files) {
    const auto viewed = RunTool(kPython, QStringList{Script("tag_view.py"), "view", out} + files, kCorpusTimeoutMs);
    ASSERT_EQ(viewed.exitCode, 0) << viewed.err.toStdString();
  }

  QTemporaryDir temporary_;
};

TEST_P(TagFacadeProperty, SaveWithoutEditsChangesNothingVisible) {
  const QString param = QString::fromLatin1(GetParam());
  const QString options =
      Environment("ORBELANTO_TAG_PROPERTY_OPTIONS", param == u"default" ? media::tags::kDefaultTagVersions : param);
  const QString folder = Folder();
  const QStringList files = MakeCorpus(folder);
  ASSERT_FALSE(files.isEmpty());
  const QString before = folder + QStringLiteral("/before.json");
  const QString after = folder + QStringLiteral("/after.json");
  View(before, files);

  QStringList refused;
  QJsonObject records;
  for (const QString& path : files) {
    // The record as read from the file, without the artist swaps made only for showing.
    TVELQTag reader;
    reader.SetTagVersions(options);
    reader.SetTagVersions2(QStringLiteral("11100000000000"));
    reader.SetFilename(path);
    records[path] = Shown(reader.TAG());
    TVELQTag facade;
    facade.SetTagVersions(options);
    facade.SetFilename(path);
    if (!facade.WriteTAG(facade.TAG())) refused << QFileInfo(path).fileName();
  }
  View(after, files);
  const QString shown = folder + QStringLiteral("/records.json");
  QFile out(shown);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QJsonDocument(records).toJson());
  out.close();

  const auto compared =
      RunTool(kPython, {Script("tag_view.py"), "compare", before, after, shown}, kCorpusTimeoutMs);
  ASSERT_EQ(compared.exitCode, 0) << compared.err.toStdString();
  const QStringList mismatches = compared.out.split(u'\n', Qt::SkipEmptyParts);
  EXPECT_TRUE(refused.isEmpty()) << "options " << options.toStdString() << ": the facade reported a failed write for "
                                 << refused.join(u", ").toStdString();
  EXPECT_TRUE(mismatches.isEmpty()) << "options " << options.toStdString() << ": " << mismatches.size() << " of "
                                    << files.size() << " files differ (file, field, before, after; \"record.\" fields: the facade's"
                                    << " record against the file before the save):\n"
                                    << mismatches.join(u'\n').toStdString();
}

std::string OptionName(const ::testing::TestParamInfo<const char*>& info) {
  return QString::fromLatin1(info.param).remove(u'-').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Default, TagFacadeProperty, ::testing::Values("default"), OptionName);

// Option sets that keep or add tag kinds: ID3v1 beside ID3v2 for MP3, APEv2 kept beside ID3v2 (with and
// without removing the rest), and every kind everywhere (Ogg's ID3v2 choice writing the Vorbis comment).
INSTANTIATE_TEST_SUITE_P(OtherOptions, TagFacadeProperty,
                         ::testing::Values("0011-0011-0011-1101", "0011-0011-0011-0111", "0011-0011-0011-0110",
                                           "1111-1111-1111-1111"),
                         OptionName);

}  // namespace
