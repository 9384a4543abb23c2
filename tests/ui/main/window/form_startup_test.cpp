// The main form's start-up: the library found, chosen or made once the window
// shows, the caption naming it, the MP4 plug-in bound from the plug-ins folder.

#include "tests/ui/main/window/form_startup.h"

#include <QFileInfo>
#include <QProcess>

#include "core/widgets/splash_form.h"
#include "media/cddb/cddb_info.h"
#include "platform/web/web_pane.h"
#include "tests/support/fixtures.h"

namespace {

using test_support::FormStartupTest;

// A first start: no library file and an empty databases folder lead to the
// new-library dialog in the databases folder, offering the fallback's name;
// the typed name, cleaned and in the case it was typed, becomes the library, stored as "Last
// database", and is opened.
TEST_F(FormStartupTest, FirstStartMakesANewLibrary) {
  Create();
  EXPECT_TRUE(core::Busy) << "busy from the start until the library is open";
  EXPECT_TRUE(form->AudioPlayer && form->TAGInfo && form->PLAYInfo);
  EXPECT_TRUE(QFileInfo(core::DataFolder + QStringLiteral("temp")).isDir());
  EXPECT_TRUE(form->Data.ACRTable3.Active());
  EXPECT_TRUE(form->Data.ACRTable4.Active());
  // The splash goes away before the dialog shows (it would cover it) and is
  // closed once the library is open.
  core::Splash1 = new core::TSplash1;
  core::Splash1->show();
  bool splashHidden = false;
  QString offered;
  AnswerDialogs([&](ui::PickerDialog* dialog) {
    splashHidden = core::Splash1 && !core::Splash1->isVisible();
    if (auto* save = dynamic_cast<ui::TSavefile1*>(dialog)) offered = save->Edit1->text();
    Grab(QStringLiteral("startup_new_library.png"), dialog);
    TypeNameAndSelect(dialog, QStringLiteral("My Music"));
  });
  ASSERT_TRUE(ShowAndWaitForStartUp());
  EXPECT_TRUE(splashHidden);
  EXPECT_TRUE(WaitFor([] { return core::Splash1.isNull(); })) << "closed (and gone)";

  EXPECT_EQ(dialogCaptions, QStringList{QStringLiteral("Create new library")});
  EXPECT_EQ(dialogFolders, QStringList{core::DatabasesFolder});
  EXPECT_EQ(offered, QStringLiteral("database1.adb"));
  const QString library = LibraryPath(QStringLiteral("My Music"));
  EXPECT_TRUE(QFileInfo(library).isFile());
  EXPECT_EQ(ReadSetting(QStringLiteral("Settings"), QStringLiteral("Last database")), library);
  EXPECT_EQ(form->Data.ACRDatabase1.FileName(), library);
  EXPECT_EQ(form->Data.ACRDatabase2.FileName(), library);
  EXPECT_EQ(form->addOffers, 1) << "the new, empty library offers adding a folder";
  EXPECT_TRUE(form->Data.ACRTable1.Active());
  EXPECT_TRUE(form->Data.ACRTable2.Active());
  EXPECT_TRUE(form->DataSource1.Enabled());
  EXPECT_TRUE(form->DataSource2.Enabled());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Orbelanto - My Music"));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the arrow again";
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
  // Without a web site of the program the album pane stays blank and the web
  // engine is not started.
  EXPECT_EQ(form->PanelAlbumBrowser->View(), nullptr);
  // The window was cut to the screen as it showed; the tabs follow its width.
  EXPECT_LE(form->geometry().right(), QGuiApplication::primaryScreen()->geometry().right());
  EXPECT_EQ(form->MainPageControl->Tabs().TabWidth, form->MainPageControl->width() / 4 + 9);
  Grab(QStringLiteral("form_started.png"));

  ASSERT_TRUE(form->FormClose());
  // The real sqlite3 program finds both tables in the free file.
  EXPECT_EQ(Sqlite(library, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name IN "
                                           "('master','songs') ORDER BY name")),
            QStringLiteral("master\nsongs"));
}

