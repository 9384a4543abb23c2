#pragma once
// The main window: a frameless, custom-painted form of a header (player
// buttons, song line, spectrum), a page control with the views and a footer.
// One instance, Form1, which the rest of the program reaches through that
// pointer.
//
// The class is defined across the files of its roles, one folder of
// ui/main/ per role; this header groups the members the same way:
//   window/         the component tree (main_form.cpp), moving, sizing and the
//                   tray (main_form_window.cpp), the input gate and dialog
//                   centring (main_form_hooks.cpp), the confirm box, the
//                   header and view button pictures, start-up
//                   (form_create.cpp, form_open.cpp) and close (form_close.cpp)
//   databases/      the library, play-queue and radio databases and tables
//   grid/           the multi-select record grid
//   settings/       the settings values and the settings store
//   menus/          the main pop-up menu, its states, commands and keys
//   views/          choosing and recognising views, the footer, the web panes
//   library/        the library menu's New and Open, the selection walk,
//                   maintenance, the scan, album browsing
//   tag_edit/       the tag editor's commands: the editors over the selection,
//                   the edits written song by song, the rows and album
//                   pictures following
//   organize/       organize, copy and delete songs: the files moved, copied
//                   or deleted album by album, the rows, the queue and the
//                   album folders following
//   album_art/      the album's thumbnail and folder pictures ("folder.jpg",
//                   "albumartsmall.jpg"), the album picture pane's menu and
//                   strip, "Browse albumart", and a song's embedded picture
//                   written out for the header
//   cddb/           the CDDB look-up of library albums: the servers, the
//                   tries per album, the matches offered and applied
//   rip/            ripping audio CDs: the command, the rip dialog's window
//                   side (drives, the disc's CDDB entry, tags and library)
//   player/         the player controls and the now-playing state
//   visualisation/  the header's spectrum, level, wave and clock
//   painters/       the panel painters of every grid and header band
//   queue/          the play queue's commands, its playlist files and page
//   radio/          the radio stations, their logos and the default list
//   web_info/       the encyclopedia buttons and the web panes' events
//   lyrics/         the lyrics commands, their saving and the queue page's
//                   lyrics panel
//   update/         the update check: the site's signed list, the new
//                   executable and listed files fetched and verified
//   burn/           burning songs or the queue as an audio CD, and the
//                   start-up's burner probe
// Visibility in the view rules is a widget's own flag (!isHidden()), so a
// view is known whether or not the window is on screen.

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/file_search.h"
#include "core/message_pump.h"
#include "core/tag_record.h"
#include "platform/ini/ini_file.h"
#include "ui/main/databases/databases.h"
#include "ui/main/grid/record_grid.h"
#include "ui/main/library/album_thumbnail.h"
#include "ui/main/painters/panel_painter_draw.h"
#include "ui/main/queue/playlist_files.h"
#include "ui/main/visualisation/spectrum_box.h"
#include "ui/main/visualisation/spectrum_panel.h"
#include "ui/main/window/button_pictures.h"
#include "ui/main/window/form_controls.h"
#include "ui/main/window/page_control.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QMouseEvent;
class QDialog;
class QListWidget;
class QKeyEvent;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

namespace platform::web {
class WebPane;
}
namespace media::playback {
class TBassPlayer;
}
namespace platform::audio {
class AudioOutput;
struct CdDriveInfo;
}
namespace media::tags {
class TVELQTag;
}
namespace cddb {
class TCDDBInfo;
}

namespace ui {

struct LibraryScanState;
class RowBatch;
struct PanelPainterState;
struct TagReadResult;
class TPlayerInfo;
class SettingsPageBinding;
class StationArtDialogs;
class Teditradio1;
class TEditSongs1;
class TEditFilename1;
class TSongsLyrics1;
class TBurnSongs1;
class TConvertSongs1;
struct EditSongsInput;
namespace tag_editor {
class EditorFieldSet;
}
namespace update {
class StagedUpdate;
struct UpdateList;
}  // namespace update
namespace convert {
class ConvertTargets;
enum class ConvertMode;
}

// A view code: 0 settings, 1 play queue, 2 playing station, 3 radio index
// page, 4 station list, 5 station page, 6 album grid, 7 album songs.
using TMainView = int;

class TForm1 : public QWidget {
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- stores and databases -----------------------------------------------------------------
  platform::ini::IniFile LMDIniCtrl1;  // the settings file
  platform::ini::IniFile LMDIniCtrl2;  // the language file
  Databases Data;                      // ACRDatabase1..4, ACRTable1..4
  TDataSource DataSource1;             // "master"
  TDataSource DataSource2;             // "songs"
  TDataSource DataSource3;             // "playlist"
  TDataSource DataSource4;             // "Radio"

  // ---- the frame ---------------------------------------------------------------------------------
  TPanel* MainPanelBorder = nullptr;
  TPanel* MainPanelClient = nullptr;

  // ---- the header ---------------------------------------------------------------------------------
  TPanel* MainPanelHeader = nullptr;
  TPaintBox* HeaderBackGround = nullptr;
  TSpeedButton* HeaderMainMenu = nullptr;
  TSpeedButton* HeaderMainExit = nullptr;
  TSpeedButton* HeaderPlayerPrev = nullptr;
  TSpeedButton* HeaderPlayerStop = nullptr;
  TSpeedButton* HeaderPlayerPlay = nullptr;
  TSpeedButton* HeaderPlayerNext = nullptr;
  TPaintBox* HeaderPlayerPosition = nullptr;
  TPaintBox* HeaderPlayerVolume = nullptr;
  TPaintBox* HeaderSpectrum = nullptr;
  TLabel* HeaderSongInfo = nullptr;
  TLabel* HeaderSongInfoWeb = nullptr;
  TLabel* HeaderSongInfoTime = nullptr;

  // ---- the pages ----------------------------------------------------------------------------------
  TPanel* MainPanelControl = nullptr;
  TPageControl* MainPageControl = nullptr;
  QWidget* MainSettingsTab = nullptr;  // page 0
  QWidget* MainPlayerTab = nullptr;    // page 1 "Playlist"
  QWidget* MainRadioTab = nullptr;     // page 2 "Radio"
  QWidget* MainAlbumTab = nullptr;     // page 3 "Album"

  // Page 1: the play queue, the playing station, the radio index page.
  TPanel* PanelPlayList = nullptr;
  TPanel* PanelPlaylistPanel = nullptr;       // its header
  TPanel* PanelPlaylistBackground = nullptr;  // the header's button strip
  TPaintBox* PanelPlaylistAlbumPaint = nullptr;
  TPanel* PanelPlaylistPanelSongs = nullptr;
  // The queue's songs and, right of them, the picture pane (PanelPlaylistImage).
  QSplitter* PanelPlaylistSplitter = nullptr;
  TPanel* PanelPlaylistTracks = nullptr;
  TPanel* PanelPlaylistInformation = nullptr;
  TDBCtrlGrid* DBCtrlGrid3 = nullptr;  // the queue
  TPanel* PanelPlaylistPanelBrowser = nullptr;
  platform::web::WebPane* PanelPlaylistBrowser = nullptr;
  TPanel* PanelPlayRadio = nullptr;
  TPanel* PanelPlayRadioPanel = nullptr;
  TPanel* PanelPlayRadioBackground = nullptr;
  TPaintBox* PanelPlayRadioPanelPaint = nullptr;
  platform::web::WebPane* PanelPlayRadioPanelBrowser = nullptr;
  TPanel* PanelPlayWeb = nullptr;
  platform::web::WebPane* PanelPlayWebBrowser = nullptr;

  // Page 2: the station list and a station's page.
  TPanel* PanelRadios = nullptr;
  TDBCtrlGrid* DBCtrlGrid4 = nullptr;
  TPanel* PanelRadio = nullptr;
  TPanel* PanelRadioPanel = nullptr;
  TPanel* PanelRadioBackground = nullptr;
  TPaintBox* PanelRadioRadioPaint = nullptr;
  TPanel* PanelRadioPanelBrowser = nullptr;
  platform::web::WebPane* PanelRadioBrowser = nullptr;

  // Page 3: the album grid and an album's songs.
  TPanel* PanelAlbums = nullptr;
  TDBCtrlGrid* DBCtrlGrid1 = nullptr;
  TPanel* PanelAlbum = nullptr;
  TPanel* PanelAlbumPanel = nullptr;
  TPanel* PanelAlbumBackground = nullptr;
  TPaintBox* PanelAlbumAlbumPaint = nullptr;
  TPanel* PanelAlbumPanelSongs = nullptr;
  // The album's songs and, right of them, the picture pane (PanelAlbumInformation).
  QSplitter* PanelAlbumSplitter = nullptr;
  TPanel* PanelAlbumTracks = nullptr;
  TDBCtrlGrid* DBCtrlGrid2 = nullptr;
  TPanel* PanelAlbumPanelBrowser = nullptr;
  platform::web::WebPane* PanelAlbumBrowser = nullptr;

  // The view buttons of the four headers' strips.
  TSpeedButton* MainAlbumViewAlbum = nullptr;
  TSpeedButton* MainAlbumViewAlbumWiki = nullptr;
  TSpeedButton* MainAlbumViewArtistWiki = nullptr;
  TSpeedButton* MainAlbumViewSongLyrics = nullptr;
  TSpeedButton* MainAlbumViewMenu = nullptr;
  TSpeedButton* MainPlayerViewAlbum = nullptr;
  TSpeedButton* MainPlayerViewAlbumWiki = nullptr;
  TSpeedButton* MainPlayerViewArtistWiki = nullptr;
  TSpeedButton* MainPlayerViewLyricsWiki = nullptr;
  TSpeedButton* MainPlayerViewMenu = nullptr;
  TSpeedButton* MainPlayerViewRadioArtist = nullptr;
  TSpeedButton* MainPlayerViewRadioLyrics = nullptr;
  TSpeedButton* MainPlayerViewRadio = nullptr;
  TSpeedButton* MainRadioViewRadio = nullptr;
  TSpeedButton* MainRadioViewMenu = nullptr;

