// The library-panel and header-panel settings on the shown window, over a
// real library and a settings file in a temporary folder: the album and
// station grids' counts, the headers' heights and strips, the panes' margins,
// the current album and the selection through a layout change, damaged
// values, and files written by python3's configparser left alone by a save.

#include <QApplication>
#include <QSplitter>
#include <cmath>

#include "core/folders.h"
#include "core/program_flags.h"
#include "tests/support/fixtures.h"
#include "tests/support/peer_tools.h"
#include "tests/ui/main/window/form_library.h"
#include "tests/ui/main/window/shell_application.h"
#include "ui/main/settings/settings_values.h"

namespace {

// Fixture for the panel tests: it starts from the form library fixture, points the form's ini
// control at a settings file in the data folder, and gives short helpers that read and write the
// shared settings values by control name and lay the page out again.
class PanelLayoutTest : public test_support::FormLibraryTest {
 protected:
  // The shell application is ensured before the base fixture's setup, because the form's widgets
  // are used right after it and Qt widgets need an application object to exist.
  void SetUp() override {
    test_support::EnsureShellApplication();
    FormLibraryTest::SetUp();
    // The data folder is joined to the file name with no separator in between. Pointing the ini
    // control at this path makes the form's load and save calls use the same file the tests write
    // and read through settings.
    settings = core::DataFolder + QStringLiteral("orbelanto.ini");
    form->LMDIniCtrl1.SetFileName(settings);
  }
  void TearDown() override {
    // SettingsChanged is a process-wide flag; clearing it before the base teardown keeps one
    // test's edits from being seen by the next.
    core::SettingsChanged = false;
    FormLibraryTest::TearDown();
  }

  // One shared instance holds every control's value. The setters below change only that store, and
  // each test follows its sets with Relayout or an Apply call before it checks the form.
  ui::SettingsValues& values() { return ui::SettingsValues::Instance(); }
  void SetInt(const char* control, int value) { values().SetInteger(QString::fromLatin1(control), value); }
  void SetBool(const char* control, bool value) { values().SetBoolean(QString::fromLatin1(control), value); }
  int Int(const char* control) { return values().Integer(QString::fromLatin1(control)); }

  // Five rounds of event processing with a 10 ms wait each give queued resize and layout events
  // time to run, about 50 ms or more in all.
  void Settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QTest::qWait(10);
    }
  }
  // The form resized so that the page control is Size.
  void SizePageControl(QSize size) {
    // Each try grows or shrinks the whole form by the gap between the wanted and the actual page
    // size, because the form's frame and other panes take their own share. For a page of 1100 x
    // 700 wanted at 1200 x 760, the form grows by 100 x 60. Three tries bound the loop when the
    // size cannot be met.
    for (int i = 0; i < 3 && form->MainPageControl->size() != size; ++i) {
      form->resize(form->size() + size - form->MainPageControl->size());
      Settle();
    }
    // A fatal assertion inside a helper only returns from the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_EQ(form->MainPageControl->size(), size);
  }
  void Relayout() {
    // Calls the page control's resize handler directly, so a settings change is laid out without
    // the window changing size.
    form->MainPageControlResize();
    Settle();
  }
  static void Save(const QImage& image, const QString& name) {
    // Grabs are written only when ORBELANTO_GRAB_DIR is set and not empty. The file name's
    // extension picks the image format, and a failed write is ignored, so no test depends on it.
    if (qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) return;
    image.save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QLatin1Char('/') + name);
  }

  QString settings;
};

struct Counts {
  int cols, rows;
  // The defaulted comparison lets EXPECT_EQ compare whole grids, and the stream operator below
  // prints a failing one as columns x rows.
  bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Counts& c) { return out << c.cols << " x " << c.rows; }
Counts Of(const ui::TDBCtrlGrid* grid) { return {grid->ColCount(), grid->RowCount()}; }

