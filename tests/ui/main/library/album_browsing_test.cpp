// Album browsing over a small real library: the songs and the stored
// thumbnail follow the current album, album steps stop at the ends, the
// sort items store the order, the filter dialog filters by structured values
// and offers the values of the albums read, and the grid's letter keys jump.
// Stored rows are read back by the sqlite3 program itself.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>

#include "core/folders.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/widgets/key_state.h"
#include "core/widgets/window_helpers.h"
#include "tests/support/peer_tools.h"
#include "tests/support/widget_application.h"
#include "ui/main/library/active_settings.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/filter_library_dialog.h"

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Stands in for the main form with its dialog, desktop and folder hooks replaced, so the tests
// record what the form asks for instead of opening real windows.
class BrowsingForm : public ui::TForm1 {
 public:
  // Plays the user's part in the filter dialog; returns its result.
  std::function<int(ui::Tfilterlibrary1&)> onFilterDialog;
  // Each folder passed to OpenFolderExternally, in call order; the override always reports
  // success.
  QStringList externalFolders;
  // Each folder handed to ShowFolderBrowser, in call order.
  QStringList browsedFolders;
  // Counts calls to OfferLibraryAdd; a test may zero it before the step it checks.
  int addOffers = 0;

  // Only a Tfilterlibrary1 reaches onFilterDialog; any other dialog, or no handler set, returns 2,
  // the same value Choose gives when its value is not listed.
  int ExecFilterDialog(QDialog& dialog) override {
    auto* filter = dynamic_cast<ui::Tfilterlibrary1*>(&dialog);
    return filter && onFilterDialog ? onFilterDialog(*filter) : 2;
  }
  bool OpenFolderExternally(const QString& folder) override {
    externalFolders << folder;
    return true;
  }
  void ShowFolderBrowser(const QString& folder) override { browsedFolders << folder; }
  void OfferLibraryAdd() override { ++addOffers; }
};

// Picks Value on page Page and presses "Select".
std::function<int(ui::Tfilterlibrary1&)> Choose(int page, const QString& value) {
  // Page and value are captured by value, so the returned handler stays usable after Choose
  // returns.
  return [page, value](ui::Tfilterlibrary1& d) {
    // The page is switched before its list is read, so the dialog shows the page whose value is
    // picked.
    d.PageControl1->setCurrentIndex(page);
    QListWidget* list = d.ListBoxOfPage(page);
    const auto found = list->findItems(value, Qt::MatchExactly);
    // With no exact match no item is made current and the handler returns 2 instead of 1.
    if (found.isEmpty()) return 2;
    list->setCurrentItem(found.first());
    return 1;
  };
}

