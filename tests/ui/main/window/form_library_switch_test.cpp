// The library menu's Open and New on a file that cannot be used: the user is
// told once, the library open before is connected and open again (tables,
// data sources, caption) and "Last database" still names it.

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "tests/ui/main/window/form_startup.h"
#include "ui/main/databases/library_tables.h"
#include "ui/main/library/library_files.h"

namespace {

using test_support::FormStartupTest;

class FormLibrarySwitchTest : public FormStartupTest {
 protected:
  // The program started on "alpha" with one album, shown.
  void StartOnAlpha() {
    alpha = MakeLibrary(QStringLiteral("alpha"), 1);
    WriteSetting(QStringLiteral("Settings"), QStringLiteral("Last database"), alpha);
    Create();
    ASSERT_TRUE(ShowAndWaitForStartUp());
    ASSERT_TRUE(form->Data.ACRTable1.Active());
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
  }

  // One message naming Expected, and "alpha" as it was before.
  void ExpectAlphaKept(const QString& expected) {
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages[0].contains(expected)) << messages[0].toStdString();
    EXPECT_EQ(form->Data.ACRDatabase1.FileName().toStdString(), alpha.toStdString());
    EXPECT_EQ(form->Data.ACRDatabase2.FileName().toStdString(), alpha.toStdString());
    EXPECT_TRUE(form->Data.ACRDatabase1.Connected());
    EXPECT_TRUE(form->Data.ACRDatabase2.Connected());
    ASSERT_TRUE(form->Data.ACRTable1.Active());
    EXPECT_TRUE(form->Data.ACRTable2.Active());
    EXPECT_EQ(form->Data.ACRTable1.RecordCount(), 1);
    EXPECT_TRUE(form->DataSource1.Enabled());
    EXPECT_TRUE(form->DataSource2.Enabled());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Orbelanto - alpha"));
    EXPECT_EQ(ReadSetting(QStringLiteral("Settings"), QStringLiteral("Last database")), alpha);
    EXPECT_FALSE(core::Busy);
  }

  // Open through the file picker, clicking Entry.
  bool OpenThroughPicker(const QString& entry) {
    AnswerDialogs([entry](ui::PickerDialog* dialog) { ClickEntryAndSelect(dialog, entry); });
    return form->MainMenuLibraryOpenClick();
  }

  QString alpha;
};

TEST_F(FormLibrarySwitchTest, OpeningALibraryAnotherProgramHoldsKeepsTheOpenOne) {
  StartOnAlpha();
  const QString held = MakeLibrary(QStringLiteral("held"), 2);
  // The real sqlite3 program keeps the file locked while it waits on its input.
  QProcess holder;
  holder.start(QStringLiteral("sqlite3"), {held});
  ASSERT_TRUE(holder.waitForStarted());
  holder.write(
      "PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT count(*) FROM sqlite_master;\nSELECT 'locked';\n");
  // The shell answers the pragma at once; the lock is taken once it prints its marker.
  QByteArray said;
  while (!said.contains("locked") && holder.waitForReadyRead(10000)) said += holder.readAllStandardOutput();
  ASSERT_TRUE(said.contains("locked")) << said.toStdString();

  EXPECT_FALSE(OpenThroughPicker(QStringLiteral("held.adb")));
  ExpectAlphaKept(QStringLiteral("in use"));

  holder.write("COMMIT;\n.quit\n");
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished());
  ASSERT_TRUE(form->FormClose());
  EXPECT_EQ(Sqlite(held, QStringLiteral("SELECT count(*) FROM master")), QStringLiteral("2"));
}

TEST_F(FormLibrarySwitchTest, OpeningALibraryOfANewerLayoutKeepsTheOpenOne) {
  StartOnAlpha();
  const QString newer = MakeLibrary(QStringLiteral("newer"), 2);
  Sqlite(newer, QStringLiteral("PRAGMA user_version=%1").arg(ui::kLayoutVersion + 1));

  EXPECT_FALSE(OpenThroughPicker(QStringLiteral("newer.adb")));
  ExpectAlphaKept(QStringLiteral("newer version"));

  ASSERT_TRUE(form->FormClose());
  // Left untouched: its layout number and rows as they were.
  EXPECT_EQ(Sqlite(newer, QStringLiteral("PRAGMA user_version")), QString::number(ui::kLayoutVersion + 1));
  EXPECT_EQ(Sqlite(newer, QStringLiteral("SELECT count(*) FROM master")), QStringLiteral("2"));
}

