// Which names the pickers list, and the file the save dialog makes of a typed name.

#include "ui/operations/dialogs/picker_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <iostream>

#include "tests/support/fixtures.h"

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
  for (const Case& c : cases) EXPECT_EQ(ui::ListPickerFiles(folder, QLatin1String(c.ext)), c.listed) << c.ext;
}

TEST(PickerFiles, AnUnreadableOrMissingFolderListsNothing) {
  QTemporaryDir dir;
  test_support::WriteFileBytes(dir.path() + QStringLiteral("/gone/a.m3u"), "x");
  const QString gone = dir.path() + QStringLiteral("/gone/");
  ASSERT_TRUE(QDir(gone).removeRecursively());
  test_support::WriteFileBytes(dir.path() + QStringLiteral("/plain.m3u"), "x");
  // Missing folders hold for every user, root included.
  for (const QString& missing :
       {QStringLiteral("/no/such/folder/"), QString(), gone, dir.path() + QStringLiteral("/plain.m3u/")}) {
    EXPECT_TRUE(ui::ListPickerFiles(missing, QStringLiteral(".m3u")).isEmpty()) << missing.toStdString();
  }

  // Only a user whom permissions bind can meet an unreadable folder.
  const QString locked = dir.path() + QStringLiteral("/locked");
  test_support::WriteFileBytes(locked + QStringLiteral("/a.m3u"), "x");
  QFile::setPermissions(locked, QFileDevice::WriteOwner);
  if (!QDir(locked).isReadable()) {
    EXPECT_TRUE(ui::ListPickerFiles(locked + QLatin1Char('/'), QStringLiteral(".m3u")).isEmpty());
  } else {
    std::cout << "[ NOTE     ] running as root: the unreadable folder is not checked\n";
  }
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(PickerFiles, SaveNameKeepsTheFolderAndCleansTheTypedNameKeepingItsCase) {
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
      {"Mix.M3U", ".pls", "Mix.M3U"},  // the case as typed, extension too
      {"party", ".M3U", "party.m3u"},
      {"x.m3u", ".adb", "x.adb"},  // a library stays a library
      {"Rock/Pop: Best", ".pls", "Rock-Pop- Best.pls"},
      {"Night drive test.m3u", ".m3u", "Night drive test.m3u"},
      {"Timing", ".adb", "Timing.adb"},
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
