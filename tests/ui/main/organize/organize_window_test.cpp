// Organize and copy through the window's commands over a scanned library of
// MP3s with hostile tags: the files checked by sha256sum and realpath, the
// library by sqlite3 against our tag reader's keys, the old folder by
// trash-list and the folder pictures by identify.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDirIterator>
#include <QTimer>
#include <QUrl>

#include "core/native_names.h"
#include "tests/ui/main/organize/organize_fixture.h"

namespace {

using test_support::OrganizeTest;
using test_support::RunPython;
using test_support::RunTool;

QJsonObject Tags(const QString& artist, const QString& album, const QString& title, int track) {
  return {{"artist", artist}, {"album", album}, {"title", title}, {"tracknumber", QString::number(track)}};
}

// Every regular file below Folder.
QStringList FilesBelow(const QString& folder) {
  QStringList files;
  // Hidden and System are added so dot-files and special entries count too; directories themselves
  // are not listed, only the files in them.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  // Sorted so that two listings compare equal and first() names the same file on every run.
  files.sort();
  return files;
}

// identify prints the format, width and height, so a picture check compares one string such as
// "JPEG 150 150".
QString Identify(const QString& file) { return RunTool("identify", {"-format", "%m %w %h", file}).out.trimmed(); }

class OrganizeWindowTest : public OrganizeTest {
 protected:
  // Five songs of one album in "Incoming Stuff/" with hostile titles, its
  // cover and a note, scanned.
  void MakeHostileAlbum() {
    // The artist holds a slash and the album a path that climbs upward, so tag text used as a path
    // unchanged would leave the root; the tests check every placed file's real path stays below
    // it.
    const QString artist = "AC/DC", album = "../../x";
    // The titles carry an absolute path, characters some file systems refuse, two control
    // characters, 300 letters that take 600 bytes in UTF-8 (over the 255-byte limit the window
    // test checks per name) and a bare dot.
    MakeSongs({{"Incoming Stuff/a.mp3", Tags(artist, album, "/etc/x", 1)},
               {"Incoming Stuff/b.mp3", Tags(artist, album, "a:b?*|", 2)},
               {"Incoming Stuff/c.mp3", Tags(artist, album, QString("a") + QChar(1) + "b" + QChar(0x1f) + "c", 3)},
               {"Incoming Stuff/d.mp3", Tags(artist, album, QString(300, u'\u00F8'), 4)},
               {"Incoming Stuff/e.mp3", Tags(artist, album, ".", 5)}});
    // The cover and the note show that other files follow a move, and that a copy takes the
    // pictures but leaves the note behind.
    MakePicture(music + "Incoming Stuff/cover.jpg");
    QFile note(music + "Incoming Stuff/notes.txt");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("liner notes\n");
    note.close();
    Scan();
    // Each source file's sha256 is kept as key to its path, so a moved or copied file is later
    // matched by its content whatever name it got; sha.key(path) reads the map the other way for
    // the cover and the note.
    for (const QString& f : FilesBelow(music + "Incoming Stuff")) sha.insert(Sha256(f), f);
  }

