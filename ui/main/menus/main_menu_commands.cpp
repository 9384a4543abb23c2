// The menu's commands that are not the views' or the window's: help, the
// library's New, Open, Add, Check, Clear and Delete, the songs' check, the
// tag editor's two commands, organize, copy and delete songs, the CDDB
// look-up, lyrics and convert; the queue's, rip's and burn's commands are
// connected by their own folders.

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

#include "platform/web/site_address.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/about_dialog.h"

namespace ui {

namespace {

// Empty while the program has no web site.
QUrl HelpPage() { return platform::web::SitePageUrl(QString::fromUtf16(platform::web::kHelpPath)); }

}  // namespace

void TForm1::MainMenuHelpClick() {
  if (!ShowHelpAbout()) return;
  const QUrl help = HelpPage();
  if (!help.isEmpty()) QDesktopServices::openUrl(help);
}

bool TForm1::ShowHelpAbout() {
  // Without a help page the box offers none.
  TAbout1 about(this, !HelpPage().isEmpty());
  return about.exec() == 1;  // "Help"
}

void TForm1::ConnectMenuCommands() {
  connect(MainMenuHelp, &QAction::triggered, this, [this] { MainMenuHelpClick(); });
  connect(MainMenuAlbumOrganize, &QAction::triggered, this, [this] { MainMenuAlbumOrganizeClick(); });
  connect(MainMenuSongsOrganize, &QAction::triggered, this, [this] { MainMenuAlbumOrganizeClick(); });
  connect(MainMenuAlbumCopy, &QAction::triggered, this, [this] { MainMenuAlbumCopyClick(); });
  connect(MainMenuSongsCopy, &QAction::triggered, this, [this] { MainMenuAlbumCopyClick(); });
  connect(MainMenuAlbumDelete, &QAction::triggered, this, [this] { MainMenuAlbumDeleteClick(); });
  connect(MainMenuSongsDelete, &QAction::triggered, this, [this] { MainMenuAlbumDeleteClick(); });
  connect(MainMenuLibraryNew, &QAction::triggered, this, [this] { MainMenuLibraryNewClick(); });
  connect(MainMenuLibraryOpen, &QAction::triggered, this, [this] { MainMenuLibraryOpenClick(); });
  connect(MainMenuLibraryAdd, &QAction::triggered, this, [this] { MainMenuLibraryAddClick(); });
  connect(MainMenuLibraryCheck, &QAction::triggered, this, [this] { MainMenuLibraryCheckClick(); });
  connect(MainMenuLibraryClear, &QAction::triggered, this, [this] { MainMenuLibraryClearClick(); });
  connect(MainMenuLibraryDelete, &QAction::triggered, this, [this] { MainMenuLibraryDeleteClick(); });
  connect(MainMenuSongsCheckLocation, &QAction::triggered, this, [this] { MainMenuSongsCheckClick(); });
  connect(MainMenuAlbumEdit, &QAction::triggered, this, [this] { MainMenuAlbumEditClick(); });
  connect(MainMenuSongsEdit, &QAction::triggered, this, [this] { MainMenuAlbumEditClick(); });
  connect(MainMenuSongsTagFromFilename, &QAction::triggered, this, [this] { MainMenuAlbumFileClick(); });
  connect(MainMenuAlbumCddb, &QAction::triggered, this, [this] { MainMenuAlbumCddbClick(); });
  connect(MainMenuSongsCddb, &QAction::triggered, this, [this] { MainMenuAlbumCddbClick(); });
  connect(MainMenuSongsConvert, &QAction::triggered, this, [this] { MainMenuSongsConvertClick(); });
  ConnectLyricsCommands();
  ConnectQueueCommands();
  ConnectRipCommands();
  ConnectBurnCommands();
}

}  // namespace ui
