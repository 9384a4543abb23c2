// The header's player controls: previous, stop, next, the position and
// volume bars, and "Goto playing album"; and what plays, as the views ask it.

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include "core/message_pump.h"
#include "core/program_flags.h"
#include "core/widgets/window_helpers.h"
#include "media/playback/bass_player.h"
#include "ui/main/player/player_info.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

using media::playback::daFile;
using media::playback::daStopped;
using media::playback::daUrl;

const QString kPosition = QStringLiteral("position");
const QString kFileName = QStringLiteral("filename");

}  // namespace

void TForm1::ConnectPlayerControls() {
  PanelPlaylistImage = new TLabel(QStringLiteral("PanelPlaylistImage"), PanelPlaylistInformation);
  PanelPlaylistImage->setScaledContents(true);
  PanelPlaylistImage->hide();

  connect(HeaderPlayerPlay, &QToolButton::clicked, this, [this] { HeaderPlayerPlayClick(HeaderPlayerPlay); });
  connect(HeaderPlayerNext, &QToolButton::clicked, this, [this] { HeaderPlayerNextClick(); });
  connect(HeaderPlayerPrev, &QToolButton::clicked, this, [this] { HeaderPlayerPrevClick(); });
  connect(HeaderPlayerStop, &QToolButton::clicked, this, [this] { HeaderPlayerStopClick(); });
  connect(MainMenuPlayerPlay, &QAction::triggered, this, [this] { HeaderPlayerPlayClick(MainMenuPlayerPlay); });
  connect(MainMenuPlayerGoto, &QAction::triggered, this, [this] { MainMenuPlayerGotoClick(); });
  DBCtrlGrid2->OnDblClick = [this](TDBCtrlGrid* grid) { HeaderPlayerPlayClick(grid); };
  DBCtrlGrid3->OnDblClick = [this](TDBCtrlGrid* grid) { HeaderPlayerPlayClick(grid); };

  HeaderPlayerPosition->OnPaint = [this](TPaintBox*, QPainter& p) { HeaderPlayerPositionPaint(p); };
  HeaderPlayerPosition->OnMouseUp = [this](TPaintBox*, QMouseEvent* e) { HeaderPlayerPositionMouseUp(e); };
  HeaderPlayerVolume->OnPaint = [this](TPaintBox*, QPainter& p) { HeaderPlayerVolumePaint(p); };
  HeaderPlayerVolume->OnMouseUp = [this](TPaintBox*, QMouseEvent* e) { HeaderPlayerVolumeMouseUp(e); };
  HeaderPlayerVolume->Tag = 100;
  PanelPlayList->OnResize = [this](TPanel*) { PanelPlayListResize(); };
  PanelPlaylistPanelSongs->OnResize = [this](TPanel*) { PanelPlayListResize(); };
  PanelRadioPanelBrowser->OnResize = [this](TPanel*) { PanelPlayListResize(); };
  connect(MainPlayerViewAlbum, &QToolButton::clicked, this, [this] {
    HidePlaylistLyrics();
    MainPlayerViewAlbumClick();
  });

  // Nothing plays yet: the song items show once a song starts.
  for (QWidget* w : {static_cast<QWidget*>(HeaderSongInfo), static_cast<QWidget*>(HeaderSongInfoWeb),
                     static_cast<QWidget*>(HeaderSongInfoTime), static_cast<QWidget*>(HeaderPlayerPosition)}) {
    w->hide();
  }
}

void TForm1::HeaderPlayerPlayMouseDown() {
  if (!AudioPlayer || AudioPlayer->PlayType == daUrl || CurrentView() < 6) return;
  MainToolbarPlayerPopup->popup(MainPanelHeader->mapToGlobal(QPoint(133, MainPanelHeader->height() - 8)));
}

// ---- previous, next, stop -----------------------------------------------------------------------------

void TForm1::HeaderPlayerNextClick() { PlayQueueNeighbour(true); }

void TForm1::HeaderPlayerPrevClick() {
  core::ProcessPendingMessages(false);
  PlayQueueNeighbour(false);
}

void TForm1::PlayQueueNeighbour(bool forward) {
  if (!AudioPlayer || !AudioPlayInfo || AudioPlayer->PlayType != daFile) return;
  platform::db::Table& queue = Data.ACRTable3;
  DBCtrlGrid3->LockPanel();
  try {
    if (queue.Active() && queue.Locate(kPosition, AudioPlayInfo->PlaylistIndex())) {
      const int here = queue.RecNo();
      if (forward) {
        queue.Next();
      } else {
        queue.Prior();
      }
      if ((forward ? queue.Eof() : queue.Bof()) || queue.RecNo() == here) {
        HeaderPlayerStopPlaying(true);  // no row beyond the first or the last
      } else {
        core::UILockGuard locked;
        AudioPlayer->Stop();
        AudioPlayInfo->SetPlaylistIndex(queue.Value(kPosition).toInt());
        AudioPlayer->Play(queue.AsString(kFileName));
      }
    } else {
      // The song playing is not in the queue: there is nothing beside it.
      HeaderPlayerStopPlaying(true);
    }
    PanelPlaylistAlbumPaint->update();
  } catch (...) {
  }
  DBCtrlGrid3->UnLockPanel();
}