TEST_F(PanelLayoutTest, GridCountsComeFromThePanelSizeOrTheFixedCounts) {
  AddNumberedAlbums(40);
  Show();
  ASSERT_NO_FATAL_FAILURE(SizePageControl(QSize(1200, 760)));

  struct Case {
    const char* what;
    bool fixed;
    int cols, rows, width, height;
    Counts expected;
    int widthAfter;
  };
  const Case cases[] = {
      {"the built-in panel size", false, 3, 7, 300, 90, {4, 8}, 300},
      {"fixed counts, whatever the size", true, 5, 2, 300, 90, {5, 2}, 300},
      {"a height of 200 makes the width 400", false, 3, 7, 300, 200, {3, 3}, 400},
      {"the width is written back also while fixed", true, 5, 2, 100, 60, {5, 2}, 120},
      {"no fixed column or row counts as one", true, 0, 0, 300, 90, {1, 1}, 300},
      {"panels larger than the page still show one", false, 3, 7, 5000, 2000, {1, 1}, 5000},
  };
  // The cases run in order on the same form, and each sets all five values, so nothing carries
  // over from the case before. With the built-in size on a 1200 x 760 page, 1200 / 300 gives 4
  // columns and 760 / 90 gives 8 rows. A height of 200 with the width of 400 gives 1200 / 400 = 3
  // columns and 760 / 200 = 3 rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetBool("SettingsLibraryFixedColumns", c.fixed);
    SetInt("SettingsLibraryPanelColumns", c.cols);
    SetInt("SettingsLibraryPanelRows", c.rows);
    SetInt("SettingsLibraryPanelHeight", c.height);
    SetInt("SettingsLibraryPanelWidth", c.width);
    Relayout();
    EXPECT_EQ(Of(form->DBCtrlGrid1), c.expected);
    EXPECT_EQ(Of(form->DBCtrlGrid4), c.expected) << "the station grid is laid out like the album grid";
    // The written-back widths fit a width raised to twice the height when it is smaller. A width
    // of 300 stays beside 90, and 5000 stays beside 2000. A width of 300 becomes 400 beside 200,
    // and 100 becomes 120 beside 60, even with fixed counts.
    EXPECT_EQ(Int("SettingsLibraryPanelWidth"), c.widthAfter);
  }
}

TEST_F(PanelLayoutTest, HeadersTakeARowOfTheGridAndTheirStripsSitInTheCorner) {
  AddAlbums({QStringLiteral("Alpha")});
  AddSong(QStringLiteral("One"));
  Show();
  // The main panel must also be the full 758 high, since the header heights below are worked out
  // from the page height.
  ASSERT_NO_FATAL_FAILURE(SizePageControl(QSize(1200, 758)));
  ASSERT_EQ(form->MainPanelControl->height(), 758);
  SetBool("SettingsLibraryFixedColumns", true);  // 3 x 7
  Relayout();
  ASSERT_EQ(form->DBCtrlGrid1->RowCount(), 7);

  // 758 div 7 - 5
  EXPECT_EQ(form->PanelAlbumPanel->height(), 103);
  EXPECT_EQ(form->PanelRadioPanel->height(), 103);
  EXPECT_EQ(form->PanelPlaylistPanel->maximumHeight(), 103) << "the queue header takes the album header's height";

  // The queue header shows its lyrics button: the wide strip.
  form->ShowView(1);
  Settle();
  // With the lyrics button shown, the queue strip is 161 wide, sits 5 + 3 pixels in from the
  // header's right edge and ends 2 above its bottom. The 5 and the 0 are the places TopBorder1 and
  // TopBorder2 take in the next block.
  ui::TPanel* header = form->PanelPlaylistPanel;
  ui::TPanel* strip = form->PanelPlaylistBackground;
  EXPECT_FALSE(form->MainPlayerViewLyricsWiki->isHidden());
  EXPECT_EQ(strip->width(), 161);
  EXPECT_EQ(strip->x(), header->width() - 5 - 3 - 161);
  EXPECT_EQ(strip->geometry().bottom() + 1, header->height() - 0 - 2);
  // The point 32 pixels right of the menu button's left edge lands on the strip's right edge.
  EXPECT_EQ(strip->width(), form->MainPlayerViewMenu->mapTo(strip, QPoint(32, 0)).x())
      << "the buttons keep to the strip's right";
  Save(header->grab().toImage(), QStringLiteral("queue_header_103.png"));

  // Border, corners and the song panels' borders move the strip and the panes.
  SetInt("SettingsLibraryTopBorder1", 9);
  SetInt("SettingsLibraryTopBorder2", 4);
  SetInt("SettingsLibraryTopCorner1", 10);
  SetInt("SettingsLibraryTopCorner2", 7);
  SetInt("SettingsLibrarySongBorder1", 6);
  SetInt("SettingsLibrarySongBorder2", 4);
  SetBool("SettingsLibraryTopDetailLyrics", false);
  Relayout();
  EXPECT_TRUE(form->MainPlayerViewLyricsWiki->isHidden());
  // Hiding the lyrics button narrows the strip by 32, from 161 to 129.
  EXPECT_EQ(strip->width(), 129);
  EXPECT_EQ(strip->x(), header->width() - 9 - 3 - 129 - 3);
  EXPECT_EQ(strip->y(), header->height() - 4 - 2 - strip->height() - 2);
  EXPECT_EQ(form->PanelPlaylistTracks->contentsMargins(), QMargins(0, 6, 4, 6));
  EXPECT_EQ(form->PanelPlaylistInformation->contentsMargins(), QMargins(4, 6, 0, 6));
  EXPECT_EQ(form->PanelPlaylistSplitter->handleWidth(), 4);
  EXPECT_EQ(form->PanelAlbumTracks->contentsMargins(), QMargins(0, 6, 4, 6));
  EXPECT_EQ(form->PanelAlbumPanelBrowser->contentsMargins(), QMargins(4, 6, 4, 6));
  Save(header->grab().toImage(), QStringLiteral("queue_header_borders.png"));

  // A fixed height, and one that would be less than nothing.
  SetBool("SettingsLibraryTopFixedHeigth", true);
  // A fixed header height replaces the row share on all three headers, and a negative one is held
  // at 0.
  SetInt("SettingsLibraryTopFixedHeight", 150);
  Relayout();
  EXPECT_EQ(form->PanelAlbumPanel->maximumHeight(), 150);
  EXPECT_EQ(form->PanelRadioPanel->maximumHeight(), 150);
  EXPECT_EQ(form->PanelPlaylistPanel->maximumHeight(), 150) << "the queue header shows: it follows at once";
  SetInt("SettingsLibraryTopFixedHeight", -20);
  Relayout();
  EXPECT_EQ(form->PanelAlbumPanel->maximumHeight(), 0);
  SetBool("SettingsLibraryTopFixedHeigth", false);
  SetInt("SettingsLibraryPanelRows", 25);
  SetInt("SettingsLibraryPanelBorderHeight", 25);
  // Turning the fixed height off goes back to the row share, now with 25 rows and a border of 25.
  Relayout();
  // 758 div 25 - 25 = 5; fewer pixels per row leave nothing
  EXPECT_EQ(form->PanelAlbumPanel->maximumHeight(), 5);
  ASSERT_NO_FATAL_FAILURE(SizePageControl(QSize(1000, 600)));
  Relayout();
  EXPECT_EQ(form->PanelAlbumPanel->maximumHeight(), 0) << "600 div 25 - 25 is below 0";
  EXPECT_EQ(form->PanelRadioPanel->maximumHeight(), 0);
}

