// Choosing and recognising views, the View menu and the page events, on a
// main form over a real library.

#include "tests/ui/main/form_library.h"

#include <QAction>

namespace {

using test_support::FormLibraryTest;

// Fixture whose tests fill the library, call Show and switch views by number: view 0 on page 0, 1
// to 3 on page 1, 4 and 5 on page 2, 6 and 7 on page 3.
class ViewsTest : public FormLibraryTest {
 protected:
  // One album set, one song, one queued song and one station, so the detail views 5 and 7 have
  // rows to show.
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
    // Adding the bools counts the visible view panels; two shown, or any visible status panel,
    // gives 0.
    if (v1 + v2 + v3 != 1 || !form->FooterStatus1->isHidden() || !form->FooterStatus2->isHidden()) return 0;
    return v1 ? 1 : v2 ? 2 : 3;
  }
};

TEST_F(ViewsTest, EachViewShowsItsPageAndPanelAndFooter) {
  Fill();
  Show();
  struct Case {
    int view, page, footer;
    QWidget* panel;
  };
  // Each case is view, page, footer panel and a panel that must be visible; view 7 comes last so
  // the checks after the loop run on it.
  const Case cases[] = {
      {6, 3, 1, form->PanelAlbums}, {7, 3, 2, form->PanelAlbum}, {1, 1, 2, form->PanelPlayList},
      {2, 1, 2, form->PanelPlayRadio}, {3, 1, 2, form->PanelPlayWeb}, {4, 2, 1, form->PanelRadios},
      {5, 2, 2, form->PanelRadio}, {0, 0, 3, nullptr}, {7, 3, 2, form->PanelAlbum},
  };
  for (const Case& c : cases) {
    form->ShowView(c.view);
    EXPECT_EQ(form->CurrentView(), c.view);
    EXPECT_EQ(form->MainPageControl->ActivePageIndex(), c.page) << c.view;
    EXPECT_EQ(FooterPanel(), c.footer) << c.view;
    if (c.panel) EXPECT_TRUE(c.panel->isVisible()) << c.view;
    // The page-to-view lookup must give back the view just shown for its page.
    EXPECT_EQ(form->PageView(c.page, -5), c.view);
    // Only view 7 selects in DBCtrlGrid2; every other view reports DBCtrlGrid1.
    EXPECT_EQ(form->SelectionGrid(), c.view == 7 ? form->DBCtrlGrid2 : form->DBCtrlGrid1);
    // Each switch must leave the update lock at depth 0 with no window held.
    EXPECT_EQ(core::WindowUpdateLockDepth(), 0) << "the lock is released";
    EXPECT_EQ(core::WindowUpdateLocked(), nullptr);
  }
  EXPECT_EQ(form->afterScrollDatabase, 2) << "each album songs view follows the album";
  EXPECT_EQ(form->afterScrollRadio, 1);
  // Page 4 lies past the last page, 3, so the lookup answers -1.
  EXPECT_EQ(form->PageView(4, 1), -1);
  EXPECT_TRUE(form->PanelAlbumPanelSongs->isVisible()) << "the songs pane, not the web pane";
  EXPECT_FALSE(form->PanelAlbumPanelBrowser->isVisible());
  EXPECT_EQ(form->focusWidget(), form->DBCtrlGrid2);
}

TEST_F(ViewsTest, SongsAndStationViewsNeedRows) {
  Show();
  // With an empty library both detail views fall back to their page's list until a station exists.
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
  // Each player view is requested from the library page, so the page change and the request both
  // act.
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
  // Detail views 7 and 5 step up to 6 and 4; the others stay.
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
  // From view 6 the Library item toggles between 6 and 7; Radio from page 3 first opens view 4.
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
  form->MainMenuViewSettings->trigger();
  EXPECT_EQ(form->CurrentView(), 0);

  // The Playlist submenu's items and their shortcuts.
  QTest::keyClick(form.get(), Qt::Key_3, Qt::ControlModifier);
  // Ctrl+3 reaches view 3 and Ctrl+1 view 1; view 2's item is triggered directly.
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
  // Neither flag gives view 1, playsWebAddress alone view 2, and playsDirectWebUrl gives 3 either
  // way.
  for (const Case& c : {Case{false, false, 1}, Case{true, false, 2}, Case{true, true, 3}, Case{false, true, 3}}) {
    form->playsWebAddress = c.webAddress;
    form->playsDirectWebUrl = c.directUrl;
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
  // Tab 2 gives the station list's footer 1, tab 0 view 0's footer 3.
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
  EXPECT_EQ(FooterPanel(), 1) << "the station list's footer";
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
  EXPECT_EQ(FooterPanel(), 3);
}

TEST_F(ViewsTest, ResizeSetsTheTabWidthAndLaysOutThePanels) {
  Show();
  const int before = form->layouts;
  form->resize(1000, 700);
  // The wait lets the resize and its layout run before measuring.
  QTest::qWait(20);
  const int width = form->MainPageControl->width();
  // A quarter of the control plus 9: a 996 px control gives 249 + 9 = 258, and tabRect(1) must
  // then be exactly 258 wide.
  EXPECT_EQ(form->MainPageControl->Tabs().TabWidth, width / 4 + 9);
  EXPECT_EQ(form->MainPageControl->Tabs().tabRect(1).width(), width / 4 + 9) << "the bar measured its tabs again";
  EXPECT_GT(form->layouts, before);
}

TEST_F(ViewsTest, ShowingTheSongsPageRepaintsItsGrid) {
  Fill();
  Show();
  // Visiting 7 then 1 leaves page 3 before the hook is set, so only paints from the tab click
  // count.
  form->ShowView(7);
  form->ShowView(1);
  int paints = 0;
  auto painter = form->DBCtrlGrid2->OnPaintPanel;
  // The wrapper calls the saved painter, so the grid still draws while each panel paint is
  // counted.
  form->DBCtrlGrid2->OnPaintPanel = [&](ui::TDBCtrlGrid* g, int i) {
    ++paints;
    painter(g, i);
  };
  auto& tabs = form->MainPageControl->Tabs();
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(3).center());
  EXPECT_GT(paints, 0);
}

}  // namespace
