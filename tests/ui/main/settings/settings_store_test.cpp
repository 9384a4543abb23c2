// The settings store over a real library and a settings file in a temporary
// folder, on two offscreen monitors: first-start defaults, the window keys,
// the table orders, the general keys with the language files, saves that
// leave a file alone, and writes that fail.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QScreen>
#include <csignal>

#include "core/folders.h"
#include "core/messages.h"
#include "core/path_text.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "tests/support/fixtures.h"
#include "tests/ui/main/window/form_library.h"
#include "tests/ui/main/window/shell_application.h"
#include "ui/main/settings/settings_values.h"

namespace {

using test_support::kMonitor1;

ino_t InodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class SettingsStoreTest : public test_support::FormLibraryTest {
 protected:
  // The base SetUp runs before the folder globals are set, since ExeFolder comes from its
  // temporary dir and DatabasesFolder from DataFolder. The program folder then sits at
  // "<dir>/program/" with plugins under it, and databases under the data folder. The language
  // store and file associations are cleared, so a test starts with no language open and an empty
  // association list.
  void SetUp() override {
    test_support::EnsureShellApplication();
    FormLibraryTest::SetUp();
    core::ExeFolder = dir.path() + QStringLiteral("/program/");
    core::PluginsFolder = core::ExeFolder + QStringLiteral("plugins/");
    core::DatabasesFolder = core::DataFolder + QStringLiteral("databases/");
    core::SetLanguageStore(nullptr);
    core::FileAssociations.clear();
    settings = core::DataFolder + QStringLiteral("orbelanto.ini");
    form->LMDIniCtrl1.SetFileName(settings);
    // The handler records each prompt's text and buttons in order and answers OK at once, so a
    // test can check what was asked without a dialog waiting.
    core::SetConfirmHandler([this](const QString& text, int buttons) {
      confirms.append(text);
      confirmButtons.append(buttons);
      return int(core::kResultOk);
    });
  }
  // The confirm handler, language store, associations and SettingsChanged are process-wide values.
  // They are undone before the base TearDown so the next test does not inherit them.
  void TearDown() override {
    core::SetConfirmHandler({});
    core::SetLanguageStore(nullptr);
    core::FileAssociations.clear();
    core::SettingsChanged = false;
    FormLibraryTest::TearDown();
  }

  void WriteSettings(const QByteArray& text) { test_support::WriteFileBytes(settings, text); }
  // Falls back to "<missing>" rather than an empty string, so a test can tell a deleted or
  // never-written key from one stored empty.
  QString Stored(const QString& key) const {
    return form->LMDIniCtrl1.ReadString(QStringLiteral("Settings"), key, QStringLiteral("<missing>"));
  }
  // The language folder with "Deutsch.INI" and, when asked, plugins/language.dll.
  QString MakeLanguages(bool plugin) {
    // The German file has a "019" message and a Main caption, and the plug-in file has only a
    // different caption. The window title then shows which of the two is open. The path returned
    // keeps the capitalised spelling used on disk.
    const QString german = core::ExeFolder + QStringLiteral("language/Deutsch.INI");
    test_support::WriteFileBytes(german, "[Messages]\n019=Bitte neu starten\n[Main]\nCaption=Musik\n");
    if (plugin)
      test_support::WriteFileBytes(core::PluginsFolder + QStringLiteral("language.dll"), "[Main]\nCaption=Music Box\n");
    return german;
  }

  // Gives the single shared instance, so values edited or loaded stay there across calls within a
  // test; one test calls Reset on it explicitly.
  ui::SettingsValues& values() { return ui::SettingsValues::Instance(); }

  // Path of the settings file in the data folder, also given to LMDIniCtrl1 in SetUp.
  QString settings;
  // Parallel lists, one item per prompt in the order asked: the text, and the buttons offered.
  QStringList confirms;
  QList<int> confirmButtons;
};

TEST_F(SettingsStoreTest, FirstStartWithoutAFileTakesTheDefaults) {
  // Orders set beforehand and a raised SettingsChanged show that loading without a file replaces
  // them with the defaults and clears the flag, instead of only filling blanks.
  albums().SetIndexName(QStringLiteral("artist, year"));
  stations().SetIndexName(QStringLiteral("Genre"));
  core::SettingsChanged = true;
  form->LoadAllSettings();

  // A 1024x600 window centred on the first monitor; on a 1920x1080 monitor it would start at
  // ((1920-1024)/2, (1080-600)/2) = (448, 240).
  EXPECT_EQ(form->geometry(), QRect((kMonitor1.width() - 1024) / 2, (kMonitor1.height() - 600) / 2, 1024, 600));
  EXPECT_FALSE(form->isMaximized());
  EXPECT_EQ(form->HeaderPlayerVolume->Tag, 80);
  EXPECT_EQ(albums().IndexName(), QStringLiteral("album, artist"));
  EXPECT_EQ(stations().IndexName(), QStringLiteral("Name"));
  EXPECT_EQ(form->CurrentView(), 6);
  EXPECT_EQ(values().Integer(QStringLiteral("SettingsPageControl")), 0);

  // The general page: folders in the data folder, made; no language file.
  EXPECT_EQ(values().Text(QStringLiteral("SettingsGeneralLocationPlaylist")), core::DataFolder + "playlists");
  EXPECT_EQ(core::DatabasesFolder, core::DataFolder + "databases/");
  // Loading creates the playlist, databases and plug-in folders, not only names them.
  for (const QString& folder : {core::DataFolder + "playlists", core::DatabasesFolder, core::PluginsFolder})
    EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
  EXPECT_FALSE(values().Boolean(QStringLiteral("SettingsGeneralLanguages")));
  EXPECT_EQ(core::LanguageStore(), nullptr);
  EXPECT_TRUE(confirms.isEmpty());
  EXPECT_TRUE(core::FileAssociations.contains(QStringLiteral(".nfo")));
  EXPECT_EQ(core::FileAssociations.size(), 12);
  EXPECT_FALSE(core::SettingsChanged) << "the load ends with nothing to save";
  // Loading only reads, so the settings file first appears with the save below.
  EXPECT_FALSE(QFile::exists(settings)) << "loading writes nothing";

  // The flag is raised again because the load cleared it; the save then writes the defaults and
  // lowers it.
  core::SettingsChanged = true;
  form->SaveAllSettings();
  EXPECT_FALSE(core::SettingsChanged);
  EXPECT_EQ(Stored("Volume"), "80");
  EXPECT_EQ(Stored("Library Order"), "album, artist");
  EXPECT_EQ(Stored("Radio Order"), "Name");
  // The window is not maximised, so no FormState key is written.
  EXPECT_EQ(Stored("FormState"), "<missing>");
  EXPECT_EQ(Stored("PlaylistPath"), core::DataFolder + "playlists");
  // The backslashes are doubled only in the source; the file holds single ones.
  EXPECT_EQ(Stored("SettingsGeneralTemplateNormal"), "A\\ARTIST\\ALBUM\\DISCTRACK - TITLE");
  EXPECT_EQ(Stored("Language"), "<missing>") << "no list, no choice to keep";
}

TEST_F(SettingsStoreTest, VolumeLoadsClampedAndSavesBackClamped) {
  struct Case {
    const char* stored;
    int loaded;
  };
  // 250 clamps down to 100 and -7 up to 0, 55 passes, and "loud" is not a number, so the default
  // 80 is taken.
  for (const Case& c : {Case{"250", 100}, Case{"-7", 0}, Case{"55", 55}, Case{"loud", 80}}) {
    WriteSettings(QByteArray("[Settings]\nVolume=") + c.stored + "\n");
    form->LoadWindowSettings();
    EXPECT_EQ(form->HeaderPlayerVolume->Tag, c.loaded) << c.stored;
    // Saving writes the clamped value back, so one load and save repairs an out-of-range entry in
    // the file.
    form->SaveWindowSettings();
    EXPECT_EQ(Stored("Volume"), QString::number(c.loaded)) << c.stored;
  }
  // A volume set out of range elsewhere is clamped in the tag too.
  form->HeaderPlayerVolume->Tag = 140;
  // The save clamps the tag itself as well as the stored value: 140 becomes 100 in both.
  form->SaveWindowSettings();
  EXPECT_EQ(form->HeaderPlayerVolume->Tag, 100);
  EXPECT_EQ(Stored("Volume"), "100");
}

TEST_F(SettingsStoreTest, FormStateIsWrittenWhenMaximisedAndDeletedWhenNot) {
  WriteSettings("[Settings]\nFormLeft=100\nFormTop=50\nFormWidth=900\nFormHeight=700\nFormState=1\n");
  form->LoadWindowSettings();
  EXPECT_TRUE(form->isMaximized());
  // Leaving the maximised state shows the normal rectangle that the load took from FormLeft,
  // FormTop, FormWidth and FormHeight.
  form->setWindowState(Qt::WindowNoState);
  EXPECT_EQ(form->geometry(), QRect(100, 50, 900, 700)) << "the normal rectangle stays behind the maximised one";

  // Saved while not maximised, FormState is deleted rather than written as 0.
  form->SaveWindowSettings();
  EXPECT_EQ(Stored("FormState"), "<missing>");
  form->setWindowState(Qt::WindowMaximized);
  form->SaveWindowSettings();
  EXPECT_EQ(Stored("FormState"), "1");
  // Saving writes FormState but not the rectangle keys, so the file still holds the loaded 100.
  EXPECT_EQ(Stored("FormLeft"), "100") << "the rectangle belongs to the resize handler";
}

TEST_F(SettingsStoreTest, StoredRectangleOnNoScreenMovesOntoThePrimaryOne) {
  struct Case {
    QRect stored, loaded;
  };
  // Lies on the second offscreen monitor, so it loads unchanged.
  const QRect secondMonitor(1400, 100, 1000, 700);
  // The other two rectangles lie beyond every screen, to the lower right and the upper left. A
  // zero top-left in the expected rectangle marks the moved case: the size is kept and the window
  // is centred in the primary screen's available area.
  for (const Case& c :
       {Case{secondMonitor, secondMonitor}, Case{QRect(5000, 3000, 900, 700), QRect(QPoint(), QSize(900, 700))},
        Case{QRect(-2000, -1500, 900, 700), QRect(QPoint(), QSize(900, 700))}}) {
    WriteSettings(QStringLiteral("[Settings]\nFormLeft=%1\nFormTop=%2\nFormWidth=%3\nFormHeight=%4\n")
                      .arg(c.stored.x())
                      .arg(c.stored.y())
                      .arg(c.stored.width())
                      .arg(c.stored.height())
                      .toUtf8());
    form->LoadWindowSettings();
    if (c.loaded.topLeft() != QPoint()) {
      EXPECT_EQ(form->geometry(), c.loaded);
      continue;
    }
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form->geometry().size(), c.loaded.size()) << c.stored.x();
    EXPECT_TRUE(primary.contains(form->geometry())) << c.stored.x();
    EXPECT_EQ(form->geometry().center(), primary.center()) << c.stored.x();
  }
}