void TForm1::HeaderPlayerStopClick() {
  if (!AudioPlayer) return;
  if (AudioPlayer->PlayType == daUrl) {
    AudioPlayer->Stop();
  } else if (AudioPlayer->Status == media::playback::daPaused) {
    AudioPlayer->Stop();
  } else if (AudioPlayer->Status == media::playback::daPlaying) {
    AudioPlayer->Pause();
  }
  if (AudioPlayInfo) AudioPlayInfo->UpdateBusy = false;
  DBCtrlGrid2->FullInvalidate();
  core::ProcessPendingMessages(false);
}

void TForm1::HeaderPlayerStopPlaying(bool refresh) {
  // The interface lock is a count of scoped holders, so there is nothing to
  // clear here: a caller that holds it (refresh false) keeps it, and the
  // header's reset waits for its end.
  (void)refresh;
  if (!AudioPlayer) return;
  AudioPlayer->Stop();
  if (AudioPlayInfo) {
    AudioPlayInfo->UpdateBusy = false;
    AudioPlayInfo->SetLinesScrolling(AudioPlayInfo->ScrollSongInfo);
  }
  SetStopButtonState(kPicturePause);
}

// ---- the bars ---------------------------------------------------------------------------------------------

void TForm1::HeaderPlayerPositionMouseUp(QMouseEvent* event) {
  if (!AudioPlayer || !event) return;
  if (AudioPlayer->PlayType == daFile && AudioPlayer->Status != daStopped) {
    const int width = HeaderPlayerPosition->width();
    // The bar's ends are not part of the song: a click is stretched over
    // the inner width. A box too small to have an inside takes the click as it is.
    const int inner = width > 8 ? width - 8 : width;
    if (inner > 0) {
      const int x = std::clamp(int(event->position().x()), 0, width);
      const std::int64_t stretched = std::min<std::int64_t>(std::int64_t(x) * width / inner, width);
      try {
        AudioPlayer->SetPosition(std::int64_t(AudioPlayer->Duration.load()) * stretched / width);
      } catch (...) {
      }
    }
  }
  if (AudioPlayInfo) AudioPlayInfo->DrawPlayControlBusy = false;
  HeaderPlayerPosition->update();
}

void TForm1::HeaderPlayerVolumeMouseUp(QMouseEvent* event) {
  if (!event) return;
  const int width = std::max(HeaderPlayerVolume->width(), 1);
  HeaderPlayerVolume->Tag = std::clamp(int(event->position().x()) * 105 / width, 0, 100);
  HeaderPlayerVolume->update();
  HeaderPlayerVolumeChange();
}

void TForm1::HeaderPlayerVolumeChange() {
  if (AudioPlayer && HeaderPlayerVolume) AudioPlayer->SetVolume(HeaderPlayerVolume->Tag);
}

// ---- what plays, for the views -------------------------------------------------------------------------

bool TForm1::PlayerPlaysWebAddress() const { return AudioPlayer && AudioPlayer->PlayType == daUrl; }

bool TForm1::PlayerPlaysDirectWebUrl() const { return AudioPlayInfo && AudioPlayInfo->DirectWebURL; }

// ---- goto --------------------------------------------------------------------------------------------------

void TForm1::MainMenuPlayerGotoClick() {
  core::LockWindowUpdateNested(MainPanelControl);
  try {
    if (AudioPlayer && AudioPlayInfo && AudioPlayer->Status != daStopped) {
      if (AudioPlayer->PlayType == daFile) {
        if (Data.ACRTable1.Active() &&
            LocateAlbum(QStringLiteral("albumindex"), AudioPlayInfo->TAGTag, platform::db::loCaseInsensitive)) {
          DBCtrlGrid1->ClearSelectedItems();
          DBCtrlGrid1->SetOneSelectedItem();
          AfterScrollDatabase(true);
          ShowAlbumBrowser(false);
          if (CurrentView() != 7) ShowView(7);
          DBCtrlGrid2->ClearSelectedItems();
          DBCtrlGrid2->FullInvalidate();
          core::LockWindowUpdateNested(nullptr);
          core::ProcessPendingMessages(true);
          PanelAlbumAlbumPaint->update();
        }
      } else if (AudioPlayer->PlayType == daUrl) {
        if (CurrentView() != 4) ShowView(4);
        // The station is known by its name: the address played may be one
        // resolved from its stream list, not what the row stores.
        platform::db::Table& stations = Data.ACRTable4;
        if (stations.Active() && stations.Locate(QStringLiteral("Name"), AudioPlayInfo->URLTag.name)) {
          DBCtrlGrid4->ClearSelectedItems();
          DBCtrlGrid4->SetOneSelectedItem();
          DBCtrlGrid4->FullInvalidate();
        }
      }
    }
  } catch (...) {
  }
  core::LockWindowUpdateNested(nullptr);
}

}  // namespace ui
