// The footer: its panels, labels and margins, and its buttons clicked with
// QTest on a main form over a real library.

#include <QElapsedTimer>

#include "core/program_flags.h"
#include "platform/web/web_pane.h"
#include "tests/ui/main/window/form_library.h"

namespace {

using test_support::FormLibraryTest;

// Shared helpers for footer tests. After each button click it checks that no grid is left holding
// a middle item and that the UI lock is released.
class FooterTest : public FormLibraryTest {
 protected:
  void Click(ui::TSpeedButton* button, Qt::MouseButton which = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    QTest::mouseClick(button, which, keys, button->rect().center());
    // All four grids are checked, not just the visible one, since a footer step may touch a grid
    // of another view.
    for (ui::TDBCtrlGrid* g : {form->DBCtrlGrid1, form->DBCtrlGrid2, form->DBCtrlGrid3, form->DBCtrlGrid4}) {
      EXPECT_EQ(g->MiddleItem, -1) << "the grid's hold is released";
    }
    EXPECT_FALSE(core::UILocked());
  }
  // FooterFilters[0] is "#", so letters start at 1: 'B' - 'A' + 1 = 2 and 'Z' gives 26.
  ui::TSpeedButton* Letter(char c) { return form->FooterFilters[size_t(c - 'A' + 1)]; }
  // Walks the whole albums table in its current order and filter, then restores the record number.
  // This keeps the current row as the test left it.
  QStringList AlbumNames() {
    QStringList names;
    const int at = albums().RecNo();
    for (albums().First(); !albums().Eof(); albums().Next()) names << albums().AsString(QStringLiteral("album"));
    albums().SetRecNo(at);
    return names;
  }
  QString CurrentAlbum() { return albums().AsString(QStringLiteral("album")); }
  // CellRect takes a visible cell index, not a record number. With record 1 first on screen,
  // record 4 is cell 3.
  QPoint Cell(ui::TDBCtrlGrid* grid, int recNo) {
    return grid->CellRect(recNo - grid->DataLink().FirstRecNo()).center();
  }
  // A click on a grid cell; the cell painters bring the footer counts along.
  void ClickCell(ui::TDBCtrlGrid* grid, int recNo, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(grid, Qt::LeftButton, keys, Cell(grid, recNo));
    // The short wait lets the cell painters run, and they are what update the footer counts.
    QTest::qWait(10);
  }
};

// The footer shows rows and selections per view. Views 6, 1 and 4 show two numbers; view 7 shows
// three.
TEST_F(FooterTest, LabelsCountRowsAndSelections) {
  AddAlbums({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"), QStringLiteral("Delta"),
             QStringLiteral("Echo")});
  for (const char* t : {"One", "Two"}) AddSong(QString::fromLatin1(t));
  for (const char* t : {"Q1", "Q2", "Q3"}) AddSong(QString::fromLatin1(t), &queue());
  AddStation(QStringLiteral("Radio One"));
  Show();

  form->ShowView(6);
  ClickCell(form->DBCtrlGrid1, 2);
  ClickCell(form->DBCtrlGrid1, 4, Qt::ControlModifier);
  // Five albums, two of them selected by a click and a Ctrl+click.
  EXPECT_EQ(form->FooterInfo1->text(), QStringLiteral("5 : 2"));

  form->ShowView(1);
  ClickCell(form->DBCtrlGrid3, 2);
  // The queue's three songs, with one selected.
  EXPECT_EQ(form->FooterInfo2->text(), QStringLiteral("3 : 1"));

  form->ShowView(7);
  EXPECT_EQ(form->FooterInfo2->text(), QStringLiteral("5 : 2 : 0"));
  form->ShowView(4);
  EXPECT_EQ(form->FooterInfo1->text(), QStringLiteral("1 : 0"));

  EXPECT_EQ(form->FooterStatus1label1->text(), QStringLiteral("Database: music.adb"));
  EXPECT_EQ(form->FooterStatus1label2->text(), QStringLiteral("Albums: 5"));
  EXPECT_EQ(form->FooterStatus1label3->text(), QStringLiteral("Songs: 2"));
  // The directory label follows the current album's name.
  EXPECT_EQ(form->FooterStatus2label1->text(), QStringLiteral("Directory: /music/") + CurrentAlbum());
}

// The scan's path, however long, stays in its own place: shortened in its
// middle, never running into "Albums:" beside it, whose count stays whole.
TEST_F(FooterTest, ALongPathGivesWayToTheCountsBesideIt) {
  Show();
  form->ShowFooterPanel(3);
  // Over 300 characters, far wider than the footer, so the label has to be shortened.
  const QString path = QStringLiteral("Adding from: /home/user/") + QString(150, u'x') + QStringLiteral("/") +
                       QString(150, u'y') + QStringLiteral("/01 The last song of the album.flac");
  form->FooterStatus1label1->setText(path);
  form->FooterStatus1label2->setText(QStringLiteral("Albums: 1234"));
  form->FooterStatus1label3->setText(QStringLiteral("Songs: 56789"));
  QApplication::processEvents();
  const QRect path1 = form->FooterStatus1label1->geometry();
  const QRect albums1 = form->FooterStatus1label2->geometry();
  const QRect songs1 = form->FooterStatus1label3->geometry();
  EXPECT_LE(path1.right(), albums1.left()) << "the path's label ends before the counts";
  EXPECT_LE(albums1.right(), songs1.left());
  // The count label is at least as wide as its full text, so "1234" is never clipped.
  EXPECT_GE(albums1.width(), form->FooterStatus1label2->fontMetrics().horizontalAdvance("Albums: 1234"));
  EXPECT_LE(songs1.right(), form->FooterStatus1->width());
  // On screen: blank columns between the path's last ink and the first of "Albums:".
  const QImage shot = form->FooterStatus1->grab().toImage();
  // Looks only at the middle half of the panel's height for dark pixels, where the text lies.
  const auto inkIn = [&](int x) {
    for (int y = shot.height() / 4; y < shot.height() * 3 / 4; ++y)
      if (shot.pixelColor(x, y).lightness() < 50) return true;
    return false;
  };
  int pathEnd = -1, albumsStart = -1;
  // Records the last column of path ink to the left of the count label.
  for (int x = path1.left(); x < albums1.left(); ++x)
    if (inkIn(x)) pathEnd = x;
  for (int x = albums1.left(); x <= albums1.right() && albumsStart < 0; ++x)
    if (inkIn(x)) albumsStart = x;
  ASSERT_GE(pathEnd, 0);
  ASSERT_GE(albumsStart, 0);
  // Requires a gap of at least 8 pixels between the path's ink and the first ink of "Albums:".
  EXPECT_GE(albumsStart - pathEnd, 8) << "the path runs into \"Albums:\"";
  // The shortening is done only in painting; text() still returns the full path.
  EXPECT_EQ(form->FooterStatus1label1->text(), path) << "the label keeps the whole text";
  if (!qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR"))
    form->MainPanelFooter->grab().save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + "/footer_long_path.png");
}

// With the albums table closed, UpdateFooter leaves both the label text and the view panel as they
// were.
TEST_F(FooterTest, NothingWhileTheLibraryIsClosed) {
  Show();
  form->ShowView(6);
  form->FooterInfo1->setText(QStringLiteral("kept"));
  albums().Close();
  form->UpdateFooter(4, 0);
  EXPECT_EQ(form->FooterInfo1->text(), QStringLiteral("kept"));
  EXPECT_FALSE(form->FooterView1->isHidden());
}

// Each rounding/border pair sets the right margin of all four labels.
TEST_F(FooterTest, LabelMarginsFollowTheRoundingOrTheBorder) {
  auto& settings = ui::SettingsValues::Instance();
  struct Case {
    int rounding, border, margin;
  };
  // r = rounding / 2 against b = border + 3; r + 3 rounds halves to even.
  for (const Case& c : {Case{0, 5, 8}, Case{16, 5, 8}, Case{17, 5, 12}, Case{19, 5, 12}, Case{20, 5, 13},
                        Case{21, 5, 14}, Case{20, 10, 13}, Case{0, 0, 3}}) {
    settings.SetInteger(QStringLiteral("SettingsFormBorderSizeRounding"), c.rounding);
    settings.SetInteger(QStringLiteral("SettingsLibraryPanelBorderWidth"), c.border);
    // UpdateFooter reapplies the margins from the changed settings.
    form->UpdateFooter(6, 1);
    for (QLabel* l : {form->FooterInfo1, form->FooterInfo2, form->FooterStatus1label3, form->FooterStatus2label1}) {
      EXPECT_EQ(l->contentsMargins().right(), c.margin) << c.rounding << " " << c.border;
    }
  }
}

// Each spacer gets half of what the panel's width leaves after Tag buttons of 20 pixels each,
// which centres the buttons.
TEST_F(FooterTest, SpacersCentreTheVisibleButtons) {
  AddAlbums({QStringLiteral("Alpha")});
  AddSong(QStringLiteral("One"));
  AddStation(QStringLiteral("Radio"));
  Show();
  struct Case {
    int view, tag;
  };
  for (const Case& c : {Case{1, 4}, Case{7, 6}, Case{2, 2}, Case{5, 2}}) {
    form->ShowView(c.view);
    EXPECT_EQ(form->FooterSeperator2->Tag, c.tag) << c.view;
    QTest::qWait(5);
    EXPECT_EQ(form->FooterSeperator2->width(), (form->FooterView2->width() - 20 * c.tag) / 2) << c.view;
  }
  form->ShowView(6);
  QTest::qWait(5);
  // View 1's buttons take 680 pixels.
  EXPECT_EQ(form->FooterSeperator1->width(), (form->FooterView1->width() - 680) / 2);
  form->resize(900, 600);
  QTest::qWait(20);
  // At 900 wide the panel can be narrower than its buttons, so the width is held at no less than
  // 0.
  EXPECT_EQ(form->FooterSeperator1->width(), std::max(0, (form->FooterView1->width() - 680) / 2));
}

// ShowFooterPanel shows exactly one of the five panels per kind: 4 shows status 2, 3 shows status
// 1, 2 shows view 2 and 1 shows view 1. Every switch also clears the directory label.
TEST_F(FooterTest, StatusPanelsReplaceTheViewsDuringOperations) {
  Show();
  form->FooterStatus2label1->setText(QStringLiteral("Directory: /old"));
  const std::pair<int, QWidget*> cases[] = {
      {4, form->FooterStatus2}, {3, form->FooterStatus1}, {2, form->FooterView2}, {1, form->FooterView1}};
  for (const auto& [kind, panel] : cases) {
    form->ShowFooterPanel(kind);
    EXPECT_TRUE(form->FooterStatus2label1->text().isEmpty());
    for (QWidget* p : {static_cast<QWidget*>(form->FooterView1), static_cast<QWidget*>(form->FooterView2),
                       static_cast<QWidget*>(form->FooterView3), static_cast<QWidget*>(form->FooterStatus1),
                       static_cast<QWidget*>(form->FooterStatus2)}) {
      EXPECT_EQ(!p->isHidden(), p == panel) << kind << " " << p->objectName().toStdString();
    }
  }
}

// The column and page steps are checked on a fixed grid of 21 panels over 100 albums.
TEST_F(FooterTest, PageAndColumnStepsInTheAlbumGrid) {
  AddNumberedAlbums(100);
  Show();
  form->ShowView(6);
  // 3 x 7 panels, whatever the window's size gave the grid.
  form->DBCtrlGrid1->SetColCount(3);
  form->DBCtrlGrid1->SetRowCount(7);
  const auto& link = form->DBCtrlGrid1->DataLink();
  ASSERT_EQ(form->DBCtrlGrid1->PanelCount(), 21);
  struct Case {
    ui::TSpeedButton* button;
    int first, recNo;
  };
  // Next column: the last cell, then one column on; next page: 21 on.
  const Case cases[] = {{form->FooterNextColumn, 8, 28},
                        {form->FooterNextPage, 29, 49},
                        {form->FooterPrevColumn, 22, 22},
                        {form->FooterPrevPage, 1, 1}};
  for (const Case& c : cases) {
    Click(c.button);
    EXPECT_EQ(link.FirstRecNo(), c.first) << c.button->objectName().toStdString();
    EXPECT_EQ(albums().RecNo(), c.recNo) << c.button->objectName().toStdString();
  }
}

TEST_F(FooterTest, PageAndRowStepsInTheQueue) {
  // Names are padded to two digits: Q01 to Q40.
  for (int i = 1; i <= 40; ++i) AddSong(QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0')), &queue());
  Show();
  form->ShowView(1);
  QTest::qWait(20);  // the rows the song lines need in the pane
  const int page = form->DBCtrlGrid3->RowCount();
  // Two pages and one more row must exist, so that no step is cut short at the end of the queue.
  ASSERT_LE(2 * page + 1, 40);
  ASSERT_EQ(form->DBCtrlGrid3->PanelCount(), page);
  Click(form->FooterNextNext);
  EXPECT_EQ(queue().RecNo(), page + 1) << "the last row, then one on";
  Click(form->FooterPageNext);
  EXPECT_EQ(queue().RecNo(), 2 * page + 1);
  Click(form->FooterPrevPrev);
  EXPECT_EQ(queue().RecNo(), page + 1) << "the first row of the page, then one back";
  Click(form->FooterPagePrev);
  Click(form->FooterPagePrev);
  EXPECT_EQ(queue().RecNo(), 1);
}

// Seven albums with a digit, a parenthesis, and mixed-case B names, shown in the album grid.
class FooterLetterTest : public FooterTest {
 protected:
  void SetUp() override {
    FooterTest::SetUp();
    AddAlbums({QStringLiteral("1999"), QStringLiteral("(Live)"), QStringLiteral("Alpha"), QStringLiteral("bravo"),
               QStringLiteral("Blue"), QStringLiteral("Charlie"), QStringLiteral("Delta")});
    Show();
    form->ShowView(6);
  }
};

// A plain letter click filters on the first field of the current order, ignoring case. "#" keeps
// the names that start with no letter. A letter with no match leaves an empty table with "0 : 0".
TEST_F(FooterLetterTest, PlainClicksFilterByTheOrdersFirstField) {
  ASSERT_EQ(ui::TForm1::CurrentIndexField(albums()), QStringLiteral("album"));
  Click(Letter('B'));
  EXPECT_EQ(AlbumNames(), (QStringList{QStringLiteral("Blue"), QStringLiteral("bravo")}));
  EXPECT_EQ(form->FooterInfo1->text(), QStringLiteral("2 : 0"));
  Click(form->FooterFilters[0]);  // "#"
  EXPECT_EQ(AlbumNames(), (QStringList{QStringLiteral("(Live)"), QStringLiteral("1999")}));
  Click(form->FooterClearFilter);
  EXPECT_EQ(AlbumNames().size(), 7);
  Click(Letter('Z'));
  EXPECT_TRUE(AlbumNames().isEmpty());
  EXPECT_EQ(form->FooterInfo1->text(), QStringLiteral("0 : 0"));
  Click(form->FooterClearFilter);
  EXPECT_EQ(AlbumNames().size(), 7);
}

TEST_F(FooterLetterTest, AFilterClearsTheSelectionItsRecordNumbersNoLongerName) {
  // Rows 3 and 4 are "Alpha" and "Blue"; after the filter row 1 is "Blue" and
  // no row 3 or 4 exists: an operation on the old numbers would hit the wrong albums.
  ClickCell(form->DBCtrlGrid1, 3);
  ClickCell(form->DBCtrlGrid1, 4, Qt::ControlModifier);
  ASSERT_EQ(form->DBCtrlGrid1->SelectedCount(), 2);
  Click(Letter('B'));
  // The filter drops both selected rows. Clearing the filter also drops the selection made under
  // it.
  EXPECT_EQ(form->DBCtrlGrid1->SelectedCount(), 0);
  EXPECT_EQ(form->FooterInfo1->text(), QStringLiteral("2 : 0"));
  ClickCell(form->DBCtrlGrid1, 2);
  Click(form->FooterClearFilter);
  EXPECT_EQ(form->DBCtrlGrid1->SelectedCount(), 0);
}

// A right click or Ctrl+click moves to the first matching row without filtering, and clears the
// selection.
TEST_F(FooterLetterTest, CtrlOrRightClicksJumpAndKeepEveryAlbum) {
  ClickCell(form->DBCtrlGrid1, 2);
  Click(Letter('B'), Qt::RightButton);
  EXPECT_EQ(AlbumNames().size(), 7);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("Blue"));
  EXPECT_EQ(form->DBCtrlGrid1->SelectedCount(), 0) << "a jump clears the selection";
  Click(Letter('C'), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("Charlie"));
  // The search starts from the current row. When the match lies behind it, the search starts again
  // from the first row.
  Click(Letter('B'), Qt::RightButton);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("Blue")) << "behind the current row: from the first";
  Click(form->FooterFilters[0], Qt::RightButton);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("(Live)")) << "# goes to the first row from \"#\" on";
  Click(Letter('Z'), Qt::RightButton);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("(Live)")) << "nothing found: the row stays";
  albums().Last();
  // A right click on the clear button moves to the first record and leaves all seven albums in
  // place.
  Click(form->FooterClearFilter, Qt::RightButton);
  EXPECT_EQ(albums().RecNo(), 1);
  EXPECT_EQ(AlbumNames().size(), 7);
}

