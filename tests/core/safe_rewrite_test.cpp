#include "core/safe_rewrite.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/native_names.h"
#include "tests/support/fixtures.h"
#include "tests/support/namespace_run.h"
#include "tests/support/peer_tools.h"

namespace {

using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

mode_t ModeOf(const QString& path) {
  struct stat info {};
  return ::lstat(core::EncodeFileName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool Rewrite(core::SafeRewrite& rewrite, const QByteArray& bytes) {
  return rewrite.Create() && rewrite.Stream().Write(bytes.constData(), bytes.size()) && rewrite.Commit();
}

class SafeRewriteTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(SafeRewriteTest, ReplacingKeepsTheModeAndANewFileGetsTheModeGiven) {
  WriteFileBytes(Path("song.mp3"), "old");
  ASSERT_EQ(::chmod(QFile::encodeName(Path("song.mp3")).constData(), 0640), 0);
  core::SafeRewrite replace(Path("song.mp3"));
  ASSERT_TRUE(Rewrite(replace, "new"));
  EXPECT_EQ(ReadFileBytes(Path("song.mp3")), "new");
  EXPECT_EQ(ModeOf(Path("song.mp3")) & 07777, mode_t{0640});

  // A new file: no target yet, and a stale one of another mode is replaced.
  core::SafeRewrite fresh(Path("program.uTMP"), 0755, QString());
  ASSERT_TRUE(Rewrite(fresh, "program"));
  EXPECT_EQ(ModeOf(Path("program.uTMP")) & 07777, mode_t{0755});
  ASSERT_EQ(::chmod(QFile::encodeName(Path("program.uTMP")).constData(), 0600), 0);
  core::SafeRewrite again(Path("program.uTMP"), 0750, QString());
  ASSERT_TRUE(Rewrite(again, "program 2"));
  EXPECT_EQ(ReadFileBytes(Path("program.uTMP")), "program 2");
  EXPECT_EQ(ModeOf(Path("program.uTMP")) & 07777, mode_t{0750});
  EXPECT_EQ(Entries(dir.path()), (QStringList{"program.uTMP", "song.mp3"}));
}

TEST_F(SafeRewriteTest, ANewFileReplacesALinkInsteadOfWritingWhereItPoints) {
  WriteFileBytes(Path("elsewhere"), "keep me");
  ASSERT_TRUE(QFile::link(Path("elsewhere"), Path("program.uTMP")));
  core::SafeRewrite fresh(Path("program.uTMP"), 0755, QString());
  ASSERT_TRUE(Rewrite(fresh, "program"));
  EXPECT_TRUE(S_ISREG(ModeOf(Path("program.uTMP"))));
  EXPECT_EQ(ReadFileBytes(Path("elsewhere")), "keep me");
}

TEST_F(SafeRewriteTest, NothingCommittedLeavesTheTargetAndNoTemporary) {
  WriteFileBytes(Path("plugin.so"), "old");
  {
    core::SafeRewrite rewrite(Path("plugin.so"), 0644, QString());
    ASSERT_TRUE(rewrite.Create());
    ASSERT_TRUE(rewrite.Stream().Write("half", 4));
  }
  EXPECT_EQ(ReadFileBytes(Path("plugin.so")), "old");
  EXPECT_EQ(Entries(dir.path()), QStringList{"plugin.so"});
}

// Organize makes names of up to 255 bytes; the temporary name beside such a
// target is shortened, never the target's.
TEST_F(SafeRewriteTest, NamesOfTheLongestLengthAreRewritten) {
  const QString e = QString::fromUtf8("\xC3\xA9");  // two bytes
  const QStringList names = {QString(249, u'a') + ".mp3", QString(250, u'b') + ".ogg", QString(251, u'c') + ".ogg",
                             // 254 bytes whose cut falls inside a two-byte character
                             QString(61, u'd') + QString(94, e[0]) + ".flac"};
  for (const QString& name : names) {
    for (const QString& suffix : {QStringLiteral("~"), QStringLiteral(".$$$")}) {
      SCOPED_TRACE(name.toStdString() + suffix.toStdString());
      const QString target = Path(name);
      ASSERT_LE(core::EncodeFileName(name).size(), 255);
      ASSERT_GE(core::EncodeFileName(name).size(), 253);
      WriteFileBytes(target, "old");
      core::SafeRewrite rewrite(target, suffix);
      ASSERT_TRUE(Rewrite(rewrite, "new")) << rewrite.ErrorText().toStdString();
      EXPECT_EQ(ReadFileBytes(target), "new");
      EXPECT_EQ(Entries(dir.path()), QStringList{name});
      QFile::remove(target);
    }
  }
}

// A name that is no UTF-8 (copied from an old disk) is replaced under its own
// bytes, not beside it under a look-alike.
TEST_F(SafeRewriteTest, ANameThatIsNoUtf8KeepsItsBytes) {
  const QByteArray native = core::EncodeFileName(dir.path()) + "/caf\xE9 song.ogg";
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "old", 3), 3);
  ::close(fd);
  const QString target = core::DecodeFileName(native);
  core::SafeRewrite rewrite(target, QStringLiteral("~"));
  ASSERT_TRUE(Rewrite(rewrite, "new")) << rewrite.ErrorText().toStdString();
  EXPECT_EQ(core::FolderEntryNames(dir.path()), QStringList{core::DecodeFileName("caf\xE9 song.ogg")});
  const int back = ::open(native.constData(), O_RDONLY);
  ASSERT_GE(back, 0);
  char bytes[8] = {};
  EXPECT_EQ(::read(back, bytes, sizeof bytes), 3);
  ::close(back);
  EXPECT_EQ(QByteArray(bytes), "new");
  ::unlink(native.constData());  // QTemporaryDir cannot name it
}

// The new inode carries what the user or a file manager gave the old one:
// its user.* attributes (as getfattr reads them), its mode, owner and group.
TEST_F(SafeRewriteTest, AReplacedFileKeepsItsAttributesModeAndOwner) {
  const QString song = Path("song.ogg");
  WriteFileBytes(song, "old");
  const QString refused = test_support::SetUserAttribute(song, "user.xdg.origin.url", "http://example.org/a");
  if (!refused.isEmpty()) GTEST_SKIP() << "this file system refuses user attributes: " << refused.toStdString();
  ASSERT_EQ(test_support::SetUserAttribute(song, "user.rating", QByteArray("\x00\x05\xff", 3)), QString());
  ASSERT_EQ(test_support::SetUserAttribute(song, "user.empty", QByteArray()), QString());
  ASSERT_EQ(::chmod(core::EncodeFileName(song).constData(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(core::EncodeFileName(song).constData(), 1234, 5678), 0);
  }
  const QString attributes = test_support::UserAttributes(song);
  ASSERT_EQ(attributes.count(u'\n'), 2) << attributes.toStdString();

  core::SafeRewrite rewrite(song, QStringLiteral("~"));
  ASSERT_TRUE(Rewrite(rewrite, "new")) << rewrite.ErrorText().toStdString();
  EXPECT_EQ(ReadFileBytes(song), "new");
  EXPECT_EQ(test_support::UserAttributes(song).toStdString(), attributes.toStdString());
  EXPECT_EQ(ModeOf(song) & 07777, mode_t{0640});
  if (root) {
    struct stat info {};
    ASSERT_EQ(::stat(core::EncodeFileName(song).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, uid_t{1234});
    EXPECT_EQ(info.st_gid, gid_t{5678});
  }
}

// A copy for a writer that changes files in place: the target's bytes, to be
// changed and committed; a read-only target (even for root) is refused.
TEST_F(SafeRewriteTest, ACopyHoldsTheTargetsBytesAndAReadOnlyTargetIsRefused) {
  const QString song = Path("song.m4a");
  QByteArray bytes(3 << 20, Qt::Uninitialized);  // more than one piece
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 4096);
  WriteFileBytes(song, bytes);
  int pieces = 0;
  core::SafeRewrite rewrite(song, QStringLiteral("~"));
  ASSERT_TRUE(rewrite.CreateCopy([&] { ++pieces; })) << rewrite.ErrorText().toStdString();
  EXPECT_EQ(pieces, 3);
  EXPECT_EQ(ReadFileBytes(rewrite.TemporaryName()), bytes);
  ASSERT_TRUE(rewrite.Stream().WriteAt(0, "NEW"));
  ASSERT_TRUE(rewrite.Commit()) << rewrite.ErrorText().toStdString();
  EXPECT_EQ(ReadFileBytes(song), "NEW" + bytes.mid(3));

  ASSERT_EQ(::chmod(core::EncodeFileName(song).constData(), 0444), 0);
  core::SafeRewrite readOnly(song, QStringLiteral("~"));
  EXPECT_FALSE(readOnly.CreateCopy());
  EXPECT_TRUE(readOnly.ErrorText().contains("read-only")) << readOnly.ErrorText().toStdString();
  EXPECT_EQ(Entries(dir.path()), QStringList{"song.m4a"});
}

TEST_F(SafeRewriteTest, AFullDiskOrAReadOnlyFolderLeavesTheOldFileWhole) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  const QString full = Path("full");
  ASSERT_TRUE(test_support::MountTmpfs(full, "64k"));
  const test_support::Unmount unmountFull(full);
  WriteFileBytes(full + "/plugin.so", QByteArray(1000, 'o'));
  {
    core::SafeRewrite rewrite(full + "/plugin.so", 0644, QString());
    ASSERT_TRUE(rewrite.Create());
    const QByteArray big(1 << 20, 'n');
    EXPECT_FALSE(rewrite.Stream().Write(big.constData(), big.size()));
    EXPECT_FALSE(rewrite.Stream().ErrorText().isEmpty());
  }
  EXPECT_EQ(ReadFileBytes(full + "/plugin.so"), QByteArray(1000, 'o'));
  EXPECT_EQ(Entries(full), QStringList{"plugin.so"});

  // A copy that does not fit.
  WriteFileBytes(full + "/song.wma", QByteArray(40 << 10, 'w'));
  {
    core::SafeRewrite rewrite(full + "/song.wma", QStringLiteral("~"));
    EXPECT_FALSE(rewrite.CreateCopy());
    EXPECT_TRUE(rewrite.ErrorText().contains("No space left")) << rewrite.ErrorText().toStdString();
  }
  EXPECT_EQ(ReadFileBytes(full + "/song.wma"), QByteArray(40 << 10, 'w'));
  EXPECT_EQ(Entries(full), (QStringList{"plugin.so", "song.wma"}));

  const QString locked = Path("locked");
  QDir().mkpath(locked);
  WriteFileBytes(locked + "/plugin.so", "old");
  ASSERT_TRUE(test_support::BindReadOnly(locked));
  const test_support::Unmount unmountLocked(locked);
  core::SafeRewrite rewrite(locked + "/plugin.so", 0644, QString());
  EXPECT_FALSE(rewrite.Create());
  EXPECT_FALSE(rewrite.ErrorText().isEmpty());
  EXPECT_EQ(ReadFileBytes(locked + "/plugin.so"), "old");
}

// Fills the file system of Folder (through Folder/filler) and frees Room
// bytes again: a disk with exactly that much left.
void LeaveRoom(const QString& folder, qint64 room) {
  const QString filler = folder + "/filler";
  QFile file(filler);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QByteArray block(4096, 'f');
  while (file.write(block) == block.size() && file.flush()) {
  }
  file.close();
  ASSERT_EQ(::truncate(QFile::encodeName(filler).constData(), QFileInfo(filler).size() - room), 0);
}

std::string StatOf(const QString& path) {
  return test_support::RunTool("stat", {"-c", "%h %i", path}).out.trimmed().toStdString();
}

// A file with a second name is written in its place, so both names keep
// reading one file; when the disk cannot hold a copy of the old content,
// nothing is written, and when the new content does not fit, the old one is
// put back. The update's files still get a new inode.
TEST_F(SafeRewriteTest, AFileWithOtherNamesIsWrittenInPlaceAndPutBackWhenThatFails) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  const QString disk = Path("disk");
  ASSERT_TRUE(test_support::MountTmpfs(disk, "2m"));
  const test_support::Unmount unmount(disk);
  constexpr qint64 kPage = 4096;
  const QByteArray old(40 * kPage, 'o');
  const QByteArray grown(100 * kPage, 'n');
  const QString song = disk + "/song.ogg";
  const QString other = disk + "/other.ogg";
  auto makePair = [&] {
    QFile::remove(song);
    QFile::remove(other);
    WriteFileBytes(song, old);
    ASSERT_EQ(::link(QFile::encodeName(song).constData(), QFile::encodeName(other).constData()), 0);
  };

