// Stand-ins for routines the views and the footer call that belong to the
// radio index page and the layout settings. Each
// does as little as the views need until its part replaces it here.

#include "media/playback/bass_player.h"
#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::ApplyLibraryGridLayout() {}
void TForm1::ApplyPlaylistPanelLayout() {}
void TForm1::ApplyRadioPanelLayout() {}
void TForm1::ApplyAlbumPanelLayout() {}
bool TForm1::PlayerPlaysWebAddress() const { return AudioPlayer && AudioPlayer->PlayType == media::playback::daUrl; }
bool TForm1::PlayerPlaysDirectWebUrl() const { return false; }
void TForm1::HeaderPlayerVolumeChange() {
  if (AudioPlayer && HeaderPlayerVolume) AudioPlayer->SetVolume(HeaderPlayerVolume->Tag);
}

}  // namespace ui
