/*
 * Exercises the core file operations on real files in temporary folders: copies, moves and
 * renames, list forms that report each item, removal and read-only bits, the Trash, shell-style
 * moves, running other programs, and the folder-listing cache. FileOpsTest gives each test a fresh
 * QTemporaryDir whose path root_ ends in a slash. It also clears the global folder cache
 * afterwards, so a listing set with SetFolderCache cannot leak into the next test. Results are
 * read back through stat, lstat and external tools rather than through the code under test.
 */
#include "core/file_operations.h"

#include "core/file_kinds.h"
#include "core/folder_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/application.h"
#include "tests/support/peer_tools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace core;

// Paths reach POSIX calls in the same file-name encoding QFile uses.
QByteArray Native(const QString& path) { return QFile::encodeName(path); }

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // ASSERT_TRUE in a void helper only returns from the helper; the calling test continues, marked
  // failed.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray Read(const QString& path) {
  QFile file(path);
  // A missing or unreadable file reads as "<missing>", so it never matches expected bytes, not
  // even an empty expectation.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool Exists(const QString& path) {
  struct stat info;
  // lstat rather than stat: a symbolic link counts as existing even when it leads nowhere.
  return ::lstat(Native(path).constData(), &info) == 0;
}

mode_t Mode(const QString& path) {
  struct stat info;
  // Keeps only permission, setuid, setgid and sticky bits; a failed stat gives 0, which no check
  // expects.
  return ::stat(Native(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class FileOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The trailing slash lets tests append names directly and hands SetFolderCache a folder path
    // ending in a slash.
    root_ = dir_.path() + "/";
  }
  void TearDown() override { ClearFolderCache(); }

  // Names in Folder left by an interrupted or failed copy.
  QStringList Leftovers(const QString& folder) const {
    // Only entries directly in Folder are listed. Hidden is needed because the names begin with a
    // dot.
    return QDir(folder).entryList({".orbelanto-*"}, QDir::Files | QDir::Hidden);
  }

  QTemporaryDir dir_;
  QString root_;
};

// ---- copies ----------------------------------------------------------------------------------

TEST_F(FileOpsTest, CopyWritesBytesModeAndTimeIntoANewFolder) {
  const QString source = root_ + "a.mp3";
  const QByteArray bytes = QByteArray(100000, 'z') + "end";  // more than one block
  Write(source, bytes);
  ASSERT_EQ(::chmod(Native(source).constData(), 0640), 0);
  // Access and modification times are both 1000000000 seconds with zero nanoseconds; the copy must
  // keep the modification time.
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Native(source).constData(), old, 0), 0);

  // Neither "new" nor "deeper" exists yet, so the copy has to make both folders.
  const QString target = root_ + "new/deeper/A.mp3";
  ASSERT_TRUE(CopyFileData(source, target));
  EXPECT_EQ(Read(target), bytes);
  EXPECT_EQ(Read(source), bytes);
  EXPECT_EQ(Mode(target), mode_t{0640});
  EXPECT_EQ(QFileInfo(target).lastModified().toSecsSinceEpoch(), 1000000000);
  EXPECT_TRUE(Leftovers(root_ + "new/deeper").isEmpty());
}

TEST_F(FileOpsTest, CopyOntoTheSameFileTouchesNothing) {
  const QString source = root_ + "a.jpg";
  Write(source, "picture");
  // The hard link, the symbolic link and the "./" spelling each name the source under another
  // path, so comparing path strings alone would not catch them.
  ASSERT_EQ(::link(Native(source).constData(), Native(root_ + "hard.jpg").constData()), 0);
  ASSERT_EQ(::symlink("a.jpg", Native(root_ + "soft.jpg").constData()), 0);
  for (const QString& target : {source, root_ + "hard.jpg", root_ + "soft.jpg", root_ + "./a.jpg"}) {
    // Both calls must refuse before anything is truncated or removed; otherwise a copy onto itself
    // would wipe the bytes that the reads below check.
    EXPECT_FALSE(CopyFileData(source, target, ExistingTarget::Replace)) << qPrintable(target);
    EXPECT_FALSE(MoveFileByCopy(source, target, ExistingTarget::Replace)) << qPrintable(target);
  }
  EXPECT_EQ(Read(source), QByteArray("picture"));
  EXPECT_EQ(Read(root_ + "hard.jpg"), QByteArray("picture"));
  EXPECT_TRUE(Leftovers(root_).isEmpty());
}

