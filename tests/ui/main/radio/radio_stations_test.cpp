// Station browsing on a shown window over a real station file: editing and
// deleting stations of the same name, the order, the filter and its value
// lists, the grid's keys, stepping, the web page addresses and a picked
// logo. Stored rows are read back by the sqlite3 program, the logo by ffprobe.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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
#include "tests/ui/operations/album_art/picture_server.h"
#include "tests/ui/operations/url_recorder.h"
#include "ui/main/library/active_settings.h"
#include "ui/main/radio/station_addresses.h"
#include "ui/main/radio/station_art_dialogs.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/album_art/search_addresses.h"
#include "ui/operations/dialogs/album_art_picker_dialog.h"
#include "ui/operations/dialogs/edit_radio_dialog.h"
#include "ui/operations/dialogs/filter_radio_dialog.h"

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

class StationForm : public ui::TForm1 {
 public:
  // Play the user's part in the dialogs; return their results.
  std::function<int(ui::TFilterRadio1&)> onFilterDialog;
  std::function<int(ui::Teditradio1&)> onEditor;

  int ExecFilterDialog(QDialog& dialog) override {
    auto* filter = dynamic_cast<ui::TFilterRadio1*>(&dialog);
    return filter && onFilterDialog ? onFilterDialog(*filter) : 2;
  }
  int ExecStationEditor(ui::Teditradio1& editor) override { return onEditor ? onEditor(editor) : 2; }
};

// The art dialogs' answers, and what they were asked.
class FakeArtDialogs : public ui::StationArtDialogs {
 public:
  Choice pick;
  Choice search;
  QStringList asked;
  QList<QUrl> searched;
  QList<QUrl> browsed;

  Choice PickPicture(QWidget*, const QString& name, const QString& country) override {
    asked << name + QLatin1Char('/') + country;
    return pick;
  }
  Choice SearchPicture(QWidget*, const QUrl& page) override {
    searched << page;
    return search;
  }
  void Browse(QWidget*, const QUrl& page) override { browsed << page; }
};

QStringList ListItems(QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Picks Value on page Page and presses "Select".
std::function<int(ui::TFilterRadio1&)> Choose(int page, const QString& value) {
  return [page, value](ui::TFilterRadio1& d) {
    d.PageControl1->setCurrentIndex(page);
    QListWidget* list = d.ListBoxOfPage(page);
    const auto found = list->findItems(value, Qt::MatchExactly);
    if (found.isEmpty()) return 2;
    list->setCurrentItem(found.first());
    return 1;
  };
}

void Grab(QWidget* widget, const char* name) {
  if (qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) return;
  widget->grab().save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QLatin1Char('/') + QLatin1String(name));
}

struct Station {
  const char* name;
  const char* genre;
  const char* group;
  const char* country;
  const char* rating;
  const char* web = "";
};

class RadioStationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    core::InstallKeyStateTracker();
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    core::ExeBaseName = QStringLiteral("orbelanto");
    core::Busy = false;
    core::SetPlainMessageHandler([this](const QString& text) { messages << text; });
    core::ResetWindowUpdateLock();
    ui::SettingsValues::Instance().Reset();
    form = std::make_unique<StationForm>();
    form->LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("orbelanto.ini")));
    ASSERT_EQ(form->Data.OpenRadio(), ui::OpenResult::Ready);
  }
  void TearDown() override {
    form.reset();
    core::ResetWindowUpdateLock();
    core::SetPlainMessageHandler({});
  }

  platform::db::Table& stations() { return form->Data.ACRTable4; }

  void Add(std::initializer_list<Station> rows) {
    for (const Station& s : rows) {
      stations().Append();
      stations().SetValue("Name", QString::fromUtf8(s.name));
      stations().SetValue("Genre", QString::fromUtf8(s.genre));
      stations().SetValue("Group", QString::fromUtf8(s.group));
      stations().SetValue("Country", QString::fromUtf8(s.country));
      stations().SetValue("Rating", QString::fromUtf8(s.rating));
      stations().SetValue("UrlWebpage", QString::fromUtf8(s.web));
      stations().Post();
    }
    stations().Refresh();
    stations().First();
  }
  // One value per row of Sql, run by the sqlite3 program on the station file.
  QStringList Sqlite(const QString& sql) {
    form->Data.CloseAll();  // the form holds the file exclusively
    const test_support::ToolResult r =
        test_support::RunTool(QStringLiteral("sqlite3"), {ui::Databases::RadioFileName(), sql});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QStringList Shown(const char* field = "Name") {
    QStringList values;
    for (int i = 1; i <= stations().RecordCount(); ++i) {
      platform::db::Table::DisplayRow row(stations(), i);
      values << stations().AsString(QString::fromLatin1(field));
    }
    return values;
  }
  QString Current(const char* field = "Name") { return stations().AsString(QString::fromLatin1(field)); }
  void Select(int recNo) {
    stations().SetRecNo(recNo);
    form->DBCtrlGrid4->SetOneSelectedItem();
  }
  void Show(int view) {
    form->resize(1100, 760);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
    form->ShowView(view);
  }

  QTemporaryDir dir;
  QStringList messages;
  std::unique_ptr<StationForm> form;
};