TEST_F(PanelLayoutTest, TheAlbumLyricsButtonFollowsTheLiveRemoveLyricsOption) {
  AddAlbums({QStringLiteral("Alpha")});
  Show();
  // A first start without a settings file: "Remove lyrics" is on, so the
  // album header has no lyrics to offer.
  form->LoadAllSettings();
  Settle();
  ASSERT_TRUE(values().Boolean(QStringLiteral("SettingsPlayTAGLyrics")));
  EXPECT_TRUE(form->MainAlbumViewSongLyrics->isHidden());
  // Without its lyrics button, the album strip has the same 129 width as the queue strip without
  // its own.
  EXPECT_EQ(form->PanelAlbumBackground->width(), 129);

  // A file that says otherwise is not read behind the page's back.
  test_support::WriteFileBytes(settings, "[PlayTag]\r\nSettingsPlayTAGLyrics=0\r\n");
  form->ApplyAlbumPanelLayout();
  EXPECT_TRUE(form->MainAlbumViewSongLyrics->isHidden());

  // Only the live value counts: turning the option off and applying again shows the button and
  // widens the strip to 161.
  SetBool("SettingsPlayTAGLyrics", false);
  form->ApplyAlbumPanelLayout();
  EXPECT_FALSE(form->MainAlbumViewSongLyrics->isHidden());
  EXPECT_EQ(form->PanelAlbumBackground->width(), 161);
  form->ShowView(7);
  Settle();
  ui::TPanel* header = form->PanelAlbumPanel;
  // The album header places its strip with the same 5 + 3 inset as the queue header.
  EXPECT_EQ(form->PanelAlbumBackground->x(), header->width() - 5 - 3 - 161);
  Save(header->grab().toImage(), QStringLiteral("album_header_lyrics.png"));

  // The header's own lyrics option hides the button too, so either option can hide it on its own.
  SetBool("SettingsLibraryTopDetailLyrics", false);
  form->ApplyAlbumPanelLayout();
  EXPECT_TRUE(form->MainAlbumViewSongLyrics->isHidden());
}