// "Last database" names a deleted file while libraries are there: the open
// dialog lists the databases folder's libraries; the chosen file is opened
// and stored.
TEST_F(FormStartupTest, AMissingLastLibraryLeadsToTheOpenDialog) {
  MakeLibrary(QStringLiteral("database1"));
  const QString other = MakeLibrary(QStringLiteral("other"), 2);
  test_support::WriteFileBytes(core::DatabasesFolder + QStringLiteral("notes.txt"), "x");
  WriteSetting(QStringLiteral("Settings"), QStringLiteral("Last database"), LibraryPath(QStringLiteral("gone")));
  Create();
  AnswerDialogs([this](ui::PickerDialog* dialog) {
    Grab(QStringLiteral("startup_select_library.png"), dialog);
    ClickEntryAndSelect(dialog, QStringLiteral("other.adb"));
  });
  ASSERT_TRUE(ShowAndWaitForStartUp());

  EXPECT_EQ(dialogCaptions, QStringList{QStringLiteral("Select library")});
  EXPECT_EQ(dialogFolders, QStringList{core::DatabasesFolder});
  EXPECT_EQ(dialogLists, QList<QStringList>{(QStringList{"database1.adb", "other.adb"})});
  EXPECT_EQ(ReadSetting(QStringLiteral("Settings"), QStringLiteral("Last database")), other);
  EXPECT_EQ(form->Data.ACRDatabase2.FileName(), other);
  ASSERT_TRUE(form->Data.ACRTable1.Active());
  EXPECT_EQ(form->Data.ACRTable1.RecordCount(), 2);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Orbelanto - other"));
}

// Cancelling the open dialog while "database1.adb" is there opens that file
// for albums and songs alike (the song connection used to stay without a file).
TEST_F(FormStartupTest, ACancelOpensDatabase1ForBothConnections) {
  const QString database1 = MakeLibrary(QStringLiteral("database1"), 3);
  WriteSetting(QStringLiteral("Settings"), QStringLiteral("Last database"), LibraryPath(QStringLiteral("gone")));
  Create();
  AnswerDialogs([](ui::PickerDialog* dialog) { PressEscape(dialog); });
  ASSERT_TRUE(ShowAndWaitForStartUp());

  EXPECT_EQ(dialogCaptions, QStringList{QStringLiteral("Select library")});
  EXPECT_EQ(form->Data.ACRDatabase1.FileName(), database1);
  EXPECT_EQ(form->Data.ACRDatabase2.FileName(), database1);
  EXPECT_TRUE(form->Data.ACRTable1.Active());
  EXPECT_TRUE(form->Data.ACRTable2.Active());
  EXPECT_EQ(form->Data.ACRTable1.RecordCount(), 3);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Orbelanto - database1"));
  // Nothing was chosen, so nothing was stored.
  EXPECT_EQ(ReadSetting(QStringLiteral("Settings"), QStringLiteral("Last database")),
            LibraryPath(QStringLiteral("gone")));
}