  // ---- the footer ----------------------------------------------------------------------------------
  TPanel* MainPanelFooter = nullptr;
  TPaintBox* FooterBackground1 = nullptr;  // behind each footer panel
  TPaintBox* FooterBackground2 = nullptr;
  TPaintBox* FooterBackground3 = nullptr;
  TPaintBox* FooterBackground4 = nullptr;
  TPaintBox* FooterBackground5 = nullptr;
  TPaintBox* FooterSizeGrip1 = nullptr;
  TPaintBox* FooterSizeGrip2 = nullptr;
  TPaintBox* FooterSizeGrip3 = nullptr;
  // Views 4 and 6: filter letters, page and column steps, the count.
  TPanel* FooterView1 = nullptr;
  TSpeedButton* FooterClearFilter = nullptr;
  std::vector<TSpeedButton*> FooterFilters;  // FooterFilter01 "#", FooterFilter02..27 "A".."Z"
  TSpeedButton* FooterPrevPage = nullptr;
  TSpeedButton* FooterPrevColumn = nullptr;
  TSpeedButton* FooterNextColumn = nullptr;
  TSpeedButton* FooterNextPage = nullptr;
  TSpeedButton* FooterShowFilter = nullptr;
  TSpeedButton* FooterHidden = nullptr;
  TLabel* FooterInfo1 = nullptr;
  TPanel* FooterSeperator1 = nullptr;
  // Views 1, 2, 3, 5, 7: page, row and item steps, the count.
  TPanel* FooterView2 = nullptr;
  TSpeedButton* FooterPagePrev = nullptr;
  TSpeedButton* FooterPrevPrev = nullptr;
  TSpeedButton* FooterNextNext = nullptr;
  TSpeedButton* FooterPageNext = nullptr;
  TSpeedButton* FooterItemPrev = nullptr;
  TSpeedButton* FooterItemNext = nullptr;
  TLabel* FooterInfo2 = nullptr;
  TPanel* FooterSeperator2 = nullptr;
  // View 0: the size grip alone.
  TPanel* FooterView3 = nullptr;
  // During library operations.
  TPanel* FooterStatus1 = nullptr;
  TLabel* FooterStatus1label1 = nullptr;
  TLabel* FooterStatus1label2 = nullptr;
  TLabel* FooterStatus1label3 = nullptr;
  TPanel* FooterStatus2 = nullptr;
  TLabel* FooterStatus2label1 = nullptr;

  // ---- menus (menus/main_menu*.cpp) --------------------------------------------------------------------
  // The one pop-up menu of every command (menus/main_menu.cpp builds it); the
  // context menus are copies of its sub-menus made as they pop up. An item's
  // Tag is its action's data(); an item's key shows after a tab in its text.
  QMenu* MainToolbarMenuPopup = nullptr;
  QMenu* MainMenuLibrary = nullptr;  // "Library"
  QAction* MainMenuLibraryOpen = nullptr;
  QAction* MainMenuLibraryDelete = nullptr;
  QAction* MainMenuLibraryClear = nullptr;
  QAction* MainMenuLibraryNew = nullptr;
  QAction* MainMenuLibraryAdd = nullptr;
  QAction* MainMenuLibraryCheck = nullptr;
  QAction* MainMenuLibraryRip = nullptr;
  QMenu* MainMenuAlbum = nullptr;  // "Album"
  QAction* MainMenuAlbumOrganize = nullptr;
  QAction* MainMenuAlbumCopy = nullptr;
  QAction* MainMenuAlbumCddb = nullptr;
  QAction* MainMenuAlbumBurn = nullptr;
  QAction* MainMenuAlbumEdit = nullptr;
  QAction* MainMenuAlbumDelete = nullptr;
  QMenu* MainMenuAlbumFilter = nullptr;
  QAction* MainMenuAlbumFilterReset = nullptr;
  QAction* MainMenuAlbumFilterClear = nullptr;
  QAction* MainMenuAlbumFilterFilter = nullptr;
  QMenu* MainMenuAlbumSort = nullptr;
  std::vector<QAction*> MainMenuAlbumSortby;  // MainMenuAlbumSortby1..7, Tag 1..7
  QMenu* MainMenuSongs = nullptr;             // "Songs"
  QAction* MainMenuSongsOrganize = nullptr;
  QAction* MainMenuSongsCopy = nullptr;
  QAction* MainMenuSongsLyrics = nullptr;
  QAction* MainMenuSongsCddb = nullptr;
  QAction* MainMenuSongsTagFromFilename = nullptr;
  QAction* MainMenuSongsBurn = nullptr;
  QAction* MainMenuSongsConvert = nullptr;
  QAction* MainMenuSongsEdit = nullptr;
  QAction* MainMenuSongsDelete = nullptr;
  QAction* MainMenuSongsAlbumArt = nullptr;
  QAction* MainMenuSongsCheckLocation = nullptr;
  QAction* MainMenuSongsOpen = nullptr;
  QAction* MainMenuSongsNext = nullptr;
  QAction* MainMenuSongsPrev = nullptr;
  QMenu* MainMenuRadios = nullptr;  // "Radio": the station list
  QAction* MainMenuRadiosDelete = nullptr;
  QAction* MainMenuRadiosNew = nullptr;
  QAction* MainMenuRadiosEdit = nullptr;
  QMenu* MainMenuRadiosFilter = nullptr;
  QAction* MainMenuRadiosFilterReset = nullptr;
  QAction* MainMenuRadiosFilterClear = nullptr;
  QAction* MainMenuRadiosFilterFilter = nullptr;
  QMenu* MainMenuRadiosSort = nullptr;
  QAction* MainMenuRadiosSortName = nullptr;     // Tag 1
  QAction* MainMenuRadiosSortGenre = nullptr;    // Tag 2
  QAction* MainMenuRadiosSortCountry = nullptr;  // Tag 3
  std::array<QAction*, 3> RadioSortItems() const {
    return {MainMenuRadiosSortName, MainMenuRadiosSortGenre, MainMenuRadiosSortCountry};
  }
  QMenu* MainMenuRadio = nullptr;  // "Radio": a station's page
  QAction* MainMenuRadioBrowse = nullptr;
  QAction* MainMenuRadioOpen = nullptr;
  QAction* MainMenuRadioNext = nullptr;
  QAction* MainMenuRadioPrev = nullptr;
  QMenu* MainMenuPlaylist = nullptr;  // "Playlist"
  QAction* MainMenuPlaylistDown = nullptr;
  QAction* MainMenuPlaylistUp = nullptr;
  QAction* MainMenuPlaylistDeleteSongs = nullptr;
  QAction* MainMenuPlaylistDelete = nullptr;
  QAction* MainMenuPlaylistOpen = nullptr;
  QAction* MainMenuPlaylistClear = nullptr;
  QAction* MainMenuPlaylistSave = nullptr;
  QAction* MainMenuPlaylistBurn = nullptr;
  QMenu* MainMenuView = nullptr;
  QAction* MainMenuViewLibrary = nullptr;  // "Album"
  QAction* MainMenuViewRadio = nullptr;    // "Radio"
  QMenu* MainMenuViewPlaylist = nullptr;   // "Playlist"
  QAction* MainMenuViewPlaylistPlaylist = nullptr;
  QAction* MainMenuViewPlaylistSongs = nullptr;  // Tag 1, Ctrl+1
  QAction* MainMenuViewPlaylistRadio = nullptr;  // Tag 2, Ctrl+2
  QAction* MainMenuViewPlaylistWeb = nullptr;    // Tag 3, Ctrl+3
  QAction* MainMenuViewSettings = nullptr;
  QAction* MainMenuHelp = nullptr;
  QAction* MainMenuSeperator1 = nullptr;
  QMenu* MainMenuPlayer = nullptr;  // "Player"
  QAction* MainMenuPlayerGoto = nullptr;
  QAction* MainMenuPlayerSeperator = nullptr;
  QAction* MainMenuPlayerAddEnd = nullptr;
  QAction* MainMenuPlayerAddPlaylist = nullptr;
  QAction* MainMenuPlayerAddNext = nullptr;
  QAction* MainMenuPlayerPlay = nullptr;
  QAction* MainMenuSeperator2 = nullptr;
  QAction* MainMenuMaximize = nullptr;
  QAction* MainMenuMinimize = nullptr;
  QAction* MainMenuTaskbar = nullptr;
  QAction* MainMenuRestore = nullptr;
  QAction* MainMenuExit = nullptr;
  // The context menus, filled from their sub-menu each time they pop up.
  QMenu* PanelAlbumsPopupMenu = nullptr;
  QMenu* PanelSongsPopupMenu = nullptr;
  QMenu* PanelPlaylistPopupMenu = nullptr;
  QMenu* PanelRadiosPopupMenu = nullptr;
  QMenu* PanelRadioPopupMenu = nullptr;
  QMenu* MainToolbarPlayerPopup = nullptr;
  // Before the menu shows: which items the window state, the view and the
  // player allow (menus/main_menu_states.cpp). UpdateMenuStates is the same without
  // the event pump, for the key handler and menu copies.
  void MainMenuPopupPopup();
  void UpdateMenuStates();
  // The key handler (menus/main_menu_keys.cpp): sees every key press meant for this
  // window before the focused control; true consumes the key.
  bool FormKeyDown(QObject* receiver, int key, Qt::KeyboardModifiers shift);
  // menus/main_menu_commands.cpp
  void MainMenuHelpClick();
  // The help and about box; true when its "Help" button closed it.
  virtual bool ShowHelpAbout();
  // The player plays a file (PlayType daFile).
  virtual bool PlayerPlaysFile() const;

