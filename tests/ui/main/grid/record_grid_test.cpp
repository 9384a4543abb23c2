// The record grid over a real library ("master" of ui::Databases), driven by
// QTest clicks, keys and wheel events, painting probed by pixels of grabs.

#include "ui/main/grid/record_grid.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "core/folders.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "tests/support/widget_application.h"
#include "ui/main/databases/databases.h"

using ui::TDBCtrlGrid;
using ui::TDBCtrlGridKey;
using ui::TDBCtrlGridOrientation;

namespace {

// The colour a panel of record RecNo is painted with, so grabs show which
// record each cell holds.
QColor ColourOf(int recNo) { return QColor::fromRgb(recNo % 256, recNo / 256 % 256, 200); }

// Each test opens a new, empty library in its own folder; Fill adds the albums and MakeGrid shows
// a grid over the master table through source.
class RecordGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A widget application must exist before any widget is made.
    test_support::EnsureWidgetApplication();
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    // Messages are dropped; these tests check none.
    core::SetPlainMessageHandler([](const QString&) {});
    const QString library = dir.filePath(QStringLiteral("grid.adb"));
    ASSERT_TRUE(d.CreateLibraryFile(library));
    d.SetLibraryFile(library);
    ASSERT_EQ(d.ConnectLibrary(), ui::OpenResult::Ready);
  }
  void TearDown() override { core::SetPlainMessageHandler({}); }

  // Count albums "Album 00001" ... in album order, opened at the first.
  void Fill(int count) {
    // A recursive CTE counts i from 1 to count; each row's albumindex is i in eight hex digits and
    // its album is i in five zero-padded digits, so album order is insert order and equals the
    // record number: i = 255 gives 000000FF and "Album 00255".
    const QByteArray sql = QStringLiteral(
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO master (albumindex, album, artist) "
                               "SELECT printf('%08X', i), printf('Album %05d', i), 'Artist' FROM n")
                               .arg(count)
                               .toUtf8();
    // The tables are opened first; the rows go in on the same SQLite handle, and Refresh makes the
    // open table see them.
    d.OpenLibraryTables();
    // With count 0, master stays empty.
    if (count > 0) {
      ASSERT_EQ(sqlite3_exec(d.ACRDatabase1.Handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    albums().Refresh();
    albums().First();
  }
  platform::db::Table& albums() { return d.ACRTable1; }

  // An album grid as the main window has it: 3 x 7 panels, records down a column.
  void MakeGrid(int cols = 3, int rows = 7) {
    grid = std::make_unique<TDBCtrlGrid>();
    // Records run down a column: Down moves one record and Right moves RowCount records, 7 here,
    // as the key test shows.
    grid->SetOrientation(TDBCtrlGridOrientation::goHorizontal);
    grid->SetPanelBorder(ui::TDBCtrlGridBorder::gbNone);
    grid->ShowFocus = false;
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    grid->SetPanelWidth(40);
    grid->SetPanelHeight(20);
    // Called once per cell with the table presenting that cell's record; mid(6) skips "Album ", so
    // "Album 00042" gives 42, and the handler fills a 36 x 16 block inset 2 pixels in the 40 x 20
    // panel.
    grid->OnPaintPanel = [this](TDBCtrlGrid* g, int index) {
      ++paints;
      painted.push_back(index);
      const int recNo = albums().AsString(QStringLiteral("album")).mid(6).toInt();
      EXPECT_EQ(recNo, albums().RecNo()) << "the cell's row answers the field reads";
      g->Canvas()->fillRect(QRect(2, 2, 36, 16), ColourOf(recNo));
    };
    grid->SetDataSource(&source);
    grid->show();
    // Waits until the window is exposed, so grabs and clicks reach a laid-out widget.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get(), 30000));
  }
  // The record shown in cell Index, from the grab's pixels.
  int ShownRecord(int index) {
    const QImage image = grid->grab().toImage();
    const QPoint p = grid->CellRect(index).center();
    const QColor c = image.pixelColor(p);
    for (int r = 1; r <= albums().RecordCount(); ++r) {
      if (ColourOf(r) == c) return r;
    }
    return 0;
  }
  // The cell index is the record number minus the page's first record: with FirstRecNo 11, record
  // 15 is cell 4.
  QPoint CellPoint(int recNo) { return grid->CellRect(recNo - grid->DataLink().FirstRecNo()).center(); }
  // Sorted, so the order in which records were selected does not matter.
  std::vector<int> Selection() {
    std::vector<int> out;
    for (int i = 0; i < grid->SelectedItems().Count(); ++i) out.push_back(grid->SelectedItems()[i]);
    std::sort(out.begin(), out.end());
    return out;
  }
  void Click(int recNo, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(grid.get(), Qt::LeftButton, modifiers, CellPoint(recNo));
  }
  void Wheel(int delta, Qt::KeyboardModifiers modifiers = {}) {
    // The angle delta is (0, delta); in Qt 120 is one notch, and a negative value means the wheel
    // turned towards the user.
    QWheelEvent event(QPointF(10, 10), grid->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.get(), &event);
  }

  QTemporaryDir dir;
  ui::Databases d;
  // Declared after d, so the table exists when the source takes its address.
  ui::TDataSource source{&d.ACRTable1};
  // Declared last, so it is destroyed first, while source and d still exist.
  std::unique_ptr<TDBCtrlGrid> grid;
  int paints = 0;
  std::vector<int> painted;
};

TEST_F(RecordGridTest, PageFollowsJumpsAndStepsAndKeepsItsPlaceForCells) {
  Fill(100);
  MakeGrid();
  auto& link = grid->DataLink();
  // With 21 cells a jump centres: 50 gives first 50 - 10 = 40; 55 still fits in 40 to 60; 65
  // passes 60, so first becomes 65 - 20 = 45; 99 would centre at 89, but a full page ends at 100,
  // so first is 80; 3 cannot centre below 1; locating 30 gives 20.
  struct Case {
    const char* what;
    std::function<void()> move;
    int first;
    int current;
  } cases[] = {
      {"a jump centres", [&] { albums().SetRecNo(50); }, 40, 50},
      {"a step inside the page", [&] { albums().MoveBy(5); }, 40, 55},
      {"a step past the page scrolls just enough", [&] { albums().MoveBy(10); }, 45, 65},
      {"a cell becomes current, the page stays", [&] { grid->SetActiveIndex(0); }, 45, 45},
      {"a jump near the end shows a full page", [&] { albums().SetRecNo(99); }, 80, 99},
      {"Last", [&] { albums().Last(); }, 80, 100},
      {"First", [&] { albums().First(); }, 1, 1},
      {"a jump near the start", [&] { albums().SetRecNo(3); }, 1, 3},
      {"a locate centres", [&] { albums().Locate(QStringLiteral("album"), QStringLiteral("Album 00030")); }, 20, 30},
  };
  for (const Case& c : cases) {
    c.move();
    EXPECT_EQ(link.FirstRecNo(), c.first) << c.what;
    EXPECT_EQ(albums().RecNo(), c.current) << c.what;
    EXPECT_EQ(grid->PanelIndex(), c.current - c.first) << c.what;
    // Pixels check the picture too: cell 0 shows first, and cell 20 shows first + 20.
    EXPECT_EQ(ShownRecord(grid->PanelIndex()), c.current) << c.what;
    EXPECT_EQ(ShownRecord(0), c.first) << c.what;
    EXPECT_EQ(ShownRecord(20), c.first + 20) << c.what;
  }
}

TEST_F(RecordGridTest, PaintingNeverMovesTheCursor) {
  Fill(60);
  MakeGrid();
  int scrolls = 0;
  // Counts every move of the cursor, to show painting makes none.
  albums().AfterScroll = [&](platform::db::Table&) { ++scrolls; };
  albums().SetRecNo(30);
  scrolls = 0;
  paints = 0;
  // repaint paints at once, unlike update, so the counts are final when it returns.
  grid->repaint();
  EXPECT_EQ(paints, 21);
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(albums().RecNo(), 30);
  // Cleared so the handler capturing scrolls is not called after the test returns.
  albums().AfterScroll = nullptr;
}

TEST_F(RecordGridTest, ShortAndEmptyDataSets) {
  // Four records in a 21-cell grid: PanelCount counts only filled cells.
  Fill(4);
  MakeGrid();
  EXPECT_EQ(grid->PanelCount(), 4);
  const QImage image = grid->grab().toImage();
  EXPECT_EQ(image.pixelColor(grid->CellRect(10).center()), grid->Color()) << "a cell without record is empty";
  EXPECT_EQ(ShownRecord(3), 4);

  // An empty data set: one empty panel, no selection even with stale entries.
  albums().Close();
  // Closing, emptying and reopening hands the grid an empty data set.
  albums().EmptyTable();
  albums().Open();
  EXPECT_EQ(grid->PanelCount(), 1);
  grid->SelectedItems().Add(3);
  EXPECT_EQ(grid->SelectedCount(), 0);
  QTest::mouseClick(grid.get(), Qt::LeftButton, {}, grid->CellRect(0).center());
  EXPECT_EQ(grid->SelectedItems().Count(), 0);
  EXPECT_EQ(grid->SelectedItem, -1);

  // A closed data set has no panels at all, unlike an empty one's single panel.
  albums().Close();
  EXPECT_EQ(grid->PanelCount(), 0);
}

TEST_F(RecordGridTest, ShiftAndCtrlClicksSelect) {
  Fill(40);
  MakeGrid();
  Click(5);
  EXPECT_EQ(Selection(), (std::vector<int>{5}));
  Click(9, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), (std::vector<int>{5, 6, 7, 8, 9}));
  // A Shift click inside the selected range keeps the range and only moves SelectedItem to 7.
  Click(7, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), (std::vector<int>{5, 6, 7, 8, 9}));
  EXPECT_EQ(grid->SelectedItem, 7);
  // Ctrl toggles one record: 6 leaves the selection, then 12 joins it.
  Click(6, Qt::ControlModifier);
  EXPECT_EQ(Selection(), (std::vector<int>{5, 7, 8, 9}));
  Click(12, Qt::ControlModifier);
  EXPECT_EQ(Selection(), (std::vector<int>{5, 7, 8, 9, 12}));
  // Shift with Ctrl replaces the whole selection with the clicked record.
  Click(3, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Selection(), (std::vector<int>{3}));
  Click(10);
  EXPECT_EQ(Selection(), (std::vector<int>{10}));
  EXPECT_EQ(albums().RecNo(), 10);

  // Shift without an anchor starts at record 1, never at a record 0.
  grid->ClearSelectedItems();
  Click(3, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 3}));

  // With MultiSelect off, Shift is ignored and a click selects one record.
  grid->MultiSelect = false;
  Click(8, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), (std::vector<int>{8}));
}

