// Organize and copy over a tree made at test time: sox, lame, flac and oggenc
// make the songs, mutagen tags them with hostile values, our tag reader
// makes their rows. Afterwards sha256sum finds every song whole at its
// source or its target, and realpath puts every new file under the root.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/folder_cache.h"
#include "media/tags/tag_facade.h"
#include "tests/support/application.h"
#include "tests/support/peer_tools.h"
#include "ui/operations/organize/organize_plan.h"

namespace {

using namespace ui::organize;
using test_support::RunPython;
using test_support::RunTool;

// The "songs" row the library scan makes from a tag.
SongRow RowOf(const core::TTAGRec& tag) {
  SongRow row;
  row.values = {tag.albumindex, tag.filename, tag.album, tag.artist, tag.title, tag.genre, tag.group,
                tag.mood,       tag.year,     tag.track, tag.tracks, tag.disc,  tag.discs};
  return row;
}

QString Sha256(const QString& path) {
  const auto run = RunTool("sha256sum", {path});
  return run.exitCode == 0 ? run.out.section(' ', 0, 0) : QString("<%1 missing>").arg(path);
}

QString RealPath(const QString& path) { return RunTool("realpath", {"-e", path}).out.trimmed(); }

class OrganizeRealTree : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureCoreApplication();
    ASSERT_TRUE(dir_.isValid());
    base_ = QDir(dir_.path()).canonicalPath() + "/";
    old_ = base_ + "Incoming Stuff/";
    QDir().mkpath(old_);
  }
  void TearDown() override { core::ClearFolderCache(); }

  // Songs of each kind, tagged as Values says: artist, album, title, track.
  void MakeAlbum(const QList<QStringList>& values) {
    const QString wav = base_ + "tone.wav";
    ASSERT_EQ(RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.5", "sine", "440"}).exitCode,
              0);
    QStringList args;
    for (int i = 0; i < values.size(); ++i) {
      const QString kind = QStringList{"mp3", "flac", "ogg"}.at(i % 3);
      const QString path = old_ + QString("song %1.%2").arg(i).arg(kind == "flac" ? "FLAC" : kind);
      const auto made = kind == "mp3"    ? RunTool("lame", {"--quiet", wav, path})
                        : kind == "flac" ? RunTool("flac", {"--silent", "-o", path, wav})
                                         : RunTool("oggenc", {"--quiet", "-o", path, wav});
      ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
      args << path << values.at(i);
    }
    const auto tagged = RunPython(R"(
import sys, mutagen
a = sys.argv[1:]
for i in range(0, len(a), 5):
    path, artist, album, title, track = a[i:i + 5]
    f = mutagen.File(path, easy=True)
    if f.tags is None:
        f.add_tags()
    f['artist'] = artist; f['album'] = album; f['title'] = title; f['tracknumber'] = track
    f.save()
)",
                                  args);
    ASSERT_EQ(tagged.exitCode, 0) << tagged.err.toStdString();
    QFile::remove(wav);
    media::tags::TVELQTag reader;
    for (int i = 0; i < values.size(); ++i) {
      reader.ReadFilename(args.at(i * 5));
      songs_.append(RowOf(reader.TAG()));
      sha_.insert(args.at(i * 5), Sha256(args.at(i * 5)));
    }
    album_.values = {songs_[0].AlbumKey(), QVariant(), true, old_, songs_[0].Text(2), songs_[0].Artist()};
  }

  // Every song whole at its target (Moved) or at both places (copied), and
  // every target under the root, as the system's own tools see them.
  void CheckAfter(const AlbumTargets& targets, const QString& root, bool moved) {
    const QString realRoot = RealPath(root) + "/";
    for (const SongTarget& song : targets.songs) {
      SCOPED_TRACE(song.source.toStdString());
      ASSERT_FALSE(song.target.isEmpty()) << song.skipped.toStdString();
      EXPECT_EQ(Sha256(song.target), sha_.value(song.source));
      EXPECT_TRUE(RealPath(song.target).startsWith(realRoot)) << RealPath(song.target).toStdString();
      EXPECT_EQ(RealPath(song.target), song.target);  // the path made is the path reported
      EXPECT_EQ(QFileInfo::exists(song.source), !moved);
      if (!moved) {
        EXPECT_EQ(Sha256(song.source), sha_.value(song.source));
      }
    }
  }

  QTemporaryDir dir_;
  QString base_, old_;
  QList<SongRow> songs_;
  AlbumRow album_;
  QMap<QString, QString> sha_;
};

const TargetTemplates kTemplates{"ARTIST\\ALBUM\\TRACK TITLE", "Various\\ALBUM\\TRACK ARTIST - TITLE"};

TEST_F(OrganizeRealTree, HostileTagsOrganizeUnderTheRootAndCopyToAnotherFileSystem) {
  MakeAlbum({
      {"AC/DC", "../../x", "/etc/x", "1"},
      {"AC/DC", "../../x", "a:b?*|", "2"},
      {"AC/DC", "../../x", ".", "3"},
      {"AC/DC", "../../x", QString("a") + QChar(1) + "b" + QChar(0x1f) + "c", "4"},
      {"AC/DC", "../../x", QString(300, u'\u00F8'), "5"},
      {"AC/DC", "../../x", "..", "6"},
  });
  ASSERT_EQ(songs_.size(), 6);
  ASSERT_EQ(songs_[0].Artist(), "AC/DC");  // our reader gave the values back

  // Copy into /dev/shm (another file system: the copy path), then organize
  // within /tmp into a root with capitals and blanks, kept exactly.
  QTemporaryDir shm("/dev/shm/orbelanto-real-XXXXXX");
  ASSERT_TRUE(shm.isValid());
  const AlbumTargets copied = ComputeAlbumTargets(shm.path(), songs_, album_, kTemplates);
  ASSERT_FALSE(copied.skipped) << copied.reason.toStdString();
  AlbumRun run = RunAlbumPlan(PlanAlbum(copied, nullptr, DiskExists()), RunMode::Copy);
  EXPECT_TRUE(run.allDone);
  CheckAfter(copied, shm.path(), false);

  const QString root = base_ + "My Music/Sorted Out";
  const AlbumTargets moved = ComputeAlbumTargets(root, songs_, album_, kTemplates);
  EXPECT_TRUE(moved.moving);
  EXPECT_TRUE(moved.targetFolder.startsWith(root + "/AC-DC/")) << moved.targetFolder.toStdString();
  run = RunAlbumPlan(PlanAlbum(moved, nullptr, DiskExists()), RunMode::Move);
  EXPECT_TRUE(run.allDone);
  CheckAfter(moved, root, true);
  // Nothing was written outside the root, and no name climbed out of it.
  EXPECT_FALSE(QFileInfo::exists(base_ + "x"));
  EXPECT_FALSE(QFileInfo::exists(base_ + "My Music/x"));
  for (const SongTarget& song : moved.songs) {
    for (const QString& level : song.target.mid(root.size() + 1).split('/')) {
      EXPECT_NE(level, "..");
      EXPECT_NE(level, ".");
      EXPECT_LE(level.toUtf8().size(), 255);
    }
  }
}

}  // namespace