TEST_F(PanelLayoutTest, ALayoutChangeKeepsTheCurrentAlbumOnThePageAndTheSelection) {
  // With 100 albums and fixed counts of 4 x 7, each page holds 28 cells.
  AddNumberedAlbums(100);
  Show();
  SetBool("SettingsLibraryFixedColumns", true);
  SetInt("SettingsLibraryPanelColumns", 4);
  SetInt("SettingsLibraryPanelRows", 7);
  form->ShowView(6);
  Relayout();
  ui::TDBCtrlGrid* grid = form->DBCtrlGrid1;
  ASSERT_EQ(Of(grid), (Counts{4, 7}));

  // Album 57 is current, and the selection holds 50, 57 and 63 with 57 as the selected item. All
  // of this must survive each column change below.
  albums().SetRecNo(57);
  grid->ClearSelectedItems();
  for (int recNo : {50, 57, 63}) grid->SelectedItems().Add(recNo);
  grid->SelectedItem = 57;
  Settle();
  // Copies the selected record numbers in the grid's own order, so the comparison below also
  // catches a reordered selection.
  const auto selection = [&] {
    std::vector<int> out;
    for (int i = 0; i < grid->SelectedItems().Count(); ++i) out.push_back(grid->SelectedItems()[i]);
    return out;
  };
  const std::vector<int> before = selection();
  ASSERT_EQ(before.size(), 3u);

  const QImage wide = grid->grab().toImage();
  // With 2, 6 and 1 columns, a page holds 14, 42 and 7 cells. The first cell's record and that
  // count bound where album 57 may sit: with 2 columns, a first record of 50 covers 50 to 63.
  for (int cols : {2, 6, 1}) {
    SCOPED_TRACE(cols);
    SetInt("SettingsLibraryPanelColumns", cols);
    form->ApplyLibraryGridLayout();
    const QImage now = grid->grab().toImage();
    EXPECT_EQ(grid->ColCount(), cols);
    EXPECT_EQ(albums().RecNo(), 57) << "the current album stays";
    const int first = grid->DataLink().RecNoOfCell(0);
    EXPECT_LE(first, 57);
    EXPECT_GT(first + cols * 7, 57) << "album 57 is on the page";
    EXPECT_EQ(grid->DataLink().RecNoOfCell(grid->PanelIndex()), 57);
    EXPECT_EQ(selection(), before) << "the selection stays";
    EXPECT_EQ(grid->SelectedItem, 57);
    // Each grab is compared with the four-column one taken before the loop, not with the grab from
    // the previous step.
    EXPECT_NE(now, wide);
  }
  Save(grid->grab().toImage(), QStringLiteral("album_grid_one_column.png"));
}

TEST_F(PanelLayoutTest, ThePicturePanesAreSquareBesideTheirSongs) {
  AddAlbums({QStringLiteral("Alpha")});
  AddSong(QStringLiteral("One"));
  AddSong(QStringLiteral("Queued"), &queue());
  Show();
  QPixmap picture(300, 300);
  picture.fill(Qt::darkCyan);
  form->PanelPlaylistImage->setPixmap(picture);
  form->PanelPlaylistImage->show();
  form->PanelAlbumImage->setPixmap(picture);
  struct Case {
    const char* what;
    QSize page;
  };
  // Wide pages give the pane its height; narrow ones half their width.
  for (const Case& c : {Case{"wide", QSize(1200, 500)}, Case{"narrow", QSize(900, 900)}}) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(SizePageControl(c.page));
    // View 1 is the queue page and view 7 the album page, each with its own information pane,
    // image and page widget.
    for (int view : {1, 7}) {
      SCOPED_TRACE(view);
      form->ShowView(view);
      Settle();
      ui::TPanel* information = view == 1 ? form->PanelPlaylistInformation : form->PanelAlbumInformation;
      QWidget* image = view == 1 ? static_cast<QWidget*>(form->PanelPlaylistImage) : form->PanelAlbumImage;
      QWidget* page = view == 1 ? static_cast<QWidget*>(form->PanelPlayList) : form->PanelAlbum;
      const int height = information->contentsRect().height();
      // The pane's width is the smaller of its content height and half the page's width, plus 2
      // percent, rounded. The image keeps that width and is no taller than the pane. With a height
      // of 400 on a 900-wide page, min(400, 450) = 400 gives 408 x 400. With a height of 500,
      // min(500, 450) = 450 gives 459 x 459.
      const int width = int(std::lround(std::min(height, page->width() / 2) * 1.02));
      EXPECT_EQ(information->contentsRect().width(), width);
      EXPECT_EQ(image->geometry(), QRect(information->contentsRect().topLeft(), QSize(width, std::min(width, height))));
      EXPECT_EQ(information->geometry().right() + 1, information->parentWidget()->width()) << "at the right";
    }
  }
  Save(form->grab().toImage(), QStringLiteral("album_songs_narrow.png"));
}

