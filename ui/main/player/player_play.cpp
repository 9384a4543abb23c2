// The play command: resumes a paused song, or plays what the view shows:
// the queue (from its chosen row), a station, or the chosen albums or songs,
// which first become the new queue.

#include <QCursor>
#include <QMenu>

#include "core/message_pump.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/stream_resolver.h"
#include "core/user_prompts.h"
#include "core/widgets/window_helpers.h"
#include "media/playback/bass_player.h"
#include "platform/audio/audio_errors.h"
#include "platform/web/web_pane.h"
#include "ui/main/databases/library_tables.h"
#include "ui/main/library/selection.h"
#include "ui/main/player/player_info.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"

namespace ui {

namespace {

using media::playback::daFile;
using media::playback::daPaused;
using platform::db::Table;

const QString kPosition = QStringLiteral("position");
const QString kFileName = QStringLiteral("filename");

// The stream addresses of a station's "UrlPlay": its playlist read, or the
// address itself when it is a stream.
QStringList StationStreams(const QString& urlPlay) {
  QStringList streams;
  if (!urlPlay.trimmed().isEmpty()) core::ResolveStreamUrls(urlPlay.trimmed(), streams);
  return streams;
}

// A station none of whose addresses played: the user is told, with the
// player's reason for the last address tried. A stop that cut the opening
// short is the user's own doing and says nothing.
void TellStationNotPlayed(const QString& name, bool tried, int error) {
  if (tried && error == platform::audio::kErrorInterrupted) return;
  const QString reason =
      tried ? QStringLiteral("%1 (error code %2)").arg(platform::audio::ErrorDescription(error)).arg(error)
            : QStringLiteral("it has no address that can be played");
  SetScreenCursor(Qt::ArrowCursor);  // the box waits for the user, not the player
  core::ShowPlainMessage(
      QStringLiteral("The station \"%1\" could not be played: %2.").arg(TPlayerInfo::PlainLine(name), reason));
}

}  // namespace

void TForm1::HeaderPlayerPlayClick(QObject* sender) {
  if (!AudioPlayer || !AudioPlayInfo) return;
  SetScreenCursor(Qt::BusyCursor);
  if (AudioPlayer->Status == daPaused) {
    AudioPlayer->Pause();
    SetStopButtonState(kPicturePause);
    HeaderPlayerStop->update();
  } else if (CurrentView() > 5 && AudioPlayer->PlayType == daFile) {
    const QPoint at = sender == HeaderPlayerPlay
                          ? MainPanelHeader->mapToGlobal(QPoint(133, MainPanelHeader->height() - 8))
                          : QCursor::pos();
    MainToolbarPlayerPopup->popup(at);
  } else {
    CreateBitmaps();
    switch (CurrentView()) {
      case 1:
        PlayQueueRow();
        break;
      case 2:
        PlayChosenStationAgain();
        break;
      case 4:
      case 5:
        PlayStation();
        break;
      case 6:
      case 7:
        PlayAlbumsOrSongs(CurrentView());
        break;
      default:
        break;
    }
  }
  SetScreenCursor(Qt::ArrowCursor);
  const QString playing = AudioPlayer->Filename();
  if (playing.isEmpty() || playing == QLatin1String("-")) StopReset();
}

void TForm1::PlayQueueRow() {
  Table& queue = Data.ACRTable3;
  // The grid's lock moves the queue to the grid's anchor.
  DBCtrlGrid3->LockPanel();
  core::LockWindowUpdateNested(MainPlayerTab);
  try {
    if (queue.Active() && !queue.IsEmpty()) {
      if (DBCtrlGrid3->SelectedCount() > 0) {
        AudioPlayer->Stop();
      } else {
        queue.First();
      }
      AudioPlayInfo->SetPlaylistIndex(queue.Value(kPosition).toInt());
      AudioPlayer->Play(queue.AsString(kFileName));
    }
  } catch (...) {
    StopReset();
  }
  core::LockWindowUpdateNested(nullptr);
  DBCtrlGrid3->UnLockPanel();
}

void TForm1::PlayChosenStationAgain() {
  TPlayerInfo& info = *AudioPlayInfo;
  HeaderSongInfo->setText(core::GetMessageText(QStringLiteral("303")));
  bool playing = false;
  const QStringList streams = StationStreams(info.URLTag.urlplay);
  for (const QString& address : streams) {
    if ((playing = AudioPlayer->Play(address))) break;
  }
  info.DirectWebURL = playing && AudioPlayer->PlayType == media::playback::daUrl;
  if (!playing) {
    StopReset();
    TellStationNotPlayed(info.URLTag.name, !streams.isEmpty(), AudioPlayer->LastError());
  }
  if (PanelPlayRadioPanelBrowser) {
    PanelPlayRadioPanelBrowser->Go(Data.ACRTable4.Active() ? Data.ACRTable4.AsString(QStringLiteral("UrlWebpage"))
                                                           : info.URLTag.urlwebpage);
  }
  core::ProcessPendingMessages(false);
  core::WaitPumping(100, true);
}

void TForm1::PlayStation() {
  TPlayerInfo& info = *AudioPlayInfo;
  StopReset();
  Table& stations = Data.ACRTable4;
  if (!stations.Active() || stations.IsEmpty()) return;
  if (DBCtrlGrid4->SelectedItem != -1 && stations.RecNo() != DBCtrlGrid4->SelectedItem) {
    DBCtrlGrid4->LockPanel();
    stations.SetRecNo(DBCtrlGrid4->SelectedItem);
    DBCtrlGrid4->UnLockPanel();
    stations.SetRecNo(DBCtrlGrid4->SelectedItem);
  }
  const auto text = [&stations](const char* field) { return stations.AsString(QString::fromLatin1(field)); };
  const QStringList streams = StationStreams(text("UrlPlay"));
  bool playing = false;
  for (const QString& address : streams) {
    HeaderSongInfo->setText(core::GetMessageText(QStringLiteral("303")));
    HeaderSongInfoWeb->setText(TPlayerInfo::PlainLine(text("Name")));
    core::TURLRec station;
    station.albumart = stations.Value(QStringLiteral("RealImage")).toByteArray();
    station.description = text("Description");
    station.urlwebpage = text("UrlWebpage");
    station.country = text("Country");
    station.urlplay = text("UrlPlay");
    station.rating = text("Rating");
    station.genre = text("Genre");
    station.group = text("Group");
    station.mood = text("Mood");
    station.city = text("City");
    station.name = text("Name");
    info.URLTag = station;
    if (PanelPlayRadioPanelBrowser) PanelPlayRadioPanelBrowser->Go(station.urlwebpage);
    core::ProcessPendingMessages(false);
    playing = AudioPlayer->Play(address);
    core::WaitPumping(100, false);
    if (playing) break;
  }
  if (!playing) {
    // The header is reset before the message, so it no longer says "Loading...".
    StopReset();
    TellStationNotPlayed(text("Name"), !streams.isEmpty(), AudioPlayer->LastError());
  }
}

void TForm1::PlayAlbumsOrSongs(TMainView view) {
  TPlayerInfo& info = *AudioPlayInfo;
  StopReset();
  Table& queue = Data.ACRTable3;
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  try {
    // The question about the old queue comes while it is still there: Yes
    // saves the queue the user changed, not the one about to replace it.
    info.SetPlaylist(QString());
    queue.Close();
    queue.EmptyTable();
    queue.Open();
    core::ProcessPendingMessages(false);
    int position = 0;
    const auto appendSong = [&] {
      queue.Append();
      queue.SetValue(kPosition, ++position);
      CopySongFields(songs, queue);
      queue.Post();
    };
    if (view == 6) {
      DBCtrlGrid1->LockPanel();
      for (int recNo : ChosenRecords(DBCtrlGrid1, albums, false)) {
        albums.SetRecNo(recNo);
        AfterScrollDatabase(false);
        for (songs.First(); !songs.Eof(); songs.Next()) appendSong();
      }
      DBCtrlGrid1->UnLockPanel();
    } else {
      DBCtrlGrid2->LockPanel();
      for (int recNo : ChosenRecords(DBCtrlGrid2, songs, true)) {
        songs.SetRecNo(recNo);
        appendSong();
        core::ProcessPendingMessages(false);
      }
      DBCtrlGrid2->UnLockPanel();
    }
    queue.First();
    if (queue.IsEmpty()) return;
    info.SetPlaylistIndex(queue.Value(kPosition).toInt());
    AudioPlayer->Play(queue.AsString(kFileName));
  } catch (...) {
    StopReset();
  }
}

}  // namespace ui