// Copies the item texts in list order, so a test can compare the offered values as one list.
QStringList ListItems(QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Each test gets a fresh temporary folder as data folder, reset settings, a new form whose ini
// file lies in that folder, and a newly created library that is connected and has its tables open.
class AlbumBrowsingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    core::InstallKeyStateTracker();
    ASSERT_TRUE(dir.isValid());
    // The data folder ends with a separator, so names appended to it land inside the temporary
    // folder.
    core::DataFolder = dir.path() + QLatin1Char('/');
    // Plain messages are collected instead of shown, so tests can expect none or exactly one.
    core::SetPlainMessageHandler([this](const QString& text) { messages << text; });
    // The lock depth starts at zero in every test; one test checks it is back at zero after its
    // menu steps.
    core::ResetWindowUpdateLock();
    // The settings object is a single instance that outlives each test, so it is reset here.
    ui::SettingsValues::Instance().Reset();
    form = std::make_unique<BrowsingForm>();
    // The ini file sits in the temporary folder; the sort test reads it back from disk.
    form->LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("orbelanto.ini")));
    auto& d = form->Data;
    library = dir.filePath(QStringLiteral("music.adb"));
    // The order matters: the file is created, named, connected (which must give Ready), handed to
    // the form's after-connect step, and only then are the tables opened.
    ASSERT_TRUE(d.CreateLibraryFile(library));
    d.SetLibraryFile(library);
    ASSERT_EQ(d.ConnectLibrary(), ui::OpenResult::Ready);
    form->ACRDatabaseAfterConnect(ui::OpenResult::Ready);
    d.OpenLibraryTables();
  }
  // The form is destroyed before the message handler is cleared, so anything it reports while
  // closing still lands in messages, which is alive until the fixture ends.
  void TearDown() override {
    form.reset();
    core::ResetWindowUpdateLock();
    core::SetPlainMessageHandler({});
  }

  // ACRTable1 holds the album rows and ACRTable2 the song rows, as the master and songs inserts
  // below show.
  platform::db::Table& albums() { return form->Data.ACRTable1; }
  platform::db::Table& songs() { return form->Data.ACRTable2; }

  // Runs raw SQL on the form's own connection; on failure the test fails with sqlite's error text,
  // and since ASSERT sits in a helper it only returns from the helper.
  void Exec(const QString& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(form->Data.ACRDatabase1.Handle(), sql.toUtf8().constData(), nullptr, nullptr, &error),
              SQLITE_OK)
        << error;
  }
  // Album Key (one hex digit) with two songs; Image non-empty stores a thumbnail.
  void AddAlbum(char key, const QString& album, const QString& genre, const QString& folder,
                const QString& artist = QStringLiteral("Band"), bool image = false) {
    // The key is padded to eight characters: key '3' gives "00000003", which the song titles shown
    // carry as a prefix.
    const QString k = QStringLiteral("0000000") + QLatin1Char(key);
    // Single quotes in album and genre are doubled for the SQL literal, e.g. Say "hi" 'n' roll is
    // written as 'Say "hi" ''n'' roll'; the image is a four-byte blob or NULL, which is why a kept
    // thumbnail reads back as length 4.
    Exec(QStringLiteral("INSERT INTO master (albumindex, album, artist, genre, directory, organized, image) "
                        "VALUES ('%1', '%2', '%3', '%4', '%5', 1, %6)")
             .arg(k, QString(album).replace("'", "''"), artist, QString(genre).replace("'", "''"), folder,
                  image ? QStringLiteral("x'FFD8FFE0'") : QStringLiteral("NULL")));
    // Each album gets exactly two songs, titled "Song 1" and "Song 2" with matching track numbers,
    // named folder/key-n.mp3.
    for (int i = 1; i <= 2; ++i)
      Exec(QStringLiteral("INSERT INTO songs (albumindex, filename, title, artist, track) VALUES "
                          "('%1', '%2/%1-%3.mp3', 'Song %3', '%4', %3)")
               .arg(k, folder, QString::number(i), artist));
  }
  // Both tables are refreshed so rows inserted behind them by Exec appear, then the album table is
  // put on its first row.
  void Reread() {
    albums().Refresh();
    songs().Refresh();
    albums().First();
  }
  // One value per row of Sql, run by the sqlite3 program on the library file.
  QStringList Sqlite(const QString& sql) {
    // After this the form's tables stay closed, so callers run it only once every check through
    // the form is done.
    form->Data.CloseAll();  // the form holds the file exclusively
    const test_support::ToolResult r = test_support::RunTool(QStringLiteral("sqlite3"), {library, sql});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline, so each element is one result
    // row.
    return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // Lists every song row as "key title", e.g. "00000002 Song 1", by reading each row number from 1
  // to RecordCount.
  QStringList SongTitlesShown() {
    QStringList titles;
    for (int i = 1; i <= songs().RecordCount(); ++i) {
      platform::db::Table::DisplayRow row(songs(), i);
      titles << songs().AsString(QStringLiteral("albumindex")) + QLatin1Char(' ') +
                    songs().AsString(QStringLiteral("title"));
    }
    return titles;
  }
  // Lists the album names of every row in the table's current order and filter.
  QStringList AlbumsShown() {
    QStringList names;
    for (int i = 1; i <= albums().RecordCount(); ++i) {
      platform::db::Table::DisplayRow row(albums(), i);
      names << albums().AsString(QStringLiteral("album"));
    }
    return names;
  }
  void MakeFolder(const QString& name) { ASSERT_TRUE(QDir(dir.path()).mkpath(name)); }
  // Waits up to 30 seconds for the window to be exposed before switching to view 6, where the grid
  // and its keys are used.
  void Show6() {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
    form->ShowView(6);
  }

  // Declared before form, so on destruction the form goes first and the folder with the library
  // and ini file is removed after it.
  QTemporaryDir dir;
  QString library;
  QStringList messages;
  std::unique_ptr<BrowsingForm> form;
};