  // ---- backgrounds and tabs (window/main_form_paint.cpp) -------------------------------------------
  void HeaderBackGroundPaint(QPainter& canvas, const QRect& rect);
  void FooterBackground1Paint(QPainter& canvas, const QRect& rect);  // all five footer boxes
  void PageControlDrawTab(TPageControl* control, QPainter& canvas, int index, const QRect& rect, bool active);

  // ---- the button pictures (window/button_glyphs.cpp) ------------------------------------------------
  // Header buttons normal and under the mouse (32 x 32), view buttons normal
  // and under the mouse (24 x 24); each button's Tag is its picture's index
  // (window/button_pictures.h). The look settings replace header pictures here.
  TImageList ImageList1;
  TImageList ImageList2;
  TImageList ImageList3;
  TImageList ImageList4;
  // The header button's glyph: its picture on the header gradient as the
  // header shows it behind the button.
  void DrawHeaderButtonGlyph(TSpeedButton* button, bool hover);
  // The view button's glyph: its picture on a transparent ground.
  void DrawViewButtonGlyph(TSpeedButton* button, bool hover);
  // Every header and view button in its normal state.
  void RefreshButtonGlyphs();
  // The stop button's picture: kPictureStop while paused, kPicturePause otherwise.
  void SetStopButtonState(int state);
  std::vector<TSpeedButton*> HeaderButtons() const;
  std::vector<TSpeedButton*> ViewButtons() const;

  // ---- window handling (window/main_form_window.cpp) --------------------------------------------------
  // The tray icon: shown exactly while the window is hidden in it.
  QSystemTrayIcon* TrayIcon1 = nullptr;
  // A footer size grip is being dragged.
  bool SizeGripDragging = false;
  // After every resize: the window stays on its monitor, its rectangle goes to
  // [Settings] of the settings file while it is normal and visible.
  void FormResize();
  void ToggleMaximized();  // double-click on the header background or song line
  void HeaderMainMenuClick();
  void MainMenuTaskbarClick();
  void TrayIcon1Click();
  void FooterSizeGripMouseDown(TPaintBox* grip, QMouseEvent* event);
  void FooterSizeGripMouseMove(TPaintBox* grip, QMouseEvent* event);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 public:
  // ---- hooks (window/main_form_hooks.cpp) -------------------------------------------------------------------
  // Set at the window's creation and removed at its close, before the
  // databases close: the input gate (on a TApplication), dialog placing and
  // translation, and core's confirm and message handlers.
  void InstallApplicationHooks();
  void RemoveApplicationHooks();
  // The CD database's clipboard copies go to the system clipboard while this
  // window lives (window/cddb_clipboard.cpp).
  void InstallCddbClipboardHook();
  void RemoveCddbClipboardHook();
  // The input gate: while this window is active and a long operation runs (Busy,
  // UILocked or the wait cursor), Escape held down sets AbortRequested, and
  // presses, clicks, shortcuts, the wheel and context menus are swallowed
  // (true) unless the cursor is the arrow.
  bool DoApplicationMessages(QObject* receiver, QEvent* event);
  // The active window, when it is a dialog: centred over this window, 80 pixels
  // below its top, and translated.
  void CenterActiveForm();
  void CenterForm(QWidget* form);
  // A second start of the program from this folder: the window comes back
  // from the tray, else to the front.
  void SecondInstanceStarted();

  // ---- the confirm box (window/main_form_confirm.cpp) -------------------------------------------------
  // The text of message Msg in TDialog1 with the button set ShowType
  // (core::ConfirmButtons); the answer is a core::ConfirmResult.
  int DoConfirm(const QString& msg, int showType);
  // The same for a text already looked up.
  int ConfirmBox(const QString& text, int showType);

  // ---- views (views/views.cpp) ----------------------------------------------------------------------------
  // The view is never stored: it is read from the active page and the
  // visible panels each time. ShowView is the one way code changes views.
  void ShowView(TMainView view);
  TMainView CurrentView() const;
  // The view Page would show; Fallback for the player page without a visible panel.
  TMainView PageView(int page, TMainView fallback) const;
  // One step back (Escape, Backspace).
  void ViewUp();
  // The grid whose selection the library operations use.
  TDBCtrlGrid* SelectionGrid() const;
  // In the album songs view: the web pane (true) or the songs pane (false).
  void ShowAlbumBrowser(bool visible);
  // The View menu.
  void MainMenuViewLibraryClick();
  void MainMenuViewRadioClick();
  void MainMenuViewPlaylistClick();
  void PlaylistMenuViewClick(QAction* item);
  void MainMenuViewSettingsClick();
  // Page events.
  void MainPageControlPageChanging(TPageControl* control, int newIndex, bool& allow);
  void MainPageControlResize();
  void MainAlbumTabShow();
  void MainPlayerTabShow();

  // ---- the settings store (settings/settings_store*.cpp) ---------------------------------------------
  // The settings file is LMDIniCtrl1; SettingsValues::Instance() stands for the
  // controls of the settings pages. A value that cannot be written throws
  // platform::ini::IniWriteError ("Unable to write to ...").
  void LoadAllSettings();
  void SaveAllSettings();
  void SaveWindowSettings();
  void RestoreTableOrders();
  void LoadWindowSettings();
  void LoadGeneralSettings();
  void SaveGeneralSettings();
  void ApplyGeneralSettings();
  void SettingsGeneralLanguageLoad();
  // The language file each item of SettingsGeneralLanguage opens, by item
  // index: the list shows the names without extension, as the folder spells them.
  const std::vector<QString>& LanguageFiles() const { return languageFiles_; }
  // The pieces of the look, player and tag, library-panel and header-panel
  // sections (settings/look_settings.cpp, settings/playtag_settings.cpp; the panels in
  // settings/library_layout_settings.cpp and settings/panel_layout_settings.cpp),
  // run by the whole load and save.
  void LoadLookSettings();
  void SaveLookSettings();
  void ApplyLookSettings();
  void LoadHeaderButtonPictures();  // from the language file, once it is chosen
  void LoadLibrarySettings();
  void SaveLibrarySettings();
  void LoadPlayTagSettings();
  void SavePlayTagSettings();
  void ApplyPlayTagSettings();
  // ---- the player and tag settings (settings/playtag_settings.cpp) ----
  // The user was told that the chosen sound driver or device is missing; told once a run.
  bool PlayTagOutputNoticeShown = false;
  void LoadAlbumTopSettings();
  void SaveAlbumTopSettings();
  void LoadAlbumSongSettings();
  void SaveAlbumSongSettings();

  // ---- the settings pages (settings_pages/*.cpp) ------------------------------------------------------
  // View 0: four pages of the live settings above "Save". Every control is
  // made by the one binding (settings_pages/settings_page_binding.h), named
  // as its settings value; the pages are built in settings_pages/settings_pages.cpp,
  // one file for each page, and their handlers (settings_page_handlers.cpp)
  // follow the values, so a change by code fires them as a user's does.
  TPageControl* SettingsPageControl = nullptr;
  QWidget* SettingsGeneralTab = nullptr;
  QWidget* SettingsPlayTagTab = nullptr;
  QWidget* SettingsLibraryTab = nullptr;
  QWidget* SettingsFormTab = nullptr;
  QPushButton* MainSettingSave = nullptr;
  QPushButton* SettingsGeneralCheckForUpdate = nullptr;
  TPageControl* SettingsLibraryPageControl = nullptr;
  TPageControl* SettingsLibraryTemplateGroup = nullptr;
  TPageControl* SettingsLibraryTopTemplateGroup = nullptr;
  TPageControl* SettingsLibrarySongTemplateGroup = nullptr;
  TPaintBox* SettingsLibraryLibraryExample = nullptr;
  TPaintBox* SettingsLibraryTopExample = nullptr;
  TPaintBox* SettingsLibrarySongExample = nullptr;
  TPanel* SettingsFormMainHeaderButtonsToolbarPanel = nullptr;
  QWidget* SettingsFormMainHeaderButtonsToolbar = nullptr;
  std::vector<TSpeedButton*> SettingsFormToolbuttons;  // SettingsFormToolbutton1..7, Tag 1..7
  SettingsPageBinding& SettingsPages() { return *settingsPages_; }
  // The handlers of the pages.
  void SettingsGeneralChange();
  void SettingsPlayTagPropertiesChange();
  void SettingsPropertiesFormChange();
  void SelectColorAndFontClick(TColourFontButton* button);
  void SettingsLibraryChange();
  void SettingsLibraryPanelColor1Click(TColourFontButton* button);
  void SettingsLibraryArtLeftRightClick();
  void SettingsLibraryArtTopBottomClick();
  void SettingsLibraryRatingAlignPropertiesChange();
  void SettingsLibraryRatingTypePropertiesChange();
  void SettingsAlbumTopChange();
  void SettingsLibraryTopColor1Click(TColourFontButton* button);
  void SettingsLibraryTopDetailFont1Click(TColourFontButton* button);
  void SettingsLibraryTopRatingAlignPropertiesChange();
  void SettingsLibraryTopRatingTypePropertiesChange();
  void SettingsAlbumSideChange();
  void SettingsLibrarySongRadioColor1Click(TColourFontButton* button);
  void SettingsLibrarySongRadioDetail1Font1Click(TColourFontButton* button);
  // A header picture picked for toolbar button Button (tags 1, 2, 4, 5, 6).
  void SettingsFormToolbutton1Click(TSpeedButton* button);
  // "Save": the whole save; a value that cannot be written is told
  // ("Unable to write to <file>") and the settings stay marked changed.
  void MainSettingSaveClick();
  void SettingsPageControlResize();
  void SettingsLibraryPageControlResize();
  void SettingsGeneralPanel1Resize();
  void SettingsPlayTagTabResize();
  void SettingsPlayTagPanel1Resize();
  void SettingsPlayTagPanel2Resize();
  void SettingsFormTabResize();
  // The pickers' modal runs (sColorDialog1, FontDialog1, OpenPictureDialog1);
  // false or empty when cancelled. Virtual so tests can answer.
  virtual bool ExecColourDialog(QColor& colour);
  virtual bool ExecFontDialog(platform::ini::IniFont& font);
  virtual QString ExecPictureDialog();
  // A picked header picture not yet saved: the last one picked, 32 x 32 and
  // opaque. Empty when no pick decoded since the last save that wrote them.
  std::optional<QImage> HeaderPictureBuffer;
  // The settings load runs: the page handlers wait, each section applies once.
  bool SettingsLoading() const { return settingsLoading_; }

