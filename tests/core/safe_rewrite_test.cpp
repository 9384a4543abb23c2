#include "core/safe_rewrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/fixtures.h"
#include "tests/support/namespace_run.h"

namespace {

using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

mode_t ModeOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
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

TEST_F(SafeRewriteTest, AFullDiskOrAReadOnlyFolderLeavesTheOldFileWhole) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  const QString full = Path("full");
  ASSERT_TRUE(test_support::MountTmpfs(full, "64k"));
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

  const QString locked = Path("locked");
  QDir().mkpath(locked);
  WriteFileBytes(locked + "/plugin.so", "old");
  ASSERT_TRUE(test_support::BindReadOnly(locked));
  core::SafeRewrite rewrite(locked + "/plugin.so", 0644, QString());
  EXPECT_FALSE(rewrite.Create());
  EXPECT_FALSE(rewrite.ErrorText().isEmpty());
  EXPECT_EQ(ReadFileBytes(locked + "/plugin.so"), "old");
}

}  // namespace