TEST_F(FooterLetterTest, JumpFollowsTheCollationOverFoldedAndAccentedNames) {
  // "ſ" (long s) folds to "s": the order puts "ſonata" among the s names. A
  // walk comparing character codes stops there for "T".
  for (const char* name : {"Sierra", "\u017Fonata", "Tango", "\u00C9mile", "\u00E9cole", "Zulu"}) {
    AddAlbum(QString::fromUtf8(name));
  }
  albums().First();
  const QStringList names = AlbumNames();
  // Checks that the collation puts "ſonata" directly before "Tango", the premise of the "T" jump.
  ASSERT_EQ(names.indexOf(QStringLiteral("\u017Fonata")) + 1, names.indexOf(QStringLiteral("Tango")));
  Click(Letter('T'), Qt::RightButton);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("Tango"));
  Click(Letter('S'), Qt::RightButton);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("Sierra"));
  // Accented initials sort after "z" in the library's order, so "E" finds no
  // "É" and "Z" stops at "Zulu", before them.
  Click(Letter('E'), Qt::RightButton);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("Sierra")) << "the first name from e on";
  Click(Letter('Z'), Qt::RightButton);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("Zulu"));
}

// When the order's first field is not album, neither the filter nor the jump changes the rows or
// the current row.
TEST_F(FooterLetterTest, AnOrderWithoutItsFieldChangesNothing) {
  albums().SetIndexName(QStringLiteral("year, artist, album"));
  albums().SetRecNo(3);
  const QString at = CurrentAlbum();
  Click(Letter('B'));
  Click(Letter('B'), Qt::RightButton);
  EXPECT_EQ(AlbumNames().size(), 7);
  EXPECT_EQ(CurrentAlbum(), at);
}