TEST_F(SettingsStoreTest, OrdersLoseTheirMarksAndAnUnknownOrderKeepsTheIndex) {
  struct Case {
    const char* library;
    const char* radio;
    QString albumIndex, stationIndex;
  };
  // The & marks are dropped and the name is matched to an index without case, so the table's
  // spelling is kept: "&&country" ends as "Country". An unknown album order leaves the album index
  // from the previous round, and the radio order is still applied.
  for (const Case& c : {Case{"&Year, &artist, album", "&Genre", "year, artist, album", "Genre"},
                        Case{"genre, a&lbum, artist", "&&country", "genre, album, artist", "Country"},
                        Case{"no such order", "Name", "genre, album, artist", "Name"}}) {
    WriteSettings(QByteArray("[Settings]\nLibrary Order=") + c.library + "\nRadio Order=" + c.radio + "\n");
    form->LoadWindowSettings();
    EXPECT_EQ(albums().IndexName(), c.albumIndex) << c.library;
    EXPECT_EQ(stations().IndexName(), c.stationIndex) << c.radio << " (a bad album order stops nothing)";
  }
}

TEST_F(SettingsStoreTest, RestoreTableOrdersKeepsAnIndexTheTableLacks) {
  albums().SetIndexName(QStringLiteral("artist, year"));
  songs().SetIndexName(QStringLiteral("filename"));
  stations().SetIndexName(QStringLiteral("Country"));
  // "&rating, artist" names no album index, so the albums keep "artist, year" without an
  // exception. "genre" still reaches the stations as "Genre".
  WriteSettings("[Settings]\nLibrary Order=&rating, artist\nRadio Order=genre\n");
  EXPECT_NO_THROW(form->RestoreTableOrders());
  EXPECT_EQ(albums().IndexName(), QStringLiteral("artist, year"));
  EXPECT_EQ(stations().IndexName(), QStringLiteral("Genre")) << "the walk goes on after the unknown order";
  // The song table ends on "filesorting", though no stored key names it.
  EXPECT_EQ(songs().IndexName(), QStringLiteral("filesorting"));

  // Without stored orders: the defaults.
  WriteSettings("");
  // An empty file gives each table its default order.
  form->RestoreTableOrders();
  EXPECT_EQ(albums().IndexName(), QStringLiteral("album, artist"));
  EXPECT_EQ(stations().IndexName(), QStringLiteral("Name"));
}