// Two stations share a name: the editor saves to the one it opened, and the
// selection follows it to its new place; Delete with several selected takes
// the anchor alone, without a question.
TEST_F(RadioStationsTest, SameNamedStationsAreEditedAndDeletedOneByOne) {
  Add({{"Same", "Jazz", "Fav", "Chile", "1"},
       {"Same", "Rock", "Fav", "Peru", "2"},
       {"Other", "Pop", "Fav", "Iraq", "3"}});
  Show(4);
  ASSERT_EQ(Shown(), QStringList({"Other", "Same", "Same"}));
  Select(3);
  ASSERT_EQ(Current("Genre"), "Rock");

  QString opened;
  form->onEditor = [&](ui::Teditradio1& e) {
    opened = e.ID3Name->text() + '|' + e.ID3Genre->currentText() + '|' + e.ID3Country->text() + '|' +
             QString::number(e.ID3Rating->currentIndex());
    e.ID3Name->setText("Alpha");
    e.ID3Rating->setCurrentIndex(5);
    return 1;
  };
  form->MainMenuRadiosEdit->trigger();
  EXPECT_EQ(opened, "Same|Rock|Peru|2");
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(Shown(), QStringList({"Alpha", "Other", "Same"}));
  EXPECT_EQ(Current(), "Alpha") << "the edited station stays current";
  EXPECT_EQ(form->DBCtrlGrid4->SelectedItem, 1);

  // Several selected, the anchor the renamed station: only it goes.
  int confirms = 0;
  core::SetConfirmHandler([&](const QString&, int) {
    ++confirms;
    return int(core::kResultYes);
  });
  form->DBCtrlGrid4->SelectedItems().Add(2);
  form->DBCtrlGrid4->SelectedItems().Add(3);
  form->MainMenuRadiosDelete->trigger();
  core::SetConfirmHandler({});
  EXPECT_EQ(confirms, 0);
  EXPECT_EQ(Shown(), QStringList({"Other", "Same"}));
  EXPECT_EQ(Sqlite("SELECT Name || ':' || Genre || ':' || Rating FROM Radio ORDER BY rowid"),
            QStringList({"Same:Jazz:1", "Other:Pop:3"}));
}

// The station being edited is deleted meanwhile: nothing is saved, not to its
// namesake either, and the user is told.
TEST_F(RadioStationsTest, AnEditThatCannotBeSavedChangesNothingAndSaysSo) {
  Add({{"Same", "Jazz", "Fav", "Chile", "1"}, {"Same", "Rock", "Fav", "Peru", "2"}});
  Show(4);
  Select(2);
  const QString gone = Current("Genre");
  form->onEditor = [&](ui::Teditradio1& e) {
    EXPECT_TRUE(stations().Delete());
    e.ID3Genre->setCurrentText("Blues");
    return 1;
  };
  form->MainMenuRadiosEdit->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().contains("\"Same\" could not be saved")) << messages.first().toStdString();
  const QString kept = gone == "Jazz" ? "Same:Rock" : "Same:Jazz";
  EXPECT_EQ(Sqlite("SELECT Name || ':' || Genre FROM Radio"), QStringList({kept}));
}