// Under the artist order, "B" matches the artist "Björk" set on the current row.
TEST_F(FooterLetterTest, SortedByArtistTheLettersUseTheArtist) {
  albums().SetIndexName(QStringLiteral("artist, album"));
  albums().Edit();
  albums().SetValue(QStringLiteral("artist"), QStringLiteral("Björk"));
  albums().Post();
  Click(Letter('B'));
  ASSERT_EQ(AlbumNames().size(), 1);
  EXPECT_EQ(albums().AsString(QStringLiteral("artist")), QStringLiteral("Björk"));
}

// The station list filters on Name without regard to case: "Beat Radio" and "bass drive".
TEST_F(FooterTest, TheStationListFiltersByName) {
  for (const char* name : {"Alpha FM", "Beat Radio", "bass drive", "Classic"}) AddStation(QString::fromLatin1(name));
  Show();
  form->ShowView(4);
  Click(Letter('B'));
  EXPECT_EQ(stations().RecordCount(), 2);
  EXPECT_EQ(form->FooterInfo1->text(), QStringLiteral("2 : 0"));
  Click(Letter('C'), Qt::RightButton);
  // "C" has no match inside the filter, so a jump neither finds a row nor lifts the filter.
  EXPECT_EQ(stations().RecordCount(), 2) << "a jump keeps the filter";
  Click(form->FooterClearFilter);
  Click(Letter('C'), Qt::RightButton);
  EXPECT_EQ(stations().AsString(QStringLiteral("Name")), QStringLiteral("Classic")) << "the last row, on the last cell";
}

