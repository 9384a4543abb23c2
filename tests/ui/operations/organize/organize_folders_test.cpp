#include "ui/operations/organize/organize_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/folder_cache.h"
#include "tests/support/application.h"
#include "tests/support/peer_tools.h"
#include "tests/ui/operations/organize/organize_test_rows.h"

namespace {

using namespace ui::organize;
using organize_test::Album;

void Touch(const QString& path, const QByteArray& bytes = "x") {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

bool Exists(const QString& path) { return QFileInfo::exists(path); }

class OrganizeFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureCoreApplication();
    ASSERT_TRUE(dir_.isValid());
    base_ = QDir(dir_.path()).canonicalPath() + "/";
  }
  void TearDown() override { core::ClearFolderCache(); }
  QTemporaryDir dir_;
  QString base_;
};

TEST_F(OrganizeFolders, AudioCountsAtAnyDepthAndInAnyCase) {
  Touch(base_ + "a/cover.jpg");
  Touch(base_ + "a/notes.txt");
  EXPECT_FALSE(FolderHoldsAudio(base_ + "a"));
  Touch(base_ + "a/cd2/deeper/track.FLAC");
  EXPECT_TRUE(FolderHoldsAudio(base_ + "a/"));
  Touch(base_ + "b/x.Wv");
  EXPECT_TRUE(FolderHoldsAudio(base_ + "b"));
  // A link to a folder full of songs is not followed.
  QDir().mkpath(base_ + "c");
  ASSERT_TRUE(QFile::link(base_ + "b", base_ + "c/link"));
  EXPECT_FALSE(FolderHoldsAudio(base_ + "c"));
  EXPECT_FALSE(FolderHoldsAudio(base_ + "missing"));
  EXPECT_FALSE(FolderHoldsAudio(""));
}

TEST_F(OrganizeFolders, TheRestMovesOnlyWhenNoSongIsLeftAndAllOfItMoved) {
  const QString old = base_ + "old/";
  const QString next = base_ + "new/";
  Touch(old + "cover.jpg", "cover");
  Touch(old + "album.m3u");
  Touch(old + "scans/back.jpg");
  Touch(old + "other album/song.mp3");  // another album in a subfolder
  EXPECT_FALSE(MoveFolderRest(old, next, true));
  EXPECT_TRUE(Exists(old + "cover.jpg"));
  EXPECT_TRUE(Exists(old + "other album/song.mp3"));
  QFile::remove(old + "other album/song.mp3");
  EXPECT_FALSE(MoveFolderRest(old, next, false));  // a shared folder stays
  EXPECT_TRUE(Exists(old + "cover.jpg"));
  EXPECT_FALSE(MoveFolderRest(old, old + "sub/", true));  // the new folder lies inside the old
  EXPECT_FALSE(MoveFolderRest(base_, old, true));

  // A clash: the other entries move, the rest is reported as not all moved.
  Touch(next + "cover.jpg", "new cover");
  EXPECT_FALSE(MoveFolderRest(old, next, true));
  EXPECT_TRUE(Exists(next + "album.m3u"));
  EXPECT_TRUE(Exists(next + "scans/back.jpg"));
  QFile kept(next + "cover.jpg");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "new cover");
  EXPECT_TRUE(Exists(old + "cover.jpg"));

  QFile::remove(next + "cover.jpg");
  EXPECT_TRUE(MoveFolderRest(old, next, true));
  EXPECT_TRUE(Exists(next + "cover.jpg"));
  EXPECT_TRUE(QDir(old).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

  // A disc folder's rest may move up into the album's folder.
  Touch(next + "cd1/.hidden notes");
  EXPECT_TRUE(MoveFolderRest(next + "cd1", next, true));
  EXPECT_TRUE(Exists(next + ".hidden notes"));
}

// readlink(1) of Path: its text, or with "-e" the file it ends at.
QString ReadLink(const QString& path, bool canonical = false) {
  QStringList arguments;
  if (canonical) arguments << "-e";
  return test_support::RunTool("readlink", arguments << path).out.trimmed();
}