TEST_F(PanelLayoutTest, DamagedValuesLoadAsDefaults) {
  test_support::WriteFileBytes(settings,
                               "[Library]\r\n"
                               "SettingsLibraryPanelWidth=0\r\n"
                               "SettingsLibraryPanelHeight=-40\r\n"
                               "SettingsLibraryPanelColumns=lots\r\n"
                               "SettingsLibraryPanelRows=-3\r\n"
                               "SettingsLibraryPanelBorderHeight=99\r\n"
                               "SettingsLibraryPanelColor1=not a colour\r\n"
                               "SettingsLibraryDetail1Font1=Tahoma,12\r\n"
                               "SettingsLibraryDetail1Template=\r\n"
                               "[Album]\r\n"
                               "SettingsLibraryTopFixedHeigth=yes\r\n"
                               "SettingsLibraryTopBorder1=-7\r\n"
                               "SettingsLibrarySongBorder2=x\r\n");
  // Bad numbers are handled two ways. A width of 0, a height of -40, columns of "lots" and a
  // border height of 99 fall back to their defaults, while rows of -3 are only clamped to 0.
  form->LoadAllSettings();
  EXPECT_EQ(Int("SettingsLibraryPanelWidth"), 300);
  EXPECT_EQ(Int("SettingsLibraryPanelHeight"), 90);
  EXPECT_EQ(Int("SettingsLibraryPanelColumns"), 3);
  EXPECT_EQ(Int("SettingsLibraryPanelRows"), 0) << "kept within the spin edit's limits";
  EXPECT_EQ(Int("SettingsLibraryPanelBorderHeight"), 25);
  EXPECT_EQ(values().Colour(QStringLiteral("SettingsLibraryPanelColor1")), QColor(Qt::white));
  // "Tahoma,12" gives only a name and a size, yet the font is still built with size 12.
  EXPECT_EQ(values().Font(QStringLiteral("SettingsLibraryDetail1Font1")).pointSize(), 12) << "the built font stays";
  EXPECT_EQ(values().Text(QStringLiteral("SettingsLibraryDetail1Template")), QString())
      << "an empty template stays empty";
  // A template key absent from the file gets its built-in text, unlike the empty one that was
  // given.
  EXPECT_EQ(values().Text(QStringLiteral("SettingsLibraryDetail2Template")),
            QStringLiteral("ARTIST | COMPOSER | CONDUCTOR"));
  // "yes" is not read as true. A top border of -7 comes back as -1, and the unreadable song border
  // falls back to 5.
  EXPECT_FALSE(values().Boolean(QStringLiteral("SettingsLibraryTopFixedHeigth")));
  EXPECT_EQ(Int("SettingsLibraryTopBorder1"), -1);
  EXPECT_EQ(Int("SettingsLibrarySongBorder2"), 5);
  // With zero rows loaded, the grid still shows a row, and the header height stays at 0 or more.
  EXPECT_GE(form->DBCtrlGrid1->RowCount(), 1);
  EXPECT_GE(form->PanelAlbumPanel->maximumHeight(), 0);
}

