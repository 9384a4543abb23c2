// The main pop-up menu of every command, and the context menus that copy its
// sub-menus as they pop up. The commands are connected in
// main_menu_commands.cpp, the views' in views.cpp, the window's in
// main_form_window.cpp.

#include <QMenu>

#include "core/widgets/window_helpers.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

// Key, when given, shows after a tab: the menu draws it as the item's key
// text. The keys themselves are read by the key handler, not by shortcuts.
QAction* Item(QMenu* menu, const char* name, const char* caption, const char* key = nullptr, int tag = 0) {
  QString text = QString::fromLatin1(caption);
  if (key) text += QLatin1Char('\t') + QString::fromLatin1(key);
  QAction* action = menu->addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  action->setData(tag);
  return action;
}

// The name goes on both the sub-menu and its action in the parent menu, so a look-up by object
// name finds either one.
QMenu* SubMenu(QMenu* menu, const char* name, const char* caption) {
  QMenu* sub = menu->addMenu(QString::fromLatin1(caption));
  sub->setObjectName(QString::fromLatin1(name));
  sub->menuAction()->setObjectName(QString::fromLatin1(name));
  return sub;
}

// Without a name the separator's object name is left unset; the action is returned so callers can
// keep it, as MainMenuSeperator1, MainMenuSeperator2 and MainMenuPlayerSeperator are kept.
QAction* Separator(QMenu* menu, const char* name = nullptr) {
  QAction* action = menu->addSeparator();
  if (name) action->setObjectName(QString::fromLatin1(name));
  return action;
}

// "Reset and Filter", "Clear", "Filter" of the album and station filters.
void FilterItems(QMenu* menu, const QString& prefix, const char* resetKey, const char* clearKey, const char* filterKey,
                 QAction*& reset, QAction*& clear, QAction*& filter) {
  // Builds each object name as prefix plus suffix in Latin-1, e.g. "MainMenuAlbumFilter" and
  // "Reset" give "MainMenuAlbumFilterReset"; the temporary byte array lives until the end of the
  // full expression, so constData() stays valid through the Item call.
  const auto name = [&](const char* suffix) { return (prefix + QLatin1String(suffix)).toLatin1(); };
  reset = Item(menu, name("Reset").constData(), "Reset and Filter", resetKey);
  clear = Item(menu, name("Clear").constData(), "Clear", clearKey);
  // A null filterKey leaves the Filter caption without key text, as in the album's filter.
  filter = Item(menu, name("Filter").constData(), "Filter", filterKey);
}

// Tags follow caption order starting at 1, and each name is prefix plus tag: the album's third
// caption, "Album, Artist", gets tag 3 and the name "MainMenuAlbumSortby3". Items are appended, so
// index i holds tag i + 1 only if the vector starts empty.
void SortItems(QMenu* menu, const QString& prefix, std::initializer_list<const char*> captions,
               std::vector<QAction*>& items) {
  int tag = 0;
  for (const char* caption : captions) {
    // Incrementing before use makes the first tag 1, keeping 0, Item's default, for untagged
    // items.
    ++tag;
    const QByteArray name = (prefix + QString::number(tag)).toLatin1();
    items.push_back(Item(menu, name.constData(), caption, nullptr, tag));
  }
}

}  // namespace

