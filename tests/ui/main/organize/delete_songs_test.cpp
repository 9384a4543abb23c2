// "Delete songs" through the window: "008" answered Cancel, No and Yes; an
// album's own folder to the Trash (trash-list), a shared folder and a split
// album keeping the other album's files, some songs of an album leaving the
// rest in place.

#include <unistd.h>

#include <QUrl>

#include "tests/support/namespace_run.h"
#include "tests/ui/main/organize/organize_fixture.h"

namespace {

using test_support::OrganizeTest;

QJsonObject Tags(const QString& album, const QString& title, int track) {
  return {{"artist", "Band"}, {"album", album}, {"title", title}, {"tracknumber", QString::number(track)}};
}

class DeleteSongsTest : public OrganizeTest {
 protected:
  void Answer(int answer) {
    core::SetConfirmHandler([this, answer](const QString& text, int) {
      asked << text;
      return text == core::GetMessageText("008") ? answer : int(core::kResultYes);
    });
  }
  // NOT INDEXED: the smallest index, which a bare count reads, needs our collation.
  QString Count(const QString& table) { return Query("SELECT count(*) FROM " + table + " NOT INDEXED"); }
};

TEST_F(DeleteSongsTest, CancelNoAndYesOnAnAlbumWithItsOwnFolder) {
  MakeSongs({{"own/1.mp3", Tags("Own", "One", 1)}, {"own/2.mp3", Tags("Own", "Two", 2)}});
  MakePicture(music + "own/folder.jpg");
  Scan();
  struct Case {
    int answer;
    const char* songsLeft;
    bool filesLeft;
  };
  // Cancel changes nothing; No takes the rows only.
  for (const Case& c : {Case{core::kResultCancel, "2", true}, Case{core::kResultNo, "0", true}}) {
    SCOPED_TRACE(c.answer);
    Answer(c.answer);
    SelectAlbum("Own");
    form->MainMenuAlbumDeleteClick();
    EXPECT_EQ(Count("songs"), c.songsLeft);
    EXPECT_EQ(Count("master"), c.songsLeft == QString("0") ? "0" : "1");
    EXPECT_EQ(QFileInfo::exists(music + "own/1.mp3"), c.filesLeft);
    EXPECT_TRUE(QFileInfo::exists(music + "own/folder.jpg"));
    EXPECT_FALSE(form->DeleteAnswer);
  }
  EXPECT_TRUE(TrashedPaths(music).isEmpty());

  // Yes: the files go, and the folder with what is left in it goes to the Trash.
  Scan();
  asked.clear();
  Answer(core::kResultYes);
  SelectAlbum("Own");
  form->MainMenuAlbumDeleteClick();
  EXPECT_EQ(asked, QStringList{core::GetMessageText("008")});
  EXPECT_EQ(Count("songs"), "0");
  EXPECT_EQ(Count("master"), "0");
  EXPECT_FALSE(QFileInfo::exists(music + "own"));
  EXPECT_EQ(TrashedPaths(music), QStringList{music + "own"});
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("xdg/Trash/files/own/1.mp3"))) << "the songs were deleted, not trashed";
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("xdg/Trash/files/own/folder.jpg")));
}

TEST_F(DeleteSongsTest, ASharedFolderAndASplitAlbumKeepTheOtherAlbumsFiles) {
  MakeSongs({{"shared/a1.mp3", Tags("Alpha", "One", 1)},
             {"shared/a2.mp3", Tags("Alpha", "Two", 2)},
             {"shared/b1.mp3", Tags("Beta", "One", 1)}});
  MakePicture(music + "shared/Alpha.jpg");
  MakePicture(music + "shared/Beta.jpg");
  Scan();
  ASSERT_EQ(Count("master"), "2");
  // The split album's rows both claim the folder as their own.
  ASSERT_EQ(Query("UPDATE master SET organized = 1; SELECT count(*) FROM master WHERE organized = 1"), "2");

  Answer(core::kResultYes);
  SelectAlbum("Alpha");
  form->MainMenuAlbumDeleteClick();
  EXPECT_FALSE(QFileInfo::exists(music + "shared/a1.mp3"));
  EXPECT_FALSE(QFileInfo::exists(music + "shared/a2.mp3"));
  EXPECT_TRUE(QFileInfo::exists(music + "shared/b1.mp3"));
  EXPECT_TRUE(QFileInfo::exists(music + "shared/Beta.jpg"));
  EXPECT_EQ(TrashedPaths(music), QStringList{music + "shared/Alpha.jpg"});
  EXPECT_EQ(Query("SELECT album FROM master"), "Beta");
  EXPECT_EQ(Query("SELECT filename FROM songs"), music + "shared/b1.mp3");
}