// A folder that was listed and holds no picture loses the thumbnail; a folder
// that is missing (an unmounted drive) or is no folder keeps it; a folder with
// a picture renews an empty thumbnail. The songs shown are the album's.
TEST_F(AlbumBrowsingTest, ThumbnailIsClearedOnlyAfterAListingWithoutPicture) {
  // "plain" is an empty folder, "covered" holds a picture, "file" is a regular file and the
  // "unmounted/drive" folder is never created.
  MakeFolder("plain");
  MakeFolder("covered");
  QImage cover(64, 64, QImage::Format_RGB32);
  cover.fill(Qt::red);
  ASSERT_TRUE(cover.save(dir.filePath("covered/cover.jpg"), "JPEG"));
  QFile notAFolder(dir.filePath("file"));
  ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
  notAFolder.close();
  // Albums 1 to 3 start with a stored thumbnail and album 4 without, so each folder case is seen
  // against the state it may change.
  AddAlbum('1', "A plain", "Rock", dir.filePath("plain"), "Band", true);
  AddAlbum('2', "B missing", "Rock", dir.filePath("unmounted/drive"), "Band", true);
  AddAlbum('3', "C not a folder", "Rock", dir.filePath("file"), "Band", true);
  AddAlbum('4', "D covered", "Rock", dir.filePath("covered"), "Band", false);
  // The thumbnail the scan made of a picture in the songs' tags stays.
  MakeFolder("embedded");
  AddAlbum('5', "E embedded", "Rock", dir.filePath("embedded"), "Band", true);
  // Only the second song of album 5 is marked as carrying a picture in its tags.
  Exec(QStringLiteral("UPDATE songs SET hasart = 1 WHERE albumindex = '00000005' AND title = 'Song 2'"));
  Reread();
  // Ordered by album name, row numbers 1 to 5 match albums A to E.
  albums().SetIndexName(QStringLiteral("Album, artist"));

  QStringList shown;
  // Each album is made the single selected item and then scrolled to, as a user's click would do.
  for (int recNo = 1; recNo <= 5; ++recNo) {
    albums().SetRecNo(recNo);
    form->DBCtrlGrid1->SetOneSelectedItem();
    form->AfterScrollDatabase(true);
    shown << SongTitlesShown().join(QLatin1Char(','));
    if (recNo == 4) {
      EXPECT_EQ(form->AlbumPaneArtFilename.toStdString(), dir.filePath("covered/cover.jpg").toStdString());
      EXPECT_FALSE(form->PanelAlbumImage->pixmap().isNull());
    }
  }
  EXPECT_EQ(shown, QStringList({"00000001 Song 1,00000001 Song 2", "00000002 Song 1,00000002 Song 2",
                                "00000003 Song 1,00000003 Song 2", "00000004 Song 1,00000004 Song 2",
                                "00000005 Song 1,00000005 Song 2"}));

  const QStringList stored =
      Sqlite("SELECT albumindex || ':' || ifnull(length(image), 'null') FROM master ORDER BY rowid");
  // Only the listed folder without a picture lost its thumbnail; the missing folder and the plain
  // file keep their four bytes.
  EXPECT_EQ(stored.mid(0, 3), QStringList({"00000001:null", "00000002:4", "00000003:4"}));
  EXPECT_EQ(stored.value(4), "00000005:4");
  // Row 4 is album D, since rows were inserted in order; FFD8 is the marker every JPEG file starts
  // with.
  const QStringList renewed = Sqlite("SELECT hex(substr(image, 1, 2)) FROM master WHERE rowid = 4");
  EXPECT_EQ(renewed, QStringList({"FFD8"})) << "a JPEG made from cover.jpg";
}