// The filter button calls the reset of the current view. The albums view ran it once and the
// stations view twice, counted on the form.
TEST_F(FooterTest, TheFilterButtonRunsTheViewsResetAndFilter) {
  AddAlbums({QStringLiteral("Alpha")});
  AddStation(QStringLiteral("Radio"));
  Show();
  form->ShowView(6);
  Click(form->FooterShowFilter);
  form->ShowView(4);
  Click(form->FooterShowFilter);
  Click(form->FooterShowFilter);
  EXPECT_EQ(form->albumFilterReset, 1);
  EXPECT_EQ(form->radioFilterReset, 2);
}

TEST_F(FooterTest, ItemStepsMoveAlbumsAndStationsWithoutAWebPane) {
  AddAlbums({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")});
  AddSong(QStringLiteral("One"));
  AddSong(QStringLiteral("Two"));
  // The songs belong to no album of the grid, so the album header (which
  // follows the current song's album) leaves the steps' album alone.
  for (songs().First(); !songs().Eof(); songs().Next()) {
    songs().Edit();
    songs().SetValue(QStringLiteral("albumindex"), QStringLiteral("00000099"));
    songs().Post();
  }
  songs().First();
  for (const char* name : {"Alpha FM", "Beat Radio", "Classic"}) AddStation(QString::fromLatin1(name));
  Show();
  albums().SetRecNo(2);
  form->ShowView(7);
  ClickCell(form->DBCtrlGrid2, 1);
  ASSERT_EQ(form->DBCtrlGrid2->SelectedCount(), 1);
  // Each item step must cause exactly one after-scroll of the database.
  const int scrolls = form->afterScrollDatabase;
  Click(form->FooterItemPrev);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("Alpha"));
  EXPECT_EQ(form->afterScrollDatabase, scrolls + 1);
  // The selection moves to the album grid's record 1, and the songs grid's selection is cleared.
  EXPECT_EQ(form->DBCtrlGrid1->SelectedCount(), 1);
  EXPECT_EQ(form->DBCtrlGrid1->SelectedItems()[0], 1);
  EXPECT_EQ(form->DBCtrlGrid2->SelectedCount(), 0);
  Click(form->FooterItemPrev);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("Alpha")) << "the first album stays";
  Click(form->FooterItemNext);
  Click(form->FooterItemNext);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("Charlie"));
  // The steps take and release the window update lock in equal numbers.
  EXPECT_EQ(core::WindowUpdateLockDepth(), 0);

  // In view 5 the steps move the stations table, the station grid's selection follows, and the
  // view stays 5.
  form->ShowView(5);
  Click(form->FooterItemNext);
  EXPECT_EQ(stations().AsString(QStringLiteral("Name")), QStringLiteral("Beat Radio"));
  EXPECT_EQ(form->DBCtrlGrid4->SelectedItems()[0], 2);
  Click(form->FooterItemPrev);
  EXPECT_EQ(stations().RecNo(), 1);
  EXPECT_EQ(form->CurrentView(), 5);

  // With the web pane shown the album stays (the pane has the history).
  form->ShowView(7);
  form->ShowAlbumBrowser(true);
  Click(form->FooterItemNext);
  EXPECT_EQ(CurrentAlbum(), QStringLiteral("Charlie"));
}