TEST_F(RecordGridTest, LockFreezesThePictureAndUnlocksRestoreThePlace) {
  Fill(8000);
  MakeGrid();
  albums().SetRecNo(21);  // centred: records 11 to 31
  // Cell 4 of the page starting at 11 holds record 15.
  grid->SetActiveIndex(4);
  ASSERT_EQ(albums().RecNo(), 15);
  // core::UILockCount is a process-wide count, so it is compared to its value here, not to zero.
  const int holds = core::UILockCount();

  grid->LockPanel();
  grid->LockPanel();  // a second lock adds no hold and keeps the first place
  EXPECT_EQ(core::UILockCount(), holds + 1);
  // The lock saves the cell (4), its record (15) and the page's middle record, 11 + 10 = 21.
  EXPECT_EQ(grid->ActiveItem, 4);
  EXPECT_EQ(grid->RecordItem, 15);
  EXPECT_EQ(grid->MiddleItem, 21);

  // A walk of every row paints nothing; the screen keeps the frozen picture.
  paints = 0;
  for (albums().First(); !albums().Eof(); albums().Next()) {
  }
  grid->repaint();
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(ShownRecord(4), 15);

  // UnLockPanel puts the cursor back on record 15 and the page back at 11, ignoring the move to
  // 500.
  albums().SetRecNo(500);
  grid->UnLockPanel();
  EXPECT_EQ(core::UILockCount(), holds);
  EXPECT_EQ(albums().RecNo(), 15);
  EXPECT_EQ(grid->DataLink().FirstRecNo(), 11);
  EXPECT_EQ(ShownRecord(4), 15);

  grid->LockPanel();
  albums().SetRecNo(500);
  // UnLckPanel keeps the cursor where it went: record 500 appears in the saved cell 4, so the page
  // starts at 496, and 500 becomes the only selection.
  grid->UnLckPanel();
  EXPECT_EQ(albums().RecNo(), 500);
  EXPECT_EQ(grid->PanelIndex(), 4);
  EXPECT_EQ(Selection(), (std::vector<int>{500}));
  EXPECT_EQ(ShownRecord(4), 500);

  grid->LockPanel();
  // UnLckClrPanel also empties the selection.
  grid->UnLckClrPanel();
  EXPECT_TRUE(Selection().empty());
  EXPECT_FALSE(grid->Locked());
}