 private:
  void CreateSettingsPages();
  void CreateSettingsGeneralPage();
  void CreateSettingsPlayTagPage();
  void CreateSettingsLibraryPage();
  void CreateSettingsFormPage();
  void ConnectSettingsPageHandlers();
  // The handler of a settings value that changed.
  void SettingsValueChanged(const QString& control);
  // The colour or font picker of the six button handlers; true when confirmed.
  bool PickColourOrFont(TColourFontButton* button);
  // Where the header pictures are kept: the language file in use, else the settings file.
  platform::ini::IniFile& HeaderPictureStore();
  void SaveHeaderButtonPictures();
  // The look on the window's controls (ApplyLookSettings without its flag, lock and pictures).
  void ApplyLookToControls();
  std::unique_ptr<SettingsPageBinding> settingsPages_;
  bool lookResizeHooked_ = false;  // the frame's rounded corners follow its size
  int settingsHandlersObserver_ = 0;
  bool settingsLoading_ = false;
  bool settingsPickerRunning_ = false;  // a picker sets the value; its handler's follow-ups run after it

 public:
  // ---- the selection walk (library/selection.cpp) -------------------------------------------------
  // The walk of every operation on the selected albums and songs:
  //   BeginAlbumSelection();
  //   for (i < SelectedAlbumCount) { GotoSelectedAlbum(i);
  //     for (j < SelectedSongCount) if (GotoSelectedSong(j)) work on the current song row; }
  //   EndSongSelection(); EndAlbumSelection();
  // The grids stay frozen from the first Begin to the last End. A Goto whose
  // row is gone (deleted meanwhile) returns false and leaves the table where
  // it was; GotoSelectedAlbum then leaves an empty song list, so nothing of
  // that album is walked.
  void BeginAlbumSelection();
  bool GotoSelectedAlbum(int Index);
  void EndAlbumSelection();
  // The current album row is deleted when the (filtered) song table has no rows.
  void DeleteAlbumIfEmpty();
  void BeginSongSelection();
  bool GotoSelectedSong(int Index);
  void EndSongSelection();
  // The play queue's walk, over DBCtrlGrid3.
  void BeginQueueSelection();
  bool GotoSelectedQueueSong(int Index);
  void EndQueueSelection();
  // The album of Tag under every key scheme, the one in force first. LocateAlbum
  // moves the album table to it (false: no scheme's key found, the table stays);
  // FindAlbumIndex gives ResultFields of it in Value (null when none) without moving.
  bool LocateAlbum(const QString& KeyField, const core::TTAGRec& Tag, platform::db::LocateOptions Options);
  void FindAlbumIndex(const QString& KeyField, const core::TTAGRec& Tag, const QString& ResultFields, QVariant& Value);

  // ---- library maintenance (library/library_maintenance.cpp) ---------------------------------------
  // The library menu's Delete: the file picker, then DeleteLibraryFile.
  void MainMenuLibraryDeleteClick();
  // "005" for the open library (the same file, by identity), a message for
  // one another program holds; else "002" and on Yes the file goes with its
  // journal files. True when it was deleted.
  bool DeleteLibraryFile(const QString& fileName);
  // "003", then both tables emptied in one transaction.
  void MainMenuLibraryClearClick();
  // Every song row (library) or the selected songs: a row whose file no
  // longer exists is deleted (its album too when it was the last song), and
  // the folders of those files are scanned again.
  void MainMenuLibraryCheckClick();
  void MainMenuSongsCheckClick();
  // FileSearches1FileFind for every entry of one folder, not its subfolders;
  // the folder is listed on wait threads, the window painting meanwhile.
  void RescanFolder(const QString& Folder);
  // The current song row, and the album row of AlbumKey once it has no song left.
  void DeleteSongRecord(const QString& AlbumKey);
  // The album table on the album of the tag TAGInfo holds and the song table
  // filtered to it; when the album filter hides that album, the filter goes
  // off and the album is looked for again. False when the library has no
  // such album.
  bool GotoTagAlbum();

  // ---- the tag editor's commands (tag_edit/tag_edit_*.cpp) ---------------------------------------
  // "Edit song tags" (album and songs menus, Ctrl+E in views 6 and 7) and
  // "Get tag from filename": the editors over the selection, then each
  // selected song written and its rows, its album and the album's pictures
  // kept in step. The footer counts the songs; Escape stops after the song
  // being written. A song that cannot be written keeps its file and rows and
  // is named once at the end ("110"). A read-only library changes nothing.
  void MainMenuAlbumEditClick();
  void MainMenuAlbumFileClick();
  // The open editors (EditSongs1, and EditFilename1 when set) applied to one
  // song: Mode 0 the fields the user changed, Mode 1 every field holding a
  // value. Multi: the album walked has several selected songs. A playing
  // file is released for the write and resumes at its place. False when the
  // file was not written (its bytes, its rows and the player as before; the
  // file and why are added to TagEditNotWritten).
  bool ApplyEditedTags(const QString& FileName, bool Multi, int Mode);
  // The picture files of the current album row in Folder.
  void AlbumArtFileList(QStringList& List, const QString& Folder);
  // Each file of List renamed in its folder for the album and artist TAGInfo
  // now holds; a name that is taken is skipped and named in TagEditNotWritten.
  void RenameAlbumArtFiles(const QStringList& List, const QString& OldAlbum, const QString& OldArtist);
  // The editors the apply step reads while a command runs (null otherwise).
  TEditSongs1* EditSongs1 = nullptr;
  TEditFilename1* EditFilename1 = nullptr;
  // "file: why" for each file of the running command that was not written
  // or renamed.
  QStringList TagEditNotWritten;
  // The library file can be read only: no row can change.
  bool LibraryReadOnly() const;
  // The start both tag commands share: false, after saying so when the
  // library can only be read, when no tag edit can start now; else the
  // window is busy, the walk begun and the list of files not written empty.
  bool BeginTagEditCommand();
  // The editors' modal run (1: "Save" or "Select"). Virtual so tests can answer.
  virtual int ExecTagEditDialog(QDialog& dialog);

  // ---- lyrics (lyrics/lyrics_commands.cpp, lyrics/lyrics_save.cpp, lyrics/lyrics_panel.cpp) ----------
  // The queue page's lyrics panel: it stands in the queue grid's place once
  // "Show song lyrics" found lyrics, until "Show playlist" brings the grid back.
  TPanel* PanelLyrics = nullptr;
  QPlainTextEdit* PlaylistLyrics = nullptr;  // read-only, plain text
  void ShowPlaylistLyrics(const QString& text);
  void HidePlaylistLyrics();
  // "Get lyrics from internet" and the album view's "Show song lyrics": the
  // one song selected in the album songs grid looked up, and on "Save" its
  // lyrics written into its file and its row marked. Nothing while "Remove
  // lyrics" hides the command; "004" unless exactly one song is selected.
  void MainMenuSongsLyricsClick();
  // The player view's "Show song lyrics" and Ctrl+L: by what plays.
  void PlayingLyricsWikiClick();
  // The song playing: its stored lyrics in the lyrics panel, else the dialog;
  // "Save" writes into the playing file (the player lets go of it and
  // resumes at its place) and marks that file's row.
  void PlayingCurrentLyricsWikiClick();
  // The station playing: the dialog over its header line, for reading only.
  void PlayingCurrentRadioLyricsClick();
  // The tag editor's "Get lyrics": the dialog over the editor's song; the
  // lyrics box's text after "&Close", nothing after Cancel.
  std::optional<QString> GetEditorLyrics();
  // Lyrics written into File through Facade: the file read afresh, only its
  // lyrics replaced; a file the player has open is let go of for the write
  // and resumes at its place. Then the song row of File (by its exact name,
  // whatever album the songs grid shows) is marked as having lyrics. False
  // when the file was not written: the user is told, file and row unchanged.
  bool SaveSongLyrics(media::tags::TVELQTag& Facade, const QString& File, const QString& Lyrics);
  // The dialog's modal run. Virtual so tests can answer.
  virtual int ExecLyricsDialog(TSongsLyrics1& dialog);

