#include "tests/support/fixtures.h"
#include "core/self_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "core/folders.h"
#include "tests/support/application.h"

// The fake updater is compiled in as :/AUUPG/AUUPG; these take it out and put
// it back, as a build without an embedded updater would be.
static void RemoveFakeUpdater() { Q_CLEANUP_RESOURCE(fake_updater); }
static void AddFakeUpdater() { Q_INIT_RESOURCE(fake_updater); }

namespace {

using namespace core;

mode_t ModeOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode;
}

// A data folder and an executable path with a blank in it.
class SelfUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureCoreApplication();
    ASSERT_TRUE(root_.isValid());
    DataFolder = root_.path() + "/Data Folder/";
    ASSERT_TRUE(QDir().mkpath(DataFolder + "temp"));
    exe_ = root_.path() + "/My Apps/Orbelanto";
    SetExecutablePath(exe_);
  }
  void TearDown() override {
    SetExecutablePath({});
    DataFolder.clear();
  }
  QString Temp() const { return DataFolder + "temp/"; }

  QTemporaryDir root_;
  QString exe_;
};

TEST_F(SelfUpdateTest, WritesTheUpdaterFreshOverAPlantedOneAndStartsItWithTheExecutablePath) {
  const QString planted = Temp() + "update";
  test_support::WriteFileBytes(planted, "#!/bin/sh\ntouch \"$(dirname \"$0\")/planted-ran\"\n");
  ASSERT_TRUE(QFile::setPermissions(planted, QFile::Permissions(0x7777)));
  EXPECT_EQ(SelfUpdatePath(), planted);

  ASSERT_TRUE(LaunchSelfUpdate());
  EXPECT_EQ(test_support::ReadFileBytes(planted), test_support::ReadFileBytes(QStringLiteral(":/AUUPG/AUUPG")));
  EXPECT_EQ(ModeOf(planted) & 07777, mode_t{0700});
  EXPECT_TRUE(S_ISREG(ModeOf(planted)));

  const QString record = Temp() + "update-arguments.txt";
  QDeadlineTimer deadline(10000);
  while (!QFileInfo::exists(record) && !deadline.hasExpired()) QThread::msleep(20);
  EXPECT_EQ(test_support::ReadFileBytes(record), "1\n" + QFile::encodeName(exe_) + "\n");
  EXPECT_FALSE(QFileInfo::exists(Temp() + "planted-ran"));
  // Only the updater and what it wrote: no temporary file is left.
  EXPECT_EQ(QDir(Temp()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("update"), QStringLiteral("update-arguments.txt")}));
}

TEST_F(SelfUpdateTest, MakesTheTempFolderWhenMissing) {
  ASSERT_TRUE(QDir(Temp()).removeRecursively());
  ASSERT_TRUE(LaunchSelfUpdate());
  EXPECT_TRUE(QFileInfo(Temp() + "update").isFile());
  QDeadlineTimer deadline(10000);
  while (!QFileInfo::exists(Temp() + "update-arguments.txt") && !deadline.hasExpired()) QThread::msleep(20);
}