// Even with the table closed while locked, UnLockPanel drops its hold; ClearLockPanel also drops
// the hold, and ReloadPanel neither takes one nor leaves the cursor off record 1.
TEST_F(RecordGridTest, UnlockAfterADataSetFailureStillReleasesAndRepaints) {
  Fill(50);
  MakeGrid();
  const int holds = core::UILockCount();
  grid->LockPanel();
  albums().Close();  // the walk broke the data set
  grid->UnLockPanel();
  EXPECT_FALSE(grid->Locked());
  EXPECT_EQ(core::UILockCount(), holds);
  albums().Open();
  grid->LockPanel();
  grid->ClearLockPanel();
  EXPECT_EQ(core::UILockCount(), holds);
  grid->ReloadPanel();
  EXPECT_EQ(albums().RecNo(), 1);
  EXPECT_EQ(core::UILockCount(), holds);
}

TEST_F(RecordGridTest, KeysMoveByCellColumnAndPage) {
  Fill(100);
  MakeGrid();
  grid->setFocus();
  // On the 21-cell page, Down adds 1 and Right adds 7; Right from 16 to 23 passes 21, so first
  // moves one column to 8; PageDown adds 21 (22 to 43, first 29); End shows the last full page, 80
  // to 100; Insert, Delete and Tab do nothing.
  struct Case {
    Qt::Key key;
    int current;
    int first;
  } cases[] = {
      {Qt::Key_Down, 2, 1},   {Qt::Key_Right, 9, 1},      {Qt::Key_Right, 16, 1},
      {Qt::Key_Right, 23, 8},  // past the page: one column on
      {Qt::Key_Up, 22, 8},    {Qt::Key_PageDown, 43, 29}, {Qt::Key_PageUp, 22, 8},
      {Qt::Key_End, 100, 80}, {Qt::Key_Home, 1, 1},       {Qt::Key_Left, 1, 1},
      {Qt::Key_Insert, 1, 1}, {Qt::Key_Delete, 1, 1},     {Qt::Key_Tab, 1, 1},
  };
  for (const Case& c : cases) {
    QTest::keyClick(grid.get(), c.key);
    EXPECT_EQ(albums().RecNo(), c.current) << QTest::toString(c.key);
    EXPECT_EQ(grid->DataLink().FirstRecNo(), c.first) << QTest::toString(c.key);
  }
  EXPECT_EQ(albums().RecordCount(), 100) << "no key inserts or deletes";
  // The selection follows the current record, so after Home it holds only 1.
  EXPECT_EQ(Selection(), (std::vector<int>{1}));
  QTest::keyClick(grid.get(), Qt::Key_Escape);
  EXPECT_TRUE(Selection().empty());
}

