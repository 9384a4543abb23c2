// Files the tag edit cannot write, even as root: an immutable file, a
// read-only bind mount, a full disk and a file whose content is another
// format than its name says keep their bytes and their rows, the other songs
// are written, and the files kept are named once. A library that can only be
// read changes nothing.

#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/file_kinds.h"
#include "core/folders.h"
#include "core/mp4_library.h"
#include "core/native_names.h"
#include "tests/support/namespace_run.h"
#include "tests/ui/main/tag_edit/tag_edit_fixture.h"

namespace {

using test_support::RunTool;
using test_support::SongSpec;
using test_support::TagEditTest;

// chattr +i on a file for the life of the guard.
class Immutable {
 public:
  explicit Immutable(const QString& file) : file_(file) {
    const auto r = RunTool(QStringLiteral("chattr"), {"+i", file});
    ok_ = r.exitCode == 0;
    error_ = r.err.trimmed();
  }
  ~Immutable() {
    if (ok_) RunTool(QStringLiteral("chattr"), {"-i", file_});
  }
  bool ok() const { return ok_; }
  QString error() const { return error_; }

 private:
  QString file_;
  bool ok_ = false;
  QString error_;
};

class TagEditFailureTest : public TagEditTest {
 protected:
  void MakeTwoSongs() {
    MakeSongs({{"f/1.mp3", QJsonObject{{"album", "Kept"}, {"artist", "Band"}, {"title", "One"}, {"date", "2001"}}},
               {"f/2.mp3", QJsonObject{{"album", "Kept"}, {"artist", "Band"}, {"title", "Two"}, {"date", "2001"}}}});
    Scan();
  }
  // The year of both songs edited to 1990 through the editor.
  void EditYears() {
    SelectSongs("Kept", {});
    form->answer = SaveAfter([](ui::TEditSongs1& e) { Type(e.ID3Year, "1990"); });
    form->MainMenuAlbumEditClick();
  }
  QString Years() {
    return Query("SELECT substr(filename, length(filename) - 4), years FROM songs ORDER BY filename COLLATE BINARY");
  }
  // A song of Codec made by ffmpeg with its tags.
  void MakeByFfmpeg(const QString& path, const QString& codec, const QString& album, const QString& title) {
    core::PluginsFolder = QFileInfo(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)).absolutePath() + u'/';
    // MP4-family files count as audio once the plug-in is loaded, as the window's start-up does it.
    core::SetMp4LibraryProbe(core::LoadMp4ReadLibrary);
    ASSERT_TRUE(core::LoadMp4ReadLibrary());
    QDir().mkpath(QFileInfo(path).path());
    const auto made = RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", "-c:a",
                                         codec, "-metadata", "album=" + album, "-metadata", "artist=Band",
                                         "-metadata", "title=" + title, "-metadata", "date=2001", path});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  }
};

TEST_F(TagEditFailureTest, AnImmutableFileKeepsItsBytesAndRow) {
  MakeTwoSongs();
  const QString kept = music + "f/1.mp3";
  const QString before = Sha256(kept);
  Immutable guard(kept);
  if (!guard.ok()) GTEST_SKIP() << "this file system refuses chattr +i: " << guard.error().toStdString();
  EditYears();
  EXPECT_EQ(Sha256(kept), before);
  EXPECT_EQ(Tag(music + "f/2.mp3", "date"), "1990");
  EXPECT_EQ(Years(), "1.mp3|2001\n2.mp3|1990");
  EXPECT_EQ(Query("SELECT years FROM master"), "1990");
  EXPECT_EQ(asked, QStringList{"Error saving TAG to file!\n\n" + kept + ": the file is immutable"});
}

TEST_F(TagEditFailureTest, AFileOnAReadOnlyMountKeepsItsBytesAndRow) {
  MakeSongs({{"ro/1.mp3", QJsonObject{{"album", "Kept"}, {"artist", "Band"}, {"title", "One"}, {"date", "2001"}}},
             {"rw/2.mp3", QJsonObject{{"album", "Kept"}, {"artist", "Band"}, {"title", "Two"}, {"date", "2001"}}}});
  Scan();
  const QString folder = music + "ro";
  const QString kept = folder + "/1.mp3";
  const QString before = Sha256(kept);
  // A mount namespace of this thread's own, so the mount is seen nowhere else.
  if (::unshare(CLONE_NEWNS) != 0) GTEST_SKIP() << "no mount namespace here: " << std::strerror(errno);
  ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
  const QByteArray path = core::EncodeFileName(folder);
  if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0 ||
      ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    GTEST_SKIP() << "a read-only bind mount is refused here: " << std::strerror(errno);
  }
  struct Unmount {
    QByteArray path;
    ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
  } unmount{path};
  // Both folders' albums, every song of each.
  form->DBCtrlGrid1->ClearSelectedItems();
  for (int recNo = 1; recNo <= albums().RecordCount(); ++recNo) form->DBCtrlGrid1->SelectedItems().Add(recNo);
  form->DBCtrlGrid2->ClearSelectedItems();
  form->answer = SaveAfter([](ui::TEditSongs1& e) { Type(e.ID3Year, "1990"); });
  form->MainMenuAlbumEditClick();
  EXPECT_EQ(Sha256(kept), before);
  EXPECT_EQ(Tag(music + "rw/2.mp3", "date"), "1990");
  EXPECT_EQ(Query("SELECT substr(filename, length(filename) - 7), years FROM songs ORDER BY filename COLLATE BINARY"),
            "ro/1.mp3|2001\nrw/2.mp3|1990");
  EXPECT_EQ(asked, QStringList{"Error saving TAG to file!\n\n" + kept + ": the file is on a read-only file system"});
}