TEST_F(FileOpsTest, CopyReplacesAnExistingFileOnlyWhenAskedAndNeverAReadOnlyOne) {
  const QString source = root_ + "new.jpg";
  const QString target = root_ + "old.jpg";
  Write(source, "new");
  Write(target, "old");
  // Without an ExistingTarget argument, an existing target is kept and the call fails.
  EXPECT_FALSE(CopyFileData(source, target));
  EXPECT_EQ(Read(target), QByteArray("old"));
  EXPECT_TRUE(CopyFileData(source, target, ExistingTarget::Replace));
  EXPECT_EQ(Read(target), QByteArray("new"));

  const QString locked = root_ + "locked.jpg";
  Write(locked, "keep");
  ASSERT_EQ(::chmod(Native(locked).constData(), 0444), 0);
  // Replace still refuses a 0444 target, and the mode check shows the read-only bits were not
  // cleared on the way.
  EXPECT_FALSE(CopyFileData(source, locked, ExistingTarget::Replace));
  EXPECT_EQ(Read(locked), QByteArray("keep"));
  EXPECT_EQ(Mode(locked), mode_t{0444});
  EXPECT_FALSE(MoveFileByCopy(source, locked, ExistingTarget::Replace));
  EXPECT_EQ(Read(locked), QByteArray("keep"));
  // The failed move leaves its source where it was.
  EXPECT_TRUE(Exists(source));
}

TEST_F(FileOpsTest, CopyRefusesWhatIsNotAReadableFile) {
  // A missing source creates no target file.
  EXPECT_FALSE(CopyFileData(root_ + "missing.mp3", root_ + "t.mp3"));
  EXPECT_FALSE(Exists(root_ + "t.mp3"));
  ASSERT_TRUE(QDir().mkpath(root_ + "folder"));
  EXPECT_FALSE(CopyFileData(root_ + "folder", root_ + "t.mp3"));
  EXPECT_FALSE(CopyFileData(QString(), root_ + "t.mp3"));
  Write(root_ + "s.mp3", "s");
  ASSERT_TRUE(QDir().mkpath(root_ + "dir.mp3"));
  // Even with Replace, a folder at the target is not replaced by a file.
  EXPECT_FALSE(CopyFileData(root_ + "s.mp3", root_ + "dir.mp3", ExistingTarget::Replace));
  EXPECT_TRUE(QFileInfo(root_ + "dir.mp3").isDir());
  EXPECT_TRUE(Leftovers(root_).isEmpty());
}

// ---- moves ------------------------------------------------------------------------------------

TEST_F(FileOpsTest, MoveRenamesAndKeepsTheCacheCurrent) {
  Write(root_ + "a.jpg", "a");
  SetFolderCache(root_, {"a.jpg"});
  // Case-sensitive names: "A.JPG" is another file, so this is a real rename.
  ASSERT_TRUE(MoveFileByCopy(root_ + "a.jpg", root_ + "A.JPG"));
  EXPECT_FALSE(Exists(root_ + "a.jpg"));
  EXPECT_EQ(Read(root_ + "A.JPG"), QByteArray("a"));
  // The cache follows the rename within its folder: the old name goes and the new one comes.
  EXPECT_EQ(FolderCacheNames(), QStringList{"A.JPG"});

  ASSERT_TRUE(MoveFileByCopy(root_ + "A.JPG", root_ + "other/b.jpg"));
  // A move into another folder removes the name from root_'s cache and adds nothing, because the
  // cache only follows its own folder.
  EXPECT_TRUE(FolderCacheNames().isEmpty());
  EXPECT_EQ(Read(root_ + "other/b.jpg"), QByteArray("a"));
}

