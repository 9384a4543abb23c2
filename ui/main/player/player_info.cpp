// The now-playing record: its making and binding to the player, the playlist
// name and its question, the header lines' alignment, and the queue walk the
// engine thread runs when a song ends.

#include "ui/main/player/player_info.h"

#include <QFontMetrics>
#include <QTimer>

#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/playback/bass_player.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

const QString kPosition = QStringLiteral("position");
const QString kFileName = QStringLiteral("filename");

}  // namespace

TPlayerInfo::TPlayerInfo(TForm1& form) : form_(form), mainThread_(std::make_unique<QObject>()) {
  prepared_.kind = PreparedRow::ToFirst;  // no queue row plays yet
  media::playback::TBassPlayer* player = form_.AudioPlayer.get();
  if (!player) return;
  player->OnPlayStatus = [this](media::playback::TBassPlayer*) { OnPlayUpdateStatus(); };
  player->OnPlayBegin = [this](media::playback::TBassPlayer*) { OnPlayBeforeStart(); };
  player->OnPlayLoad = [this](media::playback::TBassPlayer*) { OnPlayBeforeLoad(); };
  player->OnPlayPause = [this](media::playback::TBassPlayer*) { OnPlayPause(); };
  player->OnPlayNext = [this](media::playback::TBassPlayer* sender) { OnPlayNext(sender); };
  player->OnEndPlay = [this](media::playback::TBassPlayer*) { OnPlayEnd(); };
  player->OnPlayerWebData = [this](int kind, const QString& text) { form_.PlayerWebDataMessage(kind, text); };

  // The driver list offers only the drivers this player has.
  SettingsValues& s = SettingsValues::Instance();
  const QString drivers = QStringLiteral("SettingsPlayTagPlayerSelectDriver");
  QStringList items = s.Items(drivers);
  if (!player->HasASIO && items.size() > 2) items.removeAt(2);
  if (!player->HasWASAPI && items.size() > 1) items.removeAt(1);
  s.SetItems(drivers, items);
}

TPlayerInfo::~TPlayerInfo() {
  playlistFilename_.clear();
  if (media::playback::TBassPlayer* player = form_.AudioPlayer.get()) {
    // The engine thread may be inside OnPlayNext: it holds the prepared row's
    // lock while it reads, so an empty row after this lock is what it sees next.
    {
      std::lock_guard<std::mutex> lock(preparedMutex_);
      prepared_ = {};
    }
    player->OnPlayStatus = {};
    player->OnPlayBegin = {};
    player->OnPlayLoad = {};
    player->OnPlayPause = {};
    player->OnEndPlay = {};
    player->OnPlayerWebData = {};
    // No song may end into a handler that is being taken away.
    if (player->Status != media::playback::daStopped) player->Stop();
    player->OnPlayNext = {};
  }
}

void TPlayerInfo::Post(std::function<void()> work) {
  QMetaObject::invokeMethod(mainThread_.get(), std::move(work), Qt::QueuedConnection);
}

// ---- playlist --------------------------------------------------------------------------------------

void TPlayerInfo::SetPlaylistIndex(int position) {
  playlistIndex_ = position;
  RefreshPreparedNext();
}

void TPlayerInfo::SetPlaylist(const QString& fileName) {
  AskSaveChangedQueue();
  playlistFilename_ = fileName;
}

void TPlayerInfo::AskSaveChangedQueue() {
  if (!PlaylistChanged) return;
  PlaylistChanged = false;
  if (core::DoConfirm(QStringLiteral("009"), core::kConfirmYesNo) == core::kResultYes)
    form_.MainMenuPlaylistSaveClick();
}

// ---- the header lines -------------------------------------------------------------------------------

void TPlayerInfo::SetLinesScrolling(bool scrolling) { LinesScrolling = scrolling; }

void TPlayerInfo::AlignSongLine(TLabel* line) {
  if (!line) return;
  const int textWidth = QFontMetrics(line->font()).horizontalAdvance(line->text());
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (textWidth <= line->width() - 4) {
    const int align = SettingsValues::Instance().Integer(QStringLiteral("SettingsFormHeaderTextAlign"));
    if (align == 2) {
      horizontal = Qt::AlignHCenter;
    } else if (align == 3) {
      horizontal = Qt::AlignRight;
    } else {
      SettingsValues::Instance().SetInteger(QStringLiteral("SettingsFormHeaderTextAlign"), 1);
    }
  }
  line->setAlignment(horizontal | Qt::AlignVCenter);
}

QString TPlayerInfo::PlainLine(const QString& text) {
  QString line = text;
  for (QChar& c : line) {
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  }
  return line;
}

// ---- events of Play ----------------------------------------------------------------------------------

void TPlayerInfo::OnPlayBeforeLoad() {
  ScrollSongInfo = SettingsValues::Instance().Boolean(QStringLiteral("SettingsPlayTagPlayerScrolling"));
  if (LinesScrolling != ScrollSongInfo) SetLinesScrolling(ScrollSongInfo);
  DrawPlayControlBusy = false;
}

void TPlayerInfo::OnPlayPause() {
  media::playback::TBassPlayer* player = form_.AudioPlayer.get();
  if (!player) return;
  if (player->Status == media::playback::daPaused) {
    form_.SetStopButtonState(kPictureStop);
    SetLinesScrolling(false);
  } else {
    SetLinesScrolling(ScrollSongInfo);
    form_.SetStopButtonState(kPicturePause);
  }
  if (form_.MainPanelHeader) form_.MainPanelHeader->update();
}

// ---- the queue walk ----------------------------------------------------------------------------------