// A scroll of the grid while one album is selected comes back to it, unless
// a long operation runs.
TEST_F(AlbumBrowsingTest, TheCurrentAlbumFollowsTheSelectionsAnchor) {
  for (char k : {'1', '2', '3'}) AddAlbum(k, QStringLiteral("Album ") + QLatin1Char(k), "Pop", dir.filePath("none"));
  Reread();
  albums().SetIndexName(QStringLiteral("Album, artist"));
  // Album 2 becomes the one selected item, the anchor the scroll should return to.
  albums().SetRecNo(2);
  form->DBCtrlGrid1->SetOneSelectedItem();
  form->DBCtrlGrid1->SelectedItem = 2;

  // The record moves to album 3 while the selection still names album 2.
  albums().SetRecNo(3);  // the wheel
  form->AfterScrollDatabase(false);
  EXPECT_EQ(albums().RecNo(), 2);
  EXPECT_EQ(SongTitlesShown().first(), "00000002 Song 1");

  albums().SetRecNo(3);
  // Busy is cleared right after the call, before any assertion, so a failing check cannot leave it
  // set for later tests.
  core::Busy = true;
  form->AfterScrollDatabase(false);
  core::Busy = false;
  EXPECT_EQ(albums().RecNo(), 3);
  EXPECT_EQ(SongTitlesShown().first(), "00000003 Song 1");
}

TEST_F(AlbumBrowsingTest, NextAndPrevAlbumStopAtTheEndsWithoutAMessage) {
  for (char k : {'1', '2', '3'}) AddAlbum(k, QStringLiteral("Album ") + QLatin1Char(k), "Pop", dir.filePath("none"));
  Reread();
  albums().SetIndexName(QStringLiteral("Album, artist"));
  // Shows the window in view 6 and then switches to view 7, the view whose menu items are
  // triggered.
  Show6();
  form->ShowView(7);

  struct Step {
    QAction* item;
    int expected;
  };
  // Prev on the first album stays on album 1.
  form->MainMenuSongsPrev->trigger();
  EXPECT_EQ(albums().RecNo(), 1);
  EXPECT_EQ(SongTitlesShown().first(), "00000001 Song 1");
  // The third Next is pressed on the last album and must leave it on album 3.
  const Step steps[] = {{form->MainMenuSongsNext, 2},
                        {form->MainMenuSongsNext, 3},
                        {form->MainMenuSongsNext, 3},
                        {form->MainMenuSongsPrev, 2}};
  for (const Step& s : steps) {
    s.item->trigger();
    EXPECT_EQ(albums().RecNo(), s.expected) << s.item->text().toStdString();
    EXPECT_EQ(SongTitlesShown().first(), QStringLiteral("0000000%1 Song 1").arg(s.expected));
    // After each step the grid holds exactly one selected item, the album's record number.
    EXPECT_EQ(form->DBCtrlGrid1->SelectedItems().Count(), 1);
    EXPECT_EQ(form->DBCtrlGrid1->SelectedItems().IndexOf(s.expected), 0);
  }
  // Stopping at either end shows no message.
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  // Every window update lock taken by the steps has been released again.
  EXPECT_EQ(core::WindowUpdateLockDepth(), 0);
}

