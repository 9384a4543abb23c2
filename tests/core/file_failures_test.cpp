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

#include "core/file_operations.h"
#include "core/folder_cache.h"
#include "tests/support/application.h"
#include "tests/support/namespace_run.h"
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
  ASSERT_TRUE(CopyFileChecked(root_ + "/album/a.ogg", across, ExistingTarget::Keep, SyncMode::Later).ok());
  EXPECT_TRUE(SyncFileSystemOf(other_.path()));
  EXPECT_EQ(FinishMoveByCopy(root_ + "/album/a.ogg", across).outcome, FileOutcome::ReadOnly);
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MoveFileChecked(c.source, c.target, c.existing).outcome, c.outcome);
    EXPECT_EQ(CopyFileChecked(c.source, c.target, c.existing).outcome, c.outcome);
    EXPECT_EQ(Sha(root_ + "/a.mp3"), a);
    EXPECT_EQ(Sha(root_ + "/b.mp3"), b);
  }
  // Replace: the target takes the incoming bytes in one step.
  EXPECT_EQ(MoveFileChecked(root_ + "/a.mp3", root_ + "/b.mp3", ExistingTarget::Replace).outcome, FileOutcome::Done);
  EXPECT_EQ(Sha(root_ + "/b.mp3"), a);
  EXPECT_FALSE(Exists(root_ + "/a.mp3"));
  EXPECT_EQ(Leftovers(root_), QStringList());
}

}  // namespace
