// What the panel painters read of the player. The now-playing station and
// song belong to the player's now-playing state; until it provides them here
// the headers show none, and the queue header's picture is the playing song's
// folder art.

#include <QFileInfo>

#include "core/picture_files.h"
#include "media/playback/bass_player.h"
#include "platform/image/image_codec.h"
#include "ui/main/main_form.h"
#include "ui/main/panel_painter_layout.h"

namespace ui {

QString TForm1::PlayingFilename() const { return AudioPlayer ? AudioPlayer->Filename() : QString(); }

bool TForm1::PlayerStopped() const { return !AudioPlayer || AudioPlayer->Status == media::playback::daStopped; }

core::TURLRec TForm1::PlayingStation() const { return {}; }

core::TTAGRec TForm1::PlayingSong() const { return core::NewTagRec(); }

QImage TForm1::PlayingSongPicture() const {
  const core::TTAGRec song = PlayingSong();
  if (song.filename.isEmpty()) return {};
  const QString folder = QFileInfo(song.filename).path() + QLatin1Char('/');
  const QString art = core::FindAlbumArtFile(false, false, folder, song.artist, song.album, song.year);
  if (art.isEmpty() || art == folder) return {};
  return platform::image::DecodeImageFile(art, panel::kPanelPictureLimitMb);
}

}  // namespace ui