  // Album "Twice" organized under Sorted/, then a second copy of it (the
  // same sizes, other bytes) scanned in second/: its targets are taken.
  // Returns the files placed by the first run.
  QStringList MakeTwoCopiesOfAnAlbum() {
    // One album already organized under the root, and a second copy of it elsewhere.
    MakeSongs({{"first/1.mp3", Tags("Band", "Twice", "One", 1)}, {"first/2.mp3", Tags("Band", "Twice", "Two", 2)}});
    // Only first/ enters the library here, so the first organize sees a single album "Twice".
    Scan("first");
    const QString root = dir.filePath("Sorted");
    QDir().mkpath(root);
    organizeForm->root = root;
    SelectAlbum("Twice");
    form->MainMenuAlbumOrganizeClick();
    EXPECT_EQ(Query("SELECT count(*) FROM songs WHERE filename LIKE '" + root + "/%'"), "2");
    // The placed filenames in sorted order; the later test compares the song rows with this list
    // after the second copy replaces them.
    const QStringList placed = Query("SELECT filename FROM songs ORDER BY filename").split('\n');

    MakeSongs({{"second/1.mp3", Tags("Band", "Twice", "One", 1)}, {"second/2.mp3", Tags("Band", "Twice", "Two", 2)}});
    // The second copy differs in its bytes, not in its size.
    EXPECT_EQ(RunPython("import sys\nfrom mutagen.easyid3 import EasyID3\nfor f in sys.argv[1:]:\n"
                        "    t = EasyID3(f); t['genre'] = 'Rock'; t.save()\n",
                        {music + "second/1.mp3", music + "second/2.mp3"})
                  .exitCode,
              0);
    // After this scan two album rows share the artist and the album name and differ only in their
    // directory, so callers find the second copy with Locate on "directory", not by name.
    Scan("second");
    EXPECT_EQ(Query("SELECT count(*) FROM master"), "2");
    return placed;
  }

