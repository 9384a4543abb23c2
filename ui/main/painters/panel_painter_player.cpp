// What the panel painters read of the player: its file and state, and the
// station and song of the now-playing state with the picture it shows.

#include "media/playback/bass_player.h"
#include "ui/main/player/player_info.h"
#include "ui/main/window/main_form.h"

namespace ui {

QString TForm1::PlayingFilename() const { return AudioPlayer ? AudioPlayer->Filename() : QString(); }

bool TForm1::PlayerStopped() const { return !AudioPlayer || AudioPlayer->Status == media::playback::daStopped; }

core::TURLRec TForm1::PlayingStation() const { return AudioPlayInfo ? AudioPlayInfo->URLTag : core::TURLRec(); }

core::TTAGRec TForm1::PlayingSong() const { return AudioPlayInfo ? AudioPlayInfo->TAGTag : core::NewTagRec(); }

QImage TForm1::PlayingSongPicture() const {
  // The picture the play-queue page shows for the song playing, decoded when the song started.
  return AudioPlayInfo ? AudioPlayInfo->AlbumArtPicture : QImage();
}

}  // namespace ui