TEST_F(FileOpsTest, MoveNeverReplacesUnlessAsked) {
  Write(root_ + "a.jpg", "a");
  Write(root_ + "b.jpg", "b");
  EXPECT_FALSE(MoveFileByCopy(root_ + "a.jpg", root_ + "b.jpg"));
  EXPECT_EQ(Read(root_ + "a.jpg"), QByteArray("a"));
  EXPECT_EQ(Read(root_ + "b.jpg"), QByteArray("b"));
  EXPECT_TRUE(MoveFileByCopy(root_ + "a.jpg", root_ + "b.jpg", ExistingTarget::Replace));
  EXPECT_FALSE(Exists(root_ + "a.jpg"));
  EXPECT_EQ(Read(root_ + "b.jpg"), QByteArray("a"));
  // A missing source fails whatever the target.
  EXPECT_FALSE(MoveFileByCopy(root_ + "missing.jpg", root_ + "c.jpg"));
}

// A song that is a symbolic link moves as a link that still leads to its
// file, wherever it goes: before, a relative link was renamed as it was and
// led nowhere from its new folder. Judged by readlink and sha256sum.
TEST_F(FileOpsTest, ALinkedSongMovesAsALinkThatStillLeadsToItsFile) {
  using test_support::RunTool;
  // /dev/shm lies on another file system here; if the folder cannot be made, the cross-file-system
  // case is skipped.
  QTemporaryDir shm("/dev/shm/orbelanto-test-XXXXXX");
  // readlink -e prints fully resolved paths, so the base is resolved the same way for comparison.
  const QString base = QDir(root_).canonicalPath() + "/";
  for (const char* folder : {"Store", "in", "deep/in", "deep/Store", "Music/Band/Gold"})
    ASSERT_TRUE(QDir().mkpath(base + folder));
  Write(base + "Store/real.mp3", "the song's bytes");
  const QString real = base + "Store/real.mp3";
  const QString sha = RunTool("sha256sum", {real}).out.left(64);
  ASSERT_EQ(::symlink("Store", Native(base + "StoreLink").constData()), 0);
  // inLink leads to deep/in. A relative link reached through inLink therefore resolves against
  // deep, so "../Store/real.mp3" leads to deep/Store/real.mp3, not to Store/real.mp3.
  ASSERT_EQ(::symlink("deep/in", Native(base + "inLink").constData()), 0);
  Write(base + "deep/Store/real.mp3", "the other song");
  Write(base + "Music/Band/Gold/01 X.mp3", "marked X");

  struct Case {
    const char* what;
    QString link, text, target;
    QString leadsTo;  // where the link leads, before and after
    ExistingTarget existing = ExistingTarget::Keep;
  } cases[] = {
      {"a relative link, deeper", base + "in/a.mp3", "../Store/real.mp3", base + "Music/Band/Gold/01 A.mp3", real},
      {"a relative link, over a file marked X", base + "in/x.mp3", "../Store/real.mp3",
       base + "Music/Band/Gold/01 X.mp3", real, ExistingTarget::Replace},
      {"through a linked folder", base + "in/b.mp3", "../StoreLink/real.mp3", base + "Music/B/02 B.mp3", real},
      {"from a folder reached through a link", base + "inLink/c.mp3", "../Store/real.mp3", base + "Music/C/03.mp3",
       base + "deep/Store/real.mp3"},
      {"an absolute link", base + "in/d.mp3", real, base + "Music/D/04.mp3", real},
      {"to another file system", base + "in/e.mp3", "../Store/real.mp3", shm.path() + "/Music/05 E.mp3", real},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.target.startsWith("/dev/shm") && !shm.isValid()) continue;
    ASSERT_EQ(::symlink(Native(c.text).constData(), Native(c.link).constData()), 0);
    // Precondition: before the move, each link leads where the case says.
    ASSERT_EQ(RunTool("readlink", {"-e", c.link}).out.trimmed(), c.leadsTo);
    const FileResult moved = RenameFileChecked(c.link, c.target, c.existing);
    // Music/B, Music/C and Music/D do not exist yet, so the rename must make them.
    // "Music/Band/Gold/01 X.mp3" already exists and is only replaced because that case asks for
    // it.
    EXPECT_EQ(moved.outcome, FileOutcome::Done) << FileOutcomeText(moved.outcome).toStdString();
    // stat -c %F prints the file type; the target must itself be a link, not a copy of the song's
    // bytes.
    EXPECT_EQ(RunTool("stat", {"-c", "%F", c.target}).out.trimmed(), "symbolic link");
    // From its new folder the link must still reach the same file. For the relative cases this
    // means its text no longer reads as it did.
    EXPECT_EQ(RunTool("readlink", {"-e", c.target}).out.trimmed(), c.leadsTo);
    EXPECT_FALSE(Exists(c.link));
    EXPECT_TRUE(Leftovers(QFileInfo(c.target).path()).isEmpty());
  }
  // Case d's text was absolute, and it must not be turned into a relative one.
  EXPECT_EQ(RunTool("readlink", {base + "Music/D/04.mp3"}).out.trimmed(), real) << "an absolute link stays absolute";
  EXPECT_EQ(RunTool("sha256sum", {real}).out.left(64), sha);
  // find -xtype l lists links whose final target is missing. Empty output over both trees means no
  // link dangles, the moved ones included.
  EXPECT_EQ(RunTool("find", {base, shm.path(), "-xtype", "l"}).out, "") << "no link leads nowhere";

  // A link that leads nowhere already is no song to move.
  ASSERT_EQ(::symlink("../gone.mp3", Native(base + "in/f.mp3").constData()), 0);
  // A dangling link is refused as SourceGone; the following checks show it stays and nothing is
  // made.
  EXPECT_EQ(RenameFileChecked(base + "in/f.mp3", base + "Music/06.mp3").outcome, FileOutcome::SourceGone);
  EXPECT_TRUE(Exists(base + "in/f.mp3"));
  EXPECT_FALSE(Exists(base + "Music/06.mp3"));
}

