// Moves and copies that fail for real: a full file system, read-only mounts,
// immutable files. After every failure each file is whole at its source or
// its target, and no temporary file is left.
//
// A full disk and read-only mounts need file systems of the test's own: those
// tests run this program again inside a new user and mount namespace
// (unshare -rm), where it may mount a small tmpfs and bind mounts.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <optional>

#include "core/file_operations.h"
#include "core/folder_cache.h"
#include "tests/support/application.h"
#include "tests/support/namespace_run.h"
#include "tests/support/other_user.h"
#include "tests/support/peer_tools.h"

namespace {

using namespace core;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool Exists(const QString& path) {
  struct stat info;
  return ::lstat(Native(path).constData(), &info) == 0;
}

QByteArray Sha(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return hash.result().toHex();
}

// A file of Size random bytes; its sha256.
QByteArray WriteRandom(const QString& path, qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) c = char(QRandomGenerator::global()->generate() & 0xff);
  QDir().mkpath(path.left(path.lastIndexOf('/')));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
    ADD_FAILURE() << "cannot write " << path.toStdString();
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Temporaries a failed copy could leave, anywhere below Folder.
QStringList Leftovers(const QString& folder) {
  QStringList found;
  QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString path = folder + "/" + name;
    if (name.startsWith(".orbelanto-")) found << path;
    if (QFileInfo(path).isDir()) found << Leftovers(path);
  }
  return found;
}

bool SameFileSystem(const QString& a, const QString& b) {
  struct stat first, second;
  return ::stat(Native(a).constData(), &first) == 0 && ::stat(Native(b).constData(), &second) == 0 &&
         first.st_dev == second.st_dev;
}

using test_support::BindReadOnly;
using test_support::MountTmpfs;
using test_support::RunInsideNamespace;

bool Inside() { return test_support::InsideNamespace(); }

class FileFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureCoreApplication();
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path();
  }
  void TearDown() override { ClearFolderCache(); }

  QTemporaryDir dir_{QDir::tempPath() + "/orbelanto-failures-XXXXXX"};
  QString root_;
};

TEST_F(FileFailures, AFullDiskLeavesEverySongWholeAndNoTemporary) {
  if (!Inside()) return RunInsideNamespace();
  const QString full = root_ + "/full";
  if (!MountTmpfs(full, "1m")) GTEST_SKIP() << "tmpfs refused: " << strerror(errno);
  ASSERT_FALSE(SameFileSystem(root_, full));
  const QByteArray a = WriteRandom(root_ + "/src/a.flac", 700 * 1024);
  const QByteArray b = WriteRandom(root_ + "/src/b.flac", 700 * 1024);
  const QByteArray c = WriteRandom(root_ + "/src/c.flac", 700 * 1024);

  EXPECT_EQ(MoveFileChecked(root_ + "/src/a.flac", full + "/album/a.flac").outcome, FileOutcome::Done);
  const FileResult moved = MoveFileChecked(root_ + "/src/b.flac", full + "/album/b.flac");
  EXPECT_EQ(moved.outcome, FileOutcome::DiskFull);
  const FileResult copied = CopyFileChecked(root_ + "/src/c.flac", full + "/album/c.flac");
  EXPECT_EQ(copied.outcome, FileOutcome::DiskFull);
  EXPECT_EQ(
      CopyFileChecked(root_ + "/src/c.flac", full + "/album/c.flac", ExistingTarget::Keep, SyncMode::Later).outcome,
      FileOutcome::DiskFull);

  EXPECT_EQ(Sha(full + "/album/a.flac"), a);
  EXPECT_FALSE(Exists(root_ + "/src/a.flac"));
  EXPECT_EQ(Sha(root_ + "/src/b.flac"), b);
  EXPECT_FALSE(Exists(full + "/album/b.flac"));
  EXPECT_EQ(Sha(root_ + "/src/c.flac"), c);
  EXPECT_FALSE(Exists(full + "/album/c.flac"));
  EXPECT_EQ(Leftovers(full), QStringList());
  // The bool form says so too.
  EXPECT_FALSE(MoveFileByCopy(root_ + "/src/b.flac", full + "/album/b.flac"));
  EXPECT_EQ(Sha(root_ + "/src/b.flac"), b);
  EXPECT_EQ(Leftovers(full), QStringList());
  ::umount(Native(full).constData());
}