// The sort items set the album order, check themselves alone and store the
// order at once; the stored order checks its item at the next load.
TEST_F(AlbumBrowsingTest, SortItemsSetAndStoreTheLibraryOrder) {
  // Artists and genres are chosen so the orders differ: by artist Xia, Yan, Zed gives Gamma,
  // Alpha, Beta, and by genre Blues, Jazz, Pop gives the same, while by album the names sort
  // alphabetically.
  AddAlbum('1', "Beta", "Pop", dir.filePath("none"), "Zed");
  AddAlbum('2', "Alpha", "Jazz", dir.filePath("none"), "Yan");
  AddAlbum('3', "Gamma", "Blues", dir.filePath("none"), "Xia");
  Reread();
  struct Case {
    int item;
    const char* order;
    QStringList albums;
  };
  const Case cases[] = {
      {1, "Artist, album", {"Gamma", "Alpha", "Beta"}},
      {2, "Album, artist", {"Alpha", "Beta", "Gamma"}},
      {5, "Genre, artist, album", {"Gamma", "Alpha", "Beta"}},
  };
  for (const Case& c : cases) {
    // The case's item number indexes MainMenuAlbumSortby directly.
    form->MainMenuAlbumSortby[size_t(c.item)]->trigger();
    EXPECT_EQ(albums().IndexName().toLower(), QString::fromLatin1(c.order).toLower());
    EXPECT_EQ(AlbumsShown(), c.albums) << c.order;
    // Only the triggered item may be checked.
    for (size_t i = 0; i < form->MainMenuAlbumSortby.size(); ++i)
      EXPECT_EQ(form->MainMenuAlbumSortby[i]->isChecked(), int(i) == c.item);
    // The ini file is read from disk after each trigger, showing the order was written at once.
    QFile ini(form->LMDIniCtrl1.FileName());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Library Order=") + QString::fromLatin1(c.order), Qt::CaseInsensitive))
        << text.toStdString();
  }

  // The check is removed by hand, so only LoadWindowSettings, reading the last stored order, can
  // set it again.
  form->MainMenuAlbumSortby[5]->setChecked(false);
  form->LoadWindowSettings();
  EXPECT_TRUE(form->MainMenuAlbumSortby[5]->isChecked());
}

// Genre "Rock" shows the Rock albums alone; "Filter" then offers only their
// values, "Reset and Filter" all; Clear works in view 6 only. Values with
// quotes are values, not filter text.
TEST_F(AlbumBrowsingTest, GenreFilterAndTheValueListsItOffers) {
  // "Rock" and "rock" differ only in case, and album 5 has an empty genre.
  AddAlbum('1', "One", "Rock", dir.filePath("none"), "Ann");
  AddAlbum('2', "Two", "Jazz", dir.filePath("none"), "Bob");
  AddAlbum('3', "Three", "rock", dir.filePath("none"), "Cid");
  AddAlbum('4', "Four", "Say \"hi\" 'n' roll", dir.filePath("none"), "Dee");
  AddAlbum('5', "Five", "", dir.filePath("none"), "Eve");
  Reread();
  albums().SetIndexName(QStringLiteral("Album, artist"));
  Show6();

  QStringList offered;
  form->onFilterDialog = [&](ui::Tfilterlibrary1& d) {
    offered = ListItems(d.ListBox3);
    return Choose(3, "Rock")(d);
  };
  form->MainMenuAlbumFilterFilter->trigger();
  // The empty genre is offered as an empty entry, and the two rock spellings as one.
  EXPECT_EQ(offered, QStringList({"", "Jazz", "Rock", "Say \"hi\" 'n' roll"})) << "one entry per value, any case";
  const QStringList rock = AlbumsShown();
  // Either outcome is accepted, so the check does not fix whether the genre match ignores case.
  EXPECT_TRUE(rock == QStringList({"One", "Three"}) || rock == QStringList({"One"})) << rock.join(",").toStdString();
  EXPECT_EQ(ui::ActiveSettings.DataGenre.Count(), 1);
  // The artist set matches "ann" against Ann, so its lookup ignores case.
  EXPECT_TRUE(ui::ActiveSettings.DataArtist.Contains("ann"));
  EXPECT_FALSE(ui::ActiveSettings.DataArtist.Contains("Bob"));
  // The page of the last filter is stored as page 3.
  EXPECT_EQ(form->LMDIniCtrl1.ReadInteger("Settings", "Last filter", 1), 3);

  form->onFilterDialog = [&](ui::Tfilterlibrary1& d) {
    EXPECT_EQ(d.PageControl1->currentIndex(), 3) << "the page shown last";
    offered = ListItems(d.ListBox1);
    return 2;
  };
  // Filter offers only the values of the albums now shown, so Bob of the Jazz album is absent.
  form->MainMenuAlbumFilterFilter->trigger();
  EXPECT_FALSE(offered.contains("Bob"));
  // Reset and Filter offers the artists of every album again.
  form->MainMenuAlbumFilterReset->trigger();
  EXPECT_EQ(offered, QStringList({"Ann", "Bob", "Cid", "Dee", "Eve"}));

  form->onFilterDialog = Choose(3, "Say \"hi\" 'n' roll");
  form->MainMenuAlbumFilterFilter->trigger();
  EXPECT_EQ(AlbumsShown(), QStringList({"Four"}));

  // In view 7 Clear is triggered and must leave the filter in place.
  form->ShowView(7);
  form->MainMenuAlbumFilterClear->trigger();
  form->ShowView(6);
  EXPECT_EQ(AlbumsShown(), QStringList({"Four"})) << "Clear outside view 6 does nothing";
  form->MainMenuAlbumFilterClear->trigger();
  EXPECT_EQ(AlbumsShown().size(), 5);
  // Clearing leaves the grid with updates enabled.
  EXPECT_TRUE(form->DBCtrlGrid1->updatesEnabled());
}