  // ---- a library operation's footer and end (library/operation_progress.cpp) ---------------------
  // The footer's status line: "<What>: <Done> / <Total>" and the file in hand.
  void ShowOperationProgress(const QString& What, int Done, int Total, const QString& File);
  // One box at the end of a command, Headline above one line for each thing
  // not done ("file: why"); nothing when Lines is empty. A long list is cut
  // with the count of the rest.
  void ReportNotDone(const QString& Headline, const QStringList& Lines);

  // ---- organize, copy and delete songs (organize/organize_songs*.cpp, organize/delete_songs.cpp) ----
  // "Organize songs to location" and "Copy songs to location" (album and
  // songs menus, Ctrl+Q and Ctrl+M): the root folder picked, then album by
  // album the targets, the preview when the target folder exists, and the
  // files moved or copied. The footer counts the albums; Escape stops after
  // the file in hand. Organize: each song row (and its queue rows) follows
  // its own file and takes the album key the moved file gives, or with
  // "Organize remove" the rows of the moved songs go; the album's pictures,
  // the old folder's rest and the folder pictures follow once every song of
  // the album arrived. Whatever was not moved or copied is named once at the end.
  void MainMenuAlbumOrganizeClick();
  void MainMenuAlbumCopyClick();
  // "Delete songs": "008" (Yes: with their files), then the rows of the
  // selected songs; an album left without songs goes, and with Yes its
  // folder goes to the Trash when no audio file is left below it (asked
  // first when it holds many entries), else only its picture files.
  void MainMenuAlbumDeleteClick();
  // The song table's delete event: while DeleteAnswer is on, the row's file
  // goes too (the player stops first when it plays it); a file that cannot
  // be deleted is named in OrganizeNotDone and the row still goes.
  bool ACRTable2BeforeDelete(platform::db::Table& DataSet);
  bool DeleteAnswer = false;
  // An existing file at an organize target the user marked for deletion:
  // the player lets go of it, it is removed when still there, and the row of
  // that file goes (its album too when left empty). False when the file is still there.
  bool DropMovedSong(const QString& FileName, const QString& AlbumKey);
  // Moves what is left in an album's old folder into its new one (see
  // ui::organize::MoveFolderRest).
  bool MoveFolderRest(const QString& OldFolder, const QString& NewFolder, bool Organized);
  // "folder.jpg" and "albumartsmall.jpg" in Folder from the album's picture
  // there, at the sizes of the settings; never from the file being written.
  void MakeFolderPictures(const QString& Folder);
  // "file: why" for each thing the running organize, copy or delete did not do.
  QStringList OrganizeNotDone;
  // The organize commands' modal runs: the folder picker and the preview
  // (1: "Select"). Virtual so tests can answer.
  virtual int ExecOrganizeDialog(QDialog& dialog);

  // ---- rip and convert: song rows (organize/song_file_rows.cpp) --------------------------------------
  // The row of OldFile (the current song row, else found by its exact name
  // in the whole songs table) rewritten for the converted NewFile:
  // Tag's values, the stream values (bit rate, rate, channels, duration,
  // size, tag kind, date) read from NewFile, AlbumKey as its album. False
  // when there is no such row or it could not be written.
  bool RewriteSongRecord(const QString& AlbumKey, const QString& OldFile, const QString& NewFile,
                         const core::TTAGRec& Tag);
  // A file a rip is about to write again: the player lets go of it, it goes
  // to the Trash, and its row goes with it (its album too when left empty).
  // False when its folder does not exist or the file is still there.
  bool RemoveSongFile(const QString& FileName);

  // ---- convert songs (convert/convert_songs.cpp) ----------------------------------------------------
  // "Convert songs" (songs menu, Ctrl+V in view 7): the selected songs in
  // TConvertSongs1, each re-encoded by the chosen encoder of the table at
  // the chosen rate into a temporary file beside its target, given the old
  // file's tags, then put in place: a new song in the library (keep and copy
  // mode) or the old file's place and row (replace mode, the old file
  // deleted only now). A song that fails or is cancelled leaves no file and
  // no row, and its original stays; the failures are named at the end with
  // the encoder's own words.
  void MainMenuSongsConvertClick();
  // The dialog's modal run. Virtual so tests can answer.
  virtual int ExecConvertDialog(TConvertSongs1& dialog);
  // "file: why" for each song of the running conversion not converted.
  QStringList ConvertNotDone;

  // ---- the CDDB look-up of library albums (cddb/cddb_lookup.cpp) ----------------------------------
  // "Get cddb from internet" (album and songs menus, Ctrl+W in views 6 and
  // 7): album by album, the selected songs in the album's file order make a
  // disc whose identifier is asked of the four servers in turn, then the
  // album's artist and title are searched on the first; the first try with a
  // match offers the matches (LoadFreeDBData). The footer names the server
  // asked; Escape ends the look-up (no further try, album or write). No match
  // anywhere: "006", and the albums after it are not looked up.
  void MainMenuAlbumCddbClick();
  // The matches of the last query in TCddbSongs1; after "Select" the songs of
  // the current album (Count of them) take the ticked tracks in order through
  // the apply step. True when "Select" was pressed and the songs processed.
  bool LoadFreeDBData(int Count);
  // The dialog's modal run (1: "Select"). Virtual so tests can answer.
  virtual int ExecCddbDialog(QDialog& dialog);
  // The main form's CDDB client: made by FormCreate, freed by FormClose.
  std::unique_ptr<cddb::TCDDBInfo> MMCDDB;

  // ---- the update check (update/update_check.cpp) -------------------------------------------------
  // The update site: "<UpdateUrl>.txt" the signed list, "<UpdateUrl>.upd" the
  // new executable, DownloadUrl + a listed name a further file. Set by
  // FormCreate; empty while the program has no update site.
  QString UpdateUrl;
  QString DownloadUrl;
  // The settings page's "Check for updates": "015" when nothing newer is offered.
  void SettingsGeneralCheckForUpdateClick();
  // False only when the site's verified list offers no newer version. A check
  // that fails says why (and gives true). After "016" is answered Yes the new
  // executable ("<exe>.uTMP") and the listed files are fetched beside their
  // targets and verified, then all put in place; the player stops,
  // UpdatePending is set and the window closes. Any failure keeps every old file.
  bool CheckForUpdates();
  // Each listed file of List fetched and verified beside its target into
  // Staged; false with Error at the first that fails.
  bool CheckAllPluginDllsUpdate(update::StagedUpdate& staged, const update::UpdateList& list, QString* error);
  // ---- ripping audio CDs (rip/rip_commands.cpp, rip/rip_window_host.cpp) ------------------------------
  // "Rip" (library menu, Ctrl+R in view 6): the rip dialog over the CD drives
  // with the album and song grids frozen; after a whole rip the album of the
  // last ripped track. Offered only while the program folder holds "ripper/".
  void MainMenuLibraryRipClick();
  // Rip and convert are visible exactly while the program folder holds "ripper/" (start-up).
  void ShowRipperMenuItems();
  // The drives the rip dialog offers; empty: the images of ORBELANTO_CD_IMAGES
  // and the system's drives (tests list images of their own).
  std::function<QList<platform::audio::CdDriveInfo>()> CdDrivesFactory;
  // The rip dialog and its small dialogs' modal runs. Virtual so tests can answer.
  virtual int ExecRipDialog(QDialog& dialog);
  // The encoder table's dialog (TRipSettings1) over Over, in its place and size.
  virtual void ExecEncoderSettings(QWidget* over);
  // ---- burning audio CDs (burn/burn_commands.cpp, burn/burner_probe.cpp) ---------------------------
  // "Burn songs to disc" (album and songs menus, Ctrl+B): without a burner
  // "018"; else the dialog over each selected album in turn ("Add more..."
  // keeps its songs for the next album, Cancel and a burn clear the list).
  void MainMenuAlbumBurnClick();
  // "Burn playlist": the dialog over the selected queue rows, or all.
  void MainMenuPlaylistBurnClick();
  // The burn dialog: made by the first burn command, kept for the run.
  std::unique_ptr<TBurnSongs1> BurnSongs1;
  TBurnSongs1& BurnDialog();
  // The dialog over SelectedSongs; true after "Add more...". Cancel (or the
  // end of a burn) clears the list and removes the WAVs it decoded.
  bool ShowBurnDialog(bool deleteWavsOnCancel);
  // The dialog's modal run (1 "Add more...", 2 Cancel). Virtual so tests can answer.
  virtual int ExecBurnDialog(TBurnSongs1& dialog);
  // The start-up probe's end, once the drive scan has ended.
  void FinishBurnerProbe();

  // ---- the library scan (library/library_scan*.cpp) ----------------------------------------------
  // Made by the first scan.
  std::unique_ptr<core::TFileSearches> FileSearches1;
  bool AddVerify = false;              // skip files that have a song row
  bool InNewAddDirectory = false;      // no new album decided since the walk entered the folder
  QStringList UnorganizedDirectories;  // folders of this scan holding more than one album
  // Tag readers of a scan; 0 takes one per processor.
  int ScanWorkers = 0;
  // Files of the last scan that could not be read.
  int ScanUnreadableFiles = 0;
  // A row could not be written since the last scan or check began (the user was told).
  bool LibraryWriteFailed = false;
  // The thumbnail of a new album: a square JPEG of Size pixels from the
  // song's embedded picture or a picture file in Folder; empty for none.
  // Called on a tag reader's thread. Empty: albums get no picture.
  std::function<QByteArray(const QString& folder, const core::TTAGRec& tag, int size)> MakeAlbumThumbnail =
      MakeAlbumThumbnailJpeg;
  // The library menu's Add: the folder picker, then AddLibraryFolder.
  void MainMenuLibraryAddClick();
  // Walks Folder and its subfolders into the library; returns after the
  // finishing step.
  void AddLibraryFolder(const QString& Folder, bool indexOnDirectory);
  // One entry of the walk (Fullpath the folder with "/"); also called directly
  // to add one file, which is then read and written at once.
  void FileSearches1FileFind(const QString& fullpath, const core::FileEntryInfo& info);
  void FileSearches1ChangeFolder(const QString& fullpath, const core::FileEntryInfo& info);
  // Folder lies in the system folder or in a trash or recycle folder.
  bool SkippedScanFolder(const QString& folder);
  // The footer's "Adding from", album and song counts, as the library holds them now.
  void ShowScanProgress(const QString& folder);
  // The common end of the library operations; Sender is FileSearches1 or the
  // selection grid.
  void FileSearches1Finish(const void* Sender);
  // Moves the album table to the album of ATAG (its key, ignoring case).
  bool ACRTable1AlbumIndex(const core::TTAGRec& ATAG);

