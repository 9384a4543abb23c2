// Which names the pickers list, and the file the save dialog makes of a typed name.

#include "ui/operations/dialogs/picker_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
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

// A picker's listing runs on a worker that is not waited for: one closed
// just before the program ends may still list while the program's end
// destroys what it made. The listing must not read any of that. The check
// runs at the end of a fresh process, after the values its first listing
// made have been destroyed (an exit handler registered before them runs
// after them).
const QString* folderAtExit = nullptr;

void ListAtExit() {
  const QStringList listed = ui::ListPickerFiles(*folderAtExit, QStringLiteral(".pls"));
  std::_Exit(listed == QStringList{QStringLiteral("a.m3u")} ? 0 : 3);
}

TEST(PickerFiles, AListingStillRunningAtTheProgramsEndReadsNothingDestroyed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  test_support::WriteFileBytes(dir.path() + QStringLiteral("/a.m3u"), "x");
  const QString folder = dir.path() + QLatin1Char('/');
  EXPECT_EXIT(
      {
        folderAtExit = new QString(folder);
        std::atexit(ListAtExit);
        ui::ListPickerFiles(folder, QStringLiteral(".pls"));
        std::exit(1);
      },
      testing::ExitedWithCode(0), "");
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