void TForm1::CreateMainMenu() {
  // top is only a shorter name for MainToolbarMenuPopup, used while building.
  QMenu* top = MainToolbarMenuPopup = new QMenu(this);
  MainToolbarMenuPopup->setObjectName(QStringLiteral("MainToolbarMenuPopup"));

  // The key texts here are only shown in the menu; pressing them is handled by the key handler, by
  // view.
  MainMenuLibrary = SubMenu(top, "MainMenuLibrary", "Library");
  MainMenuLibraryOpen = Item(MainMenuLibrary, "MainMenuLibraryOpen", "Open", "Ctrl+O");
  MainMenuLibraryDelete = Item(MainMenuLibrary, "MainMenuLibraryDelete", "Delete", "Ctrl+D");
  MainMenuLibraryClear = Item(MainMenuLibrary, "MainMenuLibraryClear", "Clear", "Ctrl+C");
  MainMenuLibraryNew = Item(MainMenuLibrary, "MainMenuLibraryNew", "New", "Ctrl+N");
  MainMenuLibraryAdd = Item(MainMenuLibrary, "MainMenuLibraryAdd", "Add", "Ctrl+A");
  MainMenuLibraryCheck = Item(MainMenuLibrary, "MainMenuLibraryCheck", "Check", "Ctrl+V");
  MainMenuLibraryRip = Item(MainMenuLibrary, "MainMenuLibraryRip", "Rip", "Ctrl+R");

  // The album and songs sub-menus show several of the same captions and key texts, since each
  // applies to its own view.
  QMenu* album = MainMenuAlbum = SubMenu(top, "MainMenuAlbum", "Album");
  MainMenuAlbumOrganize = Item(album, "MainMenuAlbumOrganize", "Organize songs to location", "Ctrl+Q");
  MainMenuAlbumCopy = Item(album, "MainMenuAlbumCopy", "Copy songs to location", "Ctrl+M");
  MainMenuAlbumCddb = Item(album, "MainMenuAlbumCddb", "Get cddb from internet", "Ctrl+W");
  MainMenuAlbumBurn = Item(album, "MainMenuAlbumBurn", "Burn songs to disc", "Ctrl+B");
  MainMenuAlbumEdit = Item(album, "MainMenuAlbumEdit", "Edit song tags", "Ctrl+E");
  MainMenuAlbumDelete = Item(album, "MainMenuAlbumDelete", "Delete songs", "Del");
  // Separators are named so that they, too, can be found by object name.
  Separator(album, "MainMenuAlbumSeperator1");
  MainMenuAlbumFilter = SubMenu(album, "MainMenuAlbumFilter", "Filter");
  // The album filter shows Ctrl+F on Reset and Alt+C on Clear, and no key on Filter.
  FilterItems(MainMenuAlbumFilter, QStringLiteral("MainMenuAlbumFilter"), "Ctrl+F", "Alt+C", nullptr,
              MainMenuAlbumFilterReset, MainMenuAlbumFilterClear, MainMenuAlbumFilterFilter);
  MainMenuAlbumSort = SubMenu(album, "MainMenuAlbumSort", "Sort by");
  // The seven captions become tags 1 to 7 in MainMenuAlbumSortby, in this order, so reordering
  // them changes which tag each sort gets.
  SortItems(MainMenuAlbumSort, QStringLiteral("MainMenuAlbumSortby"),
            {"Artist, Year", "Artist, Album", "Album, Artist", "Year, Artist, Album", "Year, Album, Artist",
             "Genre, Artist, Album", "Genre, Album, Artist"},
            MainMenuAlbumSortby);

  QMenu* songs = MainMenuSongs = SubMenu(top, "MainMenuSongs", "Songs");
  MainMenuSongsOrganize = Item(songs, "MainMenuSongsOrganize", "Organize songs to location", "Ctrl+Q");
  MainMenuSongsCopy = Item(songs, "MainMenuSongsCopy", "Copy songs to location", "Ctrl+M");
  MainMenuSongsLyrics = Item(songs, "MainMenuSongsLyrics", "Get lyrics from internet");
  MainMenuSongsCddb = Item(songs, "MainMenuSongsCddb", "Get cddb from internet", "Ctrl+W");
  MainMenuSongsTagFromFilename = Item(songs, "MainMenuSongsTagFromFilename", "Get tag from filename");
  MainMenuSongsBurn = Item(songs, "MainMenuSongsBurn", "Burn songs to disc", "Ctrl+B");
  MainMenuSongsConvert = Item(songs, "MainMenuSongsConvert", "Convert songs", "Ctrl+V");
  MainMenuSongsEdit = Item(songs, "MainMenuSongsEdit", "Edit song tags", "Ctrl+E");
  MainMenuSongsDelete = Item(songs, "MainMenuSongsDelete", "Delete songs", "Ctrl+D");
  Separator(songs, "MainMenuSongsSeperator1");
  MainMenuSongsAlbumArt = Item(songs, "MainMenuSongsAlbumArt", "Browse albumart", "Ctrl+I");
  MainMenuSongsCheckLocation = Item(songs, "MainMenuSongsCheckLocation", "Check location", "Ctrl+U");
  MainMenuSongsOpen = Item(songs, "MainMenuSongsOpen", "Open location", "Ctrl+O");
  Separator(songs, "MainMenuSongsSeperator2");
  MainMenuSongsNext = Item(songs, "MainMenuSongsNext", "Next album", "Ctrl+Right");
  MainMenuSongsPrev = Item(songs, "MainMenuSongsPrev", "Prev album", "Ctrl+Left");

  QMenu* radios = MainMenuRadios = SubMenu(top, "MainMenuRadios", "Radio");
  MainMenuRadiosDelete = Item(radios, "MainMenuRadiosDelete", "Delete radiostation", "Del");
  MainMenuRadiosNew = Item(radios, "MainMenuRadiosNew", "New radiostation", "Alt+N");
  MainMenuRadiosEdit = Item(radios, "MainMenuRadiosEdit", "Edit radiostation", "Alt+E");
  Separator(radios, "MainMenuRadiosSeperator1");
  MainMenuRadiosFilter = SubMenu(radios, "MainMenuRadiosFilter", "Filter");
  // Unlike the album filter, all three radio filter items show a key.
  FilterItems(MainMenuRadiosFilter, QStringLiteral("MainMenuRadiosFilter"), "Ctrl+F", "Ctrl+C", "Alt+F",
              MainMenuRadiosFilterReset, MainMenuRadiosFilterClear, MainMenuRadiosFilterFilter);
  MainMenuRadiosSort = SubMenu(radios, "MainMenuRadiosSort", "Sort by");
  // The radio sort items get tags 1 to 3 directly rather than through SortItems, so their names
  // carry words, not numbers.
  MainMenuRadiosSortName = Item(MainMenuRadiosSort, "MainMenuRadiosSortName", "Name", nullptr, 1);
  MainMenuRadiosSortGenre = Item(MainMenuRadiosSort, "MainMenuRadiosSortGenre", "Genre", nullptr, 2);
  MainMenuRadiosSortCountry = Item(MainMenuRadiosSort, "MainMenuRadiosSortCountry", "Country", nullptr, 3);

  QMenu* radio = MainMenuRadio = SubMenu(top, "MainMenuRadio", "Radio");
  MainMenuRadioBrowse = Item(radio, "MainMenuRadioBrowse", "Browse station art", "Alt+I");
  MainMenuRadioOpen = Item(radio, "MainMenuRadioOpen", "Open webbrowser", "Alt+O");
  Separator(radio, "MainMenuRadioSeperator1");
  MainMenuRadioNext = Item(radio, "MainMenuRadioNext", "Next radiostation", "Alt+Left");
  MainMenuRadioPrev = Item(radio, "MainMenuRadioPrev", "Prev radiostation", "Alt+Right");

  QMenu* playlist = MainMenuPlaylist = SubMenu(top, "MainMenuPlaylist", "Playlist");
  MainMenuPlaylistDown = Item(playlist, "MainMenuPlaylistDown", "Move songs down", "Ctrl+Down");
  MainMenuPlaylistUp = Item(playlist, "MainMenuPlaylistUp", "Move songs up", "Ctrl+Up");
  Separator(playlist, "MainMenuPlaylistSeperator1");
  MainMenuPlaylistDeleteSongs = Item(playlist, "MainMenuPlaylistDeleteSongs", "Delete songs", "Del");
  Separator(playlist, "MainMenuPlaylistSeperator2");
  MainMenuPlaylistDelete = Item(playlist, "MainMenuPlaylistDelete", "Delete playlist", "Ctrl+D");
  MainMenuPlaylistOpen = Item(playlist, "MainMenuPlaylistOpen", "Open playlist", "Ctrl+O");
  MainMenuPlaylistClear = Item(playlist, "MainMenuPlaylistClear", "Clear playlist", "Ctrl+C");
  MainMenuPlaylistSave = Item(playlist, "MainMenuPlaylistSave", "Save playlist", "Ctrl+S");
  MainMenuPlaylistBurn = Item(playlist, "MainMenuPlaylistBurn", "Burn playlist");

  // The playlist view items carry tags 1 to 3, the same as the order of their Ctrl+1 to Ctrl+3 key
  // texts.
  MainMenuView = SubMenu(top, "MainMenuView", "View");
  MainMenuViewLibrary = Item(MainMenuView, "MainMenuViewLibrary", "Album");
  MainMenuViewRadio = Item(MainMenuView, "MainMenuViewRadio", "Radio");
  MainMenuViewPlaylist = SubMenu(MainMenuView, "MainMenuViewPlaylist", "Playlist");
  MainMenuViewPlaylistPlaylist = Item(MainMenuViewPlaylist, "MainMenuViewPlaylistPlaylist", "Playlist");
  Separator(MainMenuViewPlaylist, "MainMenuViewPlaylistSeperator1");
  MainMenuViewPlaylistSongs = Item(MainMenuViewPlaylist, "MainMenuViewPlaylistSongs", "Songs", "Ctrl+1", 1);
  MainMenuViewPlaylistRadio = Item(MainMenuViewPlaylist, "MainMenuViewPlaylistRadio", "Radio", "Ctrl+2", 2);
  MainMenuViewPlaylistWeb = Item(MainMenuViewPlaylist, "MainMenuViewPlaylistWeb", "Web", "Ctrl+3", 3);
  Separator(MainMenuView, "MainMenuViewSeperator1");
  MainMenuViewSettings = Item(MainMenuView, "MainMenuViewSettings", "Settings", "F12");
  MainMenuHelp = Item(MainMenuView, "MainMenuHelp", "Help", "F1");

  // This separator and the player's are kept in members, unlike the separators inside the
  // sub-menus.
  MainMenuSeperator1 = Separator(top, "MainMenuSeperator1");
  QMenu* player = MainMenuPlayer = SubMenu(top, "MainMenuPlayer", "Player");
  MainMenuPlayerGoto = Item(player, "MainMenuPlayerGoto", "Goto playing album", "F4");
  MainMenuPlayerSeperator = Separator(player, "MainMenuPlayerSeperator");
  MainMenuPlayerAddEnd = Item(player, "MainMenuPlayerAddEnd", "Add to end", "F3");
  MainMenuPlayerAddPlaylist = Item(player, "MainMenuPlayerAddPlaylist", "Add to file");
  MainMenuPlayerAddNext = Item(player, "MainMenuPlayerAddNext", "Add next", "F2");
  MainMenuPlayerPlay = Item(player, "MainMenuPlayerPlay", "Play");

  MainMenuSeperator2 = Separator(top, "MainMenuSeperator2");
  MainMenuMaximize = Item(top, "MainMenuMaximize", "Maximize");
  MainMenuMinimize = Item(top, "MainMenuMinimize", "Minimize");
  MainMenuTaskbar = Item(top, "MainMenuTaskbar", "Taskbar");
  MainMenuRestore = Item(top, "MainMenuRestore", "Restore");
  MainMenuExit = Item(top, "MainMenuExit", "Exit");

  // Each time before the main menu shows, MainMenuPopupPopup runs.
  QObject::connect(MainToolbarMenuPopup, &QMenu::aboutToShow, this, [this] { MainMenuPopupPopup(); });
  // Core is handed a callback that runs UpdateMenuStates when it chooses.
  core::SetMainMenuPopupPopup([this] { UpdateMenuStates(); });
}