  // ---- start-up and close (window/form_create.cpp, window/form_open.cpp, window/form_close.cpp) ------------------
  // The constructor only builds the components; the program calls FormCreate
  // once after it, and the window's close runs FormClose.
  void FormCreate();
  void FormShow();
  void Timer1Timer();
  // Data null: called after a library was chosen or made (no start-up loop).
  void OpenApplication(const void* data);
  // False refuses the close (a long operation runs).
  bool FormClose();
  // A termination signal (logout, kill): the window ends as Exit ends it,
  // without waiting for the user. Until it has closed, a menu that is up
  // closes, a dialog (also a question the close asks) is cancelled as Escape
  // cancels it, and a long operation is stopped as Escape stops it.
  void TerminationRequested();
  bool Terminating() const { return terminating_; }
  // A close that a command's own pump delivered (the user closed the window
  // while the command ran) is done from the event loop once the command has
  // returned: true for the window system's close (Spontaneous) delivered
  // deeper than the event loop delivers it (TApplication::NotifyDepth).
  static bool CloseWouldCutACommand(bool spontaneous, int notifyDepth);
  void CloseOnceCommandsReturn();

  // Made by FormCreate, freed by FormClose (null before and after).
  std::unique_ptr<media::playback::TBassPlayer> AudioPlayer;
  std::unique_ptr<media::tags::TVELQTag> TAGInfo;   // the library operations' tag reader
  std::unique_ptr<media::tags::TVELQTag> PLAYInfo;  // the playing song's tags

  // ---- the header visualisation (visualisation/spectrum_form.cpp) -------------------------------------------
  // Drawn on each player tick, shown in HeaderSpectrum.
  TSpectrumPanel SpectrumPanel;
  // The panel shows in HeaderSpectrum and the player's ticks paint it.
  void CreateSpectrumPanel();
  // The box's place in the header; the images are rebuilt.
  void PlaceSpectrum();
  // The look from the settings values (until the player settings apply it).
  void FillSpectrumPanel();
  // Opens the library once the window is on the screen (armed by FormShow).
  QTimer Timer1;
  // The library menu's New and Open (library/library_files.cpp): the save dialog
  // (TSavefile1) or the file picker (TSelectfile1) over the databases folder;
  // a chosen file is opened (OpenApplication(nullptr)) and then stored as
  // [Settings] "Last database". False when the dialog was cancelled or the
  // file could not be made or opened; the library open before stays open.
  bool MainMenuLibraryNewClick();
  bool MainMenuLibraryOpenClick();
  // Before any of the four databases connects: the caption names the library file.
  void ACRDatabaseBeforeConnect(platform::db::Connection& sender);
  // After the library connected: the grids' data sources follow its check.
  void ACRDatabaseAfterConnect(OpenResult result);

  // ---- panel painters (painters/panel_painter_*.cpp) ----------------------------------------------
  // Every panel and header band drawn from the look settings. The grid
  // painters draw the cell's record; the header painters draw into their paint
  // box; the previews take the paint box of the settings page they are given.
  void DBCtrlGrid1PaintPanel(TDBCtrlGrid* grid, int index);  // albums
  void DBCtrlGrid2PaintPanel(TDBCtrlGrid* grid, int index);  // album songs
  void DBCtrlGrid3PaintPanel(TDBCtrlGrid* grid, int index);  // play queue
  void DBCtrlGrid4PaintPanel(TDBCtrlGrid* grid, int index);  // stations
  void PanelAlbumAlbumPaintPaint(TPaintBox* box, QPainter& canvas);
  void PanelRadioRadioPaintPaint(TPaintBox* box, QPainter& canvas);
  void PanelPlayRadioPanelPaintPaint(TPaintBox* box, QPainter& canvas);
  void PanelPlaylistAlbumPaintPaint(TPaintBox* box, QPainter& canvas);
  void SettingsLibraryLibraryExamplePaint(TPaintBox* box, QPainter& canvas);
  void SettingsLibrarySongExamplePaint(TPaintBox* box, QPainter& canvas);
  void SettingsLibraryTopExamplePaint(TPaintBox* box, QPainter& canvas);
  // What the painters ask of the player (painters/panel_painter_player.cpp): the file
  // it plays (empty when none), whether it is stopped (or not made), and the
  // now-playing station, song and song picture, empty until the player's
  // now-playing state provides them.
  QString PlayingFilename() const;
  bool PlayerStopped() const;
  virtual core::TURLRec PlayingStation() const;
  virtual core::TTAGRec PlayingSong() const;
  virtual QImage PlayingSongPicture() const;

  // After the current album changed: its songs, pictures and thumbnail
  // (library/album_browsing.cpp); Always reloads the picture.
  virtual void AfterScrollDatabase(bool always);

  // ---- the default stations (radio/default_stations_fill.cpp) ----------------------------------------
  // Writes the default station list into an empty station table, each row's
  // logo fetched and stored as it is appended; a row whose logo cannot be had
  // keeps the logo's address, for the station panels to fetch later.
  void FillDefaultStations();
  // The logo at Url, 60 x 60, stored in the current station row; false (the
  // row unchanged) when it cannot be had.
  bool StoreStationLogo(const QString& url);
  // The panel layout (settings/library_layout_settings.cpp,
  // settings/panel_layout_settings.cpp): the album and station grids' counts
  // from the panel size or the fixed counts, both repainted at once with
  // their current records and selections kept; the headers' heights and
  // strips and the margins of the panes around them. Virtual so tests can
  // watch the calls.
  virtual void ApplyLibraryGridLayout();
  // The library preview's left and top margins and the album grid's right
  // margin: the panel border width and height.
  void ApplyLibraryMargins();
  virtual void ApplyPlaylistPanelLayout();
  virtual void ApplyRadioPanelLayout();
  virtual void ApplyAlbumPanelLayout();
  void ApplyRadioBrowserLayout();
  // The queue's picture pane: as wide as its height, at most half the page.
  void PanelPlayListResize();
  // What plays, as the views ask it (player/player_controls.cpp): the player
  // plays a web address (a station); the station was started directly from
  // its address or page (TPlayerInfo::DirectWebURL).
  virtual bool PlayerPlaysWebAddress() const;
  virtual bool PlayerPlaysDirectWebUrl() const;
  // The header volume (HeaderPlayerVolume's Tag) goes to the player (player/player_controls.cpp).
  virtual void HeaderPlayerVolumeChange();

  // ---- the player controls (player/player_*.cpp) ----------------------------------------------------
  // What plays and the handlers of the player's events (made by FormCreate after the player).
  std::unique_ptr<TPlayerInfo> AudioPlayInfo;
  // Makes the player's output; empty: the real outputs (tests play into files).
  std::function<std::unique_ptr<platform::audio::AudioOutput>(int driver, int device)> AudioOutputFactory;
  // The album art of the queue page.
  TLabel* PanelPlaylistImage = nullptr;
  // Play button, F7, the menu's "Play", double-clicks on the songs and queue grids.
  void HeaderPlayerPlayClick(QObject* sender);
  // The play button's right button: the player menu, over albums and songs while no station plays.
  void HeaderPlayerPlayMouseDown();
  void HeaderPlayerNextClick();
  void HeaderPlayerPrevClick();
  // The queue row after (Forward) or before the one playing, played; the player stops at either end.
  void PlayQueueNeighbour(bool forward);
  void HeaderPlayerStopClick();
  void HeaderPlayerStopPlaying(bool refresh);
  void HeaderPlayerPositionMouseUp(QMouseEvent* event);
  void HeaderPlayerVolumeMouseUp(QMouseEvent* event);
  void MainMenuPlayerGotoClick();
  // The player's web data (station name, bit rate, title), already decoded.
  void PlayerWebDataMessage(int kind, const QString& text);
  // The queue ran out or its next row could not start.
  void PlayerStopMessage();
  void LoadWebData(int control, const QString& text);
  void StopReset();
  // The header bars' pictures from the header gradient and the bar settings.
  void CreateBitmaps();
  void DrawProgressBar(TPaintBox* box, int value);
  void DrawLabel(TLabel* label, const QString& text);
  void HeaderPlayerPositionPaint(QPainter& canvas);
  void HeaderPlayerVolumePaint(QPainter& canvas);
  // The queue page's song pane to the front (after every song start and stop).
  virtual void MainPlayerViewAlbumClick();
  // The queue saved as a playlist file (also when "009" is answered Yes).
  virtual void MainMenuPlaylistSaveClick();