// A new station of a name already there becomes the current and selected
// one; its logo address waits in "RealImage" for the panel's fetch.
TEST_F(RadioStationsTest, NewStationIsTheCurrentOneEvenWithATakenName) {
  Add({{"Same", "Jazz", "Fav", "Chile", "1"}, {"Zed", "Pop", "Fav", "Iraq", "3"}});
  Show(4);
  Select(2);
  form->onEditor = [](ui::Teditradio1& e) {
    e.ID3Name->setText("Same");
    e.ID3Genre->setCurrentText("Salsa");
    e.ID3PlayUrl->setText("http://radio.example/live.pls");
    e.ID3ImgURL->setText("http://logos.example/same.png");
    e.ID3Description->setPlainText("Two\nlines");
    e.ID3Rating->setCurrentIndex(4);
    return 1;
  };
  form->MainMenuRadiosNew->trigger();
  EXPECT_EQ(Current("Genre"), "Salsa");
  EXPECT_EQ(form->DBCtrlGrid4->SelectedItems().Count(), 1);
  EXPECT_EQ(form->DBCtrlGrid4->SelectedItem, stations().RecNo());
  EXPECT_FALSE(core::UILocked());
  EXPECT_EQ(Sqlite("SELECT Name || ':' || Genre || ':' || UrlPlay || ':' || Rating || ':' || CAST(RealImage AS TEXT) "
                   "|| ':' || replace(Description, char(10), '/') FROM Radio ORDER BY rowid DESC LIMIT 1"),
            QStringList({"Same:Salsa:http://radio.example/live.pls:4:http://logos.example/same.png:Two/lines"}));
}

// The order follows the item, whatever its caption reads in the language in
// use; it is stored at once and checks its item again at the next load.
TEST_F(RadioStationsTest, SortItemsOrderByTheirItemAndStoreTheOrder) {
  Add({{"Beta", "Rock", "G", "Chile", "1"},
       {"Alpha", "Jazz", "G", "Peru", "1"},
       {"Gamma", "Blues", "G", "Angola", "1"}});
  Show(4);
  form->RadioSortItems()[2]->setText("&Land");  // a translated caption
  struct Case {
    size_t item;
    const char* order;
    QStringList names;
  };
  const Case cases[] = {{2, "Country", {"Gamma", "Beta", "Alpha"}},
                        {1, "Genre", {"Gamma", "Alpha", "Beta"}},
                        {0, "Name", {"Alpha", "Beta", "Gamma"}}};
  for (const Case& c : cases) {
    form->RadioSortItems()[c.item]->trigger();
    EXPECT_EQ(stations().IndexName(), c.order);
    EXPECT_EQ(Shown(), c.names) << c.order;
    for (size_t i = 0; i < form->RadioSortItems().size(); ++i)
      EXPECT_EQ(form->RadioSortItems()[i]->isChecked(), i == c.item);
    EXPECT_EQ(form->LMDIniCtrl1.ReadString("Settings", "Radio Order", ""), c.order);
  }
  form->RadioSortItems()[2]->trigger();
  form->RadioSortItems()[2]->setChecked(false);
  form->LoadWindowSettings();
  EXPECT_TRUE(form->RadioSortItems()[2]->isChecked());
  EXPECT_EQ(stations().IndexName(), "Country");
}

