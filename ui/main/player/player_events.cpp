// The header follows the player: a song or station starts, the song ends,
// and the time and progress bar move while it plays.

#include <sys/stat.h>

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>

#include "core/directory_lookups.h"
#include "core/native_names.h"
#include "core/picture_files.h"
#include "core/program_flags.h"
#include "core/templates.h"
#include "core/value_helpers.h"
#include "media/playback/bass_player.h"
#include "media/tags/tag_facade.h"
#include "platform/image/image_codec.h"
#include "platform/web/web_pane.h"
#include "ui/main/player/player_info.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

using media::playback::daFile;
using media::playback::daPlaying;
using media::playback::daUrl;

// Pictures larger than this are not shown (a broken or hostile file).
constexpr qint64 kMaxArtBytes = 32 * 1024 * 1024;
constexpr int kMaxArtDecodeMb = 64;

}  // namespace

void TPlayerInfo::OnPlayBeforeStart() {
  TForm1& f = form_;
  media::playback::TBassPlayer* player = f.AudioPlayer.get();
  if (!player) return;
  // A new song: an end held back or a stop waiting for an older one is void.
  ++generation_;
  endDeferred_ = false;
  try {
    if (player->PlayType == daUrl) {
      AlignSongLine(f.HeaderSongInfo);
      f.HeaderSongInfoWeb->setAlignment(f.HeaderSongInfo->alignment());
      f.HeaderPlayerPosition->hide();
      f.HeaderSongInfoTime->hide();
      f.HeaderSongInfo->show();
      f.HeaderSongInfoWeb->show();
      f.HeaderPlayerPosition->Tag = 0;
      SetPlaylist(QString());
    } else if (player->PlayType == daFile) {
      const QString file = player->Filename();
      if (f.PLAYInfo) {
        f.PLAYInfo->SetFilename(file);
        TAGTag = f.PLAYInfo->TAG();
      } else {
        TAGTag = core::TTAGRec();
        TAGTag.filename = file;
      }
      f.HeaderSongInfo->setText(PlainLine(core::ExpandSongTemplate(
          TAGTag, SettingsValues::Instance().Text(QStringLiteral("SettingsPlayTagPlayerFields")))));
      f.HeaderSongInfoTime->setText(QStringLiteral("0:00 - ") +
                                    core::FormatMilliseconds(false, std::int64_t(player->Duration.load())));
      f.DrawProgressBar(f.HeaderPlayerPosition, 0);
      AlignSongLine(f.HeaderSongInfo);
      // The song's own picture first (written out under its content's
      // extension, only when it decodes), else the folder's.
      QString art = TAGTag.hasart ? f.GetImageFromFile(file) : QString();
      if (art.isEmpty()) {
        const QString folder =
            TAGTag.directory.isEmpty() ? QFileInfo(file).absolutePath() + QLatin1Char('/') : TAGTag.directory;
        const int limit = f.Data.ACRTable2.Active() ? f.Data.ACRTable2.RecordCount() + 15 : 15;
        const bool shared = core::CountFolderEntries(folder, limit) > limit;
        const QString artist = TAGTag.albumartist.isEmpty() ? TAGTag.artist : TAGTag.albumartist;
        art = core::FindAlbumArtFile(shared, true, folder, artist, TAGTag.album, TAGTag.year);
      }
      ShowAlbumArt(art);
      f.HeaderPlayerPosition->show();
      f.HeaderSongInfoTime->show();
      f.HeaderSongInfoWeb->hide();
      f.HeaderSongInfo->show();
      f.MainPlayerViewAlbumClick();
      f.HeaderPlayerPosition->Tag = 0;
    } else {
      f.StopReset();
    }
  } catch (...) {
  }
}

void TPlayerInfo::ShowAlbumArt(const QString& file) {
  TLabel* image = form_.PanelPlaylistImage;
  if (!image) return;
  QImage picture;
  struct stat info {};
  // Decoded by content with a size limit: a bad or huge picture shows none.
  if (!file.isEmpty() && ::stat(core::EncodeFileName(file).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
      info.st_size <= kMaxArtBytes) {
    picture = platform::image::DecodeImageFile(core::EncodeFileName(file), kMaxArtDecodeMb);
  }
  AlbumArtFilename = picture.isNull() ? QString() : file;
  AlbumArtPicture = picture;
  image->setPixmap(QPixmap::fromImage(picture));
  image->setVisible(true);
  form_.PanelPlayListResize();
}

// ---- the end of a song -------------------------------------------------------------------------------

bool TPlayerInfo::EndHeldBack() const {
  // A long operation or a frozen interface must not see the header change
  // under it; the end then waits for them.
  if (core::Busy) return QApplication::activeWindow() != &form_;
  return core::UILocked();
}

void TPlayerInfo::OnPlayEnd() {
  ++generation_;
  if (EndHeldBack()) {
    if (!endDeferred_) {
      endDeferred_ = true;
      RetryDeferredEnd();
    }
    return;
  }
  endDeferred_ = false;
  RunEnd();
}

void TPlayerInfo::RetryDeferredEnd() {
  QTimer::singleShot(20, mainThread_.get(), [this] {
    if (!endDeferred_) return;
    media::playback::TBassPlayer* player = form_.AudioPlayer.get();
    // Something plays again: its own start has taken the header over.
    if (player && player->Status != media::playback::daStopped) {
      endDeferred_ = false;
      return;
    }
    if (EndHeldBack()) {
      RetryDeferredEnd();
      return;
    }
    endDeferred_ = false;
    RunEnd();
  });
}

void TPlayerInfo::RunEnd() {
  TForm1& f = form_;
  try {
    f.HeaderSongInfo->hide();
    if (f.PanelPlayRadioPanelBrowser) f.PanelPlayRadioPanelBrowser->GoAboutBlank();
    f.HeaderPlayerPosition->hide();
    f.HeaderSongInfoTime->hide();
    if (f.PanelPlaylistImage) f.PanelPlaylistImage->hide();
    f.HeaderSongInfoWeb->hide();
    f.MainPlayerViewAlbumClick();
    f.HeaderPlayerPosition->Tag = 0;
    f.SetStopButtonState(kPicturePause);
    DrawPlayControlBusy = false;
    AlbumArtFilename.clear();
    AlbumArtPicture = QImage();
    DirectWebURL = false;
    SetPlaylistIndex(-1);
  } catch (...) {
  }
}

// ---- the status tick ---------------------------------------------------------------------------------

void TPlayerInfo::OnPlayUpdateStatus() {
  TForm1& f = form_;
  media::playback::TBassPlayer* player = f.AudioPlayer.get();
  // While the player settings are applied the header is being changed under the tick.
  if (UpdateBusy || f.SizeGripDragging || !player || core::ApplyingPlayTag) return;
  const std::int64_t duration = player->Duration.load();
  if (duration == 0 || player->Status != daPlaying) return;
  UpdateBusy = true;
  try {
    if (player->PlayType == daFile) {
      const std::int64_t position = std::min(player->Position(), duration);
      const QString text =
          core::FormatMilliseconds(false, position) + QStringLiteral(" - ") + core::FormatMilliseconds(false, duration);
      if (f.HeaderSongInfoTime->text() != text) f.HeaderSongInfoTime->setText(text);
      const int x = int(position * f.HeaderPlayerPosition->width() / duration);
      if (x != f.HeaderPlayerPosition->Tag) f.DrawProgressBar(f.HeaderPlayerPosition, x);
    }
  } catch (...) {
  }
  UpdateBusy = false;
  DrawPlayControlBusy = false;
}

}  // namespace ui