  QMap<QString, QString> sha;  // sha256 -> source
};

TEST_F(OrganizeWindowTest, AnAlbumMovesUnderTheRootItsRowsQueueAndFolderFollow) {
  MakeHostileAlbum();
  // A queue row naming b.mp3 under a made-up album index, to see that the organize rewrites the
  // queue's filenames as well as the library's.
  ASSERT_EQ(form->Data.OpenQueue(), ui::OpenResult::Ready);
  platform::db::Table& queue = form->Data.ACRTable3;
  queue.Append();
  queue.SetValue("position", 1);
  queue.SetValue("albumindex", "queued");
  queue.SetValue("filename", music + "Incoming Stuff/b.mp3");
  queue.Post();

  const QString root = dir.filePath("Sorted Music");
  QDir().mkpath(root);
  organizeForm->root = root;
  SelectAlbum("../../x");
  form->MainMenuAlbumOrganizeClick();
  // The picker ran once; the preview never did, since a fresh root holds nothing the moved files
  // could collide with.
  EXPECT_EQ(organizeForm->pickers, 1);
  EXPECT_EQ(organizeForm->previews, 0) << "a new folder has nothing to preview";
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  EXPECT_FALSE(core::Busy);

  // Every song whole under the root, one portable name per level.
  const QString realRoot = RealPath(root) + "/";
  QStringList songsThere;
  for (const QString& file : FilesBelow(root)) {
    SCOPED_TRACE(file.toStdString());
    EXPECT_TRUE(RealPath(file).startsWith(realRoot));
    // Each name below the root, split at '/', must fit in 255 UTF-8 bytes, be neither "." nor
    // "..", and hold no character below 0x20.
    for (const QString& part : file.mid(root.size() + 1).split('/')) {
      EXPECT_LE(part.toUtf8().size(), 255);
      EXPECT_NE(part, ".");
      EXPECT_NE(part, "..");
      for (const QChar c : part) EXPECT_GE(c.unicode(), 0x20) << "no control character";
    }
    if (file.endsWith(".mp3")) songsThere << file;
  }
  ASSERT_EQ(songsThere.size(), 5);
  for (const QString& file : songsThere) EXPECT_TRUE(sha.contains(Sha256(file))) << file.toStdString();
  // All five songs land in one album folder, so the first song's folder is where the cover, the
  // note and the folder pictures are looked for.
  const QString target = QFileInfo(songsThere.first()).path() + "/";

  // The rows and their album name the moved files under the key they give now.
  CheckRowsFollowFiles();
  // The query returns the count and the comparison joined by '|': "1|1" means one album row left
  // and its directory is the new folder.
  EXPECT_EQ(Query("SELECT count(*), directory = '" + target + "' FROM master"), "1|1");
  EXPECT_EQ(Query("SELECT count(*) FROM songs WHERE filename LIKE '" + root + "/%'"), "5");

  // The queue row follows its file.
  ASSERT_EQ(form->Data.OpenQueue(), ui::OpenResult::Ready);
  // Only one queue row was appended, so First() is that row.
  form->Data.ACRTable3.First();
  EXPECT_TRUE(songsThere.contains(form->Data.ACRTable3.AsString("filename")));

  // The cover and the note followed; the emptied old folder is in the Trash.
  EXPECT_EQ(Sha256(target + "cover.jpg"), sha.key(music + "Incoming Stuff/cover.jpg"));
  EXPECT_EQ(Sha256(target + "notes.txt"), sha.key(music + "Incoming Stuff/notes.txt"));
  EXPECT_FALSE(QFileInfo::exists(music + "Incoming Stuff"));
  // TrashedPaths keeps only the lines below the music folder, so other tests' trashed folders do
  // not disturb the check.
  EXPECT_TRUE(TrashedPaths(music).contains(music + "Incoming Stuff")) << TrashedPaths(music).join('|').toStdString();

  // Folder pictures: square, the small one at its default size, the other at the picture's own.
  EXPECT_EQ(Identify(target + "albumartsmall.jpg"), "JPEG 150 150");
  EXPECT_EQ(Identify(target + "folder.jpg"), "JPEG 32 32");
}

TEST_F(OrganizeWindowTest, CopyToAnotherFileSystemLeavesTheLibraryAndTheSourcesAsTheyWere) {
  MakeHostileAlbum();
  // Both tables are read in a fixed order and joined into one string before the copy, so any row
  // the copy changed shows as a difference afterwards.
  const QString before = Query("SELECT * FROM songs ORDER BY filename") + Query("SELECT * FROM master");
  QTemporaryDir shm("/dev/shm/orbelanto-copy-XXXXXX");
  ASSERT_TRUE(shm.isValid());
  organizeForm->root = shm.path();
  SelectAlbum("../../x");
  form->MainMenuAlbumCopyClick();
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  EXPECT_EQ(Query("SELECT * FROM songs ORDER BY filename") + Query("SELECT * FROM master"), before);
  // Every source file still has the hash it had before the copy: the copy read them and left them
  // whole.
  for (auto it = sha.cbegin(); it != sha.cend(); ++it) EXPECT_EQ(Sha256(it.value()), it.key());

  const QString realRoot = RealPath(shm.path()) + "/";
  QStringList copies;
  for (const QString& file : FilesBelow(shm.path())) {
    EXPECT_TRUE(RealPath(file).startsWith(realRoot)) << file.toStdString();
    if (file.endsWith(".mp3")) copies << file;
  }
  ASSERT_EQ(copies.size(), 5);
  for (const QString& file : copies) EXPECT_TRUE(sha.contains(Sha256(file))) << file.toStdString();
  const QString target = QFileInfo(copies.first()).path() + "/";
  EXPECT_EQ(Sha256(target + "cover.jpg"), sha.key(music + "Incoming Stuff/cover.jpg"));
  EXPECT_FALSE(QFileInfo::exists(target + "notes.txt")) << "a copy takes the songs and their pictures only";
  EXPECT_EQ(Identify(target + "albumartsmall.jpg"), "JPEG 150 150");
  EXPECT_TRUE(QFileInfo::exists(music + "Incoming Stuff/notes.txt"));
  EXPECT_EQ(organizeForm->pickers, 1);
  // The copy remembers its chosen root in the ini file under Settings, "Copy folder".
  EXPECT_EQ(form->LMDIniCtrl1.ReadString("Settings", "Copy folder", QString()), shm.path());
}

TEST_F(OrganizeWindowTest, APreviewKeepsOrReplacesTheFilesThereAndTheReplacedRowsGo) {
  const QStringList placed = MakeTwoCopiesOfAnAlbum();
  const QString root = dir.filePath("Sorted");
  // The second copy's first song is hashed before the run; once its file replaces the one there,
  // placed[0] must carry these bytes.
  const QString second1 = Sha256(music + "second/1.mp3");
  // As verified: the files there are as large, so they stay and nothing moves.
  organizeForm->preview = [](ui::TSelectOrganize1& dialog) {
    EXPECT_EQ(dialog.cxTreeList1->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.cxTreeList2->topLevelItemCount(), 2);
    return 1;
  };
  // SelectAlbum locates by name, which can land on either "Twice" row, so the row of second/ is
  // made current again and the song filter and album selection are set from it.
  ASSERT_TRUE(albums().Locate("directory", music + "second/"));
  SelectAlbum("Twice");
  ASSERT_TRUE(albums().Locate("directory", music + "second/"));
  songs().SetFilter(platform::db::Filter::Equal("albumindex", albums().AsString("albumindex")));
  form->DBCtrlGrid1->ClearSelectedItems();
  form->DBCtrlGrid1->SelectedItem = albums().RecNo();
  form->MainMenuAlbumOrganizeClick();
  EXPECT_EQ(organizeForm->previews, 1);
  ASSERT_EQ(asked.size(), 1);
  // The single prompt lists the skipped files, first among them second/1.mp3.
  EXPECT_TRUE(asked[0].contains("These files were not moved:")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains("second/1.mp3: skipped in the preview")) << asked[0].toStdString();
  EXPECT_TRUE(QFileInfo::exists(music + "second/1.mp3"));
  // The files already under the root keep their names and their rows, so the listing still equals
  // the first run's.
  EXPECT_EQ(Query("SELECT filename FROM songs WHERE filename LIKE '" + root + "/%' ORDER BY filename").split('\n'),
            placed);

  // "Select all new files!": the files there are replaced, their rows go.
  asked.clear();
  organizeForm->preview = [](ui::TSelectOrganize1& dialog) {
    // Button4 is pressed before the dialog closes, as the comment above names it, so the new files
    // replace the ones there.
    dialog.Button4->click();
    return 1;
  };
  ASSERT_TRUE(albums().Locate("directory", music + "second/"));
  songs().SetFilter(platform::db::Filter::Equal("albumindex", albums().AsString("albumindex")));
  form->DBCtrlGrid1->ClearSelectedItems();
  form->DBCtrlGrid1->SelectedItem = albums().RecNo();
  form->MainMenuAlbumOrganizeClick();
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  // The first placed path now holds the second copy's bytes, and the source is gone.
  EXPECT_EQ(Sha256(placed[0]), second1);
  EXPECT_FALSE(QFileInfo::exists(music + "second/1.mp3"));
  // The filenames equal the first run's and one album row is left: the replaced rows went and the
  // moved rows took their place.
  EXPECT_EQ(Query("SELECT filename FROM songs ORDER BY filename").split('\n'), placed);
  EXPECT_EQ(Query("SELECT count(*) FROM master"), "1");
  CheckRowsFollowFiles();
}

TEST_F(OrganizeWindowTest, OrganizeRemoveTakesTheMovedSongsOutOfTheLibrary) {
  MakeSongs({{"in/1.mp3", Tags("Band", "Gone", "One", 1)}, {"in/2.mp3", Tags("Band", "Gone", "Two", 2)}});
  MakeSongs({{"stay/1.mp3", Tags("Band", "Stays", "One", 1)}});
  Scan();
  const QString root = dir.filePath("Sorted");
  QDir().mkpath(root);
  organizeForm->root = root;
  // The picker's "remove songs" item is checked for this run.
  organizeForm->removeSongs = true;
  SelectAlbum("Gone");
  form->MainMenuAlbumOrganizeClick();
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  EXPECT_EQ(Query("SELECT album FROM master"), "Stays");
  EXPECT_EQ(Query("SELECT filename FROM songs"), music + "stay/1.mp3");
  // Both moved files are under the root; only their rows left the library.
  EXPECT_EQ(FilesBelow(root).filter(".mp3").size(), 2) << "the files moved; only their rows went";
  // The choice is saved in the ini file as "Organize remove".
  EXPECT_TRUE(form->LMDIniCtrl1.ReadBool("Settings", "Organize remove", false));
}

// An album in a folder whose name, like its song's, is no UTF-8
// ("caf\xE9/\xE9t\xE9.mp3", from an old disk): the song moves whole, its
// picture comes along, and the emptied folder goes to the Trash with its
// name's bytes kept (its Path percent-encoded byte by byte).
TEST_F(OrganizeWindowTest, AnAlbumWhoseNamesAreNoUtf8MovesWholeAndItsFolderGoesToTheTrash) {
  // QTemporaryDir cannot remove names that are no UTF-8; rm can.
  struct RemovedAtEnd {
    QStringList folders;
    // rm -rf runs when the scope ends, also after a failed ASSERT returns early; "--" keeps a name
    // that starts with '-' from being read as an option.
    ~RemovedAtEnd() { RunTool("rm", QStringList{"-rf", "--"} + folders); }
  } removed{{music, dir.filePath("xdg")}};
  MakeSongs({{"cafe/ete.mp3", Tags("Band", "Summer", "Ete", 1)}});
  MakePicture(music + "cafe/cover.jpg");
  const QString song = Sha256(music + "cafe/ete.mp3"), cover = Sha256(music + "cafe/cover.jpg");
  // EncodeFileName gives the file system bytes of the path, so rename can put raw bytes into the
  // folder and song names.
  const QByteArray folder = core::EncodeFileName(music) + "caf\xE9";
  ASSERT_EQ(::rename(core::EncodeFileName(music + "cafe").constData(), folder.constData()), 0);
  ASSERT_EQ(::rename((folder + "/ete.mp3").constData(), (folder + "/\xE9t\xE9.mp3").constData()), 0);
  Scan();
  ASSERT_EQ(Query("SELECT count(*) FROM songs NOT INDEXED"), "1");

  const QString root = dir.filePath("Sorted");
  QDir().mkpath(root);
  organizeForm->root = root;
  SelectAlbum("Summer");
  form->MainMenuAlbumOrganizeClick();
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  const QStringList songs = FilesBelow(root).filter(".mp3");
  ASSERT_EQ(songs.size(), 1);
  EXPECT_EQ(Sha256(songs.first()), song);
  EXPECT_EQ(Sha256(QFileInfo(songs.first()).path() + "/cover.jpg"), cover);
  CheckRowsFollowFiles();
  struct stat gone;
  // lstat fails when nothing, not even a link, is left at the old path.
  EXPECT_NE(::lstat(folder.constData(), &gone), 0) << "the old folder is gone";
  const QByteArray trash = core::EncodeFileName(dir.filePath("xdg/Trash/"));
  // The Trash entry keeps the folder name's bytes unchanged.
  EXPECT_TRUE(core::IsFolderPath(core::DecodeFileName(trash + "files/caf\xE9")));
  const QByteArray text = [&] {
    // The info file is opened by its raw byte name; a failed open or read gives an empty array, so
    // the check below fails and prints what was read.
    const int fd = ::open((trash + "info/caf\xE9.trashinfo").constData(), O_RDONLY | O_CLOEXEC);
    QByteArray bytes(4096, Qt::Uninitialized);
    const ssize_t got = fd < 0 ? 0 : ::read(fd, bytes.data(), size_t(bytes.size()));
    if (fd >= 0) ::close(fd);
    return bytes.left(got > 0 ? got : 0);
  }();
  // The Path line is the real music path percent-encoded with '/' kept, then the folder name's
  // bytes encoded; the newlines on both sides make it match a whole line.
  EXPECT_TRUE(text.contains("\nPath=" + QUrl::toPercentEncoding(RealPath(music), "/") + "/caf%E9\n"))
      << text.toStdString();
}

TEST_F(OrganizeWindowTest, AnAlbumWithoutTrackNumbersOrARootThatCannotBeWrittenMovesNothing) {
  // This song carries no tracknumber tag.
  MakeSongs({{"in/1.mp3", {{"artist", "Band"}, {"album", "Untracked"}, {"title", "One"}}}});
  Scan();
  const QString root = dir.filePath("Sorted");
  QDir().mkpath(root);
  organizeForm->root = root;
  SelectAlbum("Untracked");
  form->MainMenuAlbumOrganizeClick();
  // The one prompt names the album's folder, and nothing reached the root.
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("in/")) << asked[0].toStdString();
  EXPECT_TRUE(QFileInfo::exists(music + "in/1.mp3"));
  EXPECT_TRUE(FilesBelow(root).isEmpty());

