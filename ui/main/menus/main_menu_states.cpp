// Which items of the main menu show: by the window state, the view and what
// the player plays. Run before the menu shows, before each copy into a context
// menu and at each key press.

#include <QAction>
#include <QMenu>

#include "core/message_pump.h"
#include "media/playback/bass_player.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::UpdateMenuStates() {
  const Qt::WindowStates state = windowState();
  MainMenuRestore->setVisible(state != Qt::WindowNoState);
  MainMenuMaximize->setVisible(!state.testFlag(Qt::WindowMaximized));
  MainMenuMinimize->setVisible(!state.testFlag(Qt::WindowMinimized));

  const bool file = PlayerPlaysFile();
  for (QAction* item : {MainMenuPlayerGoto, MainMenuPlayerSeperator, MainMenuSeperator1}) item->setVisible(file);

  const TMainView view = CurrentView();
  for (QAction* item : {MainMenuPlayerAddPlaylist, MainMenuPlayerAddNext, MainMenuPlayerAddEnd}) {
    item->setVisible(view > 5);
  }
  for (QMenu* menu : {MainMenuRadiosFilter, MainMenuRadiosSort, MainMenuRadios})
    menu->menuAction()->setVisible(view == 4);
  MainMenuPlaylist->menuAction()->setVisible(view == 1);
  MainMenuLibrary->menuAction()->setVisible(view == 6);
  MainMenuAlbum->menuAction()->setVisible(view == 6);
  MainMenuPlayer->menuAction()->setVisible(view > 3);
  MainMenuRadio->menuAction()->setVisible(view == 5);
  MainMenuSongs->menuAction()->setVisible(view == 7);
  // "Remove lyrics" takes the lyrics command away.
  MainMenuSongsLyrics->setVisible(!SettingsValues::Instance().Boolean(QStringLiteral("SettingsPlayTAGLyrics")));
}

void TForm1::MainMenuPopupPopup() {
  UpdateMenuStates();
  // Paints what the states changed before the menu shows. The key handler and
  // menu copies refresh without this: a pump there would deliver the next
  // key of a held key inside this one.
  core::ProcessPendingMessages(false);
}

bool TForm1::PlayerPlaysFile() const { return AudioPlayer && AudioPlayer->PlayType == media::playback::daFile; }

}  // namespace ui