TEST_F(FileFailures, ReadOnlyMountsRefuseBeforeAnythingIsCopied) {
  if (!Inside()) return RunInsideNamespace();
  const QString other = root_ + "/other";
  if (!MountTmpfs(other, "8m")) GTEST_SKIP() << "tmpfs refused: " << strerror(errno);
  const QByteArray song = WriteRandom(root_ + "/locked/a.mp3", 64 * 1024);
  WriteRandom(other + "/shut/existing.mp3", 10);
  if (!BindReadOnly(root_ + "/locked") || !BindReadOnly(other + "/shut"))
    GTEST_SKIP() << "read-only bind mount refused: " << strerror(errno);

  // A read-only source folder, moved to another file system: the copy is
  // never left behind (a move that cannot remove its source is no move).
  EXPECT_EQ(MoveFileChecked(root_ + "/locked/a.mp3", other + "/new/a.mp3").outcome, FileOutcome::ReadOnly);
  EXPECT_FALSE(MoveFileByCopy(root_ + "/locked/a.mp3", other + "/new/a.mp3"));
  EXPECT_FALSE(Exists(other + "/new/a.mp3"));
  // ... and to its own file system under another mount.
  EXPECT_EQ(MoveFileChecked(root_ + "/locked/a.mp3", root_ + "/free/a.mp3").outcome, FileOutcome::ReadOnly);
  EXPECT_FALSE(Exists(root_ + "/free/a.mp3"));
  EXPECT_EQ(Sha(root_ + "/locked/a.mp3"), song);
  // A read-only target folder takes nothing.
  EXPECT_EQ(CopyFileChecked(root_ + "/locked/a.mp3", other + "/shut/a.mp3").outcome, FileOutcome::ReadOnly);
  EXPECT_EQ(MoveFileChecked(root_ + "/locked/a.mp3", other + "/shut/a.mp3").outcome, FileOutcome::ReadOnly);
  EXPECT_EQ(CheckWritableFolder(other + "/shut").outcome, FileOutcome::ReadOnly);
  EXPECT_EQ(CheckWritableFolder(other + "/shut/below").outcome, FileOutcome::ReadOnly);
  EXPECT_TRUE(CheckWritableFolder(other + "/open/below").ok());
  EXPECT_EQ(Sha(root_ + "/locked/a.mp3"), song);
  EXPECT_EQ(Leftovers(root_), QStringList());
  EXPECT_EQ(Leftovers(other), QStringList());
}

// chattr +i binds root too, so these run outside the namespace, as root only.
class ImmutableFiles : public FileFailures {
 protected:
  void SetUp() override {
    FileFailures::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "chattr +i needs root";
    if (!other_.isValid() || SameFileSystem(root_, other_.path())) GTEST_SKIP() << "no second file system at hand";
  }
  void Lock(const QString& path) {
    const auto result = test_support::RunTool("chattr", {"+i", path});
    if (result.exitCode != 0) GTEST_SKIP() << "chattr refused: " << result.err.toStdString();
    locked_ << path;
  }
  void TearDown() override {
    for (const QString& path : locked_) test_support::RunTool("chattr", {"-i", path});
    FileFailures::TearDown();
  }
  QTemporaryDir other_{"/dev/shm/orbelanto-failures-XXXXXX"};
  QStringList locked_;
};