void TPlayerInfo::RefreshPreparedNext() {
  PreparedRow row;
  platform::db::Table& queue = form_.Data.ACRTable3;
  if (playlistIndex_ == -1) {
    row.kind = PreparedRow::ToFirst;
  } else if (playlistIndex_ == 0 && queue.Active()) {
    // The song playing was deleted from the top of the queue: the first row follows it.
    const int recNo = queue.RecNo();
    queue.DisableControls();
    try {
      queue.First();
      if (!queue.IsEmpty()) {
        row.kind = PreparedRow::Play;
        row.file = queue.AsString(kFileName);
        row.position = queue.Value(kPosition).toInt();
      } else {
        row.kind = PreparedRow::Stop;
      }
      if (recNo > 0) queue.SetRecNo(recNo);
    } catch (...) {
      row = {};
      row.kind = PreparedRow::Stop;
    }
    queue.EnableControls();
  } else if (queue.Active()) {
    // The cursor goes back where it stood; the grids do not see the walk.
    const int recNo = queue.RecNo();
    queue.DisableControls();
    try {
      if (queue.Locate(kPosition, playlistIndex_)) {
        const int here = queue.RecNo();
        queue.Next();
        if (queue.Eof() || queue.RecNo() == here) {
          row.kind = PreparedRow::Stop;
        } else {
          row.kind = PreparedRow::Play;
          row.file = queue.AsString(kFileName);
          row.position = queue.Value(kPosition).toInt();
        }
      } else {
        // The row playing left the queue: the song ends like one played
        // outside it.
        row.kind = PreparedRow::Stop;
      }
      if (recNo > 0) queue.SetRecNo(recNo);
    } catch (...) {
      row = {};
      row.kind = PreparedRow::Stop;
    }
    queue.EnableControls();
  } else {
    row.kind = PreparedRow::Stop;
  }
  std::lock_guard<std::mutex> lock(preparedMutex_);
  prepared_ = row;
}

void TPlayerInfo::OnPlayNext(media::playback::TBassPlayer* sender) {
  // Engine thread: no table, no widget. The lock count keeps the main
  // thread's queue commands out while the next song is chosen.
  core::UILockGuard locked;
  PreparedRow row;
  {
    std::lock_guard<std::mutex> lock(preparedMutex_);
    row = prepared_;
    // Used once: a second end before the main thread prepared anew stops.
    prepared_ = {};
    prepared_.kind = PreparedRow::Stop;
  }
  switch (row.kind) {
    case PreparedRow::Play:
      if (sender->Play(row.file)) {
        Post([this, position = row.position, file = row.file] { Started(position, file); });
        return;
      }
      break;
    case PreparedRow::ToFirst:
      Post([this] { AtQueueStart(); });
      break;
    case PreparedRow::Nothing:
    case PreparedRow::Stop:
      break;
  }
  Post([this] { StopOnceDrained(); });
}

void TPlayerInfo::Started(int position, const QString& file) {
  DrawPlayControlBusy = false;
  // A stop or another song overtook this start on its way here.
  media::playback::TBassPlayer* player = form_.AudioPlayer.get();
  if (!player || player->Status == media::playback::daStopped || player->Filename() != file) return;
  // The queue may have been renumbered (rows deleted) between the engine's
  // start and this message: the row holding the file started is the one playing.
  platform::db::Table& queue = form_.Data.ACRTable3;
  if (queue.Active() && !form_.DBCtrlGrid3->Locked()) {
    const QVariant there = queue.Lookup(QStringList{kPosition}, QVariantList{position}, QStringList{kFileName});
    if (!there.isValid() || there.toString() != file) {
      const QVariant moved = queue.Lookup(QStringList{kFileName}, QVariantList{file}, QStringList{kPosition});
      if (moved.isValid()) position = moved.toInt();
    }
  }
  SetPlaylistIndex(position);
  FollowPlayingRow();
}

void TPlayerInfo::FollowPlayingRow() {
  platform::db::Table& queue = form_.Data.ACRTable3;
  if (!queue.Active() || playlistIndex_ == -1) return;
  // A walk of the queue holds its grid: the cursor is its own until it ends.
  if (form_.DBCtrlGrid3->Locked()) {
    QTimer::singleShot(20, mainThread_.get(), [this] { FollowPlayingRow(); });
    return;
  }
  // The queue's cursor (and its grid) follows the song playing.
  if (queue.RecNo() == 0 || queue.Value(kPosition).toInt() != playlistIndex_) queue.Locate(kPosition, playlistIndex_);
}

void TPlayerInfo::AtQueueStart() {
  platform::db::Table& queue = form_.Data.ACRTable3;
  if (!queue.Active()) return;
  if (form_.DBCtrlGrid3->Locked()) {
    QTimer::singleShot(20, mainThread_.get(), [this] { AtQueueStart(); });
    return;
  }
  queue.First();
}

void TPlayerInfo::StopOnceDrained() { StopOnceDrainedFrom(generation_.load()); }

void TPlayerInfo::StopOnceDrainedFrom(std::uint64_t generation) {
  media::playback::TBassPlayer* player = form_.AudioPlayer.get();
  // A song started (or playing stopped) since: this stop is not for it.
  if (!player || generation != generation_.load() || player->Status == media::playback::daStopped) return;
  // The output still plays the song's tail (or is paused on it): wait for it.
  if (!player->OutputDrained()) {
    QTimer::singleShot(20, mainThread_.get(), [this, generation] { StopOnceDrainedFrom(generation); });
    return;
  }
  form_.PlayerStopMessage();
}

}  // namespace ui