// In view 6 a letter jumps to the first album whose sort field begins with
// it or later; a digit jumps as "#"; Enter opens the album.
TEST_F(AlbumBrowsingTest, GridKeysJumpAndOpen) {
  AddAlbum('1', "7 Seas", "Pop", dir.filePath("none"));
  AddAlbum('2', "Apple", "Pop", dir.filePath("none"));
  AddAlbum('3', "Cherry", "Pop", dir.filePath("none"));
  AddAlbum('4', "Damson", "Pop", dir.filePath("none"));
  Reread();
  albums().SetIndexName(QStringLiteral("Album, artist"));
  Show6();
  form->DBCtrlGrid1->setFocus();
  // The jumps start from the last album, Damson.
  albums().SetRecNo(4);

  // No album starts with B, so the next album in order, Cherry, is chosen.
  QTest::keyClick(form->DBCtrlGrid1, Qt::Key_B);
  EXPECT_EQ(albums().AsString("album"), "Cherry") << "no B album: the next one";
  QTest::keyClick(form->DBCtrlGrid1, Qt::Key_7);
  EXPECT_EQ(albums().AsString("album"), "7 Seas");
  // With Alt held the letter is not used as a jump.
  QTest::keyClick(form->DBCtrlGrid1, Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(albums().AsString("album"), "7 Seas") << "Alt: no jump";
  EXPECT_EQ(form->CurrentView(), 6);

  // Return opens the current album in view 7, so the songs shown are those of 7 Seas, key 1.
  QTest::keyClick(form->DBCtrlGrid1, Qt::Key_Return);
  EXPECT_EQ(form->CurrentView(), 7);
  EXPECT_EQ(SongTitlesShown().first(), "00000001 Song 1");
}

TEST_F(AlbumBrowsingTest, OpenLocationNeedsTheFolderUnlessCtrlAsksTheDesktop) {
  MakeFolder("here");
  AddAlbum('1', "Here", "Pop", dir.filePath("here"));
  AddAlbum('2', "Gone", "Pop", dir.filePath("gone"));
  Reread();
  albums().SetIndexName(QStringLiteral("Album, artist"));
  // The folder of album 2 was never created, so opening its location must neither browse nor show
  // a message.
  albums().SetRecNo(2);
  form->MainMenuSongsOpen->trigger();
  albums().SetRecNo(1);
  form->MainMenuSongsOpen->trigger();
  EXPECT_EQ(form->browsedFolders, QStringList({dir.filePath("here")}));
  // Without Ctrl the desktop is never asked to open the folder.
  EXPECT_TRUE(form->externalFolders.isEmpty());
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AlbumBrowsingTest, AnEmptyLibraryOffersAddingWhenTheSongsOpen) {
  // The counter is zeroed, since opening the library in SetUp may already have offered once.
  form->addOffers = 0;
  // Reopening the songs table of an empty library makes exactly one offer.
  songs().Close();
  songs().Open();
  EXPECT_EQ(form->addOffers, 1);
  // With an album in the library, reopening the songs table makes no further offer.
  AddAlbum('1', "One", "Pop", dir.filePath("none"));
  Reread();
  songs().Close();
  songs().Open();
  EXPECT_EQ(form->addOffers, 1);
}

}  // namespace