TEST_F(FileOpsTest, MoveAcrossFileSystemsCopiesThenRemoves) {
  QTemporaryDir other("/dev/shm/orbelanto-test-XXXXXX");
  struct stat here, there;
  // Equal st_dev means one file system, where the copy-then-remove path would not be taken, so the
  // test skips.
  if (!other.isValid() || ::stat(Native(root_).constData(), &here) != 0 ||
      ::stat(Native(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system at hand";
  Write(root_ + "a.flac", "flac bytes");
  const QString target = other.path() + "/album/a.flac";
  ASSERT_TRUE(MoveFileByCopy(root_ + "a.flac", target));
  EXPECT_FALSE(Exists(root_ + "a.flac"));
  EXPECT_EQ(Read(target), QByteArray("flac bytes"));

  ASSERT_TRUE(QDir().mkpath(root_ + "tree/inner"));
  Write(root_ + "tree/inner/x.jpg", "x");
  // A whole folder tree moves across file systems and its source disappears.
  ASSERT_TRUE(ShellMovePath(root_ + "tree", other.path() + "/tree"));
  EXPECT_FALSE(Exists(root_ + "tree"));
  EXPECT_EQ(Read(other.path() + "/tree/inner/x.jpg"), QByteArray("x"));
}

// ---- lists ----------------------------------------------------------------------------------------

TEST_F(FileOpsTest, ListsReportEveryItemAndFailWhenAnyFails) {
  Write(root_ + "1.mp3", "1");
  Write(root_ + "2.mp3", "2");
  Write(root_ + "3.mp3", "3");
  ASSERT_TRUE(QDir().mkpath(root_ + "to"));
  Write(root_ + "to/2.mp3", "taken");

  QList<bool> results;
  // Results get one entry per target, in order, and the call fails because one item failed.
  EXPECT_FALSE(CopyFileList({root_ + "1.mp3", root_ + "2.mp3", root_ + "3.mp3"},
                            {root_ + "to/1.mp3", root_ + "to/2.mp3", root_ + "to/3.mp3"},
                            ExistingTarget::Keep, &results));
  EXPECT_EQ(results, (QList<bool>{true, false, true}));  // a failure in the middle is not hidden
  // The kept target is untouched.
  EXPECT_EQ(Read(root_ + "to/2.mp3"), QByteArray("taken"));

  // One source for two targets: the first moves, and the second has no source, so it reports
  // false.
  EXPECT_FALSE(MoveFileList({root_ + "1.mp3"}, {root_ + "moved/1.mp3", root_ + "moved/x.mp3"},
                            ExistingTarget::Keep, &results));
  EXPECT_EQ(results, (QList<bool>{true, false}));  // no source for the second target
  // Empty lists succeed and leave the results empty.
  EXPECT_TRUE(MoveFileList({}, {}, ExistingTarget::Keep, &results));
  EXPECT_TRUE(results.isEmpty());
  // The results pointer may be left out.
  EXPECT_TRUE(CopyFileList({root_ + "3.mp3"}, {root_ + "copy/3.mp3"}));
}

// ---- deleting ----------------------------------------------------------------------------------------

TEST_F(FileOpsTest, RemoveFileDeletesReadOnlyFilesAndLinksButNotFolders) {
  Write(root_ + "ro.mp3", "x");
  ASSERT_EQ(::chmod(Native(root_ + "ro.mp3").constData(), 0444), 0);
  // Mode 0444 makes the file read-only here.
  EXPECT_TRUE(IsReadOnlyFile(root_ + "ro.mp3"));
  ASSERT_EQ(::symlink("ro.mp3", Native(root_ + "link.mp3").constData()), 0);
  // Removing the link removes only the link.
  EXPECT_TRUE(RemoveFile(root_ + "link.mp3"));
  EXPECT_EQ(Mode(root_ + "ro.mp3"), mode_t{0444});  // the link's target is left alone
  SetFolderCache(root_, {"ro.mp3", "x.jpg"});
  // The read-only file is removed, and its name leaves the cache.
  EXPECT_TRUE(RemoveFile(root_ + "ro.mp3"));
  EXPECT_FALSE(Exists(root_ + "ro.mp3"));
  EXPECT_EQ(FolderCacheNames(), QStringList{"x.jpg"});
  // A path that never existed counts as removed.
  EXPECT_TRUE(RemoveFile(root_ + "never-there.mp3"));
  ASSERT_TRUE(QDir().mkpath(root_ + "folder"));
  // Folders are refused and stay.
  EXPECT_FALSE(RemoveFile(root_ + "folder"));
  EXPECT_TRUE(QFileInfo(root_ + "folder").isDir());
}

TEST_F(FileOpsTest, ReadOnlyAttribute) {
  Write(root_ + "f", "x");
  EXPECT_FALSE(IsReadOnlyFile(root_ + "f"));
  ASSERT_EQ(::chmod(Native(root_ + "f").constData(), 0444), 0);
  EXPECT_TRUE(IsReadOnlyFile(root_ + "f"));
  EXPECT_TRUE(ClearReadOnly(root_ + "f"));
  // Clearing 0444 gives 0644, so only the owner's write bit is added.
  EXPECT_EQ(Mode(root_ + "f"), mode_t{0644});
  EXPECT_FALSE(IsReadOnlyFile(root_ + "missing"));
  // A missing path counts as cleared.
  EXPECT_TRUE(ClearReadOnly(root_ + "missing"));
  // Only the return value is checked; nothing on the file is measured.
  EXPECT_TRUE(ClearArchiveAttribute(root_ + "f"));
}

TEST_F(FileOpsTest, DeleteFolderFilesKeepsProgramsTextsAndSubFolders) {
  // An empty probe makes c.m4a no audio for the runs below.
  SetMp4LibraryProbe({});
  const QString temp = root_ + "temp/";
  ASSERT_TRUE(QDir().mkpath(temp + "sub"));
  const QStringList names{"readme.txt", "update.exe", "NOTES.TXT", "a.JPG", "b.mp3", "c.m4a", "d.dat"};
  auto fill = [&] {
    for (const QString& name : names) Write(temp + name, "x");
    Write(temp + "sub/x.jpg", "x");
  };
  auto left = [&] {
    // Lists files and folders, but not hidden ones, sorted by name with upper case first, as the
    // expected lists show.
    return QDir(temp).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  };
  fill();
  // After 1, only a.JPG is gone from the listing.
  EXPECT_TRUE(DeleteFolderFiles(temp, 1));
  EXPECT_EQ(left(), (QStringList{"NOTES.TXT", "b.mp3", "c.m4a", "d.dat", "readme.txt", "sub", "update.exe"}));
  // After 2, b.mp3 is gone too, while c.m4a stays.
  EXPECT_TRUE(DeleteFolderFiles(temp, 2));  // the MP4 family is no audio without its library
  EXPECT_EQ(left(), (QStringList{"NOTES.TXT", "c.m4a", "d.dat", "readme.txt", "sub", "update.exe"}));
  fill();
  // On a refill, 0 removes a.JPG, b.mp3, c.m4a and d.dat, and keeps the .txt and .exe names and
  // the sub folder with its contents. The folder is given here without a trailing slash.
  EXPECT_TRUE(DeleteFolderFiles(root_ + "temp", 0));
  EXPECT_EQ(left(), (QStringList{"NOTES.TXT", "readme.txt", "sub", "update.exe"}));
  EXPECT_TRUE(Exists(temp + "sub/x.jpg"));
  // An empty folder path fails.
  EXPECT_FALSE(DeleteFolderFiles(QString(), 0));
}

// ---- the Trash ----------------------------------------------------------------------------------------

class TrashTest : public FileOpsTest {
 protected:
  void SetUp() override {
    FileOpsTest::SetUp();
    // Pointing XDG_DATA_HOME into the test folder keeps the user's real Trash out of the test. The
    // old value is saved so TearDown can restore it, and isNull tells an unset variable from an
    // empty one.
    oldDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", Native(root_ + "data-home"));
  }
  void TearDown() override {
    if (oldDataHome_.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", oldDataHome_);
    FileOpsTest::TearDown();
  }
  // Trash layout: files/ holds each item and info/ a matching .trashinfo record.
  QString Trash() const { return root_ + "data-home/Trash/"; }
  QByteArray oldDataHome_;
};

TEST_F(TrashTest, RecycledFilesAndFoldersLandInTheUsersTrash) {
  Write(root_ + "song.mp3", "song");
  SetFolderCache(root_, {"song.mp3"});
  EXPECT_TRUE(RecyclePath(root_ + "song.mp3"));
  EXPECT_FALSE(Exists(root_ + "song.mp3"));
  EXPECT_EQ(Read(Trash() + "files/song.mp3"), QByteArray("song"));
  EXPECT_TRUE(QFileInfo::exists(Trash() + "info/song.mp3.trashinfo"));
  // The recycled name leaves its folder's cache.
  EXPECT_TRUE(FolderCacheNames().isEmpty());

  ASSERT_TRUE(QDir().mkpath(root_ + "Album/Sub"));
  Write(root_ + "Album/Sub/a.jpg", "a");
  SetFolderCache(root_ + "Album/Sub/", {"a.jpg"});
  EXPECT_TRUE(RecycleFolder(root_ + "Album/"));
  EXPECT_FALSE(Exists(root_ + "Album"));
  EXPECT_EQ(Read(Trash() + "files/Album/Sub/a.jpg"), QByteArray("a"));
  // Recycling a folder above the cached folder clears the cache's folder altogether.
  EXPECT_TRUE(FolderCacheFolder().isEmpty());

  // Missing folders and files count as recycled.
  EXPECT_TRUE(RecycleFolder(root_ + "never-there/"));
  EXPECT_TRUE(RecyclePath(root_ + "never-there.mp3"));
}

// ---- moves and copies of files and folders ----------------------------------------------------------------

TEST_F(FileOpsTest, ShellMovePathMakesFoldersAndNeverReplaces) {
  Write(root_ + "front.jpg", "front");
  // The folders a and b are made, and the name may change on the way.
  ASSERT_TRUE(ShellMovePath(root_ + "front.jpg", root_ + "a/b/Front.jpg"));
  EXPECT_EQ(Read(root_ + "a/b/Front.jpg"), QByteArray("front"));

  Write(root_ + "other.jpg", "other");
  // An existing target is never replaced; both files keep their bytes.
  EXPECT_FALSE(ShellMovePath(root_ + "other.jpg", root_ + "a/b/Front.jpg"));
  EXPECT_EQ(Read(root_ + "a/b/Front.jpg"), QByteArray("front"));
  EXPECT_EQ(Read(root_ + "other.jpg"), QByteArray("other"));
  // A move onto itself fails.
  EXPECT_FALSE(ShellMovePath(root_ + "other.jpg", root_ + "other.jpg"));

  // Folder paths may end in a slash; the folder moves with its contents.
  ASSERT_TRUE(ShellMovePath(root_ + "a/", root_ + "moved/a/"));
  EXPECT_EQ(Read(root_ + "moved/a/b/Front.jpg"), QByteArray("front"));
  EXPECT_FALSE(ShellMovePath(root_ + "missing", root_ + "x"));
}

TEST_F(FileOpsTest, ShellMoveAndCopyFilesReportEachItem) {
  Write(root_ + "folder.jpg", "new folder");
  Write(root_ + "back.jpg", "back");
  ASSERT_TRUE(QDir().mkpath(root_ + "dest"));
  Write(root_ + "dest/folder.jpg", "existing");

  QList<bool> results;
  // folder.jpg clashes and reports false, back.jpg copies, and the whole call fails. A copy leaves
  // its source in place.
  EXPECT_FALSE(ShellCopyFiles({root_ + "folder.jpg", root_ + "back.jpg"}, root_ + "dest", &results));
  EXPECT_EQ(results, (QList<bool>{false, true}));
  EXPECT_EQ(Read(root_ + "dest/folder.jpg"), QByteArray("existing"));
  EXPECT_EQ(Read(root_ + "dest/back.jpg"), QByteArray("back"));
  EXPECT_TRUE(Exists(root_ + "back.jpg"));

  // The target folder new/ is made. folder.jpg moves now because new/ holds no such name.
  EXPECT_TRUE(ShellMoveFiles({root_ + "folder.jpg", root_ + "back.jpg"}, root_ + "new/", &results));
  EXPECT_EQ(results, (QList<bool>{true, true}));
  EXPECT_EQ(Read(root_ + "new/folder.jpg"), QByteArray("new folder"));
  EXPECT_FALSE(Exists(root_ + "back.jpg"));
  // An empty list succeeds and does not make the target folder.
  EXPECT_TRUE(ShellMoveFiles({}, root_ + "never", &results));
  EXPECT_FALSE(Exists(root_ + "never"));
}

TEST_F(FileOpsTest, ShellMoveAbortedMovesWhatAPatternMatchesAndMergesFolders) {
  const QString old = root_ + "old/";
  const QString fresh = root_ + "new/";
  ASSERT_TRUE(QDir().mkpath(old + "scans"));
  ASSERT_TRUE(QDir().mkpath(fresh + "scans"));
  Write(old + "folder.jpg", "a");
  Write(old + ".hidden", "h");
  Write(old + "scans/1.jpg", "1");
  Write(fresh + "scans/2.jpg", "2");
  // The pattern *.* matches the dot file and the scans folder too. scans merges into the existing
  // new/scans and keeps 2.jpg there. The result is false here, where every item moved, and true
  // below, where a taken name held one back.
  EXPECT_FALSE(ShellMoveAborted(old + "*.*", fresh + "*.*"));
  EXPECT_EQ(Read(fresh + "folder.jpg"), QByteArray("a"));
  EXPECT_EQ(Read(fresh + ".hidden"), QByteArray("h"));
  EXPECT_EQ(Read(fresh + "scans/1.jpg"), QByteArray("1"));
  EXPECT_EQ(Read(fresh + "scans/2.jpg"), QByteArray("2"));
  EXPECT_TRUE(QDir(old).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

  Write(old + "folder.jpg", "b");
  // A plain folder works as the target too.
  EXPECT_TRUE(ShellMoveAborted(old + "*.*", fresh));  // a name taken: not replaced
  EXPECT_EQ(Read(fresh + "folder.jpg"), QByteArray("a"));
  EXPECT_EQ(Read(old + "folder.jpg"), QByteArray("b"));
}

// ---- other programs ------------------------------------------------------------------------------------------

TEST_F(FileOpsTest, RunHiddenAndWaitPassesArgumentsWithoutAShell) {
  test_support::EnsureCoreApplication();
  // The name holds ";" and "$(id)". Run through a shell, it would also touch "injected" and expand
  // id; the test expects one file with exactly this name.
  const QString odd = root_ + "a; touch injected $(id)";
  EXPECT_TRUE(RunHiddenAndWait("touch", {odd}));
  EXPECT_TRUE(Exists(odd));
  EXPECT_FALSE(Exists(root_ + "injected"));
  // A missing program and an empty program name both fail.
  EXPECT_FALSE(RunHiddenAndWait(root_ + "no-such-program", {}));
  EXPECT_FALSE(RunHiddenAndWait(QString(), {}));
}

// The program's exit status counts, and it runs in a process group of its
// own (its /proc stat line: pid, name, state, parent, group).
TEST_F(FileOpsTest, RunHiddenAndWaitChecksTheExitStatusInAGroupOfItsOwn) {
  test_support::EnsureCoreApplication();
  // A nonzero exit fails, and so does death by a signal.
  EXPECT_FALSE(RunHiddenAndWait("false", {}));
  EXPECT_FALSE(RunHiddenAndWait("sh", {"-c", "exit 3"}));
  EXPECT_FALSE(RunHiddenAndWait("sh", {"-c", "kill -9 $$"}));
  const QString stat = root_ + "stat";
  // $0 is the first argument after the script text, here the stat path; the script writes its own
  // /proc stat line there.
  ASSERT_TRUE(RunHiddenAndWait("sh", {"-c", "read -r line < /proc/$$/stat; echo \"$line\" > \"$0\"", stat}));
  // The name field is "(sh)" with no space in it, so splitting on spaces leaves the process group
  // at index 4.
  const QStringList fields = QString::fromLatin1(Read(stat)).split(u' ');
  ASSERT_GE(fields.size(), 5) << Read(stat).toStdString();
  EXPECT_EQ(fields.at(4), fields.at(0)) << "the program leads its own group";
  // The group also differs from the test's own.
  EXPECT_NE(fields.at(4).toLongLong(), qint64(::getpgrp()));
}

TEST_F(FileOpsTest, RelocationIsSwitchedOff) {
  // Both return their argument unchanged.
  EXPECT_EQ(RelocateMissingFile("/gone/a.mp3"), QStringLiteral("/gone/a.mp3"));
  EXPECT_EQ(RelocateMissingFolder("/gone/"), QStringLiteral("/gone/"));
}

// ---- folder-listing cache ---------------------------------------------------------------------------------------

TEST(FolderCache, FollowsOnlyItsOwnFolderExactly) {
  SetFolderCache("/music/Album/", {"front.jpg"});
  FolderCacheAdd("/music/Album/back.jpg");
  // A name already listed is not added twice.
  FolderCacheAdd("/music/Album/back.jpg");
  // Folders are compared case-sensitively, and names in subfolders are ignored.
  FolderCacheAdd("/music/album/other.jpg");  // another folder on Linux
  FolderCacheAdd("/music/Album/sub/inner.jpg");
  EXPECT_EQ(FolderCacheNames(), (QStringList{"front.jpg", "back.jpg"}));
  FolderCacheRemove("/music/album/front.jpg");
  // Removal also matches exactly; a different case in the folder or the name removes nothing.
  FolderCacheRemove("/music/Album/FRONT.JPG");
  EXPECT_EQ(FolderCacheNames(), (QStringList{"front.jpg", "back.jpg"}));
  FolderCacheRemove("/music/Album/front.jpg");
  EXPECT_EQ(FolderCacheNames(), QStringList{"back.jpg"});
  ClearFolderCache();
  // After clearing, no folder is followed, so even a bare name adds nothing.
  FolderCacheAdd("back.jpg");
  EXPECT_TRUE(FolderCacheNames().isEmpty());
}

}  // namespace
