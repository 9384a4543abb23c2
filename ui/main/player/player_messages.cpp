// What the player sends the window: a station's name and titles, and the
// stop once the queue ran out; the header reset, and the queue page's song
// pane after each start and stop.

#include <QAction>

#include "core/message_pump.h"
#include "core/program_flags.h"
#include "core/widgets/window_helpers.h"
#include "media/playback/bass_player.h"
#include "media/playback/stream_metadata.h"
#include "ui/main/player/player_info.h"
#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::PlayerWebDataMessage(int kind, const QString& text) {
  try {
    LoadWebData(kind, text);
  } catch (...) {
  }
  core::ProcessPendingMessages(false);
}

void TForm1::PlayerStopMessage() {
  try {
    if (AudioPlayer) AudioPlayer->Stop();
    DBCtrlGrid3->FullInvalidate();
    DBCtrlGrid2->FullInvalidate();
  } catch (...) {
  }
}

void TForm1::LoadWebData(int control, const QString& text) {
  const bool station = AudioPlayer && AudioPlayer->PlayType == media::playback::daUrl;
  if (control == 0 || (control == 8 && station)) {
    StopReset();
    return;
  }
  if (!station) return;
  // Texts from the station are shown as they are: never markup, one line.
  if (control == media::playback::kWebStationName) {
    HeaderSongInfoWeb->setText(TPlayerInfo::PlainLine(text));
  } else if (control == media::playback::kWebStreamTitle) {
    HeaderSongInfo->setText(TPlayerInfo::PlainLine(text));
    TPlayerInfo::AlignSongLine(HeaderSongInfo);
    HeaderSongInfoWeb->setAlignment(HeaderSongInfo->alignment());
  }
}

void TForm1::StopReset() {
  core::LockWindowUpdateNested(nullptr);
  if (AudioPlayer) AudioPlayer->Stop();
  DBCtrlGrid3->FullInvalidate();
  DBCtrlGrid2->FullInvalidate();
}

void TForm1::MainPlayerViewAlbumClick() {
  PanelPlaylistPanelSongs->raise();
  DBCtrlGrid3->raise();
  PanelPlaylistAlbumPaint->update();
  DBCtrlGrid3->Invalidate();
  DBCtrlGrid2->Invalidate();
  HeaderSpectrum->update();
}

}  // namespace ui