// The Group page shows the group's stations alone; the lists hold each value
// once, whatever its case, and keep what the filter hides; Reset and Filter
// keeps the filter while choosing; Clear ends it, in view 4 only.
TEST_F(RadioStationsTest, FilterPagesValueListsResetAndClear) {
  Add({{"One", "Rock", "Favorites", "Chile", "1"},
       {"Two", "Jazz", "News", "Peru", "2"},
       {"Three", "rock", "favorites", "Chile", "5"},
       {"Four", "Pop", "Say \"hi\" 'n' roll", "Iraq", "0"}});
  Show(4);
  // The lists filled as the table was read, each value once.
  EXPECT_TRUE(ui::ActiveSettings.RadioDataGroup.Contains("FAVORITES"));
  EXPECT_TRUE(ui::ActiveSettings.RadioDataName.Contains("Four"));

  QStringList groups;
  form->onFilterDialog = [&](ui::TFilterRadio1& d) {
    EXPECT_EQ(d.PageControl1->currentIndex(), 1) << "Name first";
    groups = ListItems(d.ListBox4);
    Grab(&d, "station_filter.png");
    return Choose(3, "Favorites")(d);
  };
  form->MainMenuRadiosFilterFilter->trigger();
  EXPECT_EQ(groups.filter(QRegularExpression("^favorites$", QRegularExpression::CaseInsensitiveOption)).size(), 1)
      << groups.join(',').toStdString();
  EXPECT_TRUE(groups.contains("News"));
  EXPECT_TRUE(groups.contains("Say \"hi\" 'n' roll"));
  EXPECT_EQ(Shown(), QStringList({"One", "Three"}));
  EXPECT_EQ(form->LMDIniCtrl1.ReadInteger("Settings", "Last radio filter", 1), 3);
  EXPECT_TRUE(ui::ActiveSettings.RadioDataGroup.Contains("news")) << "never emptied";

  int rowsWhileChoosing = -1;
  form->onFilterDialog = [&](ui::TFilterRadio1& d) {
    EXPECT_EQ(d.PageControl1->currentIndex(), 3) << "the page shown last";
    rowsWhileChoosing = stations().RecordCount();
    groups = ListItems(d.ListBox4);
    return Choose(3, "Say \"hi\" 'n' roll")(d);
  };
  form->MainMenuRadiosFilterReset->trigger();
  EXPECT_EQ(rowsWhileChoosing, 2) << "the filter stays while choosing";
  EXPECT_TRUE(groups.contains("News"));
  EXPECT_EQ(Shown(), QStringList({"Four"})) << "a value with quotes is a value";

  form->onFilterDialog = Choose(6, "5");
  form->MainMenuRadiosFilterFilter->trigger();
  EXPECT_EQ(Shown(), QStringList({"Three"}));

  form->ShowView(5);
  form->MainMenuRadiosFilterClear->trigger();
  form->MainMenuRadiosFilterFilter->trigger();
  form->ShowView(4);
  EXPECT_EQ(Shown(), QStringList({"Three"})) << "outside view 4 nothing changes";
  form->MainMenuRadiosFilterClear->trigger();
  EXPECT_EQ(Shown().size(), 4);
  EXPECT_TRUE(form->DBCtrlGrid4->updatesEnabled());
  EXPECT_EQ(form->DBCtrlGrid4->SelectedItems().Count(), 1);
  Grab(form.get(), "station_list.png");
}