  makePair();
  const std::string linked = StatOf(song);
  ASSERT_EQ(linked.substr(0, 2), "2 ");
  core::SafeRewrite rewrite(song, QStringLiteral("~"));
  ASSERT_TRUE(Rewrite(rewrite, grown)) << rewrite.ErrorText().toStdString();
  EXPECT_EQ(StatOf(song), linked);
  EXPECT_EQ(StatOf(other), linked);
  EXPECT_EQ(ReadFileBytes(other), grown);
  EXPECT_EQ(Entries(disk), (QStringList{"other.ogg", "song.ogg"}));

  struct Case {
    const char* what;
    qint64 room;  // beyond the new content's own temporary file
    const char* error;
  } cases[] = {
      {"no room for the copy of the old content", old.size() - kPage, "no copy of it can be kept aside"},
      {"room for the copy, not for the grown content", grown.size() - kPage,
       "writing it in its place failed (No space left on device); it is as it was"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makePair();
    const std::string before = StatOf(song);
    LeaveRoom(disk, grown.size() + c.room);
    core::SafeRewrite full(song, QStringLiteral("~"));
    EXPECT_FALSE(Rewrite(full, grown));
    EXPECT_TRUE(full.ErrorText().contains(c.error)) << full.ErrorText().toStdString();
    full.Discard();
    EXPECT_EQ(ReadFileBytes(song), old);
    EXPECT_EQ(StatOf(other), before);
    EXPECT_EQ(Entries(disk), (QStringList{"filler", "other.ogg", "song.ogg"}));
    QFile::remove(disk + "/filler");
  }

  // A program's file gets a new inode, whatever other names it has.
  makePair();
  core::SafeRewrite program(song, QString());
  program.ReplaceByRename();
  ASSERT_TRUE(Rewrite(program, "new"));
  EXPECT_EQ(ReadFileBytes(song), "new");
  EXPECT_EQ(ReadFileBytes(other), old);
}

}  // namespace