TEST_F(ImmutableFiles, AnImmutableSongStaysWhereItIsAndLeavesNoCopy) {
  const QByteArray song = WriteRandom(root_ + "/album/a.ogg", 32 * 1024);
  Lock(root_ + "/album/a.ogg");
  const QString across = other_.path() + "/to/a.ogg";
  EXPECT_EQ(MoveFileChecked(root_ + "/album/a.ogg", across).outcome, FileOutcome::ReadOnly);
  // Before, the bool move copied, failed to remove the source, and left the copy.
  EXPECT_FALSE(MoveFileByCopy(root_ + "/album/a.ogg", across));
  EXPECT_FALSE(Exists(across));
  EXPECT_EQ(MoveFileChecked(root_ + "/album/a.ogg", root_ + "/to/a.ogg").outcome, FileOutcome::ReadOnly);
  EXPECT_FALSE(Exists(root_ + "/to/a.ogg"));
  EXPECT_EQ(Sha(root_ + "/album/a.ogg"), song);

  // The second half of a move by copy takes its copy back itself.
  StagedCopy staged;
  ASSERT_TRUE(StageCopy(root_ + "/album/a.ogg", across, ExistingTarget::Keep, SyncMode::Later, staged).ok());
  EXPECT_FALSE(Exists(across));
  EXPECT_TRUE(SyncFileSystemOf(other_.path()));
  EXPECT_EQ(FinishMoveByCopy(staged).outcome, FileOutcome::ReadOnly);
  EXPECT_FALSE(Exists(across));
  EXPECT_EQ(Sha(root_ + "/album/a.ogg"), song);

  // An immutable file at the target is never replaced.
  const QByteArray kept = WriteRandom(other_.path() + "/to/b.ogg", 100);
  WriteRandom(root_ + "/album/b.ogg", 200);
  Lock(other_.path() + "/to/b.ogg");
  EXPECT_EQ(CopyFileChecked(root_ + "/album/b.ogg", other_.path() + "/to/b.ogg", ExistingTarget::Replace).outcome,
            FileOutcome::ReadOnly);
  EXPECT_EQ(Sha(other_.path() + "/to/b.ogg"), kept);
  EXPECT_EQ(Leftovers(root_), QStringList());
  EXPECT_EQ(Leftovers(other_.path()), QStringList());
}

// The mode bits of Path as stat(1) prints them ("444").
QString StatMode(const QString& path) {
  return test_support::RunTool("stat", {"-c", "%a", path}).out.trimmed();
}

// Path's owner and mode set; the test fails when either is refused.
void Own(const QString& path, uid_t owner, mode_t mode) {
  EXPECT_EQ(::chown(Native(path).constData(), owner, owner), 0) << path.toStdString();
  EXPECT_EQ(::chmod(Native(path).constData(), mode), 0) << path.toStdString();
}

// Moves and removals that root would always be allowed, made as the user
// "nobody" (the test runs as root and takes that user's ids for a while).
class OtherUserFailures : public FileFailures {
 protected:
  void SetUp() override {
    FileFailures::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    // The other user must reach the test's folders.
    Own(root_, 0, 0755);
    if (other_.isValid()) Own(other_.path(), 0, 0777);
  }
  void TearDown() override {
    for (const QString& path : locked_) test_support::RunTool("chattr", {"-i", path});
    FileFailures::TearDown();
  }
  bool Lock(const QString& path) {
    if (test_support::RunTool("chattr", {"+i", path}).exitCode != 0) return false;
    locked_ << path;
    return true;
  }
  QTemporaryDir other_{"/dev/shm/orbelanto-failures-XXXXXX"};
  QStringList locked_;
};

