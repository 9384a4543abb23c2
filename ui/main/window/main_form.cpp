// The main form's component tree: frame, header, the four pages with their
// panels and grids, and the footer. Sizes here are the built-in ones; the
// look settings lay the panels out again when they are applied.

#include "ui/main/window/main_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/widgets/window_helpers.h"
#include "media/cddb/cddb_info.h"  // the members a FormCreate made are freed here
#include "media/playback/bass_player.h"
#include "media/tags/tag_facade.h"
#include "ui/main/album_art/web_picture_dialogs.h"
#include "ui/main/library/library_scan_state.h"  // an unfinished scan is freed here
#include "ui/main/player/player_info.h"
#include "ui/main/settings/panel_layout.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/settings_pages/settings_page_binding.h"
#include "ui/operations/dialogs/burn_songs_dialog.h"  // the burn dialog is freed here
#include "ui/main/window/colour_constants.h"
#include "ui/main/window/look_style.h"

namespace ui {

// The one main form. The constructor sets it first thing, and the destructor clears it only while
// it still points at that form, so the end of one form never resets another form's pointer.
TForm1* Form1 = nullptr;

namespace {

// A vertical layout with no margins and no spacing, so panels stack edge to edge. It is installed
// on Parent, or left unattached when Parent is null, as the header's song column is until
// addLayout takes it; callers that want room set it afterwards.
QVBoxLayout* Column(QWidget* parent) {
  auto* layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// The horizontal counterpart of Column, with the same zero margins and spacing.
QHBoxLayout* Row(QWidget* parent) {
  auto* layout = new QHBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// Panel, PaintBox and Label read the object name as Latin-1, which suits the plain ASCII names
// used here.
TPanel* Panel(const char* name, QWidget* parent) { return new TPanel(QString::fromLatin1(name), parent); }
TPaintBox* PaintBox(const char* name, QWidget* parent) { return new TPaintBox(QString::fromLatin1(name), parent); }
TLabel* Label(const char* name, QWidget* parent) { return new TLabel(QString::fromLatin1(name), parent); }
// The caption is read as UTF-8, unlike the name, so that a non-Latin caption such as the
// clear-filter button's keeps its character.
TSpeedButton* Button(const char* name, const char* caption, QWidget* parent) {
  return new TSpeedButton(QString::fromLatin1(name), QString::fromUtf8(caption), parent);
}
// A view button of a header: a picture, and its hint.
TSpeedButton* ViewButton(const char* name, const char* hint) {
  // Made without a parent: Header later parents it to its strip and gives it its fixed 32 by 32
  // size.
  TSpeedButton* button = Button(name, "", nullptr);
  button->setToolTip(QString::fromLatin1(hint));
  return button;
}

// A horizontal grid of Cols by Rows panels, each Width by Height pixels, with no panel border or
// focus mark, bound to Source. The album and station grids use 3 by 7 panels of 392 by 105; the
// two song lists use 1 by 16 panels of 468 by 41.
TDBCtrlGrid* Grid(const char* name, TDataSource& source, QWidget* parent, int cols, int rows, int width, int height) {
  auto* grid = new TDBCtrlGrid(parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->SetOrientation(TDBCtrlGridOrientation::goHorizontal);
  grid->SetPanelBorder(TDBCtrlGridBorder::gbNone);
  grid->ShowFocus = false;
  grid->SetColCount(cols);
  grid->SetRowCount(rows);
  grid->SetPanelWidth(width);
  grid->SetPanelHeight(height);
  grid->SetDataSource(&source);
  return grid;
}

// A header with its button strip and picture box, as the four views have
// them: the box paints the whole header, the strip lies over its corner.
void Header(TPanel* header, TPanel* strip, TPaintBox* picture, const std::vector<TSpeedButton*>& buttons) {
  // Every view header is 105 pixels high. The picture box is lowered so that the strip and its
  // buttons paint over it.
  header->setFixedHeight(105);
  picture->setParent(header);
  strip->setParent(header);
  picture->lower();
  // Neither the box nor the strip is in a layout of the header, so both are placed by hand on each
  // resize: the box takes the header's whole rectangle, and PlaceHeaderStrip decides the strip's
  // place.
  header->OnResize = [picture, strip](TPanel* h) {
    picture->setGeometry(h->rect());
    PlaceHeaderStrip(h, strip);
  };
  // The strip's own row: a leading stretch, then the buttons in the order given, each fixed at 32
  // by 32.
  auto* strip_row = Row(strip);
  strip_row->addStretch(1);  // a strip wider than its buttons keeps them at its right
  for (TSpeedButton* b : buttons) {
    b->setParent(strip);
    b->setFixedSize(32, 32);
    strip_row->addWidget(b);
  }
}

// A song list and the picture pane at its right, parted by a splitter that
// fills Pane.
QSplitter* SongsAndPicture(const char* name, TPanel* pane, TPanel* tracks, TPanel* information) {
  // Tracks and Information arrive without a parent, and the splitter adopts both as it adds them.
  auto* splitter = new PaneSplitter(pane);
  splitter->setObjectName(QString::fromLatin1(name));
  // Neither side can be dragged down to nothing.
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(tracks);
  splitter->addWidget(information);
  // When the splitter grows or shrinks, the song list takes the whole change and the picture pane
  // keeps its width.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  // Pane gets a fresh column layout that holds only the splitter, so Pane must not have a layout
  // of its own yet.
  Column(pane)->addWidget(splitter);
  return splitter;
}

// Box fills Panel and lies behind every other child of it.
void FillBehind(TPanel* panel, TPaintBox* box) {
  // The box belongs to no layout, so it is sized by hand: once now, then again on each resize of
  // the panel.
  box->lower();
  box->setGeometry(panel->rect());
  panel->OnResize = [box](TPanel* p) { box->setGeometry(p->rect()); };
  panel->OnPaint = [](TPanel*, QPainter&) {};  // the box paints it all
}

}  // namespace

// Each data source is bound to its table before CreateComponents hands them to the grids: sources
// 1 and 2 to the album grid and the album's songs, 3 to the playlist, 4 to the stations.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      DataSource1(&Data.ACRTable1),
      DataSource2(&Data.ACRTable2),
      DataSource3(&Data.ACRTable3),
      DataSource4(&Data.ACRTable4) {
  // Form1 is set before anything is built, so code run while the components are made can already
  // reach the form through it.
  Form1 = this;
  // Colours are stored by their constants' names ("clWhite").
  LMDIniCtrl1.SetColorNames(ColourConstants());
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Orbelanto"));
  // No frame and no caption of the window system: the form draws its own.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  // The built-in size is at least 850 by 550 and starts at 1234 by 850; FormResize later fits a
  // stored rectangle to the screen.
  setMinimumSize(850, 550);
  resize(1234, 850);
  // The look's style is in place before the controls are made, so none is
  // polished twice; the look settings give it its colours.
  LookStyle::Installed().SetRoot(this);
  CreateComponents();
  // Made after the components. As a shared pointer it can outlive the form while others still hold
  // it.
  StationArt = std::make_shared<WebPictureDialogs>();
}

// Undoes what FormCreate and the constructor hooked into the application, and does it first: the
// hooks, the main menu's popup, the key filter, the web panes and the settings observer all go
// while every control they might reach still exists.
TForm1::~TForm1() {
  RemoveApplicationHooks();
  RemoveCddbClipboardHook();
  core::SetMainMenuPopupPopup({});
  // The key handler sees every key of the application: it goes before the
  // controls, whose ends still send keys (a web pane's view moves its focus
  // on as it goes, to objects half destroyed).
  qApp->removeEventFilter(keyHandler_);
  // Nulled at once, so nothing later in the destruction uses the freed handler.
  delete keyHandler_;
  keyHandler_ = nullptr;
  DisconnectWebPanes();
  // The settings pages follow the settings values, which outlive the window.
  SettingsValues::Instance().RemoveObserver(settingsHandlersObserver_);
  // The pages go only after the observer is removed, so a settings change can no longer reach
  // pages that are being freed.
  settingsPages_.reset();
  // The grids listen to the tables: they go before the databases do.
  delete MainPanelBorder;
  if (Form1 == this) Form1 = nullptr;
}

// Builds from the outside in. The form's column holds the border panel, whose one-pixel margins
// show as the frame; inside it the client column holds the header, the page control and the
// footer. The connect steps run only once every page and the footer exist, and the key handler is
// installed last.
void TForm1::CreateComponents() {
  auto* outer = Column(this);
  MainPanelBorder = Panel("MainPanelBorder", this);
  outer->addWidget(MainPanelBorder);
  auto* border = Column(MainPanelBorder);
  border->setContentsMargins(1, 1, 1, 1);  // the frame width until the look settings apply theirs
  MainPanelClient = Panel("MainPanelClient", MainPanelBorder);
  border->addWidget(MainPanelClient);
  auto* client = Column(MainPanelClient);

  CreateHeader();
  client->addWidget(MainPanelHeader);

  MainPanelControl = Panel("MainPanelControl", MainPanelClient);
  // The page area alone takes the stretch, so the header and the footer keep their fixed heights
  // as the window is resized.
  client->addWidget(MainPanelControl, 1);
  MainPageControl = new TPageControl(QStringLiteral("MainPageControl"), MainPanelControl);
  Column(MainPanelControl)->addWidget(MainPageControl);
  // Pages are added as Settings, Playlist, Radio, Album; the settings pages are filled last of the
  // four.
  MainSettingsTab = MainPageControl->AddPage(QStringLiteral("MainSettingsTab"), QStringLiteral("Settings"));
  MainPlayerTab = MainPageControl->AddPage(QStringLiteral("MainPlayerTab"), QStringLiteral("Playlist"));
  MainRadioTab = MainPageControl->AddPage(QStringLiteral("MainRadioTab"), QStringLiteral("Radio"));
  MainAlbumTab = MainPageControl->AddPage(QStringLiteral("MainAlbumTab"), QStringLiteral("Album"));
  CreatePlayerPage();
  CreateRadioPage();
  CreateAlbumPage();
  CreateSettingsPages();

  CreateFooter();
  client->addWidget(MainPanelFooter);
  CreateMainMenu();
  ConnectPainters();
  ConnectButtonGlyphs();
  ConnectWindowHandling();
  ConnectPanelPainters();
  ConnectViews();
  ConnectFooter();
  ConnectPlayerControls();
  CreateContextMenus();
  ConnectAlbumBrowsing();
  ConnectRadioStations();
  ConnectWebInfo();
  ConnectMenuCommands();
  ConnectSettingsPageHandlers();
  InstallKeyHandler();
}

// The header row: the menu and player buttons, then the song column taking the spare width, then
// the volume and spectrum boxes, and the exit button at the end.
void TForm1::CreateHeader() {
  MainPanelHeader = Panel("MainPanelHeader", MainPanelClient);
  // Fixed at 76 pixels, unlike the 105 of the view headers.
  MainPanelHeader->setFixedHeight(76);
  // The background box fills the header behind the other controls.
  HeaderBackGround = PaintBox("HeaderBackGround", MainPanelHeader);
  FillBehind(MainPanelHeader, HeaderBackGround);
  // The controls are children of the header itself; the background box is the only child left out
  // of the row.
  QWidget* controls = MainPanelHeader;
  auto* row = Row(controls);
  row->setContentsMargins(6, 4, 6, 4);
  row->setSpacing(2);
  HeaderMainMenu = Button("HeaderMainMenu", "", controls);
  HeaderPlayerPrev = Button("HeaderPlayerPrev", "", controls);
  HeaderPlayerStop = Button("HeaderPlayerStop", "", controls);
  HeaderPlayerPlay = Button("HeaderPlayerPlay", "", controls);
  HeaderPlayerNext = Button("HeaderPlayerNext", "", controls);
  HeaderMainExit = Button("HeaderMainExit", "", controls);
  for (TSpeedButton* b : {HeaderMainMenu, HeaderPlayerPrev, HeaderPlayerStop, HeaderPlayerPlay, HeaderPlayerNext}) {
    b->setFixedSize(32, 32);
    row->addWidget(b);
  }
  // The song column is made without a parent and joins the row through addLayout, which adopts it:
  // title, web line, a 6-pixel position bar, then the time.
  auto* song = Column(nullptr);
  HeaderSongInfo = Label("HeaderSongInfo", controls);
  HeaderSongInfoWeb = Label("HeaderSongInfoWeb", controls);
  HeaderSongInfoTime = Label("HeaderSongInfoTime", controls);
  HeaderPlayerPosition = PaintBox("HeaderPlayerPosition", controls);
  HeaderPlayerPosition->setFixedHeight(6);
  song->addWidget(HeaderSongInfo);
  song->addWidget(HeaderSongInfoWeb);
  song->addWidget(HeaderPlayerPosition);
  song->addWidget(HeaderSongInfoTime);
  row->addSpacing(8);
  row->addLayout(song, 1);
  // With the row's 4-pixel top and bottom margins, the 60-pixel spectrum fills 68 of the header's
  // 76 pixels.
  HeaderPlayerVolume = PaintBox("HeaderPlayerVolume", controls);
  HeaderPlayerVolume->setFixedSize(60, 32);
  HeaderSpectrum = PaintBox("HeaderSpectrum", controls);
  HeaderSpectrum->setFixedSize(200, 60);
  row->addWidget(HeaderPlayerVolume);
  row->addWidget(HeaderSpectrum);
  // Sized outside the loop and pinned to the top, so the exit button stays in the corner even
  // though the spectrum makes the row taller than the button.
  HeaderMainExit->setFixedSize(32, 32);
  row->addWidget(HeaderMainExit, 0, Qt::AlignTop);
}

// The playlist page holds three panes that share its stretch: the playlist, the radio pane and the
// web pane. The last two start hidden.
void TForm1::CreatePlayerPage() {
  auto* page = Column(MainPlayerTab);
  PanelPlayList = Panel("PanelPlayList", MainPlayerTab);
  PanelPlayRadio = Panel("PanelPlayRadio", MainPlayerTab);
  PanelPlayWeb = Panel("PanelPlayWeb", MainPlayerTab);
  for (TPanel* p : {PanelPlayList, PanelPlayRadio, PanelPlayWeb}) page->addWidget(p, 1);

  auto* list = Column(PanelPlayList);
  PanelPlaylistPanel = Panel("PanelPlaylistPanel", PanelPlayList);
  PanelPlaylistBackground = Panel("PanelPlaylistBackground", PanelPlaylistPanel);
  PanelPlaylistAlbumPaint = PaintBox("PanelPlaylistAlbumPaint", PanelPlaylistPanel);
  MainPlayerViewAlbum = ViewButton("MainPlayerViewAlbum", "Show playlist");
  MainPlayerViewAlbumWiki = ViewButton("MainPlayerViewAlbumWiki", "Show album information");
  MainPlayerViewArtistWiki = ViewButton("MainPlayerViewArtistWiki", "Show artist information");
  MainPlayerViewLyricsWiki = ViewButton("MainPlayerViewLyricsWiki", "Show song lyrics");
  MainPlayerViewMenu = ViewButton("MainPlayerViewMenu", "Show menu");
  Header(PanelPlaylistPanel, PanelPlaylistBackground, PanelPlaylistAlbumPaint,
         {MainPlayerViewAlbum, MainPlayerViewAlbumWiki, MainPlayerViewArtistWiki, MainPlayerViewLyricsWiki,
          MainPlayerViewMenu});
  list->addWidget(PanelPlaylistPanel);
  // A plain widget lays the song pane and the browser side by side. The browser takes the stretch
  // (1) and the songs none (0).
  auto* panes = new QWidget(PanelPlayList);
  auto* paneRow = Row(panes);
  PanelPlaylistPanelSongs = Panel("PanelPlaylistPanelSongs", panes);
  // Made without a parent: SongsAndPicture's splitter adopts both panes.
  PanelPlaylistTracks = Panel("PanelPlaylistTracks", nullptr);
  PanelPlaylistInformation = Panel("PanelPlaylistInformation", nullptr);
  PanelPlaylistSplitter =
      SongsAndPicture("PanelPlaylistSplitter", PanelPlaylistPanelSongs, PanelPlaylistTracks, PanelPlaylistInformation);
  // One column of 16 song panels, each 468 by 41, so the list is 656 pixels high. It is aligned
  // top-left in its pane rather than stretched.
  DBCtrlGrid3 = Grid("DBCtrlGrid3", DataSource3, PanelPlaylistTracks, 1, 16, 468, 41);
  Column(PanelPlaylistTracks)->addWidget(DBCtrlGrid3, 0, Qt::AlignTop | Qt::AlignLeft);
  CreateLyricsPanel();
  PanelPlaylistPanelBrowser = Panel("PanelPlaylistPanelBrowser", panes);
  Column(PanelPlaylistPanelBrowser);
  paneRow->addWidget(PanelPlaylistPanelSongs, 0);
  paneRow->addWidget(PanelPlaylistPanelBrowser, 1);
  list->addWidget(panes, 1);

  auto* radio = Column(PanelPlayRadio);
  PanelPlayRadioPanel = Panel("PanelPlayRadioPanel", PanelPlayRadio);
  PanelPlayRadioBackground = Panel("PanelPlayRadioBackground", PanelPlayRadioPanel);
  PanelPlayRadioPanelPaint = PaintBox("PanelPlayRadioPanelPaint", PanelPlayRadioPanel);
  MainPlayerViewRadioArtist = ViewButton("MainPlayerViewRadioArtist", "Show artist information");
  MainPlayerViewRadioLyrics = ViewButton("MainPlayerViewRadioLyrics", "Show song lyrics");
  MainPlayerViewRadio = ViewButton("MainPlayerViewRadio", "Show webpage");
  Header(PanelPlayRadioPanel, PanelPlayRadioBackground, PanelPlayRadioPanelPaint,
         {MainPlayerViewRadioArtist, MainPlayerViewRadioLyrics, MainPlayerViewRadio});
  radio->addWidget(PanelPlayRadioPanel);
  radio->addStretch(1);  // the station's web pane goes here

  Column(PanelPlayWeb);  // the radio index page's web pane goes here
  // At first only the playlist pane of the three shows.
  PanelPlayRadio->hide();
  PanelPlayWeb->hide();
}

// The station grid and a single station's pane share the page. The station pane starts hidden, so
// the grid has the page to itself.
void TForm1::CreateRadioPage() {
  auto* page = Column(MainRadioTab);
  PanelRadios = Panel("PanelRadios", MainRadioTab);
  PanelRadio = Panel("PanelRadio", MainRadioTab);
  page->addWidget(PanelRadios, 1);
  page->addWidget(PanelRadio, 1);
  // 3 by 7 panels of 392 by 105, the same as the album grid.
  DBCtrlGrid4 = Grid("DBCtrlGrid4", DataSource4, PanelRadios, 3, 7, 392, 105);
  Column(PanelRadios)->addWidget(DBCtrlGrid4);  // the grid fills its pane; its panels share it

  auto* station = Column(PanelRadio);
  PanelRadioPanel = Panel("PanelRadioPanel", PanelRadio);
  PanelRadioBackground = Panel("PanelRadioBackground", PanelRadioPanel);
  PanelRadioRadioPaint = PaintBox("PanelRadioRadioPaint", PanelRadioPanel);
  MainRadioViewRadio = ViewButton("MainRadioViewRadio", "Show website");
  MainRadioViewMenu = ViewButton("MainRadioViewMenu", "Show menu");
  Header(PanelRadioPanel, PanelRadioBackground, PanelRadioRadioPaint, {MainRadioViewRadio, MainRadioViewMenu});
  station->addWidget(PanelRadioPanel);
  PanelRadioPanelBrowser = Panel("PanelRadioPanelBrowser", PanelRadio);
  Column(PanelRadioPanelBrowser);
  station->addWidget(PanelRadioPanelBrowser, 1);
  PanelRadio->hide();
}

// Built like the radio page: the album grid, and a single-album pane with its header, a
// songs-and-picture splitter and a browser pane.
void TForm1::CreateAlbumPage() {
  auto* page = Column(MainAlbumTab);
  PanelAlbums = Panel("PanelAlbums", MainAlbumTab);
  PanelAlbum = Panel("PanelAlbum", MainAlbumTab);
  page->addWidget(PanelAlbums, 1);
  page->addWidget(PanelAlbum, 1);
  DBCtrlGrid1 = Grid("DBCtrlGrid1", DataSource1, PanelAlbums, 3, 7, 392, 105);
  Column(PanelAlbums)->addWidget(DBCtrlGrid1);

  auto* album = Column(PanelAlbum);
  PanelAlbumPanel = Panel("PanelAlbumPanel", PanelAlbum);
  PanelAlbumBackground = Panel("PanelAlbumBackground", PanelAlbumPanel);
  PanelAlbumAlbumPaint = PaintBox("PanelAlbumAlbumPaint", PanelAlbumPanel);
  MainAlbumViewAlbum = ViewButton("MainAlbumViewAlbum", "Show album songs");
  MainAlbumViewAlbumWiki = ViewButton("MainAlbumViewAlbumWiki", "Show album information");
  MainAlbumViewArtistWiki = ViewButton("MainAlbumViewArtistWiki", "Show artist information");
  MainAlbumViewSongLyrics = ViewButton("MainAlbumViewSongLyrics", "Show song lyrics");
  MainAlbumViewMenu = ViewButton("MainAlbumViewMenu", "Show menu");
  Header(PanelAlbumPanel, PanelAlbumBackground, PanelAlbumAlbumPaint,
         {MainAlbumViewAlbum, MainAlbumViewAlbumWiki, MainAlbumViewArtistWiki, MainAlbumViewSongLyrics,
          MainAlbumViewMenu});
  album->addWidget(PanelAlbumPanel);
  PanelAlbumPanelSongs = Panel("PanelAlbumPanelSongs", PanelAlbum);
  PanelAlbumTracks = Panel("PanelAlbumTracks", nullptr);
  PanelAlbumInformation = Panel("PanelAlbumInformation", nullptr);
  PanelAlbumSplitter =
      SongsAndPicture("PanelAlbumSplitter", PanelAlbumPanelSongs, PanelAlbumTracks, PanelAlbumInformation);
  // The same song panels as the playlist's, but added without an alignment, so the grid takes its
  // pane's whole cell.
  DBCtrlGrid2 = Grid("DBCtrlGrid2", DataSource2, PanelAlbumTracks, 1, 16, 468, 41);
  Column(PanelAlbumTracks)->addWidget(DBCtrlGrid2);  // left of the picture pane (PanelAlbumResize)
  PanelAlbumPanelBrowser = Panel("PanelAlbumPanelBrowser", PanelAlbum);
  Column(PanelAlbumPanelBrowser);
  album->addWidget(PanelAlbumPanelSongs, 1);
  album->addWidget(PanelAlbumPanelBrowser, 1);
  // Within the album pane the songs show and the browser starts hidden. The album pane itself is
  // hidden too, so the album grid fills the page.
  PanelAlbumPanelBrowser->hide();
  PanelAlbum->hide();
}

// Five panels share the footer row with equal stretch, each with its own background box, followed
// by three size grips.
void TForm1::CreateFooter() {
  MainPanelFooter = Panel("MainPanelFooter", MainPanelClient);
  MainPanelFooter->setFixedHeight(24);
  auto* footer = Row(MainPanelFooter);

  // Each footer panel has its own background box.
  const auto panelOn = [&](const char* name, TPaintBox*& background, const char* backgroundName) {
    TPanel* panel = Panel(name, MainPanelFooter);
    background = PaintBox(backgroundName, panel);
    FillBehind(panel, background);
    footer->addWidget(panel, 1);
    return panel;
  };
  FooterView1 = panelOn("FooterView1", FooterBackground1, "FooterBackground1");
  FooterView2 = panelOn("FooterView2", FooterBackground2, "FooterBackground2");
  FooterView3 = panelOn("FooterView3", FooterBackground3, "FooterBackground3");
  FooterStatus1 = panelOn("FooterStatus1", FooterBackground4, "FooterBackground4");
  FooterStatus2 = panelOn("FooterStatus2", FooterBackground5, "FooterBackground5");

  auto* view1 = Row(FooterView1);
  FooterClearFilter = Button("FooterClearFilter", "\u2261", FooterView1);
  view1->addWidget(FooterClearFilter);
  // The '#' button comes first as FooterFilter01; the letters A to Z follow as FooterFilter02 to
  // FooterFilter27.
  FooterFilters.push_back(Button("FooterFilter01", "#", FooterView1));
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // The number is the letter's place plus 2, padded to two digits: 'A' gives 02, 'H' gives 09,
    // 'Z' gives 27.
    const QByteArray name = QStringLiteral("FooterFilter%1").arg(letter - 'A' + 2, 2, 10, QLatin1Char('0')).toLatin1();
    // A one-letter caption ended by a zero, as Button's text needs.
    const char caption[] = {letter, 0};
    FooterFilters.push_back(Button(name.constData(), caption, FooterView1));
  }
  for (TSpeedButton* b : FooterFilters) view1->addWidget(b);
  FooterSeperator1 = Panel("FooterSeperator1", FooterView1);
  FooterSeperator1->OnPaint = [](TPanel*, QPainter&) {};
  view1->addWidget(FooterSeperator1);
  FooterPrevPage = Button("FooterPrevPage", "7", FooterView1);
  FooterPrevColumn = Button("FooterPrevColumn", "3", FooterView1);
  FooterNextColumn = Button("FooterNextColumn", "4", FooterView1);
  FooterNextPage = Button("FooterNextPage", "8", FooterView1);
  FooterShowFilter = Button("FooterShowFilter", "?", FooterView1);
  // Made and kept hidden; it is left out of the row.
  FooterHidden = Button("FooterHidden", "+", FooterView1);
  FooterHidden->hide();
  for (TSpeedButton* b : {FooterPrevPage, FooterPrevColumn, FooterNextColumn, FooterNextPage, FooterShowFilter}) {
    view1->addWidget(b);
  }
  // The info label takes the row's spare width and keeps its text at the right end.
  FooterInfo1 = Label("FooterInfo1", FooterView1);
  FooterInfo1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  view1->addWidget(FooterInfo1, 1);

  auto* view2 = Row(FooterView2);
  FooterSeperator2 = Panel("FooterSeperator2", FooterView2);
  FooterSeperator2->OnPaint = [](TPanel*, QPainter&) {};
  view2->addWidget(FooterSeperator2);
  FooterPagePrev = Button("FooterPagePrev", "7", FooterView2);
  FooterPrevPrev = Button("FooterPrevPrev", "3", FooterView2);
  FooterItemPrev = Button("FooterItemPrev", "9", FooterView2);
  FooterItemNext = Button("FooterItemNext", ":", FooterView2);
  FooterNextNext = Button("FooterNextNext", "4", FooterView2);
  FooterPageNext = Button("FooterPageNext", "8", FooterView2);
  for (TSpeedButton* b :
       {FooterPagePrev, FooterPrevPrev, FooterItemPrev, FooterItemNext, FooterNextNext, FooterPageNext}) {
    view2->addWidget(b);
  }
  FooterInfo2 = Label("FooterInfo2", FooterView2);
  FooterInfo2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  view2->addWidget(FooterInfo2, 1);

  // The third view panel holds nothing but a stretch.
  Row(FooterView3)->addStretch(1);

  auto* status1 = Row(FooterStatus1);
  FooterStatus1label1 = Label("FooterStatus1label1", FooterStatus1);
  FooterStatus1label2 = Label("FooterStatus1label2", FooterStatus1);
  FooterStatus1label3 = Label("FooterStatus1label3", FooterStatus1);
  for (TLabel* l : {FooterStatus1label1, FooterStatus1label2, FooterStatus1label3}) status1->addWidget(l, 1);
  // The file or folder being worked on: shortened in its middle, and kept a
  // little apart from the counts beside it, so they stay readable.
  FooterStatus1label1->SetElide(Qt::ElideMiddle);
  FooterStatus1label1->setContentsMargins(0, 0, 12, 0);
  FooterStatus2label1 = Label("FooterStatus2label1", FooterStatus2);
  FooterStatus2label1->SetElide(Qt::ElideMiddle);
  Row(FooterStatus2)->addWidget(FooterStatus2label1, 1);

  // Each grip is fixed at 16 by 24 and shows the diagonal resize cursor.
  FooterSizeGrip1 = PaintBox("FooterSizeGrip1", MainPanelFooter);
  FooterSizeGrip2 = PaintBox("FooterSizeGrip2", MainPanelFooter);
  FooterSizeGrip3 = PaintBox("FooterSizeGrip3", MainPanelFooter);
  for (TPaintBox* grip : {FooterSizeGrip1, FooterSizeGrip2, FooterSizeGrip3}) {
    grip->setFixedSize(16, 24);
    grip->setCursor(Qt::SizeFDiagCursor);
  }
  // One grip shows at a time, beside the footer panel in view.
  footer->addWidget(FooterSizeGrip1);
  footer->addWidget(FooterSizeGrip2);
  footer->addWidget(FooterSizeGrip3);
  FooterSizeGrip2->hide();
  FooterSizeGrip3->hide();
  // At start only FooterView1 and the first grip show in the row.
  for (TPanel* p : {FooterView2, FooterView3, FooterStatus1, FooterStatus2}) p->hide();
}

}  // namespace ui