TEST_F(PanelLayoutTest, AFileWrittenByConfigparserRoundTrips) {
  // configparser spells keys in lower case and puts blanks around "=".
  const QString script = QStringLiteral(R"(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c['Library'] = {
  'SettingsLibraryFixedColumns': '1', 'SettingsLibraryPanelColumns': '5', 'SettingsLibraryPanelRows': '2',
  'SettingsLibraryPanelWidth': '250', 'SettingsLibraryPanelHeight': '100',
  'SettingsLibraryPanelColor2': 'clRed', 'SettingsLibraryDetail1Font1': 'DejaVu Sans,11,clNavy,1,0,0,0',
  'SettingsLibraryDetail1Template': '', 'SettingsLibraryDetail4Template': 'TITLE | YEAR',
  'SettingsRadioDetail2Template': 'GENRE',
}
c['Album'] = {
  'SettingsLibraryTopFixedHeigth': '1', 'SettingsLibraryTopFixedHeight': '120',
  'SettingsLibraryTopBorder1': '-1', 'SettingsLibraryTopDetailLyrics': '0',
  'SettingsLibrarySongBorder1': '7', 'SettingsLibrarySongAlbumDetail3Check': '1',
  'SettingsLibrarySongPlaylistDetail1Template': 'TITLE',
}
with open(sys.argv[1], 'w') as f:
    c.write(f)
)");
  // The script gets the settings path as its first argument and must exit with 0; its error output
  // is shown on failure.
  const test_support::ToolResult written = test_support::RunPython(script, {settings});
  ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
  // These bytes are kept to compare against the file after a save with no edits.
  const QByteArray bytes = test_support::ReadFileBytes(settings);

  // The three sections load one by one, not through LoadAllSettings. The file's keys are in lower
  // case, so these expectations need keys found whatever their case.
  form->LoadLibrarySettings();
  form->LoadAlbumTopSettings();
  form->LoadAlbumSongSettings();
  // The fixed counts of 5 x 2 reach the grid through the loads alone, with no Relayout.
  EXPECT_EQ(Of(form->DBCtrlGrid1), (Counts{5, 2}));
  EXPECT_EQ(Int("SettingsLibraryPanelWidth"), 250);
  // The colour name clRed loads as Qt's red, and the font string's second field gives the point
  // size of 11.
  EXPECT_EQ(values().Colour(QStringLiteral("SettingsLibraryPanelColor2")), QColor(Qt::red));
  EXPECT_EQ(values().Font(QStringLiteral("SettingsLibraryDetail1Font1")).pointSize(), 11);
  EXPECT_EQ(values().Text(QStringLiteral("SettingsLibraryDetail1Template")), QString());
  EXPECT_EQ(values().Text(QStringLiteral("SettingsLibraryDetail4Template")), QStringLiteral("TITLE | YEAR"));
  EXPECT_EQ(values().Text(QStringLiteral("SettingsRadioDetail2Template")), QStringLiteral("GENRE"));
  EXPECT_EQ(form->PanelAlbumPanel->maximumHeight(), 120);
  EXPECT_EQ(Int("SettingsLibraryTopBorder1"), -1);
  // A TopDetailLyrics of 0 hides the queue header's lyrics button as soon as the sections are
  // loaded.
  EXPECT_TRUE(form->MainPlayerViewLyricsWiki->isHidden());
  EXPECT_TRUE(values().Boolean(QStringLiteral("SettingsLibrarySongAlbumDetail3Check")));
  EXPECT_EQ(values().Text(QStringLiteral("SettingsLibrarySongPlaylistDetail1Template")), QStringLiteral("TITLE"));

  // Nothing was edited since the load, so the three saves are expected to write back the same
  // bytes, keeping configparser's lower case and blanks.
  form->SaveLibrarySettings();
  form->SaveAlbumTopSettings();
  form->SaveAlbumSongSettings();
  EXPECT_EQ(test_support::ReadFileBytes(settings), bytes) << "a save without edits leaves the file as it was";

  // Edits reach the file and configparser reads them back; so does the
  // width a taller panel forces.
  SetInt("SettingsLibraryPanelHeight", 150);
  form->ApplyLibraryGridLayout();
  SetInt("SettingsLibrarySongBorder1", 3);
  // This key was not in the written file, so the save has to add it to the Album section.
  values().SetText(QStringLiteral("SettingsLibraryTopAlbumDetail4Template"), QStringLiteral("MOOD"));
  form->SaveLibrarySettings();
  form->SaveAlbumTopSettings();
  form->SaveAlbumSongSettings();
  // configparser also lowercases the names it is asked for, so the mixed-case lookups find the
  // lower-case keys; repr prints the empty template as two quotes.
  const test_support::ToolResult read = test_support::RunPython(QStringLiteral(R"(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.read(sys.argv[1])
print(c['Library']['SettingsLibraryPanelHeight'], c['Library']['SettingsLibraryPanelWidth'],
      c['Album']['SettingsLibrarySongBorder1'], c['Album']['SettingsLibraryTopAlbumDetail4Template'],
      c['Library']['SettingsLibraryPanelColumns'], repr(c['Library']['SettingsLibraryDetail1Template']))
)"),
                                                                {settings});
  ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
  // Height 150, forced width 300, song border 3, MOOD, columns still 5, and the empty template
  // still empty.
  EXPECT_EQ(read.out.trimmed(), QStringLiteral("150 300 3 MOOD 5 ''"));
}

}  // namespace