  // A root on a read-only file system is named before anything moves.
  organizeForm->root = "/proc/self";
  SelectAlbum("Untracked");
  form->MainMenuAlbumOrganizeClick();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("No song was moved")) << messages[0].toStdString();
  EXPECT_TRUE(QFileInfo::exists(music + "in/1.mp3"));
}

TEST_F(OrganizeWindowTest, EscapeStopsAfterTheFileInHandAndNamesTheRest) {
  MakeSongs({{"in/1.mp3", Tags("Band", "Halted", "One", 1)},
             {"in/2.mp3", Tags("Band", "Halted", "Two", 2)},
             {"in/3.mp3", Tags("Band", "Halted", "Three", 3)}});
  MakePicture(music + "in/cover.jpg");
  Scan();
  QMap<QString, QString> before;
  for (const QString& f : FilesBelow(music + "in")) before.insert(Sha256(f), f);
  const QString root = dir.filePath("Sorted");
  QDir().mkpath(root);
  organizeForm->root = root;

  // The window is shown and made active so the Escape key sent to it is taken while the organize
  // runs.
  form->InstallApplicationHooks();
  core::SetConfirmHandler([this](const QString& text, int) {
    asked << text;
    return core::kResultOk;
  });
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
  SelectAlbum("Halted");
  bool sent = false;
  // A zero-interval timer fires on every pass of the event loop the organize spins; it presses
  // Escape once, only while busy and after at least one song is under the root.
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    // Once the first song reached its place.
    if (sent || !core::Busy || FilesBelow(root).filter(".mp3").isEmpty()) return;
    sent = true;
    QTest::keyPress(form.get(), Qt::Key_Escape);
    QTest::keyRelease(form.get(), Qt::Key_Escape);
  });
  press.start(0);
  form->MainMenuAlbumOrganizeClick();
  press.stop();
  form->RemoveApplicationHooks();
  // After the stop both Busy and AbortRequested are cleared again.
  ASSERT_TRUE(sent);
  EXPECT_FALSE(core::Busy);
  EXPECT_FALSE(core::AbortRequested);

  // One song moved, two stayed; every song whole at one place, its row naming it.
  const QStringList moved = FilesBelow(root).filter(".mp3");
  ASSERT_EQ(moved.size(), 1);
  EXPECT_EQ(FilesBelow(music + "in").filter(".mp3").size(), 2);
  // Every song, moved or left, still matches a source hash: no file was cut off mid-move.
  for (const QString& f : moved + FilesBelow(music + "in")) EXPECT_TRUE(before.contains(Sha256(f))) << f.toStdString();
  CheckRowsFollowFiles();
  EXPECT_EQ(Query("SELECT count(*) FROM songs NOT INDEXED"), "3");
  // The album's pictures and folder wait for all of its songs.
  EXPECT_TRUE(QFileInfo::exists(music + "in/cover.jpg"));
  // No small picture was made, since the album's songs did not all arrive.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(moved[0]).path() + "/albumartsmall.jpg"));
  ASSERT_EQ(asked.size(), 1);
  // The prompt names each of the two songs left behind with ": stopped".
  EXPECT_EQ(asked[0].count(": stopped"), 2) << asked[0].toStdString();
}