TEST_F(SelfUpdateTest, WithoutAnEmbeddedUpdaterNothingIsWrittenOrStarted) {
  RemoveFakeUpdater();
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral(":/AUUPG/AUUPG")));
  EXPECT_FALSE(LaunchSelfUpdate());
  EXPECT_FALSE(SaveResourceToFile(QStringLiteral(":/AUUPG/AUUPG"), Temp() + "copy"));
  AddFakeUpdater();
  EXPECT_TRUE(QDir(Temp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

  DataFolder.clear();  // no data folder: no path, nothing written anywhere
  EXPECT_EQ(SelfUpdatePath(), QString());
  EXPECT_FALSE(LaunchSelfUpdate());
}

TEST_F(SelfUpdateTest, SaveReplacesALinkInsteadOfWritingThroughIt) {
  const QString outside = root_.path() + "/outside.txt";
  test_support::WriteFileBytes(outside, "keep me");
  const QString target = Temp() + "copy";
  ASSERT_TRUE(QFile::link(outside, target));

  ASSERT_TRUE(SaveResourceToFile(QStringLiteral(":/AUUPG/AUUPG"), target));
  EXPECT_TRUE(S_ISREG(ModeOf(target)));
  EXPECT_EQ(ModeOf(target) & 07777, mode_t{0600});
  EXPECT_EQ(test_support::ReadFileBytes(target), test_support::ReadFileBytes(QStringLiteral(":/AUUPG/AUUPG")));
  EXPECT_EQ(test_support::ReadFileBytes(outside), "keep me");
}

TEST_F(SelfUpdateTest, SaveFailsCleanlyWhereNoFileCanBeMade) {
  const QString folderInTheWay = Temp() + "update";
  ASSERT_TRUE(QDir().mkpath(folderInTheWay + "/inside"));
  EXPECT_FALSE(SaveResourceToFile(QStringLiteral(":/AUUPG/AUUPG"), folderInTheWay));
  EXPECT_FALSE(LaunchSelfUpdate());
  EXPECT_FALSE(SaveResourceToFile(QStringLiteral(":/AUUPG/AUUPG"), Temp() + "no such folder/update"));
  EXPECT_FALSE(SaveResourceToFile(QStringLiteral(":/AUUPG/AUUPG"), QString()));
  EXPECT_EQ(QDir(Temp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("update")});
}

TEST(VersionText, BlankMajorAndTwoDigitMinorAndRelease) {
  struct Case {
    VersionNumbers version;
    bool withBuild;
    const char* expected;
  };
  const Case cases[] = {
      {{3, 5, 12, 7}, true, " 3.05.12.7"},
      {{3, 5, 12, 7}, false, " 3.05.12"},
      // A zero part is written, not left empty: " 1..", " 1...0" would read as no version.
      {{1, 0, 0, 0}, true, " 1.00.00.0"},
      {{1, 0, 0, 0}, false, " 1.00.00"},
      // A part beyond two digits keeps all of them.
      {{10, 123, 4, 56}, true, " 10.123.04.56"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetOwnVersionText(c.withBuild, c.version), QString::fromLatin1(c.expected));

  const VersionNumbers own = OwnVersion();
  EXPECT_EQ(GetOwnVersionText(true), GetOwnVersionText(true, own));
  EXPECT_EQ(QStringLiteral("%1.%2.%3.%4").arg(own.major).arg(own.minor).arg(own.release).arg(own.build),
            QStringLiteral(ORBELANTO_PROJECT_VERSION));
}

TEST(VersionText, IsOlderComparesFourPartsAsNumbersAndWrittenAlike) {
  struct Case {
    const char* a;
    const char* b;
    bool older;
  };
  const Case cases[] = {
      {"2.10.3.1", "2.9.9.9", false},
      {"2.9.9.9", "2.10.0.0", true},
      {"1.2.3.4", "1.2.3.4", false},
      {"1.2.3", "1.2.3.4", false},  // fewer than four parts
      {"1.2.3.4", "1.2.3", false},
      {"1.2.3.4", "1.2.3.5", true},    // the fourth part decides
      {"1.2.3.4.9", "1.2.3.5", true},  // parts after the fourth are not read
      {"1.2.3.4.1", "1.2.3.4.2", false},
      {" 3.05.12.7", "3.05.13.0", true},  // the own text with its blank
      {"1.01.0.0", "1.1.0.1", false},     // "01" and "1": equal numbers written apart
      {"1.x.0.0", "1.1.0.0", true},       // not a number counts as 0
      {"1.x.0.0", "1.0.0.0", false},      // 0 = 0 but written apart
      {"", "1.0.0.0", false},
      {"1.2.3.", "1.2.3.4", false},  // an empty last part is no part
      {"1.00.00.0", "1.00.01.0", true},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionIsOlder(c.a, c.b), c.older) << c.a << " < " << c.b;
}

}  // namespace
