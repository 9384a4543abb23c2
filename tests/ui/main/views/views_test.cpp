// Choosing and recognising views, the View menu and the page events, on a
// main form over a real library.

#include <QAction>

#include "tests/ui/main/window/form_library.h"

namespace {

using test_support::FormLibraryTest;

// Fixture whose tests add rows, call Show, then switch views by number and check the page, panels
// and footer; the mapping used throughout is view 0 on page 0, views 1 to 3 on page 1, 4 and 5 on
// page 2, and 6 and 7 on page 3.
class ViewsTest : public FormLibraryTest {
 protected:
  // Three albums, one song, one queued song and one station: enough rows that views 5 and 7, which
  // fall back to their list view on an empty library, can be shown.
  void Fill() {
    AddAlbums({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")});
    AddSong(QStringLiteral("One"));
    AddSong(QStringLiteral("Queued"), &queue());
    AddStation(QStringLiteral("Radio One"));
  }
  // Which footer panel shows: 1, 2, 3 for FooterView1..3, 0 for none or several.
  int FooterPanel() const {
    const bool v1 = !form->FooterView1->isHidden();
    const bool v2 = !form->FooterView2->isHidden();
    const bool v3 = !form->FooterView3->isHidden();
    // Adding the bools counts the visible view panels, so FooterView1 and FooterView3 both shown
    // give 2 and the result 0; any visible status panel also gives 0.
    if (v1 + v2 + v3 != 1 || !form->FooterStatus1->isHidden() || !form->FooterStatus2->isHidden()) return 0;
    return v1 ? 1 : v2 ? 2 : 3;
  }
};

TEST_F(ViewsTest, EachViewShowsItsPageAndPanelAndFooter) {
  Fill();
  Show();
  form->afterScrollDatabase = 0;  // the songs table's opening made its songs follow the album once
  struct Case {
    int view, page, footer;
    QWidget* panel;
  };
  // Each case is view, expected page, expected footer panel and a panel that must be visible; view
  // 7 comes twice so the loop ends back on it for the checks below, and its two visits are what
  // take afterScrollDatabase from 0 to 2.
  const Case cases[] = {
      {6, 3, 1, form->PanelAlbums},   {7, 3, 2, form->PanelAlbum},
      {1, 1, 2, form->PanelPlayList}, {2, 1, 2, form->PanelPlayRadio},
      {3, 1, 2, form->PanelPlayWeb},  {4, 2, 1, form->PanelRadios},
      {5, 2, 2, form->PanelRadio},    {0, 0, 3, nullptr},
      {7, 3, 2, form->PanelAlbum},
  };
  for (const Case& c : cases) {
    form->ShowView(c.view);
    EXPECT_EQ(form->CurrentView(), c.view);
    EXPECT_EQ(form->MainPageControl->ActivePageIndex(), c.page) << c.view;
    EXPECT_EQ(FooterPanel(), c.footer) << c.view;
    if (c.panel) {
      EXPECT_TRUE(c.panel->isVisible()) << c.view;
    }
    // The page-to-view lookup must give back the view just shown for its page.
    EXPECT_EQ(form->PageView(c.page, -5), c.view);
    // Only view 7 selects in DBCtrlGrid2; every other view, including those off the library page,
    // reports DBCtrlGrid1.
    EXPECT_EQ(form->SelectionGrid(), c.view == 7 ? form->DBCtrlGrid2 : form->DBCtrlGrid1);
    // Every switch must leave the window update lock at depth 0 with no window held.
    EXPECT_EQ(core::WindowUpdateLockDepth(), 0) << "the lock is released";
    EXPECT_EQ(core::WindowUpdateLocked(), nullptr);
  }
  EXPECT_EQ(form->afterScrollDatabase, 2) << "each album songs view follows the album";
  // View 5 is visited once, so the radio scroll handler ran once.
  EXPECT_EQ(form->afterScrollRadio, 1);
  // Page 4 lies past the last page, 3, and the lookup answers -1.
  EXPECT_EQ(form->PageView(4, 1), -1);
  // These checks run on view 7, the last case.
  EXPECT_TRUE(form->PanelAlbumPanelSongs->isVisible()) << "the songs pane, not the web pane";
  EXPECT_FALSE(form->PanelAlbumPanelBrowser->isVisible());
  EXPECT_EQ(form->focusWidget(), form->DBCtrlGrid2);
}

// Without Fill the library is empty, so both detail views fall back to the list of their page
// until a station is added.
TEST_F(ViewsTest, SongsAndStationViewsNeedRows) {
  Show();
  form->ShowView(7);
  EXPECT_EQ(form->CurrentView(), 6) << "no albums: the album grid";
  form->ShowView(5);
  EXPECT_EQ(form->CurrentView(), 4) << "no stations: the station list";
  EXPECT_EQ(FooterPanel(), 1);
  AddStation(QStringLiteral("Radio One"));
  form->ShowView(5);
  EXPECT_EQ(form->CurrentView(), 5);
}

TEST_F(ViewsTest, PlayerViewsWinOverThePlayersOwnPanel) {
  // Selecting the player page sets its panels by what plays; a player view
  // asked for from another page must still be the one shown.
  Fill();
  Show();
  // Each player view is asked for from the library page, so the page change and the view request
  // both act on it.
  for (int view : {2, 3, 1}) {
    form->ShowView(6);
    form->ShowView(view);
    EXPECT_EQ(form->CurrentView(), view);
    EXPECT_EQ(form->PageView(1, -5), view);
  }
}

TEST_F(ViewsTest, ViewUpGoesBackToTheListOfItsPage) {
  Fill();
  Show();
  // The detail views 7 and 5 step up to their lists 6 and 4; the list views and views 0 to 3 stay
  // where they are.
  const std::pair<int, int> cases[] = {{7, 6}, {6, 6}, {5, 4}, {4, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 0}};
  for (const auto& [from, to] : cases) {
    form->ShowView(from);
    form->ViewUp();
    EXPECT_EQ(form->CurrentView(), to) << from;
  }
}

TEST_F(ViewsTest, ViewMenuItemsToggleAndSelectPages) {
  Fill();
  Show();
  form->ShowView(6);
  // From view 6 the Library item toggles between 6 and 7 within page 3.
  form->MainMenuViewLibrary->trigger();
  EXPECT_EQ(form->CurrentView(), 7);
  form->MainMenuViewLibrary->trigger();
  EXPECT_EQ(form->CurrentView(), 6);
  form->MainMenuViewRadio->trigger();
  EXPECT_EQ(form->CurrentView(), 4) << "from another page: the radio page as it was";
  form->MainMenuViewRadio->trigger();
  EXPECT_EQ(form->CurrentView(), 5);
  form->MainMenuViewRadio->trigger();
  EXPECT_EQ(form->CurrentView(), 4);
  form->MainMenuViewLibrary->trigger();
  EXPECT_EQ(form->CurrentView(), 6);
  // Settings selects view 0.
  form->MainMenuViewSettings->trigger();
  EXPECT_EQ(form->CurrentView(), 0);

  // The Playlist submenu's items and their shortcuts.
  QTest::keyClick(form.get(), Qt::Key_3, Qt::ControlModifier);
  // Ctrl+3 reaches view 3 and Ctrl+1 view 1; view 2's Playlist item is triggered directly.
  EXPECT_EQ(form->CurrentView(), 3);
  form->MainMenuViewPlaylistRadio->trigger();
  EXPECT_EQ(form->CurrentView(), 2);
  QTest::keyClick(form.get(), Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(form->CurrentView(), 1);
}

TEST_F(ViewsTest, PlaylistItemAndPageChangeShowWhatPlays) {
  Fill();
  Show();
  struct Case {
    bool webAddress, directUrl;
    int view;
  };
  // Neither flag gives view 1, playsWebAddress alone view 2, and playsDirectWebUrl gives 3
  // whatever playsWebAddress is.
  for (const Case& c : {Case{false, false, 1}, Case{true, false, 2}, Case{true, true, 3}, Case{false, true, 3}}) {
    form->playsWebAddress = c.webAddress;
    form->playsDirectWebUrl = c.directUrl;
    // Starting from view 6 each time makes both the menu item and the tab click change page.
    form->ShowView(6);
    form->MainMenuViewPlaylistPlaylist->trigger();
    EXPECT_EQ(form->CurrentView(), c.view);
    // A tab click: the footer follows the view the page is going to show.
    form->ShowView(6);
    auto& tabs = form->MainPageControl->Tabs();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
    EXPECT_EQ(form->CurrentView(), c.view);
    EXPECT_EQ(FooterPanel(), 2);
    // FooterPagePrev shows only on view 1, FooterItemPrev only on views 2 and 3.
    EXPECT_EQ(form->FooterPagePrev->isHidden(), c.view != 1) << c.view;
    EXPECT_EQ(form->FooterItemPrev->isHidden(), c.view == 1) << c.view;
  }
  auto& tabs = form->MainPageControl->Tabs();
  // Tab 2 opens page 2 on its station list with footer 1; tab 0 opens view 0 with footer 3.
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
  EXPECT_EQ(FooterPanel(), 1) << "the station list's footer";
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
  EXPECT_EQ(FooterPanel(), 3);
}

TEST_F(ViewsTest, ResizeSetsTheTabWidthAndLaysOutThePanels) {
  Show();
  const int before = form->layouts;
  form->resize(1000, 700);
  // The wait lets the resize events and the layout they start run before anything is measured.
  QTest::qWait(20);
  const int width = form->MainPageControl->width();
  // The tab width is a quarter of the control plus 9; for a 996 px control that is 249 + 9 = 258,
  // and four such tabs would need 1032 px, about 249 each in that example.
  EXPECT_EQ(form->MainPageControl->Tabs().TabWidth, width / 4 + 9);
  // Four such tabs are wider than the bar: they share it, none scrolls away.
  auto& tabs = form->MainPageControl->Tabs();
  EXPECT_NEAR(tabs.tabRect(1).width(), width / 4, 2) << "the bar measured its tabs again";
  EXPECT_EQ(tabs.tabRect(0).left(), 0);
  EXPECT_LE(tabs.tabRect(3).right(), tabs.width());
  // layouts counts layout passes; the resize must add at least one.
  EXPECT_GT(form->layouts, before);
}

TEST_F(ViewsTest, ShowingTheSongsPageRepaintsItsGrid) {
  Fill();
  Show();
  // Visiting 7 then 1 leaves page 3 before the hook is installed, so only paints caused by the tab
  // click are counted.
  form->ShowView(7);
  form->ShowView(1);
  int paints = 0;
  auto painter = form->DBCtrlGrid2->OnPaintPanel;
  // The wrapper calls the saved painter, so the grid still draws while paints counts each panel
  // painted.
  form->DBCtrlGrid2->OnPaintPanel = [&](ui::TDBCtrlGrid* g, int i) {
    ++paints;
    painter(g, i);
  };
  auto& tabs = form->MainPageControl->Tabs();
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(3).center());
  EXPECT_GT(paints, 0);
}

}  // namespace

namespace {

// Pixels of Rect (in Image) that differ from its top-left pixel: text drawn there.
int Ink(const QImage& image, const QRect& rect) {
  // The top-left pixel is taken as background and bounds are inclusive; for a 3 × 2 rect where one
  // pixel differs from the corner the result is 1, and an empty rect counts 0.
  const QColor ground = image.pixelColor(rect.topLeft());
  int ink = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) ink += image.pixelColor(x, y) != ground;
  }
  return ink;
}

// The same fixture under its own name, for tests that grab the form's image and probe it.
class ViewGrabTest : public ViewsTest {};

TEST_F(ViewGrabTest, EachViewShowsItsRowsAndItsFooter) {
  for (const char* a : {"Abbey Road", "Blue Train", "Kind of Blue", "Low"}) AddAlbum(QString::fromLatin1(a));
  // Moves the album cursor to the first album before the songs are added.
  albums().First();
  for (const char* t : {"Intro", "Theme", "Coda"}) AddSong(QString::fromLatin1(t));
  for (const char* t : {"First in line", "Second"}) AddSong(QString::fromLatin1(t), &queue());
  for (const char* s : {"Jazz Radio", "Classic FM"}) AddStation(QString::fromLatin1(s));
  Show();
  struct Case {
    int view;
    ui::TDBCtrlGrid* grid;
    QLabel* label;
  };
  // Each case pairs a view with the grid and the footer label it shows.
  for (const Case& c : {Case{1, form->DBCtrlGrid3, form->FooterInfo2}, Case{4, form->DBCtrlGrid4, form->FooterInfo1},
                        Case{6, form->DBCtrlGrid1, form->FooterInfo1}, Case{7, form->DBCtrlGrid2, form->FooterInfo2}}) {
    form->ShowView(c.view);
    QTest::qWait(20);
    const QImage image = form->grab().toImage();
    // The grab is saved as view_<n>.png only when ORBELANTO_GRAB_DIR is set.
    if (!qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) {
      image.save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QStringLiteral("/view_%1.png").arg(c.view));
    }
    // CellRect is in grid coordinates; mapping the grid's origin into the form places the second
    // cell, which must hold a row's text, on the grabbed image.
    const QRect cell = c.grid->CellRect(1).translated(c.grid->mapTo(form.get(), QPoint(0, 0)));
    EXPECT_GT(Ink(image, cell), 20) << "a row's text in view " << c.view;
    // The last cell, index ColCount × RowCount − 1, clipped to the grid's visible area, must stay
    // plain background with no row drawn there.
    const QRect empty = c.grid->CellRect(c.grid->ColCount() * c.grid->RowCount() - 1)
                            .intersected(c.grid->rect())
                            .translated(c.grid->mapTo(form.get(), QPoint(0, 0)));
    EXPECT_EQ(Ink(image, empty), 0) << "a cell without row in view " << c.view;
    // ASSERT stops the case here, since probing a hidden label's place would measure whatever lies
    // behind it.
    ASSERT_TRUE(c.label->isVisible()) << c.view;
    const QRect label(c.label->mapTo(form.get(), QPoint(0, 0)), c.label->size());
    EXPECT_GT(Ink(image, label), 10) << "the footer count in view " << c.view;
  }
}

}  // namespace
