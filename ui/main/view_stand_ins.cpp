// Stand-ins for routines the views and the footer call that belong to album
// and station browsing, the player and the layout settings. Each does
// nothing (or reports the player idle) until its part replaces it here.

#include "ui/main/main_form.h"

#include "media/playback/bass_player.h"

namespace ui {

void TForm1::AfterScrollDatabase(bool) {}
void TForm1::AfterScrollRadio(bool) {}
void TForm1::MainMenuAlbumFilterResetClick() {}
void TForm1::MainMenuRadiosFilterResetClick() {}
void TForm1::ApplyLibraryGridLayout() {}
void TForm1::ApplyPlaylistPanelLayout() {}
void TForm1::ApplyRadioPanelLayout() {}
void TForm1::ApplyAlbumPanelLayout() {}
bool TForm1::PlayerPlaysWebAddress() const { return false; }
bool TForm1::PlayerPlaysDirectWebUrl() const { return false; }
void TForm1::HeaderPlayerVolumeChange() {
  if (AudioPlayer && HeaderPlayerVolume) AudioPlayer->SetVolume(HeaderPlayerVolume->Tag);
}

}  // namespace ui
