// Stand-ins for routines the views and the footer call that belong to the
// player and the radio index page. Each
// does as little as the views need until its part replaces it here.

#include "media/playback/bass_player.h"
#include "ui/main/window/main_form.h"

namespace ui {

bool TForm1::PlayerPlaysWebAddress() const { return AudioPlayer && AudioPlayer->PlayType == media::playback::daUrl; }
bool TForm1::PlayerPlaysDirectWebUrl() const { return false; }
void TForm1::HeaderPlayerVolumeChange() {
  if (AudioPlayer && HeaderPlayerVolume) AudioPlayer->SetVolume(HeaderPlayerVolume->Tag);
}

}  // namespace ui