// Cancelling the new-library dialog with no library anywhere ends the
// start-up (one dialog, not one after another): the program runs without a
// library and can be closed.
TEST_F(FormStartupTest, ACancelWithoutAnyLibraryRunsWithoutOne) {
  Create();
  AnswerDialogs([](ui::PickerDialog* dialog) { QTest::mouseClick(dialog->Button2, Qt::LeftButton); });
  ASSERT_TRUE(ShowAndWaitForStartUp());
  QTest::qWait(100);
  EXPECT_EQ(dialogCaptions, QStringList{QStringLiteral("Create new library")});
  EXPECT_FALSE(form->Data.ACRTable1.Active());
  EXPECT_FALSE(form->Data.ACRDatabase1.Connected());
  EXPECT_TRUE(QDir(core::DatabasesFolder).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Orbelanto"));
  EXPECT_TRUE(form->close());
}

// A library another program holds: its message, then the program runs
// without it (not busy, so it can be closed); the file is left as it was.
TEST_F(FormStartupTest, ALibraryInUseLeavesTheProgramWithoutIt) {
  const QString library = MakeLibrary(QStringLiteral("held"), 1);
  WriteSetting(QStringLiteral("Settings"), QStringLiteral("Last database"), library);
  // The real sqlite3 program keeps the file locked while it waits on its input.
  QProcess holder;
  holder.start(QStringLiteral("sqlite3"), {library});
  ASSERT_TRUE(holder.waitForStarted());
  holder.write(
      "PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT count(*) FROM sqlite_master;\nSELECT 'locked';\n");
  // The shell answers the pragma at once; the lock is taken once it prints its marker.
  QByteArray said;
  while (!said.contains("locked") && holder.waitForReadyRead(10000)) said += holder.readAllStandardOutput();
  ASSERT_TRUE(said.contains("locked")) << said.toStdString();
  Create();
  form->Timer1Timer();
  EXPECT_FALSE(core::Busy);
  EXPECT_FALSE(form->Data.ACRTable1.Active());
  EXPECT_FALSE(form->DataSource1.Enabled());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("in use"))) << messages[0].toStdString();
  EXPECT_TRUE(form->FormClose());
  holder.write("COMMIT;\n.quit\n");
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished());
  EXPECT_EQ(Sqlite(library, QStringLiteral("SELECT count(*) FROM master")), QStringLiteral("1"));
}

// The settings file cannot take "Last database" (a plain file stands where
// its folder should be; this holds for root too): the user is told and the
// chosen library is made and opened all the same.
TEST_F(FormStartupTest, AFailedWriteOfTheChosenLibraryStillOpensIt) {
  Create();
  QFile blocker(dir.filePath(QStringLiteral("blocked")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  form->LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("blocked/orbelanto.ini")));
  AnswerDialogs([](ui::PickerDialog* dialog) { TypeNameAndSelect(dialog, QStringLiteral("songs")); });
  ASSERT_TRUE(ShowAndWaitForStartUp());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Unable to write to"))) << messages[0].toStdString();
  EXPECT_TRUE(form->Data.ACRTable2.Active());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Orbelanto - songs"));
}

// The library menu's Open and New, reached by their keys in the album view:
// Open lists the libraries and opens the chosen one; New offers the open
// library's name and makes the typed one (a typed playlist extension does not
// turn it into a playlist); a cancel keeps the open library.
TEST_F(FormStartupTest, TheLibraryMenuOpensAndMakesLibraries) {
  const QString alpha = MakeLibrary(QStringLiteral("alpha"), 1);
  const QString beta = MakeLibrary(QStringLiteral("beta"), 2);
  WriteSetting(QStringLiteral("Settings"), QStringLiteral("Last database"), alpha);
  Create();
  ASSERT_TRUE(ShowAndWaitForStartUp());
  ASSERT_EQ(form->Data.ACRDatabase1.FileName(), alpha);
  // Ctrl+Key in the album view of the active window.
  const auto press = [this](Qt::Key key) {
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get(), 30000)) return false;
    form->ShowView(6);
    QTest::keyClick(form.get(), key, Qt::ControlModifier);
    return WaitFor([this] { return !QApplication::activeModalWidget() && form->Data.ACRTable1.Active(); });
  };

  QString offered;
  AnswerDialogs([&offered](ui::PickerDialog* dialog) {
    if (auto* save = dynamic_cast<ui::TSavefile1*>(dialog)) {
      offered = save->Edit1->text();
      TypeNameAndSelect(dialog, QStringLiteral("Fresh.M3U"));
    } else if (dialog->ListBox1->count() == 2) {
      ClickEntryAndSelect(dialog, QStringLiteral("beta.adb"));
    } else {
      PressEscape(dialog);
    }
  });
  ASSERT_TRUE(press(Qt::Key_O));
  EXPECT_EQ(form->Data.ACRDatabase2.FileName(), beta);
  EXPECT_EQ(form->Data.ACRTable1.RecordCount(), 2);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Orbelanto - beta"));
  EXPECT_EQ(ReadSetting(QStringLiteral("Settings"), QStringLiteral("Last database")), beta);

  ASSERT_TRUE(press(Qt::Key_N));
  EXPECT_EQ(offered, QStringLiteral("beta.adb"));
  const QString fresh = LibraryPath(QStringLiteral("Fresh"));  // typed "Fresh.M3U": a library still
  EXPECT_EQ(form->Data.ACRDatabase1.FileName(), fresh);
  EXPECT_EQ(form->Data.ACRDatabase2.FileName(), fresh);
  EXPECT_TRUE(form->Data.ACRTable2.Active());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Orbelanto - Fresh"));
  EXPECT_EQ(ReadSetting(QStringLiteral("Settings"), QStringLiteral("Last database")), fresh);

  ASSERT_TRUE(press(Qt::Key_O));  // three libraries listed now: Escape
  EXPECT_EQ(form->Data.ACRDatabase1.FileName(), fresh);
  EXPECT_TRUE(form->Data.ACRTable1.Active());
  EXPECT_EQ(dialogCaptions, (QStringList{"Select library", "Create new library", "Select library"}));
  EXPECT_EQ(dialogLists.value(2), (QStringList{"alpha.adb", "beta.adb", "Fresh.adb"}));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

  ASSERT_TRUE(form->FormClose());
  EXPECT_EQ(Sqlite(fresh, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name IN "
                                         "('master','songs') ORDER BY name")),
            QStringLiteral("master\nsongs"));
}

