// Which names the pickers list, and the file the save dialog makes of a typed name.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "tests/support/fixtures.h"
#include "ui/operations/dialogs/picker_files.h"

namespace {

TEST(PickerFiles, ListsTheKindIgnoringCaseAndPlaylistsTogether) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + QLatin1Char('/');
  for (const char* name : {"a.pls", "b.M3U", "c.asx", "d.txt", "e.adb", "F.ADB", "m3u", "g.m3u.bak"})
    test_support::WriteFileBytes(folder + QLatin1String(name), "x");
  struct Case {
    const char* ext;
    QStringList listed;
  };
  const Case cases[] = {
      {".m3u", {"a.pls", "b.M3U", "c.asx"}},
      {".PLS", {"a.pls", "b.M3U", "c.asx"}},
      {".adb", {"e.adb", "F.ADB"}},
      {".txt", {"d.txt"}},
      {".mp3", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::ListPickerFiles(folder, QLatin1String(c.ext)), c.listed) << c.ext;
}

TEST(PickerFiles, AnUnreadableOrMissingFolderListsNothing) {
  EXPECT_TRUE(ui::ListPickerFiles(QStringLiteral("/no/such/folder/"), QStringLiteral(".m3u")).isEmpty());
  EXPECT_TRUE(ui::ListPickerFiles(QString(), QStringLiteral(".m3u")).isEmpty());
  QTemporaryDir dir;
  test_support::WriteFileBytes(dir.path() + QStringLiteral("/locked/a.m3u"), "x");
  QFile::setPermissions(dir.path() + QStringLiteral("/locked"), QFileDevice::WriteOwner);
  if (QDir(dir.path() + QStringLiteral("/locked")).isReadable()) GTEST_SKIP() << "running as root";
  EXPECT_TRUE(ui::ListPickerFiles(dir.path() + QStringLiteral("/locked/"), QStringLiteral(".m3u")).isEmpty());
  QFile::setPermissions(dir.path() + QStringLiteral("/locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                   QFileDevice::ExeOwner);
}

TEST(PickerFiles, SaveNameKeepsTheFolderAndCleansTheTypedName) {
  struct Case {
    const char* name;
    const char* ext;
    const char* file;  // below the folder; empty: no file
  };
  const Case cases[] = {
      {"", ".pls", "orbelanto playlist.pls"},
      {"-", ".m3u", "orbelanto playlist.m3u"},
      {"", ".asx", "orbelanto playlist.asx"},  // not a hidden ".asx"
      {".asx", ".asx", "orbelanto playlist.asx"},
      {"", ".adb", "orbelanto database.adb"},
      {"", ".txt", ""},
      {"mix.txt", ".pls", "mix.pls"},
      {"Mix.M3U", ".pls", "mix.m3u"},
      {"party", ".M3U", "party.m3u"},
      {"x.m3u", ".adb", "x.adb"},  // a library stays a library
      {"Rock/Pop: Best", ".pls", "rock-pop- best.pls"},
      {"../up", ".adb", "..-up.adb"},
  };
  const QString folder = QStringLiteral("/home/Me/Music Lists/");
  for (const Case& c : cases) {
    const QString expected = *c.file ? folder + QString::fromUtf8(c.file) : QString();
    EXPECT_EQ(ui::MakeSaveFileName(folder, QString::fromUtf8(c.name), QLatin1String(c.ext)), expected)
        << c.name << " " << c.ext;
  }
  EXPECT_EQ(ui::MakeSaveFileName(QStringLiteral("/home/Me"), QStringLiteral("a"), QStringLiteral(".pls")),
            QStringLiteral("/home/Me/a.pls"));
}

}  // namespace