TEST_F(OrganizeWindowTest, ALoneFolderPictureKeepsItsBytesAndGivesTheSmallOne) {
  MakeSongs({{"in/1.mp3", Tags("Band", "Pictured", "One", 1)}});
  // A 40 by 20 picture, not square, so a resized folder.jpg would show by its changed bytes.
  QImage wide(40, 20, QImage::Format_RGB32);
  wide.fill(Qt::blue);
  ASSERT_TRUE(wide.save(music + "in/folder.jpg", "JPG"));
  const QString original = Sha256(music + "in/folder.jpg");
  Scan();
  const QString root = dir.filePath("Sorted");
  QDir().mkpath(root);
  organizeForm->root = root;
  ui::SettingsValues::Instance().SetBoolean("SettingsPlayTagAlbumArtSmall", true);
  ui::SettingsValues::Instance().SetBoolean("SettingsPlayTagAlbumFolder", true);
  // The small picture's width is set to 64 in the ini file, which the check below expects as its
  // size.
  ASSERT_TRUE(form->LMDIniCtrl1.WriteInteger("PlayTag", "SettingsPlayTagAlbumArtSmallwidth", 64).ok);
  SelectAlbum("Pictured");
  form->MainMenuAlbumOrganizeClick();
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  const QStringList moved = FilesBelow(root).filter(".mp3");
  ASSERT_EQ(moved.size(), 1);
  const QString target = QFileInfo(moved[0]).path() + "/";
  EXPECT_EQ(Sha256(target + "folder.jpg"), original) << "never rewritten from itself";
  EXPECT_EQ(Identify(target + "albumartsmall.jpg"), "JPEG 64 64");
  // Exactly three files: the song, folder.jpg and albumartsmall.jpg.
  EXPECT_EQ(FilesBelow(target).size(), 3) << FilesBelow(target).join('|').toStdString();
}

