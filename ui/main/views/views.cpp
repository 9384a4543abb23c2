// Choosing and recognising the eight views on the four pages, the View menu
// and the page events. A view is read from the active page and the visible
// panels, never stored, so it cannot disagree with what is on screen.

#include <QAction>

#include "core/message_pump.h"
#include "core/widgets/window_helpers.h"
#include "ui/main/views/web_navigation.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

bool Shown(const QWidget* w) { return w && !w->isHidden(); }

// Shows One of the panels and hides the others.
void ShowOnly(QWidget* one, std::initializer_list<QWidget*> others) {
  one->show();
  for (QWidget* w : others) w->hide();
  one->raise();
}

}  // namespace

void TForm1::ConnectViews() {
  CreateWebPanes(*this);
  QObject::connect(MainMenuViewLibrary, &QAction::triggered, this, [this] { MainMenuViewLibraryClick(); });
  QObject::connect(MainMenuViewRadio, &QAction::triggered, this, [this] { MainMenuViewRadioClick(); });
  QObject::connect(MainMenuViewPlaylistPlaylist, &QAction::triggered, this, [this] { MainMenuViewPlaylistClick(); });
  for (QAction* item : {MainMenuViewPlaylistSongs, MainMenuViewPlaylistRadio, MainMenuViewPlaylistWeb}) {
    QObject::connect(item, &QAction::triggered, this, [this, item] { PlaylistMenuViewClick(item); });
  }
  QObject::connect(MainMenuViewSettings, &QAction::triggered, this, [this] { MainMenuViewSettingsClick(); });
  MainPageControl->OnPageChanging = [this](TPageControl* c, int next, bool& allow) {
    MainPageControlPageChanging(c, next, allow);
  };
  MainPageControl->OnResize = [this](TPageControl*) { MainPageControlResize(); };
  MainPageControl->OnShow[1] = [this] { MainPlayerTabShow(); };
  MainPageControl->OnShow[3] = [this] { MainAlbumTabShow(); };
}

// ---- recognising ----------------------------------------------------------------------------------

TMainView TForm1::CurrentView() const {
  switch (MainPageControl->ActivePageIndex()) {
    case 0:
      return 0;
    case 1:
      if (Shown(PanelPlayList)) return 1;
      if (Shown(PanelPlayRadio)) return 2;
      if (Shown(PanelPlayWeb)) return 3;
      return 0;
    case 2:
      return Shown(PanelRadios) ? 4 : 5;
    case 3:
      return Shown(PanelAlbums) ? 6 : 7;
    default:
      return 0;
  }
}

TMainView TForm1::PageView(int page, TMainView fallback) const {
  switch (page) {
    case 0:
      return 0;
    case 1:
      if (Shown(PanelPlayList)) return 1;
      if (Shown(PanelPlayRadio)) return 2;
      if (Shown(PanelPlayWeb)) return 3;
      return fallback;
    case 2:
      return Shown(PanelRadios) ? 4 : 5;
    case 3:
      return Shown(PanelAlbums) ? 6 : 7;
    default:
      return -1;
  }
}

TDBCtrlGrid* TForm1::SelectionGrid() const { return CurrentView() == 7 ? DBCtrlGrid2 : DBCtrlGrid1; }

// ---- switching ------------------------------------------------------------------------------------

void TForm1::ShowView(TMainView view) {
  core::LockWindowUpdateNested(MainPageControl);
  try {
    if (view == 7) AfterScrollDatabase(true);
    if (view == 5) AfterScrollRadio(true);
    if (view == 7 && Data.ACRTable1.IsEmpty()) view = 6;
    if (view == 5 && Data.ACRTable4.IsEmpty()) view = 4;
    // A focus change that fails (a hidden window) changes nothing.
    const auto focus = [](QWidget* w) {
      if (w) w->setFocus(Qt::OtherFocusReason);
    };
    switch (view) {
      case 0:
        MainPageControl->SetActivePageIndex(0);
        break;
      case 1:
      case 2:
      case 3: {
        // The page comes first: its changing handler sets the player panels
        // by the player's state, and the view asked for must win over that.
        if (MainPageControl->ActivePageIndex() != 1) MainPageControl->SetActivePageIndex(1);
        TPanel* panels[] = {PanelPlayList, PanelPlayRadio, PanelPlayWeb};
        TPanel* panel = panels[view - 1];
        ShowOnly(panel, {panels[view % 3], panels[(view + 1) % 3]});
        if (view == 3) PaneGoRadioIndex(PanelPlayWebBrowser);
        break;
      }
      case 4:
        PanelRadios->show();
        MainPageControl->SetActivePageIndex(2);
        focus(DBCtrlGrid4);
        PanelRadio->hide();
        PanelRadios->raise();
        break;
      case 5:
        PanelRadio->show();
        MainPageControl->SetActivePageIndex(2);
        PaneFocus(PanelRadioBrowser);
        PanelRadios->hide();
        PanelRadio->raise();
        break;
      // The pane going away is hidden before the other shows: laid out
      // beside it for a moment, the album grid would keep half its height
      // while hidden, and the library preview, which takes its panels'
      // size, would show them half as high as the grid does.
      case 6:
        PanelAlbum->hide();
        PanelAlbums->show();
        MainPageControl->SetActivePageIndex(3);
        if (isVisible()) focus(DBCtrlGrid1);
        PanelAlbums->raise();
        break;
      case 7:
        PanelAlbums->hide();
        PanelAlbum->show();
        MainPageControl->SetActivePageIndex(3);
        if (isVisible()) focus(DBCtrlGrid2);
        PanelAlbum->raise();
        break;
      default:
        break;
    }
    FooterView2Resize();
    FooterView1Resize();
    ShowAlbumBrowser(false);
    UpdateFooter(view, 0);
  } catch (...) {
    // The view stays as far as it got; the lock below is released all the same.
  }
  core::LockWindowUpdateNested(nullptr);
  core::ProcessPendingMessages(false);
}