TEST_F(DeleteSongsTest, SomeSongsOfAnAlbumLeaveTheRestAndAFileThatCannotGoIsNamed) {
  MakeSongs({{"own/1.mp3", Tags("Own", "One", 1)},
             {"own/2.mp3", Tags("Own", "Two", 2)},
             {"own/3.mp3", Tags("Own", "Three", 3)}});
  Scan();
  // A song whose file is gone already: its row goes and the user hears why.
  ASSERT_TRUE(QFile::remove(music + "own/1.mp3"));
  ASSERT_TRUE(QDir().mkpath(music + "own/1.mp3/blocks"));  // a folder where the file was: no file delete removes it
  Answer(core::kResultYes);
  SelectSongs("Own", {1, 2});
  form->MainMenuAlbumDeleteClick();
  EXPECT_EQ(Query("SELECT filename FROM songs"), music + "own/3.mp3");
  EXPECT_EQ(Count("master"), "1");
  EXPECT_TRUE(QFileInfo::exists(music + "own/3.mp3"));
  EXPECT_FALSE(QFileInfo::exists(music + "own/2.mp3"));
  EXPECT_TRUE(TrashedPaths(music).isEmpty());
  ASSERT_EQ(asked.size(), 2) << asked.join('|').toStdString();
  EXPECT_TRUE(asked[1].startsWith("These files were not deleted:")) << asked[1].toStdString();
  EXPECT_TRUE(asked[1].contains("own/1.mp3: the file could not be deleted")) << asked[1].toStdString();
}

TEST_F(DeleteSongsTest, AnAlbumFolderOnTmpfsGoesToThatFileSystemsTrash) {
  MakeSongs({{"tmpfs/1.mp3", Tags("Shm", "One", 1)}});
  QTemporaryDir shm("/dev/shm/orbelanto-delete-XXXXXX");
  ASSERT_TRUE(shm.isValid());
  const QString folder = shm.filePath("Shm album");
  ASSERT_EQ(test_support::RunTool("mv", {music + "tmpfs", folder}).exitCode, 0);
  form->AddLibraryFolder(folder + "/", false);
  Answer(core::kResultYes);
  SelectAlbum("Shm");
  form->MainMenuAlbumDeleteClick();
  EXPECT_FALSE(QFileInfo::exists(folder));
  // The Trash of another mount: $topdir/.Trash-$uid, here /dev/shm's, its
  // Path relative to /dev/shm.
  const QString trash = QStringLiteral("/dev/shm/.Trash-%1/").arg(::geteuid());
  const QString relative = folder.mid(QStringLiteral("/dev/shm/").size());
  QString trashed;
  for (const QString& name : QDir(trash + "files").entryList({"Shm album*"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile info(trash + "info/" + name + ".trashinfo");
    if (!info.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = info.readAll();
    if (text.contains("Path=" + QUrl::toPercentEncoding(relative, "/") + '\n')) trashed = name;
  }
  EXPECT_FALSE(trashed.isEmpty()) << "not in " << trash.toStdString();
  if (trashed.isEmpty()) return;
  EXPECT_TRUE(TrashedPaths(shm.path()).contains(folder)) << TrashedPaths(shm.path()).join('|').toStdString();
  EXPECT_FALSE(QFileInfo::exists(trash + "files/" + trashed + "/1.mp3")) << "the song was deleted, not trashed";
  // The shared Trash keeps nothing of the test.
  QDir(trash + "files/" + trashed).removeRecursively();
  QFile::remove(trash + "info/" + trashed + ".trashinfo");
}

// A drive whose .Trash-$uid is a link (here one the user made, to a folder
// open to all): the Trash refuses it, so the album's folder stays where it
// was with its picture, and the user hears why among what was not deleted.
// The songs themselves are deleted, as they always are.
TEST_F(DeleteSongsTest, AFolderTheTrashRefusesStaysAndTheReasonIsNamed) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  MakeSongs({{"drive/1.mp3", Tags("Drive", "One", 1)}});
  MakePicture(music + "drive/folder.jpg");
  const QString top = dir.filePath("top");
  if (!test_support::MountTmpfs(top, "16m", "mode=1777")) GTEST_SKIP() << "tmpfs refused: " << strerror(errno);
  const test_support::Unmount unmount(top);
  const QString folder = top + "/Drive album";
  ASSERT_EQ(test_support::RunTool("mv", {music + "drive", folder}).exitCode, 0);
  const QString trash = top + QStringLiteral("/.Trash-%1").arg(::geteuid());
  ASSERT_TRUE(QDir().mkpath(top + "/open/files") && QDir().mkpath(top + "/open/info"));
  ASSERT_EQ(test_support::RunTool("chmod", {"-R", "777", top + "/open"}).exitCode, 0);
  ASSERT_TRUE(QFile::link(top + "/open", trash));
  form->AddLibraryFolder(folder + "/", false);
  asked.clear();
  Answer(core::kResultYes);
  SelectAlbum("Drive");
  form->MainMenuAlbumDeleteClick();
  EXPECT_EQ(Count("songs"), "0");
  EXPECT_FALSE(QFileInfo::exists(folder + "/1.mp3"));
  EXPECT_TRUE(QFileInfo::exists(folder + "/folder.jpg"));
  EXPECT_EQ(test_support::RunTool("find", {top + "/open", "-mindepth", "2"}).out, "");
  ASSERT_EQ(asked.size(), 2) << asked.join('|').toStdString();
  EXPECT_TRUE(asked[1].startsWith("These files were not deleted:")) << asked[1].toStdString();
  EXPECT_TRUE(
      asked[1].contains("Drive album/: the folder could not go to the Trash: no safe Trash on its file "
                        "system: \"" +
                        trash + "\" is a symbolic link"))
      << asked[1].toStdString();
}

}  // namespace