  // ---- album browsing (library/album_browsing*.cpp) ---------------------------------------------------
  // The album songs view's picture pane: the album picture and its picture files (a hidden strip).
  TPanel* PanelAlbumInformation = nullptr;
  TLabel* PanelAlbumImage = nullptr;
  QListWidget* PanelAlbumImageListbox = nullptr;
  // The picture file PanelAlbumImage shows (empty: none). Kept apart from the
  // player's now-playing picture, which the queue page paints.
  QString AlbumPaneArtFilename;
  void MainMenuAlbumNextClick();
  void MainMenuAlbumPrevClick();
  void MainMenuAlbumOpenClick();
  void DBCtrlGrid1DblClick();
  // True when the key was taken (Enter, a letter or digit jump in view 6).
  bool DBCtrlGrid1KeyDown(int key, Qt::KeyboardModifiers shift);
  void MainMenuAlbumSortbyClick(QAction* item);
  void MainMenuAlbumFilterFilterClick();
  void MainMenuAlbumFilterClearClick();
  virtual void MainMenuAlbumFilterResetClick();
  void ACRQuery1FilterRecord(platform::db::Table& table, bool& accept);
  void ACRTable1BeforeOpen();
  void ACRTable1AfterOpen();
  void ACRTable2AfterOpen();
  void ACRTableAfterScroll();
  // The album of the tag TAGInfo holds, shown in view 7.
  void ShowTagAlbum();
  void PanelAlbumAlbumPaintDblClick(QObject* sender);
  void PanelAlbumAlbumPaintMouseDown(QMouseEvent* event);
  void PanelAlbumAlbumPaintMouseUp(QMouseEvent* event);
  void MainAlbumViewAlbumClick();
  void MainAlbumViewMenuClick();
  void PanelAlbumResize();
  // The picture embedded in the tags of audio file FileName written to the
  // temp folder (album_art/embedded_art.cpp); its path, empty when none.
  QString GetImageFromFile(const QString& fileName);
  // Open location: the folder in the desktop's file manager (Ctrl) or in the
  // "View folder" dialog; the dialog's run and the filter dialogs' runs.
  virtual bool OpenFolderExternally(const QString& folder);
  virtual void ShowFolderBrowser(const QString& folder);
  virtual int ExecFilterDialog(QDialog& dialog);
  // The library's Add, offered when the library has no song.
  virtual void OfferLibraryAdd();

  // ---- album art (album_art/album_thumbnail_store.cpp, album_picture_menu.cpp, album_art_browse.cpp) ----
  // The current album's thumbnail made from picture File (true when stored),
  // and for an organized album its folder pictures, which Always rewrites
  // even when they are there. A file that does not decode changes nothing.
  virtual bool LoadImageToDatabase(const QString& file, bool always);
  // The current album is organized, its folder has no "folder.jpg" (no
  // "albumartsmall.jpg"), ignoring case, and the settings ask for it.
  virtual bool CheckFolderImage();
  virtual bool CheckAlbumartSmall();
  // The pop-up menu of PanelAlbumImage and its strip PanelAlbumImageListbox.
  QMenu* PanelAlbumArtPopupMenu = nullptr;
  QMenu* ImagePopupRename = nullptr;            // "Rename file to"
  std::vector<QAction*> ImagePopupRenameItems;  // " - front" ... " - cd"; Tag: the album_art::PictureRole
  QAction* ImagePopupDelete = nullptr;
  QAction* ImagePopupEdit = nullptr;
  QAction* ImagePopupPaste = nullptr;
  QAction* ImagePopupBrowse = nullptr;
  void PanelAlbumArtPopupMenuPopup();
  // The strip's selected picture file (empty: none).
  QString SelectedAlbumPicture() const;
  void ImagePopupRenameClick(QAction* item);
  void ImagePopupDeleteClick();
  void ImagePopupEditClick();
  void ImagePopupPasteClick();
  // A click on the picture shows or hides the strip; a click on a strip item
  // shows that picture (a picture that does not load opens the search).
  void PanelAlbumImageClick();
  void PanelAlbumImageListboxClick(int row);
  // "Browse albumart" (Ctrl+I), ImagePopupBrowse and a click on
  // PanelAlbumInformation: a front picture for the current album from the
  // picture picker (StationArt).
  void MainMenuAlbumBrowseClick();
  // The picture editor on File; true when it saved the file.
  virtual bool ExecPictureEditor(const QString& file);

  // ---- radio stations (radio/radio_stations*.cpp) ---------------------------------------------------
  // Stations are rows of ACRTable4; a row is found again by its bookmark, never
  // by its name (names need not be unique).
  // The station art picker and the program's browser dialog: the web picture
  // dialogs (album_art/web_picture_dialogs.h), made with the window and kept
  // (tests put fakes in their place).
  std::shared_ptr<StationArtDialogs> StationArt;
  // After the current station changed: it follows the selection's anchor, its
  // web page shows. Virtual so tests can watch the calls.
  virtual void AfterScrollRadio(bool always);
  void DBCtrlGrid4DblClick();
  // True when the key was taken (Enter, a letter or digit jump).
  bool DBCtrlGrid4KeyDown(int key, Qt::KeyboardModifiers shift);
  void MainMenuRadiosNewClick();
  // A save that fails (the station is gone, the row cannot be written)
  // changes nothing and tells the user.
  void MainMenuRadiosEditClick();
  void MainMenuRadiosDeleteClick();
  void MainToolbarMenuPopupRadioSortClick(QAction* item);
  void MainMenuRadiosFilterFilterClick();
  virtual void MainMenuRadiosFilterResetClick();
  void MainMenuRadiosFilterClearClick();
  void ACRTable4AfterOpen();
  void ACRTable4FilterRecord(platform::db::Table& table, bool& accept);
  void MainMenuRadiosBrowseClick();
  void MainMenuRadiosOpenClick();
  void MainMenuRadiosNextClick();
  void MainMenuRadiosPrevClick();
  void MainRadioViewRadioClick();
  void MainRadioViewMenuClick();
  void PanelRadioRadioPaintDblClick(QObject* sender);
  void PanelRadioRadioPaintMouseUp(QMouseEvent* event);
  void PanelPlayRadioPanelPaintDblClick();
  // The station editor's run (its result: 1 "Save").
  virtual int ExecStationEditor(Teditradio1& editor);

  // ---- web information (web_info/*.cpp) ----------------------------------------------------------
  // The encyclopedia buttons (web_info/encyclopedia.cpp): a left click looks
  // the terms up through the web search and opens the encyclopedia page found
  // (the search page when none is); a right click opens the search page. The
  // wait cursor stays while the search runs; Escape stops it.
  void MainAlbumViewAlbumWikiClick();
  void MainAlbumViewAlbumWikiMouseDown(QMouseEvent* event);
  void MainAlbumViewArtistWikiClick();
  void MainAlbumViewArtistWikiMouseDown(QMouseEvent* event);
  void MainPlayerViewAlbumWikiClick();
  void MainPlayerViewAlbumWikiMouseDown(QMouseEvent* event);
  void MainPlayerViewArtistWikiClick();
  void MainPlayerViewArtistWikiMouseDown(QMouseEvent* event);
  void MainPlayerViewRadioArtistClick();
  // The queue page's menu, at the button's left edge, 32 pixels below its top.
  void MainPlayerViewMenuClick();
  // The five web panes (web_info/pane_events.cpp). New windows and a page's
  // closing are refused by the panes themselves.
  std::vector<platform::web::WebPane*> WebPanes() const;
  // A key pressed in a page goes to FormKeyDown; true when it was used.
  bool BrowserKeyDown(platform::web::WebPane* pane, QKeyEvent* event);
  // Asked inside the engine's navigation call: false refuses Url. A page
  // opens; an address that may be a stream or playlist is refused and looked
  // at on a queued step, which opens it after all (a page) or plays it.
  bool BrowserBeforeNavigate2(platform::web::WebPane* pane, const QUrl& url);

  // ---- the play queue (queue/play_queue*.cpp) -------------------------------------------------------
  // Every change of the queue renumbers it 1..n in table order (a row's
  // position is its record number), keeps PlaylistIndex on the song playing
  // and prepares the player's next row anew.
  void MainMenuPlaylistClearClick();
  void MainMenuPlaylistDeleteClick();
  void MainMenuPlaylistDeleteSongsClick();
  void MainMenuPlaylistDownClick();
  void MainMenuPlaylistUpClick();
  void MainMenuPlayerAddEndClick();
  void MainMenuPlayerAddNextClick();
  // The picker over the playlists folder, then OpenPlaylistFile.
  void MainMenuPlaylistOpenClick();
  // The file is read whole first: a file that is no playlist changes nothing;
  // then "009" about the old queue, then the queue is filled. False when the
  // file could not be used (the user was told).
  bool OpenPlaylistFile(const QString& file);
  // The queue written to File in the format of its extension; a file whose
  // entries were skipped at its opening is overwritten only after a question.
  // False when nothing was written (a failure is told, the old file stays).
  bool SavePlaylistAs(const QString& file);
  // Views 6 and 7: the picker, then AddSelectionToPlaylistFile.
  void MainMenuPlayerAddToPlaylistClick();
  bool AddSelectionToPlaylistFile(const QString& file);
  // The queue page's header picture.
  void PanelPlaylistAlbumPaintDblClick();
  void PanelPlaylistAlbumPaintMouseDown(QMouseEvent* event);
  void PanelPlaylistAlbumPaintMouseUp(QMouseEvent* event);
  // The playlists opened with skipped entries (main thread).
  PlaylistSkipRecord PlaylistSkips;
  QString openingPlaylist_;  // the file OpenPlaylistFile fills the queue from, while it asks "009"