// The databases folder of the settings lies below a plain file, so no folder
// can be made there (for root too).
TEST_F(FormLibrarySwitchTest, ANewLibraryThatCannotBeMadeKeepsTheOpenOne) {
  StartOnAlpha();
  QFile blocker(dir.filePath(QStringLiteral("blocked")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ui::SettingsValues::Instance().SetText(QStringLiteral("SettingsGeneralLocationDatabases"),
                                         dir.filePath(QStringLiteral("blocked/libraries")));
  AnswerDialogs([](ui::PickerDialog* dialog) { TypeNameAndSelect(dialog, QStringLiteral("fresh")); });

  EXPECT_FALSE(form->MainMenuLibraryNewClick());
  ExpectAlphaKept(QStringLiteral("could not be created"));
  ASSERT_TRUE(form->FormClose());
}

// A folder where the library's write-ahead log must go makes SQLite fail
// with an I/O error, for root too.
TEST_F(FormLibrarySwitchTest, ALibraryThatFailsToOpenIsReportedAndKeepsTheOpenOne) {
  StartOnAlpha();
  const QString broken = MakeLibrary(QStringLiteral("broken"), 2);
  ASSERT_TRUE(QDir().mkdir(broken + QStringLiteral("-wal")));

  EXPECT_FALSE(OpenThroughPicker(QStringLiteral("broken.adb")));
  ExpectAlphaKept(QStringLiteral("could not be opened"));
  ASSERT_TRUE(form->FormClose());
  EXPECT_EQ(Sqlite(alpha, QStringLiteral("SELECT count(*) FROM master")), QStringLiteral("1"));
}

TEST_F(FormLibrarySwitchTest, ANewLibraryThatFailsHalfwayLeavesNoFileBehind) {
  StartOnAlpha();
  const QString folder = ui::LibraryDatabasesFolder();
  ASSERT_TRUE(QDir().mkdir(folder + QStringLiteral("fresh.adb-wal")));
  AnswerDialogs([](ui::PickerDialog* dialog) { TypeNameAndSelect(dialog, QStringLiteral("fresh")); });

  EXPECT_FALSE(form->MainMenuLibraryNewClick());
  ExpectAlphaKept(QStringLiteral("could not be created"));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("fresh.adb")));
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("fresh.adb-wal")).isDir());  // not ours to take away
  ASSERT_TRUE(form->FormClose());
}

// New with the name of a library that exists asks first: No keeps the open
// library and the other file as they were; Yes opens the one there.
class NewOnATakenNameTest : public FormLibrarySwitchTest {
 protected:
  void Run(int reply) {
    StartOnAlpha();
    const QString beta = MakeLibrary(QStringLiteral("beta"), 2);
    answer = reply;
    AnswerDialogs([](ui::PickerDialog* dialog) { TypeNameAndSelect(dialog, QStringLiteral("beta")); });
    EXPECT_EQ(form->MainMenuLibraryNewClick(), reply == core::kResultYes);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0],
              QStringLiteral("The library \"beta.adb\" exists already.\nOpen it instead of making a new one?"));
    EXPECT_EQ(form->Data.ACRDatabase1.FileName(), reply == core::kResultYes ? beta : alpha);
    EXPECT_EQ(form->Data.ACRTable1.RecordCount(), reply == core::kResultYes ? 2 : 1);
    ASSERT_TRUE(form->FormClose());
    EXPECT_EQ(Sqlite(beta, QStringLiteral("SELECT count(*) FROM master")), QStringLiteral("2"));
  }
};

TEST_F(NewOnATakenNameTest, NoKeepsTheOpenLibrary) { Run(core::kResultNo); }
TEST_F(NewOnATakenNameTest, YesOpensTheLibraryThere) { Run(core::kResultYes); }

}  // namespace