// Letters and digits jump in the station order, also while the station page
// shows; Enter opens the page; Alt letters are no jump.
TEST_F(RadioStationsTest, GridKeysJumpAndOpenThePage) {
  Add({{"7 Seas", "Pop", "G", "Chile", "1"},
       {"Apple", "Pop", "G", "Chile", "1"},
       {"Cherry", "Pop", "G", "Chile", "1"},
       {"Damson", "Pop", "G", "Chile", "1"}});
  Show(4);
  form->DBCtrlGrid4->setFocus();
  stations().SetRecNo(4);
  QTest::keyClick(form->DBCtrlGrid4, Qt::Key_B);
  EXPECT_EQ(Current(), "Cherry") << "no B station: the next one";
  QTest::keyClick(form->DBCtrlGrid4, Qt::Key_7);
  EXPECT_EQ(Current(), "7 Seas");
  QTest::keyClick(form->DBCtrlGrid4, Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(Current(), "7 Seas");
  QTest::keyClick(form->DBCtrlGrid4, Qt::Key_Return);
  EXPECT_EQ(form->CurrentView(), 5);
  EXPECT_TRUE(form->DBCtrlGrid4KeyDown(Qt::Key_D, Qt::NoModifier));
  EXPECT_EQ(Current(), "Damson");
  EXPECT_EQ(form->CurrentView(), 5);
  Grab(form.get(), "station_page.png");
}

// Next and previous move one station and make it the selection alone; at
// either end nothing moves. The footer's steps go the same way.
TEST_F(RadioStationsTest, NextAndPrevStepAndSelectTheStation) {
  Add({{"A", "Pop", "G", "Chile", "1"}, {"B", "Pop", "G", "Chile", "1"}, {"C", "Pop", "G", "Chile", "1"}});
  Show(4);
  Select(1);
  form->ShowView(5);
  struct Step {
    QAction* item;
    const char* expected;
  };
  const Step steps[] = {{form->MainMenuRadioPrev, "A"},
                        {form->MainMenuRadioNext, "B"},
                        {form->MainMenuRadioNext, "C"},
                        {form->MainMenuRadioNext, "C"},
                        {form->MainMenuRadioPrev, "B"}};
  for (const Step& s : steps) {
    s.item->trigger();
    EXPECT_EQ(Current(), s.expected) << s.item->text().toStdString();
    EXPECT_EQ(form->DBCtrlGrid4->SelectedItems().Count(), 1);
    EXPECT_EQ(form->DBCtrlGrid4->SelectedItem, stations().RecNo());
  }
  // The footer's step button goes the same way.
  form->FooterHidden->SetCaption(":");
  form->FooterNavigate(false, form->FooterHidden);
  EXPECT_EQ(Current(), "C");
  EXPECT_EQ(form->DBCtrlGrid4->SelectedItem, 3);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(core::WindowUpdateLockDepth(), 0);
}

// Only web pages open: a stored address keeps http or https, one without a
// scheme is taken as http, any other scheme opens nothing.
TEST(StationAddressTest, OnlyWebPagesOpen) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://radio.example/x?a=1", "https://radio.example/x?a=1"},
      {"HTTP://Radio.Example/", "http://radio.example/"},
      {"  www.radio.example/page  ", "http://www.radio.example/page"},
      {"radio.example:8000/live", "http://radio.example:8000/live"},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"JavaScript:alert(1)", ""},
      {"mms://radio.example/live", ""},
      {"data:text/html,hi", ""},
      {"/etc/passwd", ""},
      {"", ""},
  };
  for (const auto& [stored, expected] : cases)
    EXPECT_EQ(ui::StationPageUrl(QString::fromLatin1(stored)).toString(), QString::fromLatin1(expected)) << stored;
  EXPECT_EQ(ui::StationImageSearchUrl("Sky Radio & Jazz").query(QUrl::FullyEncoded),
            "tbm=isch&hl=nl&source=hp&biw=1693&bih=969&q=Sky+Radio+%26+Jazz");
}

