// Files the tag edit cannot write, even as root: an immutable file and a
// read-only bind mount keep their bytes and their rows, the other songs are
// written, and the files kept are named once. A library that can only be read
// changes nothing.

#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "core/native_names.h"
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