TEST_F(RecordGridTest, WheelMovesByColumnOrPage) {
  Fill(200);
  MakeGrid();
  albums().SetRecNo(100);  // records 90 to 110
  // One notch towards the user moves the page one column, 90 + 7 = 97; Ctrl moves a page, 97 + 21
  // = 118; Shift moves a single record.
  Wheel(-120);
  EXPECT_EQ(grid->DataLink().FirstRecNo(), 97) << "one column towards the user";
  Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(grid->DataLink().FirstRecNo(), 118) << "a whole page";
  Wheel(120, Qt::ShiftModifier);
  EXPECT_EQ(grid->DataLink().FirstRecNo(), 117) << "one record";
  // Half notches add up to 120, then move one column back: 117 - 7 = 110.
  Wheel(60);
  Wheel(60);
  EXPECT_EQ(grid->DataLink().FirstRecNo(), 110) << "two half notches are one";
}

TEST_F(RecordGridTest, OutsideSizeGivesThePanelSize) {
  Fill(10);
  MakeGrid();
  // 300 / 3 columns gives width 100, 280 / 7 rows gives height 40.
  grid->resize(300, 280);
  EXPECT_EQ(grid->PanelWidth(), 100);
  EXPECT_EQ(grid->PanelHeight(), 40);
  // A SelectedColor unlike Color stays when Color changes; once set equal to Color, it tracks
  // Color again.
  grid->SetSelectedColor(Qt::red);
  grid->SetColor(Qt::blue);
  EXPECT_EQ(grid->SelectedColor(), QColor(Qt::red));
  grid->SetSelectedColor(Qt::blue);
  grid->SetColor(Qt::green);
  EXPECT_EQ(grid->SelectedColor(), QColor(Qt::green)) << "follows Color again once equal";
}

}  // namespace

namespace {

// With ORBELANTO_GRAB_DIR set, the grid as a user sees it goes to a PNG there.
TEST_F(RecordGridTest, RaisedPanelsWithFocusAndCurrentColour) {
  Fill(30);
  MakeGrid(3, 4);
  grid->SetPanelBorder(ui::TDBCtrlGridBorder::gbRaised);
  grid->ShowFocus = true;
  grid->SetColor(QColor(240, 240, 240));
  grid->SetSelectedColor(QColor(255, 220, 120));
  grid->setFocus();
  // Makes the grid the active window, so it holds focus when grabbed.
  QApplication::setActiveWindow(grid.get());
  albums().SetRecNo(6);
  const QImage image = grid->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) {
    image.save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QStringLiteral("/record_grid.png"));
  }
  const QRect current = grid->CellRect(grid->PanelIndex());
  const QRect other = grid->CellRect(0);
  // Sampled 5 pixels left of the corner and 1 up, inside the panel: the current cell shows the
  // selected colour, another cell the plain Color, while the bottom pixel row below is the raised
  // edge.
  EXPECT_EQ(image.pixelColor(current.bottomRight() - QPoint(5, 1)), QColor(255, 220, 120));
  EXPECT_EQ(image.pixelColor(other.bottomRight() - QPoint(5, 1)), QColor(240, 240, 240));
  EXPECT_NE(image.pixelColor(other.bottomRight() - QPoint(5, 0)), QColor(240, 240, 240)) << "the raised edge";
}

}  // namespace