// MP4-family files count as audio exactly while the plug-in of the plug-ins
// folder is loaded; FormCreate binds it, and a plug-in put there later is
// still found.
TEST_F(FormStartupTest, Mp4FilesAreAudioWithThePlugin) {
  Create();
  EXPECT_FALSE(core::IsAudioFile(QStringLiteral("a.m4a")));
  EXPECT_TRUE(core::IsAudioFile(QStringLiteral("a.mp3")));
  ASSERT_TRUE(
      QFile::copy(QStringLiteral(ORBELANTO_MP4READ_PLUGIN), core::PluginsFolder + QStringLiteral("mp4read.so")));
  EXPECT_TRUE(core::IsAudioFile(QStringLiteral("a.m4a")));
  EXPECT_TRUE(core::IsAudioFile(QStringLiteral("/music/B.M4A")));
}

// The CDDB client is made at start-up under the program's name and version
// with the stored e-mail address, and freed when the window closes.
TEST_F(FormStartupTest, TheCddbClientTakesTheStoredAddressAndGoesAtClose) {
  WriteSetting(QStringLiteral("Settings"), QStringLiteral("Email address"), QStringLiteral("me@host.example"));
  StartOn(MakeLibrary(QStringLiteral("cddb.adb")));
  ASSERT_TRUE(form->MMCDDB);
  EXPECT_EQ(form->MMCDDB->Email(), "me@host.example");
  EXPECT_EQ(form->MMCDDB->ApplicationName(), "orbelanto");
  EXPECT_EQ(form->MMCDDB->ApplicationVersion(), "v2012");
  EXPECT_TRUE(form->FormClose());
  EXPECT_FALSE(form->MMCDDB);
}

// The form's start-up and close steps do nothing on a form that was only
// constructed (as most window tests make it): showing it arms nothing,
// closing it is accepted and touches no file.
TEST_F(FormStartupTest, AFormWithoutStartUpShowsAndClosesPlainly) {
  auto plain = std::make_unique<ui::TForm1>();
  QFile tmp(Folder(QStringLiteral("data/temp")) + QStringLiteral("x.tmp"));
  ASSERT_TRUE(tmp.open(QIODevice::WriteOnly));
  tmp.close();
  plain->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(plain.get(), 30000));
  EXPECT_FALSE(plain->Timer1.isActive());
  EXPECT_TRUE(plain->close());
  EXPECT_FALSE(QFile::exists(SettingsFile()));
  EXPECT_TRUE(QFile::exists(tmp.fileName()));
}

}  // namespace