// The preview and the end message as the user sees them, saved to
// $ORBELANTO_GRAB_DIR for a look.
TEST_F(OrganizeWindowTest, GrabsOfThePreviewAndTheEndMessage) {
  const QString grabs = qEnvironmentVariable("ORBELANTO_GRAB_DIR");
  // The grabs are only taken when the variable names a folder.
  if (grabs.isEmpty()) GTEST_SKIP() << "ORBELANTO_GRAB_DIR not set";
  MakeTwoCopiesOfAnAlbum();
  ASSERT_TRUE(albums().Locate("directory", music + "second/"));
  songs().SetFilter(platform::db::Filter::Equal("albumindex", albums().AsString("albumindex")));
  form->DBCtrlGrid1->ClearSelectedItems();
  form->DBCtrlGrid1->SelectedItem = albums().RecNo();
  organizeForm->preview = [&grabs](ui::TSelectOrganize1& dialog) {
    // A short wait lets the shown dialog paint before it is grabbed.
    QTest::qWait(100);
    EXPECT_TRUE(dialog.grab().save(grabs + "/organize-preview.png"));
    return 1;
  };
  form->InstallApplicationHooks();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
  bool grabbed = false;
  QTimer watch;
  // Every 50 ms the active modal dialog, the end message once the run reaches it, is grabbed once
  // and closed with Ok so the organize call returns.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box || grabbed) return;
    grabbed = true;
    QTest::qWait(100);
    EXPECT_TRUE(box->grab().save(grabs + "/organize-end-message.png"));
    box->done(core::kResultOk);
  });
  watch.start(50);
  form->MainMenuAlbumOrganizeClick();
  watch.stop();
  form->RemoveApplicationHooks();
  EXPECT_TRUE(grabbed);
}

}  // namespace
