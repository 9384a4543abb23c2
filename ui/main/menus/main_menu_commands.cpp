// The menu's commands that are not the views' or the window's: help, the
// library's New, Open, Add, Check, Clear and Delete, the songs' check, the
// tag editor's two commands, organize, copy and delete songs, the CDDB
// look-up, lyrics, and
// the hooks of the commands still to come, each of which says so by its
// caption.

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>
#include <algorithm>

#include "core/user_prompts.h"
#include "platform/web/site_address.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/about_dialog.h"

namespace ui {

namespace {

// The caption without the key text after the tab.
QString Caption(const QAction* item) { return item->text().section(QLatin1Char('\t'), 0, 0); }

}  // namespace

void TForm1::CommandNotAvailable(const QString& caption) {
  core::ShowPlainMessage(caption + QStringLiteral(": not available yet."));
}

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
  std::vector<QAction*> built{
      MainMenuAlbumOrganize,      MainMenuSongsOrganize,        MainMenuLibraryNew,   MainMenuLibraryOpen,
      MainMenuLibraryAdd,         MainMenuLibraryCheck,         MainMenuLibraryClear, MainMenuLibraryDelete,
      MainMenuSongsCheckLocation, MainMenuPlayerPlay,           MainMenuPlayerGoto,   MainMenuAlbumEdit,
      MainMenuSongsEdit,          MainMenuSongsTagFromFilename, MainMenuAlbumCopy,    MainMenuSongsCopy,
      MainMenuAlbumDelete,        MainMenuSongsDelete,          MainMenuAlbumCddb,    MainMenuSongsCddb};
  built.push_back(MainMenuSongsLyrics);
  built.push_back(MainMenuSongsConvert);
  built.insert(built.end(), albumBrowsingItems_.begin(), albumBrowsingItems_.end());
  built.insert(built.end(), radioStationItems_.begin(), radioStationItems_.end());
  ConnectQueueCommands(built);
  ConnectRipCommands(built);
  ConnectBurnCommands(built);

  // Every other item of these menus is a command still to come.
  std::vector<QAction*> hooks;
  const auto collect = [&hooks](auto& self, const QMenu* menu) -> void {
    for (QAction* item : menu->actions()) {
      if (item->isSeparator()) continue;
      if (item->menu()) {
        self(self, item->menu());
        continue;
      }
      hooks.push_back(item);
    }
  };
  for (const QMenu* menu : {MainMenuLibrary, MainMenuAlbum, MainMenuSongs, MainMenuRadios, MainMenuRadio,
                            MainMenuPlaylist, MainMenuPlayer}) {
    collect(collect, menu);
  }
  for (QAction* item : hooks) {
    if (std::find(built.begin(), built.end(), item) != built.end()) continue;
    connect(item, &QAction::triggered, this, [this, item] { CommandNotAvailable(Caption(item)); });
  }
}

}  // namespace ui