// A tag grown by 30,000 characters on a disk with 4 KB free: no format saves
// in place and cuts its song; every song keeps its bytes and row, and each
// is named.
TEST_F(TagEditFailureTest, AFullDiskKeepsEverySongWholeAndNamesEach) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  ASSERT_TRUE(test_support::MountTmpfs(music + "full", "2m")) << "tmpfs refused";
  const test_support::Unmount unmount(music + "full");
  MakeSongs({{"full/1.mp3", QJsonObject{{"album", "Kept"}, {"artist", "Band"}, {"title", "One"}, {"date", "2001"}}}});
  MakeByFfmpeg(music + "full/2.wma", "wmav2", "Kept", "Two");
  MakeByFfmpeg(music + "full/3.m4a", "aac", "Kept", "Three");
  Scan();
  const QStringList songs = {music + "full/1.mp3", music + "full/2.wma", music + "full/3.m4a"};
  const QString rowsQuery = "SELECT filename, album, title FROM songs NOT INDEXED ORDER BY filename COLLATE BINARY";
  const QString rows = Query(rowsQuery);
  ASSERT_EQ(rows, songs[0] + "|Kept|One\n" + songs[1] + "|Kept|Two\n" + songs[2] + "|Kept|Three");
  QStringList sums;
  for (const QString& song : songs) sums << Sha256(song);
  QFile filler(music + "full/filler.bin");
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
  const QByteArray block(4096, 'x');
  while (filler.write(block) == block.size() && filler.flush()) {
  }
  filler.close();
  const QByteArray fillerPath = QFile::encodeName(filler.fileName());
  ASSERT_EQ(::truncate(fillerPath.constData(), QFileInfo(filler.fileName()).size() - 4096), 0);

  SelectSongs("Kept", {});
  form->answer = SaveAfter([](ui::TEditSongs1& e) { Type(e.ID3Album, QString(30000, u'A')); });
  form->MainMenuAlbumEditClick();
  for (int i = 0; i < songs.size(); ++i) EXPECT_EQ(Sha256(songs[i]), sums[i]) << songs[i].toStdString();
  EXPECT_EQ(Query(rowsQuery), rows);
  EXPECT_EQ(QDir(music + "full").entryList(QDir::Files | QDir::Hidden),
            (QStringList{"1.mp3", "2.wma", "3.m4a", "filler.bin"}));
  QStringList lines;
  for (const QString& song : songs) lines << song + ": the disk is full";
  EXPECT_EQ(asked, QStringList{"Error saving TAG to file!\n\n" + lines.join(u'\n')});
}

// A FLAC file named ".mp3" would get an ID3v2 tag before its stream: it is
// not written, and the report says what it is.
TEST_F(TagEditFailureTest, AFileOfAnotherFormatIsNamedAndKept) {
  MakeSongs({{"f/1.mp3", QJsonObject{{"album", "Kept"}, {"artist", "Band"}, {"title", "One"}, {"date", "2001"}}}});
  const QString flac = music + "f/2.mp3";
  const auto made = RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", "flac",
                                       "-metadata", "album=Kept", "-f", "flac", flac});
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  Scan();
  const QString sum = Sha256(flac);
  form->DBCtrlGrid1->ClearSelectedItems();
  for (int recNo = 1; recNo <= albums().RecordCount(); ++recNo) form->DBCtrlGrid1->SelectedItems().Add(recNo);
  form->DBCtrlGrid2->ClearSelectedItems();
  form->answer = SaveAfter([](ui::TEditSongs1& e) { Type(e.ID3Year, "1990"); });
  form->MainMenuAlbumEditClick();
  EXPECT_EQ(Sha256(flac), sum);
  EXPECT_EQ(RunTool("flac", {"-t", "-s", flac}).exitCode, 0);
  EXPECT_EQ(Tag(music + "f/1.mp3", "date"), "1990");
  EXPECT_EQ(asked, QStringList{"Error saving TAG to file!\n\n" + flac + ": its content is FLAC, not .mp3"});
}

TEST_F(TagEditFailureTest, AReadOnlyLibraryChangesNothingAndSaysSo) {
  MakeTwoSongs();
  const QString song = music + "f/1.mp3";
  const QString before = Sha256(song);
  // A library this connection may only read.
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(form->Data.ACRDatabase1.Handle(), "PRAGMA query_only = ON", nullptr, nullptr, &error),
            SQLITE_OK)
      << error;
  ASSERT_TRUE(form->LibraryReadOnly());
  SelectSongs("Kept", {});
  form->answer = SaveAfter([](ui::TEditSongs1& e) { Type(e.ID3Year, "1990"); });
  form->MainMenuAlbumEditClick();
  form->MainMenuAlbumFileClick();
  EXPECT_EQ(form->runs, 0);
  EXPECT_EQ(messages, QStringList(2, "The library can only be read: no tag was changed."));
  EXPECT_EQ(Sha256(song), before);
  EXPECT_FALSE(core::Busy);
}

}  // namespace