// Open webbrowser: with Ctrl the desktop opens http(s) pages and nothing
// else; without it the program's browser; without that browser the item says
// it is not available.
TEST_F(RadioStationsTest, OpenWebbrowserOpensWebPagesOnly) {
  Add({{"A web", "Pop", "G", "Chile", "1", "radio.example/a"},
       {"B file", "Pop", "G", "Chile", "1", "file:///etc/passwd"},
       {"C script", "Pop", "G", "Chile", "1", "javascript:alert(1)"},
       {"D tls", "Pop", "G", "Chile", "1", "https://radio.example/d"}});
  Show(5);
  test_support::UrlRecorder desktop;
  for (const char* scheme : {"http", "https", "file", "javascript"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "Open");
  QTest::keyPress(form.get(), Qt::Key_Control);
  ASSERT_TRUE(core::KeyIsDown(Qt::Key_Control));
  for (int recNo = 1; recNo <= 4; ++recNo) {
    Select(recNo);
    form->MainMenuRadioOpen->trigger();
  }
  QTest::keyRelease(form.get(), Qt::Key_Control);
  for (const char* scheme : {"http", "https", "file", "javascript"})
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  EXPECT_EQ(desktop.opened, QList<QUrl>({QUrl("http://radio.example/a"), QUrl("https://radio.example/d")}));

  auto art = std::make_shared<FakeArtDialogs>();
  form->StationArt = art;
  for (int recNo = 1; recNo <= 4; ++recNo) {
    Select(recNo);
    form->MainMenuRadioOpen->trigger();
  }
  EXPECT_EQ(art->browsed, QList<QUrl>({QUrl("http://radio.example/a"), QUrl("https://radio.example/d")}));
}

// A picked picture, named as anything, becomes the station's logo: a square
// JPEG of the grid's panel height, stored in the station the picker was
// opened for; the picker's file is removed. The wider search asks for the
// station's name.
TEST_F(RadioStationsTest, BrowseStationArtStoresASquareJpegInTheStation) {
  Add({{"Same", "Pop", "G", "Chile", "1"}, {"Same", "Jazz", "G", "Peru", "1"}});
  Show(5);
  auto art = std::make_shared<FakeArtDialogs>();
  form->StationArt = art;
  Select(2);
  const QString chosen = Current("Country");
  // A PNG under a JPEG name: read by its content.
  const QString file = dir.filePath("albumart.jpg");
  QImage picture(90, 40, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(file, "PNG"));
  art->pick.result = ui::StationArtDialogs::kWiderSearch;
  art->search = {1, file, {}};
  form->MainMenuRadioBrowse->trigger();
  EXPECT_EQ(art->asked, QStringList({"Same/" + chosen}));
  ASSERT_EQ(art->searched.size(), 1);
  EXPECT_TRUE(art->searched.first().query().endsWith("q=Same"));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(core::WindowUpdateLockDepth(), 0);

  const int size = form->DBCtrlGrid4->PanelHeight();
  const QString logo = dir.filePath("logo.jpg");
  const QStringList stored = Sqlite("SELECT Country || ':' || ifnull(length(RealImage), 0) FROM Radio ORDER BY rowid");
  ASSERT_EQ(stored.size(), 2);
  EXPECT_FALSE(stored.contains(chosen + ":0"));
  EXPECT_TRUE(stored.contains((chosen == "Chile" ? "Peru" : "Chile") + QStringLiteral(":0")))
      << "its namesake keeps none";
  // Texts compare in the program's own collation, which the sqlite3 program lacks.
  const QStringList hex =
      Sqlite(QStringLiteral("SELECT hex(RealImage) FROM Radio WHERE Country || '' = '%1'").arg(chosen));
  ASSERT_EQ(hex.size(), 1);
  QFile out(logo);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QByteArray::fromHex(hex.first().toLatin1()));
  out.close();
  const test_support::ToolResult probe = test_support::RunTool(
      "ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,width,height", "-of", "csv=p=0", logo});
  ASSERT_TRUE(probe.started);
  EXPECT_EQ(probe.out.trimmed(), QStringLiteral("mjpeg,%1,%1").arg(size));
}

// Through the window's own art dialogs against a loopback image search: the
// picker searches for the station's country and name, a double click on the
// PNG of slot 1 selects it, and the station keeps it as a square JPEG. Neither
// the picker's folder nor the handed-over file is left in the temp folder.
TEST_F(RadioStationsTest, BrowseStationArtThroughThePickersStoresTheChosenPicture) {
  test_support::PictureServer server;
  ASSERT_NE(server.port(), 0);
  ui::album_art::SetImageSearchService(server.base());
  Add({{"links:png.jpg,photo.jpg", "Pop", "G", "Chile", "1"}, {"Other", "Jazz", "G", "Peru", "1"}});
  Show(5);
  Select(1);
  ASSERT_TRUE(form->StationArt);
  const QString temp = core::GetTempFolder();
  bool searched = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* picker = dynamic_cast<ui::TSelectAlbumarts1*>(QApplication::activeModalWidget());
    if (!picker || picker->Timer1->isActive() || picker->RunningWorkers() > 0 || picker->Folder().isEmpty()) return;
    user.stop();
    searched = picker->lGoogle[0]->text().startsWith("( ") && picker->lGoogle[1]->text().startsWith("( ");
    QTest::mouseDClick(picker->ImgGoogle[0], Qt::LeftButton);
  });
  user.start(20);
  form->MainMenuRadioBrowse->trigger();
  ui::album_art::SetImageSearchService({});
  EXPECT_TRUE(searched);
  EXPECT_TRUE(server.requested().contains("/search?tbm=isch&q=Chile+links%3Apng.jpg%2Cphoto.jpg"))
      << server.requested().join(' ').toStdString();
  EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  EXPECT_EQ(core::WindowUpdateLockDepth(), 0);

  const int size = form->DBCtrlGrid4->PanelHeight();
  const QStringList hex = Sqlite(QStringLiteral("SELECT ifnull(hex(RealImage), '') FROM Radio ORDER BY rowid"));
  ASSERT_EQ(hex.size(), 1) << "only the chosen station has a logo";
  const QString logo = dir.filePath("logo.jpg");
  QFile out(logo);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QByteArray::fromHex(hex.first().toLatin1()));
  out.close();
  const test_support::ToolResult probe = test_support::RunTool(
      "ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,width,height", "-of", "csv=p=0", logo});
  ASSERT_TRUE(probe.started);
  EXPECT_EQ(probe.out.trimmed(), QStringLiteral("mjpeg,%1,%1").arg(size));
}

}  // namespace