// What CheckRemovable says is what unlink then does, for the cases where
// access() and unlink disagree: sticky folders and folders of other users.
TEST_F(OtherUserFailures, RemovabilityIsJudgedAsUnlinkJudgesIt) {
  using test_support::kOtherUid;
  struct Case {
    const char* what;
    uid_t folderOwner;
    mode_t folderMode;
    uid_t fileOwner;
    bool asOther;
    bool removable;
  } cases[] = {
      {"another user's file in a sticky folder", 0, 01777, 0, true, false},
      {"our own file in a sticky folder", 0, 01777, kOtherUid, true, true},
      {"another user's file in our own sticky folder", kOtherUid, 01777, 0, true, true},
      {"root, who may act for any owner, in another user's sticky folder", kOtherUid, 01777, kOtherUid, false, true},
      {"our own file in our folder without write permission", kOtherUid, 0555, kOtherUid, true, false},
      {"our own file in a folder we may write but not search", kOtherUid, 0666, kOtherUid, true, false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = root_ + QString("/case%1").arg(++number);
    const QString song = folder + "/song.mp3";
    WriteRandom(song, 100);
    Own(song, c.fileOwner, 0644);
    Own(folder, c.folderOwner, c.folderMode);
    bool judged = false, removed = false;
    {
      std::optional<test_support::AsOtherUser> other;
      if (c.asOther) {
        other.emplace();
        if (!other->Active()) GTEST_SKIP() << other->Why();
      }
      judged = CheckRemovable(song).ok();
      removed = ::unlink(Native(song).constData()) == 0;
    }
    EXPECT_EQ(judged, c.removable);
    EXPECT_EQ(removed, c.removable);
    Own(folder, 0, 0755);
  }
}

// A song of root's in a sticky folder, moved by another user onto a file of
// another file system marked for replacing: before, the copy replaced that
// file, the song could not be removed, the copy was taken back, and the
// marked file was gone although nothing moved.
TEST_F(OtherUserFailures, AMoveOutOfAStickyFolderIsRefusedBeforeAnythingIsReplaced) {
  if (!other_.isValid() || SameFileSystem(root_, other_.path())) GTEST_SKIP() << "no second file system at hand";
  const QString song = root_ + "/drop/song.mp3";
  const QByteArray bytes = WriteRandom(song, 48 * 1024);
  Own(root_ + "/drop", 0, 01777);
  const QString target = other_.path() + "/album/song.mp3";
  const QByteArray marked = WriteRandom(target, 3000);
  Own(other_.path() + "/album", test_support::kOtherUid, 0755);
  Own(target, test_support::kOtherUid, 0644);
  {
    test_support::AsOtherUser other;
    if (!other.Active()) GTEST_SKIP() << other.Why();
    EXPECT_EQ(MoveFileChecked(song, target, ExistingTarget::Replace).outcome, FileOutcome::ReadOnly);
    EXPECT_FALSE(MoveFileByCopy(song, target, ExistingTarget::Replace));
  }
  EXPECT_EQ(test_support::RunTool("sha256sum", {song}).out.left(64), QString(bytes));
  EXPECT_EQ(test_support::RunTool("sha256sum", {target}).out.left(64), QString(marked));
  EXPECT_EQ(Leftovers(other_.path()), QStringList());
}

// A file a move replaces stays at hand until the move is final: when the
// source turns out not to be removable after its copy was made, the
// replaced file comes back whole under its name. On a tmpfs the two trade
// names in one step; a FAT drive cannot, and the old file steps aside.
TEST_F(OtherUserFailures, AFileAMoveReplacesStaysUntilTheSourceIsGone) {
  if (!other_.isValid() || SameFileSystem(root_, other_.path())) GTEST_SKIP() << "no second file system at hand";
  const QString image = root_ + "/fat.img";
  const QString fat = root_ + "/fat";
  QDir().mkpath(fat);
  ASSERT_EQ(test_support::RunTool("mkfs.vfat", {"-C", image, "8192"}).exitCode, 0);
  const bool fatMounted = test_support::RunTool("fusefat", {"-o", "rw+", image, fat}).exitCode == 0;
  struct Unmount {
    QString drive;
    bool mounted;
    ~Unmount() {
      if (mounted) test_support::RunTool("fusermount", {"-u", drive});
    }
  } unmount{fat, fatMounted};

  for (const QString& drive : {other_.path(), fat}) {
    SCOPED_TRACE(drive.toStdString());
    if (drive == fat && !fatMounted) continue;
    const QString song = root_ + "/album/b.ogg";
    const QByteArray bytes = WriteRandom(song, 40 * 1024);
    const QString target = drive + "/to/b.ogg";
    const QByteArray marked = WriteRandom(target, 5000);

    StagedCopy staged;
    ASSERT_TRUE(StageCopy(song, target, ExistingTarget::Replace, SyncMode::Later, staged).ok());
    EXPECT_EQ(Sha(target), marked) << "staging touches nothing at the target";
    if (!Lock(song)) GTEST_SKIP() << "chattr refused";
    EXPECT_EQ(FinishMoveByCopy(staged).outcome, FileOutcome::ReadOnly);
    EXPECT_EQ(test_support::RunTool("sha256sum", {target}).out.left(64), QString(marked));
    EXPECT_EQ(test_support::RunTool("sha256sum", {song}).out.left(64), QString(bytes));
    EXPECT_EQ(Leftovers(drive), QStringList());

    // Once the source may go, the move is final and the replaced file goes with it.
    test_support::RunTool("chattr", {"-i", song});
    locked_.removeAll(song);
    ASSERT_TRUE(StageCopy(song, target, ExistingTarget::Replace, SyncMode::EachFile, staged).ok());
    EXPECT_EQ(FinishMoveByCopy(staged).outcome, FileOutcome::Done);
    EXPECT_EQ(test_support::RunTool("sha256sum", {target}).out.left(64), QString(bytes));
    EXPECT_FALSE(Exists(song));
    EXPECT_EQ(Leftovers(drive), QStringList());
  }
  if (!fatMounted) GTEST_SKIP() << "fusefat refused: the FAT drive was not tried";
}

// A read-only song whose removal is refused keeps its mode (before, it was
// left writable), and the listing of its folder still names it.
TEST_F(OtherUserFailures, ARemovalThatFailsGivesTheModeBack) {
  struct Case {
    const char* what;
    bool asOther;
  } cases[] = {
      {"another user's song in a folder without write permission", true},
      {"root's song in an immutable folder", false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = root_ + QString("/shut%1").arg(++number);
    const QString song = folder + "/song.flac";
    const QByteArray bytes = WriteRandom(song, 2000);
    if (c.asOther) {
      Own(song, test_support::kOtherUid, 0444);
      Own(folder, test_support::kOtherUid, 0555);
    } else {
      Own(song, 0, 0444);
      if (!Lock(folder)) GTEST_SKIP() << "chattr refused";
    }
    {
      std::optional<test_support::AsOtherUser> other;
      if (c.asOther) {
        other.emplace();
        if (!other->Active()) GTEST_SKIP() << other->Why();
      }
      SetFolderCache(folder + "/", {"song.flac"});
      EXPECT_FALSE(RemoveFile(song));
    }
    EXPECT_EQ(FolderCacheNames(), QStringList{"song.flac"});
    ClearFolderCache();
    EXPECT_EQ(StatMode(song), "444");
    EXPECT_EQ(test_support::RunTool("sha256sum", {song}).out.left(64), QString(bytes));
  }
}

TEST_F(FileFailures, OutcomesOfClashesGoneSourcesAndFilesInPlace) {
  const QByteArray a = WriteRandom(root_ + "/a.mp3", 1000);
  const QByteArray b = WriteRandom(root_ + "/b.mp3", 2000);
  struct Case {
    const char* what;
    QString source, target;
    ExistingTarget existing;
    FileOutcome outcome;
  } cases[] = {
      {"an existing target is kept", root_ + "/a.mp3", root_ + "/b.mp3", ExistingTarget::Keep, FileOutcome::Clash},
      {"a missing source", root_ + "/gone.mp3", root_ + "/c.mp3", ExistingTarget::Keep, FileOutcome::SourceGone},
      {"a folder is no song", root_, root_ + "/c.mp3", ExistingTarget::Keep, FileOutcome::SourceGone},
      {"a file at its own place", root_ + "/a.mp3", root_ + "/a.mp3", ExistingTarget::Keep, FileOutcome::AlreadyThere},
      {"a folder at the target", root_ + "/a.mp3", root_, ExistingTarget::Replace, FileOutcome::Clash},
      {"a file where the target's folder should be", root_ + "/a.mp3", root_ + "/b.mp3/c.mp3", ExistingTarget::Keep,
       FileOutcome::FolderNotMade},
      {"a file where a folder above the target's should be", root_ + "/a.mp3", root_ + "/b.mp3/Gold/c.mp3",
       ExistingTarget::Replace, FileOutcome::FolderNotMade},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MoveFileChecked(c.source, c.target, c.existing).outcome, c.outcome);
    EXPECT_EQ(CopyFileChecked(c.source, c.target, c.existing).outcome, c.outcome);
    EXPECT_EQ(Sha(root_ + "/a.mp3"), a);
    EXPECT_EQ(Sha(root_ + "/b.mp3"), b);
  }
  EXPECT_EQ(CheckWritableFolder(root_ + "/b.mp3/Gold").outcome, FileOutcome::FolderNotMade);
  EXPECT_EQ(FileOutcomeText(FileOutcome::FolderNotMade), "the target folder cannot be made");
  // Replace: the target takes the incoming bytes in one step.
  EXPECT_EQ(MoveFileChecked(root_ + "/a.mp3", root_ + "/b.mp3", ExistingTarget::Replace).outcome, FileOutcome::Done);
  EXPECT_EQ(Sha(root_ + "/b.mp3"), a);
  EXPECT_FALSE(Exists(root_ + "/a.mp3"));
  EXPECT_EQ(Leftovers(root_), QStringList());
}

}  // namespace