// `Incoming/booklet.pdf -> ../Shared/booklet.pdf`: after the rest moved, on
// one file system or onto another, every relative link that led out of the
// old folder still leads to its file; one that leads to a file moving along
// keeps its text, and so do an absolute one and one that led nowhere.
TEST_F(OrganizeFolders, RelativeLinksOfTheRestStillLeadToTheirFiles) {
  QTemporaryDir shm("/dev/shm/orbelanto-rest-XXXXXX");
  const QString shared = base_ + "Shared/";
  Touch(shared + "booklet.pdf", "booklet");
  Touch(shared + "front.jpg", "front");
  for (const QString& root : {base_ + "Music", shm.path()}) {
    SCOPED_TRACE(root.toStdString());
    if (root == shm.path() && !shm.isValid()) continue;
    const QString old = base_ + "Incoming/";
    const QString next = root + "/Band/Gold/";
    Touch(old + "notes.txt", "notes");
    QDir().mkpath(old + "scans");
    ASSERT_TRUE(QFile::link("../Shared/booklet.pdf", old + "booklet.pdf"));
    ASSERT_TRUE(QFile::link("../../Shared/front.jpg", old + "scans/front.jpg"));
    ASSERT_TRUE(QFile::link("booklet.pdf", old + "same booklet.pdf"));  // leads along with the rest
    ASSERT_TRUE(QFile::link(shared + "front.jpg", old + "absolute.jpg"));
    ASSERT_TRUE(QFile::link("../nowhere", old + "nowhere"));
    QDir().mkpath(next);

    EXPECT_TRUE(MoveFolderRest(old, next, true));
    EXPECT_TRUE(QDir(old).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(ReadLink(next + "booklet.pdf", true), shared + "booklet.pdf");
    EXPECT_EQ(ReadLink(next + "scans/front.jpg", true), shared + "front.jpg");
    EXPECT_EQ(ReadLink(next + "same booklet.pdf"), "booklet.pdf");
    EXPECT_EQ(ReadLink(next + "same booklet.pdf", true), shared + "booklet.pdf");
    EXPECT_EQ(ReadLink(next + "absolute.jpg"), shared + "front.jpg");
    EXPECT_EQ(ReadLink(next + "nowhere"), "../nowhere");
    EXPECT_TRUE(ReadLink(next + "booklet.pdf").startsWith("../")) << "still relative";
    QDir(root + "/Band").removeRecursively();
  }
  if (!shm.isValid()) GTEST_SKIP() << "no /dev/shm: the move onto another file system was not tried";
}

TEST_F(OrganizeFolders, AnEmptiedFolderHasNothingLeftAndOnlyItsOwnEntriesCount) {
  const QString old = base_ + "old/";
  QDir().mkpath(old);
  EXPECT_TRUE(FolderHasNoEntries(old));
  EXPECT_TRUE(FolderHasNoEntries(base_ + "missing/"));
  EXPECT_FALSE(FolderHasNoEntries(""));
  EXPECT_TRUE(MoveFolderRest(old, base_ + "new/", true)) << "nothing left: all of it moved";
  Touch(old + ".directory");
  EXPECT_FALSE(FolderHasNoEntries(old)) << "a hidden entry is an entry";

  // Asked before the Trash from six entries of its own on; what lies in a
  // subfolder counts as the subfolder.
  using Action = AlbumFolderRemoval::Action;
  Touch(old + "cover.jpg");
  Touch(old + "notes.txt");
  Touch(old + "album.m3u");
  for (int i = 0; i < 5; ++i) Touch(old + QString("scans/page%1.png").arg(i));
  const FolderSurvey survey = SurveyFolder(old);
  EXPECT_FALSE(survey.holdsAudio);
  EXPECT_EQ(survey.entries, 5);
  AlbumFolderRemoval plan = PlanAlbumFolderRemoval(Album(old, true));
  EXPECT_EQ(plan.action, Action::TrashFolder);
  EXPECT_FALSE(plan.ask);
  Touch(old + "back.jpg");
  plan = PlanAlbumFolderRemoval(Album(old, true));
  EXPECT_EQ(plan.action, Action::TrashFolder);
  EXPECT_TRUE(plan.ask);
}

TEST_F(OrganizeFolders, ADeletedAlbumsFolderGoesOnlyWhenNoSongIsLeftBelowIt) {
  using Action = AlbumFolderRemoval::Action;
  const QString own = base_ + "own/";
  Touch(own + "Gold - front.jpg");
  AlbumFolderRemoval plan = PlanAlbumFolderRemoval(Album(own, true));
  EXPECT_EQ(plan.action, Action::TrashFolder);
  EXPECT_FALSE(plan.ask);
  for (int i = 0; i < 8; ++i) Touch(own + QString("scan%1.txt").arg(i));
  plan = PlanAlbumFolderRemoval(Album(own, true));
  EXPECT_EQ(plan.action, Action::TrashFolder);
  EXPECT_TRUE(plan.ask);  // many entries: the user is asked, the folder named
  EXPECT_EQ(plan.folder, own);

  // A stale organized flag: another album's songs wait below.
  Touch(own + "cd2/song.ogg");
  plan = PlanAlbumFolderRemoval(Album(own, true));
  EXPECT_EQ(plan.action, Action::TrashPictures);
  EXPECT_TRUE(plan.pictures.contains(own + "Gold - front.jpg")) << plan.pictures.join(", ").toStdString();

  const QString shared = base_ + "shared/";
  Touch(shared + "Gold - front.jpg");
  Touch(shared + "Silver - front.jpg");
  plan = PlanAlbumFolderRemoval(Album(shared, false));
  EXPECT_EQ(plan.action, Action::TrashPictures);
  EXPECT_EQ(plan.pictures, QStringList({shared + "Gold - front.jpg"}));
  EXPECT_EQ(PlanAlbumFolderRemoval(Album("", true)).action, Action::Nothing);
}

}  // namespace
