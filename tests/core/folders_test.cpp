/*
 * Tests where the program keeps its data: in its own folder when a probe file can be written
 * there, otherwise in a per-user folder under XDG_DATA_HOME. The fixture places the executable
 * path in a temporary "Program Files" folder, redirects XDG_DATA_HOME and collects shown messages
 * in shown_. TearDown restores each process-wide setting it changed: message handler, executable
 * path, environment variable, DataFolder and ExeBaseName. Without that, tests would see each
 * other's state.
 */
#include "core/folders.h"

#include "core/crc.h"
#include "core/user_prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace core;

// Creates an empty file, for example a lock file left behind.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// A program folder and a private per-user data location for one test.
class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    programFolder_ = root_.path() + "/Program Files/";
    ASSERT_TRUE(QDir().mkpath(programFolder_));
    dataHome_ = root_.path() + "/data-home";
    // Saved so TearDown can restore it; a null value means it was unset and must be unset again.
    oldDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_));
    SetPlainMessageHandler([this](const QString& text) { shown_.append(text); });
    SetExecutablePath(programFolder_ + "Orbelanto");
    // Cleared so a name derived in an earlier test does not carry over.
    ExeBaseName.clear();
  }
  void TearDown() override {
    SetPlainMessageHandler({});
    SetExecutablePath({});
    if (oldDataHome_.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", oldDataHome_);
    DataFolder.clear();
    ExeBaseName.clear();
  }

  // The per-user folder is keyed by a CRC of the full executable path, so each install location
  // gets its own folder.
  QString PerUserFolder(const QString& exe) const {
    return dataHome_ + "/Orbelanto/" + CrcOfWideText(exe) + "/";
  }

  QTemporaryDir root_;
  QString programFolder_;
  QString dataHome_;
  QByteArray oldDataHome_;
  QStringList shown_;
};

// The probe creates and removes orbelanto.lck. It accepts a folder without a trailing slash, and
// fails for a missing folder or an empty path.
TEST_F(FoldersTest, WritableProbeLeavesNothingBehind) {
  EXPECT_TRUE(IsFolderWritable(programFolder_));
  EXPECT_FALSE(QFileInfo::exists(programFolder_ + "orbelanto.lck"));
  EXPECT_TRUE(IsFolderWritable(root_.path()));  // without the trailing "/"
  EXPECT_FALSE(IsFolderWritable(root_.path() + "/missing/"));
  EXPECT_FALSE(IsFolderWritable(QString()));
}

// A lock file that already exists makes the probe fail, and the probe leaves it in place.
TEST_F(FoldersTest, AStaleLockFileCountsAsNotWritableAndStays) {
  Touch(programFolder_ + "orbelanto.lck");
  EXPECT_FALSE(IsFolderWritable(programFolder_));
  EXPECT_TRUE(QFileInfo::exists(programFolder_ + "orbelanto.lck"));
}

TEST_F(FoldersTest, DataFolderIsTheProgramFolderWhenWritable) {
  EXPECT_EQ(GetDataFolder(), programFolder_);
  EXPECT_TRUE(shown_.isEmpty());
}

// The per-user folder is created and its path is shown once. A second look-up finds it already
// made and shows nothing.
TEST_F(FoldersTest, StaleLockGivesThePerUserFolderShownOnceWhenMade) {
  Touch(programFolder_ + "orbelanto.lck");
  const QString expected = PerUserFolder(programFolder_ + "Orbelanto");
  EXPECT_EQ(GetDataFolder(), expected);
  EXPECT_TRUE(QFileInfo(expected).isDir());
  EXPECT_EQ(shown_, QStringList{expected});
  EXPECT_EQ(GetDataFolder(), expected);
  EXPECT_EQ(shown_.size(), 1);  // not again on the next look-up
}

TEST_F(FoldersTest, ReadOnlyProgramFolderGivesThePerUserFolder) {
  // /proc refuses new files even to root; a folder without write permission
  // does too for anybody else.
  QStringList readOnlyExes{"/proc/Orbelanto"};
  if (::geteuid() != 0) {
    const QString locked = root_.path() + "/locked/";
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    readOnlyExes.append(locked + "Orbelanto");
  }
  for (const QString& exe : readOnlyExes) {
    SetExecutablePath(exe);
    EXPECT_EQ(GetDataFolder(), PerUserFolder(exe)) << qPrintable(exe);
  }
  // Each executable path has its own new per-user folder, so there is one message per path.
  EXPECT_EQ(shown_.size(), readOnlyExes.size());
}

TEST_F(FoldersTest, InitKeepsTheProgramFolderExactAndDerivesTheRest) {
  SetExecutablePath(programFolder_ + "Orbelanto.bin");
  InitProgramFolders();
  EXPECT_EQ(ExeFolder, programFolder_);
  // The base name is lower-cased and loses its extension: "Orbelanto.bin" gives "orbelanto".
  EXPECT_EQ(ExeBaseName, QStringLiteral("orbelanto"));
  EXPECT_EQ(DataFolder, programFolder_);
  EXPECT_EQ(DatabasesFolder, programFolder_ + "databases/");
  EXPECT_EQ(PluginsFolder, programFolder_ + "plugins/");
  EXPECT_EQ(RipperFolder, programFolder_ + "ripper/");
  EXPECT_EQ(GetPlaylistsFolder(), programFolder_ + "playlists/");
  // Only plugins and databases are created here; temp is made on demand below.
  EXPECT_TRUE(QFileInfo(PluginsFolder).isDir());
  EXPECT_TRUE(QFileInfo(DatabasesFolder).isDir());

  bool created = false;
  // The temp folder is made on first request, and created reports that it was.
  EXPECT_EQ(GetTempFolder(&created), programFolder_ + "temp/");
  EXPECT_TRUE(created);
  EXPECT_TRUE(QFileInfo(programFolder_ + "temp").isDir());
}

TEST_F(FoldersTest, NoTempFolderWithoutADataFolder) {
  DataFolder.clear();
  bool created = true;
  // An empty DataFolder gives an empty temp path, and created is set to false.
  EXPECT_EQ(GetTempFolder(&created), QString());
  EXPECT_FALSE(created);
}

TEST(Folders, PlatformFolders) {
  EXPECT_TRUE(QFileInfo(ExecutablePath()).isFile());
  // Empty on this platform; the home folder comes back without a trailing slash.
  EXPECT_EQ(GetWindowsFolder(), QString());
  const QString home = GetSpecialFolder(QStandardPaths::HomeLocation);
  EXPECT_FALSE(home.isEmpty());
  EXPECT_FALSE(home.endsWith(u'/'));
}

}  // namespace