namespace {

// The popup starts empty and belongs to owner; every time it is about to show,
// core::CopyMenuToPopup fills it from source, so it follows the source's current items.
QMenu* Popup(QWidget* owner, const char* name, QMenu* source) {
  auto* popup = new QMenu(owner);
  popup->setObjectName(QString::fromLatin1(name));
  // Both pointers are captured raw, so source has to stay alive as long as popup; using popup as
  // the connection's context ends the connection when popup is destroyed.
  QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, source] { core::CopyMenuToPopup(source, popup); });
  return popup;
}

// A view button pops its menu under itself when clicked.
void PopsUnder(TSpeedButton* button, QMenu* popup) {
  // (0, height) in the button's own coordinates is its lower-left corner; for a button 24 pixels
  // high whose top-left is at (100, 50) on screen, the menu opens at (100, 74). The connection
  // ends when popup is destroyed.
  QObject::connect(button, &QToolButton::clicked, popup,
                   [button, popup] { popup->popup(button->mapToGlobal(QPoint(0, button->height()))); });
}

}  // namespace

// CreateMainMenu has to run first: each Popup stores the sub-menu pointer it is given at this
// call, so a sub-menu not yet built would leave that popup copying from null.
void TForm1::CreateContextMenus() {
  PanelAlbumsPopupMenu = Popup(this, "PanelAlbumsPopupMenu", MainMenuAlbum);
  PanelSongsPopupMenu = Popup(this, "PanelSongsPopupMenu", MainMenuSongs);
  PanelPlaylistPopupMenu = Popup(this, "PanelPlaylistPopupMenu", MainMenuPlaylist);
  PanelRadiosPopupMenu = Popup(this, "PanelRadiosPopupMenu", MainMenuRadios);
  PanelRadioPopupMenu = Popup(this, "PanelRadioPopupMenu", MainMenuRadio);
  // The copy refreshes the main menu's states first, so a station playing
  // leaves "Goto playing album" out.
  MainToolbarPlayerPopup = Popup(this, "MainToolbarPlayerPopup", MainMenuPlayer);

  // Each grid gets the popup for its view: albums, songs, playlist and radios.
  DBCtrlGrid1->PopupMenu = PanelAlbumsPopupMenu;
  DBCtrlGrid2->PopupMenu = PanelSongsPopupMenu;
  DBCtrlGrid3->PopupMenu = PanelPlaylistPopupMenu;
  DBCtrlGrid4->PopupMenu = PanelRadiosPopupMenu;
  // The album view's button opens the songs popup, not the albums one.
  PopsUnder(MainAlbumViewMenu, PanelSongsPopupMenu);
  // MainRadioViewMenu opens the menu itself (station browsing), MainPlayerViewMenu too (web_info/).
  HeaderPlayerPlay->setContextMenuPolicy(Qt::CustomContextMenu);
  // The click position is ignored; HeaderPlayerPlayMouseDown decides what happens.
  QObject::connect(HeaderPlayerPlay, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint&) { HeaderPlayerPlayMouseDown(); });
}

}  // namespace ui