namespace {

// The station table opens filtered with no filter, so that the stations of
// the file, however they came there, fill the lists as it opens.
TEST_F(RadioStationsTest, OpeningTheStationFileFillsTheValueLists) {
  // Written past the table (on the file's own handle, which knows the program's collation).
  stations().Close();
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(form->Data.ACRDatabase4.Handle(),
                         "INSERT INTO Radio (Name, Genre, \"Group\", Mood, Country, Rating) VALUES ('Opened Name', "
                         "'Opened Genre', 'Opened Group', 'Opened Mood', 'Opened Country', '4')",
                         nullptr, nullptr, &error),
            SQLITE_OK)
      << error;
  ASSERT_EQ(form->Data.OpenRadio(), ui::OpenResult::Ready);
  EXPECT_TRUE(stations().Filtered());
  EXPECT_TRUE(stations().FilterExpression().IsEmpty());
  const ui::TValueList ui::TActiveSettings::*lists[] = {
      &ui::TActiveSettings::RadioDataName, &ui::TActiveSettings::RadioDataGenre, &ui::TActiveSettings::RadioDataGroup,
      &ui::TActiveSettings::RadioDataMood, &ui::TActiveSettings::RadioDataCountry};
  const char* values[] = {"opened name", "OPENED GENRE", "Opened group", "opened mood", "Opened Country"};
  for (size_t i = 0; i < std::size(lists); ++i) EXPECT_TRUE((ui::ActiveSettings.*lists[i]).Contains(values[i])) << i;
  EXPECT_TRUE(ui::ActiveSettings.RadioDataRating.Contains("4"));
  EXPECT_EQ(form->DBCtrlGrid4->SelectedItems().Count(), 1) << "the first station selected";
}

// The station page header leads back to the list and opens the station menu;
// the playing station's header leads to the radio page.
TEST_F(RadioStationsTest, HeadersLeadToTheListAndTheRadioPage) {
  Add({{"A", "Pop", "G", "Chile", "1"}});
  Show(5);
  QTest::mouseDClick(form->PanelRadioRadioPaint, Qt::LeftButton);
  EXPECT_EQ(form->CurrentView(), 4);
  form->ShowView(1);
  form->PanelPlayRadioPanelPaintDblClick();
  EXPECT_EQ(form->MainPageControl->ActivePageIndex(), 2);
  form->ShowView(5);
  bool shown = false;
  QObject::connect(form->PanelRadioPopupMenu, &QMenu::aboutToShow, [&] {
    shown = true;
    QTimer::singleShot(0, form->PanelRadioPopupMenu, &QMenu::close);
  });
  QTest::mouseClick(form->PanelRadioRadioPaint, Qt::RightButton);
  EXPECT_TRUE(shown);
  shown = false;
  form->MainRadioViewMenu->click();
  EXPECT_TRUE(shown);
}

}  // namespace