TEST_F(SettingsStoreTest, RestoreTableOrdersThatChangesNothingReadsNoTableAgain) {
  AddAlbums({QStringLiteral("Beta"), QStringLiteral("Alpha")});
  AddSong(QStringLiteral("One"));
  AddStation(QStringLiteral("Radio One"));
  // The stored names differ from the index names in case only.
  WriteSettings("[Settings]\nLibrary Order=Album, Artist\nRadio Order=NAME\n");
  // The first call switches to the stored orders; the listeners added below count only the data
  // reloads that come after it.
  form->RestoreTableOrders();
  int dataSets = 0;
  std::vector<std::pair<platform::db::Table*, int>> listeners;
  for (platform::db::Table* t : {&albums(), &songs(), &stations()}) {
    listeners.emplace_back(
        t, t->AddListener([&](platform::db::DataChange c) { dataSets += c == platform::db::DataChange::DataSet; }));
  }
  // The stored names match the current ones except in case, so no table's index is set again and
  // no DataSet arrives.
  form->RestoreTableOrders();
  EXPECT_EQ(dataSets, 0);
  // A real change still switches.
  albums().SetIndexName(QStringLiteral("directory"));
  dataSets = 0;
  form->RestoreTableOrders();
  EXPECT_EQ(dataSets, 1);
  EXPECT_EQ(albums().IndexName(), QStringLiteral("album, artist"));
  // The listeners capture dataSets by reference, so they are removed before the local goes away.
  for (const auto& [table, id] : listeners) table->RemoveListener(id);
}