// The painters are wrapped with counters. After the first paint, 150 ms must pass with no paint at
// all, so no painter schedules another.
TEST_F(FooterTest, PaintingAsksForNoFurtherPaint) {
  AddNumberedAlbums(30);
  Show();
  form->ShowView(6);
  int grid = 0, header = 0, footer = 0;
  auto gridPainter = form->DBCtrlGrid1->OnPaintPanel;
  form->DBCtrlGrid1->OnPaintPanel = [&](ui::TDBCtrlGrid* g, int i) {
    ++grid;
    gridPainter(g, i);
  };
  auto headerPainter = form->HeaderBackGround->OnPaint;
  form->HeaderBackGround->OnPaint = [&](ui::TPaintBox* b, QPainter& p) {
    ++header;
    headerPainter(b, p);
  };
  auto footerPainter = form->FooterBackground1->OnPaint;
  form->FooterBackground1->OnPaint = [&](ui::TPaintBox* b, QPainter& p) {
    ++footer;
    footerPainter(b, p);
  };
  form->DBCtrlGrid1->update();
  form->HeaderBackGround->update();
  form->FooterBackground1->update();
  QTest::qWait(50);
  EXPECT_GT(grid, 0);
  EXPECT_GT(header, 0);
  EXPECT_GT(footer, 0);
  grid = header = footer = 0;
  QTest::qWait(150);
  EXPECT_EQ(grid, 0);
  EXPECT_EQ(header, 0);
  EXPECT_EQ(footer, 0);
}

}  // namespace

