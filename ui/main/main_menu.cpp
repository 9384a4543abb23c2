// The main pop-up menu: its items, and which of them the window state and
// the view allow. The commands themselves are connected where they are
// implemented.

#include "core/widgets/window_helpers.h"
#include "ui/main/main_form.h"

#include <QMenu>

namespace ui {

namespace {

// Adds an action whose caption is read as Latin-1 and whose object name is set, so code can find
// the item by name; the tag goes into the action's data and stays 0 unless given, as on the
// playlist view's three items, which get 1, 2 and 3.
QAction* Item(QMenu* menu, const char* name, const char* caption, int tag = 0) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(QString::fromLatin1(name));
  action->setData(tag);
  return action;
}

// The name goes on both the sub-menu and the action that stands for it in the parent menu, so a
// look-up by object name finds either one.
QMenu* SubMenu(QMenu* menu, const char* name, const char* caption) {
  QMenu* sub = menu->addMenu(QString::fromLatin1(caption));
  sub->setObjectName(QString::fromLatin1(name));
  sub->menuAction()->setObjectName(QString::fromLatin1(name));
  return sub;
}

}  // namespace

void TForm1::CreateMainMenu() {
  MainToolbarMenuPopup = new QMenu(this);
  MainToolbarMenuPopup->setObjectName(QStringLiteral("MainToolbarMenuPopup"));

  MainMenuView = SubMenu(MainToolbarMenuPopup, "MainMenuView", "View");
  MainMenuViewLibrary = Item(MainMenuView, "MainMenuViewLibrary", "Album");
  MainMenuViewRadio = Item(MainMenuView, "MainMenuViewRadio", "Radio");
  MainMenuViewPlaylist = SubMenu(MainMenuView, "MainMenuViewPlaylist", "Playlist");
  MainMenuViewPlaylistPlaylist = Item(MainMenuViewPlaylist, "MainMenuViewPlaylistPlaylist", "Playlist");
  MainMenuViewPlaylist->addSeparator();
  MainMenuViewPlaylistSongs = Item(MainMenuViewPlaylist, "MainMenuViewPlaylistSongs", "Songs", 1);
  MainMenuViewPlaylistRadio = Item(MainMenuViewPlaylist, "MainMenuViewPlaylistRadio", "Radio", 2);
  MainMenuViewPlaylistWeb = Item(MainMenuViewPlaylist, "MainMenuViewPlaylistWeb", "Web", 3);
  // Each shortcut is set after its item exists, pairing Ctrl+1 to Ctrl+3 with tags 1 to 3 in
  // order.
  MainMenuViewPlaylistSongs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
  MainMenuViewPlaylistRadio->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
  MainMenuViewPlaylistWeb->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
  MainMenuView->addSeparator();
  MainMenuViewSettings = Item(MainMenuView, "MainMenuViewSettings", "Settings");
  MainMenuHelp = Item(MainMenuView, "MainMenuHelp", "Help");

  // The separator is kept in a member and named, like the items around it.
  MainMenuSeperator2 = MainToolbarMenuPopup->addSeparator();
  MainMenuSeperator2->setObjectName(QStringLiteral("MainMenuSeperator2"));
  MainMenuMaximize = Item(MainToolbarMenuPopup, "MainMenuMaximize", "Maximize");
  MainMenuMinimize = Item(MainToolbarMenuPopup, "MainMenuMinimize", "Minimize");
  MainMenuTaskbar = Item(MainToolbarMenuPopup, "MainMenuTaskbar", "Taskbar");
  MainMenuRestore = Item(MainToolbarMenuPopup, "MainMenuRestore", "Restore");
  MainMenuExit = Item(MainToolbarMenuPopup, "MainMenuExit", "Exit");

  // Visibility is refreshed each time, just before the menu shows, so it follows the window's
  // current state.
  QObject::connect(MainToolbarMenuPopup, &QMenu::aboutToShow, this, [this] { MainMenuPopupPopup(); });
  // Core is handed the same refresh as a callback, to run when it chooses.
  core::SetMainMenuPopupPopup([this] { MainMenuPopupPopup(); });
}

// windowState() is a set of flags, so each test is independent. A maximized window shows Restore
// and Minimize and hides Maximize; a normal window hides Restore. A window that is both maximized
// and minimized shows Restore only. Taskbar and Exit are never touched here.
void TForm1::MainMenuPopupPopup() {
  const Qt::WindowStates state = windowState();
  MainMenuRestore->setVisible(state != Qt::WindowNoState);
  MainMenuMaximize->setVisible(!state.testFlag(Qt::WindowMaximized));
  MainMenuMinimize->setVisible(!state.testFlag(Qt::WindowMinimized));
}

}  // namespace ui