  // ---- the footer (views/footer.cpp, views/footer_navigate.cpp) ---------------------------------------------
  // Kind 1 FooterView1, 2 FooterView2, 3 FooterStatus1, 4 FooterStatus2.
  void ShowFooterPanel(int kind);
  // Counts and margins of the labels; mode 0 also picks the panel and buttons
  // for View, mode 1 (from cell painters) stops after the labels.
  void UpdateFooter(TMainView view, int mode);
  void FooterView1Resize();
  void FooterView2Resize();
  // A footer button: page, column, item and web steps, filters and jumps.
  void FooterNavigate(bool jump, TSpeedButton* button);
  // A grid's keys: Enter alone runs Open; a letter or digit without Ctrl or
  // Alt jumps through the footer. False when the key is not one of them.
  bool OpenOrLetterJump(int key, Qt::KeyboardModifiers shift, const std::function<void()>& open);
  // Table's order up to its first comma ("artist" for "artist, year").
  static QString CurrentIndexField(const platform::db::Table& table);
  // The release of every footer navigation and letter button.
  void LibrarySpeedButtonMouseDown(TSpeedButton* button, QMouseEvent* event);

 private:
  // web_info/encyclopedia.cpp, web_info/pane_events.cpp
  void ConnectWebInfo();
  void ConnectWebPanes();
  void DisconnectWebPanes();
  // Blank page, then the search for Terms: looked up (LookUp) or shown. False
  // when nothing was opened (no pane, or Escape stopped the search); true
  // without a fetch for a pane that may not start the engine (it says why).
  bool ShowEncyclopediaPage(platform::web::WebPane* pane, const QStringList& terms, bool lookUp, bool pumpAll = false);
  void ShowPlaylistBrowser();
  void FollowPaneLink(QPointer<platform::web::WebPane> pane, const QUrl& url);
  void PlayPaneLinkEntries(const QString& address, const QStringList& entries);
  QHash<platform::web::WebPane*, QUrl> paneLetThrough_;  // the address each pane opens once after its look
  bool paneLinkRunning_ = false;                         // a followed link is being looked at or played
  // radio/radio_stations*.cpp
  void ConnectRadioStations();
  void RunRadioFilterDialog();
  void StepRadioStation(int distance);
  void ClickStoredRadioSortItem();
  // album_art/album_picture_menu.cpp
  void ConnectAlbumArt();
  // The pane's pictures listed again, the thumbnail remade from the first.
  void AfterAlbumPictureAction();
  // library/album_browsing*.cpp
  void ConnectAlbumBrowsing();
  void RunAlbumFilterDialog(bool reset);
  // burn/burn_commands.cpp: the three burn items
  void ConnectBurnCommands();
  // window/main_form.cpp
  void CreateComponents();
  void CreateHeader();
  void CreatePlayerPage();
  void CreateRadioPage();
  void CreateAlbumPage();
  void CreateFooter();
  // lyrics/lyrics_panel.cpp: the lyrics panel beside the queue grid
  void CreateLyricsPanel();
  // lyrics/lyrics_commands.cpp: the menu item, the view buttons and the tag editor's hook
  void ConnectLyricsCommands();
  // menus/main_menu.cpp, menus/main_menu_commands.cpp, menus/main_menu_keys.cpp
  void CreateMainMenu();
  void CreateContextMenus();
  void ConnectMenuCommands();
  void ConnectQueueCommands();
  void ConnectRipCommands();  // rip/rip_commands.cpp
  void InstallKeyHandler();
  QObject* keyHandler_ = nullptr;
  // player/player_controls.cpp, player/player_play.cpp
  void ConnectPlayerControls();
  void PlayQueueRow();
  void PlayChosenStationAgain();
  void PlayStation();
  void PlayAlbumsOrSongs(TMainView view);
  // window/main_form_paint.cpp
  void ConnectPainters();
  // window/button_glyphs.cpp
  void ConnectButtonGlyphs();
  // window/main_form_window.cpp
  void ConnectWindowHandling();
  void SetWindowStateFromMenu(Qt::WindowState state);
  void SizeGripMove(TPaintBox* grip, const QPoint& cursor);
  void WriteWindowRectangle();
  QPoint gripPress_;
  QTimer* rectangleWrite_ = nullptr;  // a moved window's rectangle, once the moving settles
  // window/main_form_hooks.cpp
  std::vector<QMetaObject::Connection> hookConnections_;
  // settings/settings_store_window.cpp, settings/settings_store_general.cpp
  void ClickStoredSortMenuItems();
  std::vector<QString> languageFiles_;
  // views/views.cpp, views/footer.cpp
  void ConnectViews();
  void ConnectFooter();
  // painters/panel_painter_*.cpp: the painters' handlers and what they leave for after the paint
  void ConnectPanelPainters();
  PanelPainterState& PanelPainters();
  void QueueAlbumHeaderLocate();
  void QueueStationHeaderSeek();
  void QueueSongRows(TDBCtrlGrid* grid, int rows, int panelHeight);
  void QueueLibraryGridLayout();
  void FitSongRows(TDBCtrlGrid* grid, const panel::SongRowLook& look);
  void PaintSongCell(TDBCtrlGrid* grid, const panel::SongRowLook& look, const platform::db::Table& table);
  void PaintTopPanel(TPaintBox* box, QPainter& canvas, panel::TopLook look, const panel::PictureDraw& picture,
                     const QString& rating);
  // The paint only queues a logo's address; the queued step fetches it and
  // stores it in every row naming it (painters/panel_painter_follow_ups.cpp).
  void AskStationLogo(const QString& address, QSize size);
  void QueueStationLogos();
  void RunQueuedStationLogos();
  void StoreStationLogoInRows(const QString& address, QSize size);
  std::shared_ptr<PanelPainterState> panelPainters_;
  // window/form_create.cpp, window/form_open.cpp, window/form_close.cpp: start-up and close. The
  // steps of parts still to come are empty until then.
  void CreateAudioPlayInfo();  // the player's events and header pictures
  void CreateCddbInfo();       // the CD database look-up
  void ProbeBurner();          // the disc burner and its menu items
  void CreateHeaderBitmaps();  // the header's pictures, at the first show
  void AskSaveQueue();         // "009": a changed queue kept as a playlist
  void RunLibraryLoop();
  void OpenLibrary();
  bool ChooseLibraryFile(bool create);
  // library/library_scan*.cpp
  void ApplyScanResult(TagReadResult& result);
  void ApplyReadyScanResults(int maxPending);
  void WriteAlbumAndSong(const core::TTAGRec& tag, const QString& folder, const QString& name);
  // tag_edit/tag_edit_commands.cpp
  void FillEditSongsInput(EditSongsInput& input, int& songTotal, bool& various);
  void ShowTagEditProgress(int done, int total, const QString& file);
  void EndTagEditCommand();
  // tag_edit/tag_edit_apply.cpp: the queue, album and song rows after FileName was written as New.
  void UpdateRowsAfterTagEdit(const QString& FileName, const core::TTAGRec& New,
                              const tag_editor::EditorFieldSet& changed);
  void UpdateQueueRowsAfterTagEdit(const QString& FileName, const core::TTAGRec& New);
  // cddb/cddb_lookup.cpp: one album looked up; false ends the command
  // (stopped, or no server knew the album).
  bool LookUpCddbAlbum(int index);
  // convert/convert_songs.cpp: one run of the dialog in Mode; one song (false: cancelled)
  void ConvertSelectedSongs(TConvertSongs1& dialog, convert::ConvertMode mode);
  bool ConvertOneSong(TConvertSongs1& dialog, int row, convert::ConvertTargets& targets, const QString& commandLine,
                      int rate);
  // organize/organize_songs*.cpp
  void RunOrganizeCommand(bool copy);
  // False when the user cancelled the album's preview (the command ends).
  bool OrganizeOneAlbum(int index, bool copy, const QString& root, bool removeRows, RowBatch& batch);
  // The row of Source after its file reached Target: renamed to Target with
  // the file's album key (returned; empty when the row went or is missing),
  // or deleted (RemoveRow).
  QString FollowMovedSong(const QString& source, const QString& target, bool removeRow);
  // The album row of OldKey after some of its songs took the keys and
  // folders of Moved (key, folder of its first file), in order.
  void FollowMovedAlbum(const QString& oldKey, const QList<QPair<QString, QString>>& moved);
  // Queue rows of moved files (old name -> new name, new name -> album key).
  void FollowMovedQueueRows(const QHash<QString, QString>& moved, const QHash<QString, QString>& keys);
  // The row of File wherever its album is, and that album when left empty.
  void DropSongRowOf(const QString& file);
  void StopPlayerForFiles(const QStringList& files);
  // The album's picture files of Directory moved or copied into Folder; the
  // count of those that arrived.
  int CarryAlbumPictures(const QString& directory, const QString& folder, bool organized, const QString& artist,
                         const QString& album, const QString& years, bool copy);
  void MakeFolderPicturesFor(const QString& folder, const QString& artist, const QString& album, const QString& years);
  void ScanFailed(const QString& what);
  std::unique_ptr<LibraryScanState> scan_;
  core::PumpPacer scanPacer_;  // the scan's pumps, a few milliseconds apart
  bool formCreated_ = false;   // FormCreate ran and FormClose has not finished
  bool formShown_ = false;
  void TerminationStep();
  bool terminating_ = false;
  bool terminationClosing_ = false;       // the close runs (it may ask questions)
  QPointer<QWidget> terminationEscaped_;  // the dialog sent Escape at the last step
  QTimer terminationTimer_;
  QTimer deferredCloseTimer_;  // CloseOnceCommandsReturn
  // visualisation/spectrum_form.cpp
  HeaderSpectrumView spectrumView_;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

// The one main form (null until it is made).
extern TForm1* Form1;

}  // namespace ui