namespace {

// The five web panes exist under their names before the steps run.
TEST_F(FooterTest, WebStepsLeaveTheQueueGridRepaintingNormally) {
  for (const char* t : {"Q1", "Q2"}) AddSong(QString::fromLatin1(t), &queue());
  Show();
  for (const char* name : {"PanelPlaylistBrowser", "PanelPlayRadioPanelBrowser", "PanelPlayWebBrowser",
                           "PanelRadioBrowser", "PanelAlbumBrowser"}) {
    EXPECT_NE(form->findChild<platform::web::WebPane*>(QString::fromLatin1(name)), nullptr) << name;
  }
  // Item steps are taken in view 3 before the queue view is shown.
  form->ShowView(3);
  ASSERT_EQ(form->CurrentView(), 3);
  Click(form->FooterItemPrev);
  Click(form->FooterItemNext);
  int paints = 0;
  auto painter = form->DBCtrlGrid3->OnPaintPanel;
  form->DBCtrlGrid3->OnPaintPanel = [&](ui::TDBCtrlGrid* g, int i) {
    ++paints;
    painter(g, i);
  };
  form->ShowView(1);
  // Calls the navigation directly. Afterwards the queue grid must hold no middle item and must
  // repaint.
  form->FooterNavigate(false, form->FooterItemPrev);  // the queue's own pane goes back
  EXPECT_EQ(form->DBCtrlGrid3->MiddleItem, -1);
  EXPECT_GT(paints, 0) << "the grid repainted after the pane's step";
}

}  // namespace