TEST_F(SettingsStoreTest, DatabasesFolderAlwaysEndsWithOneDelimiter) {
  const QString libs = dir.path() + QStringLiteral("/libs");
  struct Case {
    QString stored, folder;
  };
  // A path without a trailing slash gains one, a path with one keeps exactly one, and an empty
  // path falls back to "databases/" in the data folder. Each folder is created.
  for (const Case& c :
       {Case{libs, libs + "/"}, Case{libs + "/", libs + "/"}, Case{QString(), core::DataFolder + "databases/"}}) {
    WriteSettings(("[Settings]\nDatabasesPath=" + c.stored + "\n").toUtf8());
    form->LoadGeneralSettings();
    EXPECT_EQ(core::DatabasesFolder, c.folder) << c.stored.toStdString();
    EXPECT_TRUE(QFileInfo(c.folder).isDir()) << c.stored.toStdString();
  }
}

TEST_F(SettingsStoreTest, LanguageFilesAreListedAsTheFolderSpellsThemAndOpenedByTheirNames) {
  const QString german = MakeLanguages(true);
  WriteSettings("[Settings]\nLanguage=deutsch\n");  // found ignoring case
  form->LoadAllSettings();

  ASSERT_TRUE(values().Boolean(QStringLiteral("SettingsGeneralLanguages")));
  // The list starts with "..", then each language file by its base name as spelled on disk. The
  // lower-case stored choice still selects "Deutsch".
  EXPECT_EQ(values().Items(QStringLiteral("SettingsGeneralLanguage")), QStringList({"..", "Deutsch"}));
  EXPECT_EQ(values().ItemText(QStringLiteral("SettingsGeneralLanguage")), QStringLiteral("Deutsch"));
  EXPECT_EQ(form->LMDIniCtrl2.FileName(), german) << "the file as the folder has it";
  EXPECT_EQ(core::LanguageStore(), &form->LMDIniCtrl2);
  EXPECT_EQ(core::GetMessageText(QStringLiteral("019")), QStringLiteral("Bitte neu starten"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Musik")) << "the window is translated";
  EXPECT_TRUE(confirms.isEmpty());

  // ".." opens the plug-ins' language file, and is found again at the next start.
  values().SetItemIndex(QStringLiteral("SettingsGeneralLanguage"), 0);
  form->ApplyGeneralSettings();
  EXPECT_EQ(form->LMDIniCtrl2.FileName(), core::PluginsFolder + "language.dll");
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Music Box"));
  form->SaveAllSettings();
  EXPECT_EQ(Stored("Language"), "..");
  // Reset drops the in-memory selection, so the index 0 that follows can only come from the ".."
  // the save just stored.
  values().Reset();
  form->LoadGeneralSettings();
  EXPECT_EQ(values().ItemIndex(QStringLiteral("SettingsGeneralLanguage")), 0);
  EXPECT_EQ(form->LMDIniCtrl2.FileName(), core::PluginsFolder + "language.dll");
}

TEST_F(SettingsStoreTest, WithoutTheLanguagePlugInTheGroupHidesAndNothingIsAsked) {
  MakeLanguages(false);
  WriteSettings("[Settings]\nLanguage=deutsch\n");
  form->LoadAllSettings();
  // Without language.dll the whole language group is hidden and no language file is opened,
  // although Deutsch.INI exists.
  EXPECT_FALSE(values().Boolean(QStringLiteral("SettingsGeneralLanguages")));
  EXPECT_EQ(core::LanguageStore(), nullptr);
  form->ApplyGeneralSettings();
  EXPECT_TRUE(confirms.isEmpty());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Orbelanto"));
  // The choice waits in the file for the plug-in to come back.
  form->SaveAllSettings();
  // The choice is written back unchanged, lower case included, because the list it would be
  // matched against is empty.
  EXPECT_EQ(Stored("Language"), "deutsch");
}

TEST_F(SettingsStoreTest, ChosenLanguageWhoseFileIsGoneAsksForARestart) {
  const QString german = MakeLanguages(true);
  WriteSettings("[Settings]\nLanguage=deutsch\n");
  form->LoadAllSettings();
  ASSERT_EQ(form->LMDIniCtrl2.FileName(), german);

  // Without its file the chosen language falls back to the plug-in's file...
  QFile::remove(german);
  // Applying again after the chosen file is gone falls back to the plug-in file without a prompt.
  form->ApplyGeneralSettings();
  EXPECT_EQ(form->LMDIniCtrl2.FileName(), core::PluginsFolder + "language.dll");
  EXPECT_TRUE(confirms.isEmpty());

  // ... and without that too, the built-in texts show and "019" says so.
  QFile::remove(core::PluginsFolder + "language.dll");
  // With neither file, no store remains and exactly one prompt shows the built-in text of message
  // 19, with only an OK button.
  form->ApplyGeneralSettings();
  EXPECT_EQ(core::LanguageStore(), nullptr);
  EXPECT_EQ(confirms, QStringList{core::DefaultMessage(19)});
  EXPECT_EQ(confirmButtons, QList<int>{core::kConfirmOk});
}

TEST_F(SettingsStoreTest, SaveWithoutEditsLeavesAPeerWrittenFileAlone) {
  MakeLanguages(true);
  const QString playlists = dir.path() + QStringLiteral("/my lists");
  // The file mixes CRLF line ends, comments, other sections, a lower-case section name, spaces
  // around keys and values, a leading zero, a quoted template and keys the program never reads.
  // Each value read here equals what the save would write, so the save must not touch the file.
  const QByteArray text = QStringLiteral(
                              "; written by hand\r\n"
                              "[Version]\r\n"
                              "Number=2012\r\n"
                              "\r\n"
                              "[settings]\r\n"
                              "  Volume =  080  \r\n"
                              "library order = &Album, artist\r\n"
                              "Radio Order=name\r\n"
                              "FormState=1\r\n"
                              "Last database=/music/x.adb\r\n"
                              "PlaylistPath = %1\r\n"
                              "DatabasesPath=%2\r\n"
                              "SettingsGeneralFileAssociations=.PDF,.txt\r\n"
                              "SettingsGeneralTemplateNormal=\"A\\ARTIST\\TITLE\"\r\n"
                              "SettingsGeneralTemplateVarious=A\\ALBUM\\TITLE\r\n"
                              "Language=DEUTSCH\r\n"
                              "; the address\r\n"
                              "Email address=me@example.net\r\n"
                              "Unknown=kept\r\n"
                              "[Ripper]\r\n"
                              "Encoder=lame\r\n")
                              .arg(playlists, dir.path() + "/dbs")
                              .toUtf8();
  WriteSettings(text);
  const ino_t inode = InodeOf(settings);
  form->LoadAllSettings();
  ASSERT_TRUE(form->isMaximized());
  // "  Volume =  080  " reads as 80, the template loses its quotes, and the associations are
  // lower-cased, yet none of this counts as a change.
  ASSERT_EQ(form->HeaderPlayerVolume->Tag, 80);
  ASSERT_EQ(values().Text(QStringLiteral("SettingsGeneralTemplateNormal")), QStringLiteral("A\\ARTIST\\TITLE"));
  ASSERT_EQ(core::FileAssociations, QStringList({".pdf", ".txt"}));
  form->SaveAllSettings();
  form->SaveWindowSettings();
  EXPECT_EQ(test_support::ReadFileBytes(settings), text);
  // An unchanged inode shows the file was not replaced by a new one, as a write-and-rename save
  // would do.
  EXPECT_EQ(InodeOf(settings), inode) << "the file was not even rewritten";

  // One edit changes that one line.
  values().SetText(QStringLiteral("SettingsGeneralCddbEmail"), QStringLiteral("you@example.net"));
  form->SaveAllSettings();
  QByteArray edited = text;
  edited.replace("me@example.net", "you@example.net");
  EXPECT_EQ(test_support::ReadFileBytes(settings), edited);
}

TEST_F(SettingsStoreTest, WriteThatFailsRaisesAndStopsTheSave) {
  // A plain file where the data folder should be: no write can succeed, even as root.
  const QString blocked = dir.path() + QStringLiteral("/blocked");
  // The data folder is put under a plain file, so creating anything there fails on the path
  // itself, whatever the permissions.
  test_support::WriteFileBytes(blocked, "not a folder");
  core::DataFolder = blocked + QLatin1Char('/');
  const QString file = core::DataFolder + QStringLiteral("orbelanto.ini");
  form->LMDIniCtrl1.SetFileName(file);
  // Loading from the unusable folder still succeeds and takes the defaults, such as volume 80.
  form->LoadAllSettings();
  EXPECT_EQ(form->HeaderPlayerVolume->Tag, 80);

  values().SetText(QStringLiteral("SettingsGeneralCddbEmail"), QStringLiteral("you@example.net"));
  core::SettingsChanged = true;
  try {
    // The save must throw IniWriteError naming the file; returning normally counts as a failure.
    form->SaveAllSettings();
    ADD_FAILURE() << "the save reported success";
  } catch (const platform::ini::IniWriteError& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), "Unable to write to " + file);
  }
  EXPECT_TRUE(core::SettingsChanged) << "a failed save leaves the settings to be saved";
  EXPECT_EQ(test_support::ReadFileBytes(blocked), "not a folder");

  // A read-only settings file: the values the file already holds pass, the first
  // changed one stops the save and the file stays whole.
  core::DataFolder = dir.path() + QLatin1Char('/');
  form->LMDIniCtrl1.SetFileName(settings);
  WriteSettings("[Settings]\nLibrary Order=album, artist\nRadio Order=Name\nVolume=80\n");
  // Owner and group may only read, so any real write to the file fails.
  ASSERT_TRUE(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  form->LoadWindowSettings();
  // The loaded values equal what would be saved, so no write is tried and nothing is thrown.
  EXPECT_NO_THROW(form->SaveWindowSettings()) << "nothing changed, nothing to write";
  form->HeaderPlayerVolume->Tag = 30;
  // Volume 30 differs from the stored 80, so this save tries a write, throws, and leaves the
  // file's bytes as they were.
  EXPECT_THROW(form->SaveWindowSettings(), platform::ini::IniWriteError);
  EXPECT_EQ(test_support::ReadFileBytes(settings),
            "[Settings]\nLibrary Order=album, artist\nRadio Order=Name\nVolume=80\n");
  QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// While it lives, no file of this process may grow beyond Bytes (as root too):
// a write past that fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored before the limit is lowered, so no write can reach the default action,
  // which ends the process. Only the soft limit changes and the hard limit is kept; ok_ is false
  // when setrlimit refuses, such as for a soft limit above the hard one.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  // The old limit comes back before the old handler, so there is no moment with both the small
  // limit and the default SIGXFSZ action.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  bool ok() const { return ok_; }

 private:
  // Limits in force before construction, restored by the destructor.
  rlimit previous_{};
  // Handler std::signal returned when SIGXFSZ was set to ignore.
  void (*previousHandler_)(int) = nullptr;
  bool ok_ = false;
};

TEST_F(SettingsStoreTest, ValuesWrittenBeforeAFailedOneStayInTheFile) {
  // "/aa" to "/bb" keeps the file's length, while the long databases path would make it grow.
  const QByteArray text =
      QStringLiteral("[Settings]\nPlaylistPath=%1/aa\nDatabasesPath=%1/db\n").arg(dir.path()).toUtf8();
  WriteSettings(text);
  form->LoadGeneralSettings();
  // The first value keeps the file's size, the second would make it grow.
  values().SetText(QStringLiteral("SettingsGeneralLocationPlaylist"), dir.path() + "/bb");
  values().SetText(QStringLiteral("SettingsGeneralLocationDatabases"), dir.path() + "/a/much/longer/folder");
  values().SetText(QStringLiteral("SettingsGeneralCddbEmail"), QStringLiteral("you@example.net"));
  {
    // The limit is exactly the file's present size, so only a write that grows the file fails.
    FileSizeLimit limit(rlim_t(text.size()));
    ASSERT_TRUE(limit.ok());
    // The save stops at the databases path, so the email set after it is not written either.
    EXPECT_THROW(form->SaveGeneralSettings(), platform::ini::IniWriteError);
  }
  // The playlist change written before the failure stays in the file: values are written one at a
  // time, not as one rewrite.
  QByteArray expected = text;
  expected.replace("/aa", "/bb");
  EXPECT_EQ(test_support::ReadFileBytes(settings), expected) << "the save stopped at the folder that did not fit";
}

}  // namespace