void TForm1::ViewUp() {
  switch (MainPageControl->ActivePageIndex()) {
    case 1:
      if (Shown(PanelPlayList))
        ShowView(1);
      else if (Shown(PanelPlayRadio))
        ShowView(2);
      else if (Shown(PanelPlayWeb))
        ShowView(3);
      break;
    case 2:
      if (Shown(PanelRadio)) ShowView(4);
      break;
    case 3:
      if (Shown(PanelAlbum)) ShowView(6);
      break;
    default:
      break;
  }
}

void TForm1::ShowAlbumBrowser(bool visible) {
  PanelAlbumPanelBrowser->setVisible(visible);
  PanelAlbumPanelSongs->setVisible(!visible);
}

// ---- the View menu -------------------------------------------------------------------------------

void TForm1::MainMenuViewLibraryClick() {
  switch (CurrentView()) {
    case 7:
      ShowView(6);
      break;
    case 6:
      ShowView(7);
      break;
    default:
      MainPageControl->SetActivePageIndex(3);
      break;
  }
}

void TForm1::MainMenuViewRadioClick() {
  switch (CurrentView()) {
    case 5:
      ShowView(4);
      break;
    case 4:
      ShowView(5);
      break;
    default:
      MainPageControl->SetActivePageIndex(2);
      break;
  }
}

namespace {

// The player page's panel for what the player plays: the queue, the playing
// station, or the radio index page it was started from.
TPanel* PlayerPanel(const TForm1& form) {
  if (form.PlayerPlaysDirectWebUrl()) return form.PanelPlayWeb;
  if (form.PlayerPlaysWebAddress()) return form.PanelPlayRadio;
  return form.PanelPlayList;
}

void ShowPlayerPanel(TForm1& form) {
  TPanel* panel = PlayerPanel(form);
  for (TPanel* p : {form.PanelPlayList, form.PanelPlayRadio, form.PanelPlayWeb}) p->setVisible(p == panel);
}

}  // namespace

void TForm1::MainMenuViewPlaylistClick() {
  MainPageControl->SetActivePageIndex(1);
  core::ProcessPendingMessages(false);
  ShowPlayerPanel(*this);
  core::ProcessPendingMessages(false);
}

void TForm1::PlaylistMenuViewClick(QAction* item) {
  ShowView(item->data().toInt());
  UpdateFooter(CurrentView(), 0);
}

void TForm1::MainMenuViewSettingsClick() { MainPageControl->SetActivePageIndex(0); }

// ---- page events ----------------------------------------------------------------------------------

void TForm1::MainPageControlPageChanging(TPageControl*, int newIndex, bool&) {
  // The player page shows the panel of what plays: its view is the fallback
  // while none of its panels is visible yet.
  const TPanel* panel = PlayerPanel(*this);
  const TMainView fallback = panel == PanelPlayWeb ? 3 : panel == PanelPlayRadio ? 2 : 1;
  UpdateFooter(PageView(newIndex, fallback), 0);
  ShowPlayerPanel(*this);
  core::ProcessPendingMessages(false);
}

void TForm1::MainPageControlResize() {
  // The tabs are always on top here.
  MainPageControl->SetTabWidth(MainPageControl->width() / 4 + 9);
  ApplyLibraryGridLayout();
  ApplyPlaylistPanelLayout();
  ApplyRadioPanelLayout();
  ApplyAlbumPanelLayout();
  core::ProcessPendingMessages(true);
  core::ProcessPendingMessages(true);
}

void TForm1::MainAlbumTabShow() {
  core::ProcessPendingMessages(false);
  DBCtrlGrid2->FullInvalidate();
}

void TForm1::MainPlayerTabShow() {
  core::ProcessPendingMessages(false);
  DBCtrlGrid3->FullInvalidate();
}

}  // namespace ui
