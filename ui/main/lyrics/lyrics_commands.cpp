// The commands that open "Get song lyrics": the songs menu's "Get lyrics
// from internet" and the album view's "Show song lyrics" for the selected
// song, the player view's "Show song lyrics" and Ctrl+L for the song or
// station playing, and the tag editor's "Get lyrics".
//
// The songs grid is locked only while its selected row is read and while a
// saved song's row is marked, so the lock never outlives the step that took
// it, and the dialog's transfers see the user's Escape.

#include <QAction>
#include <QPlainTextEdit>

#include "core/message_pump.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/value_helpers.h"
#include "media/playback/bass_player.h"
#include "media/tags/tag_facade.h"
#include "platform/db/db_error.h"
#include "ui/main/player/player_info.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/edit_songs_dialog.h"
#include "ui/operations/dialogs/songs_lyrics_dialog.h"

namespace ui {

namespace {

// "Remove lyrics": lyrics are neither shown in the tag editor nor saved.
bool RemoveLyrics() { return SettingsValues::Instance().Boolean(QStringLiteral("SettingsPlayTAGLyrics")); }

LyricsButtons SavingButtons() { return RemoveLyrics() ? LyricsButtons::NoSave : LyricsButtons::All; }

// Busy for the command's run; the cursor back to the arrow at its end.
class LyricsCommand {
 public:
  LyricsCommand() {
    SetScreenCursor(Qt::WaitCursor);
    core::Busy = true;
  }
  ~LyricsCommand() {
    SetScreenCursor(Qt::ArrowCursor);
    core::Busy = false;
  }
  LyricsCommand(const LyricsCommand&) = delete;
  LyricsCommand& operator=(const LyricsCommand&) = delete;
};

}  // namespace

int TForm1::ExecLyricsDialog(TSongsLyrics1& dialog) { return dialog.exec(); }

void TForm1::ConnectLyricsCommands() {
  connect(MainMenuSongsLyrics, &QAction::triggered, this, [this] { MainMenuSongsLyricsClick(); });
  connect(MainAlbumViewSongLyrics, &QToolButton::clicked, this, [this] { MainMenuSongsLyricsClick(); });
  for (TSpeedButton* b : {MainPlayerViewLyricsWiki, MainPlayerViewRadioLyrics})
    connect(b, &QToolButton::clicked, this, [this] { PlayingLyricsWikiClick(); });
}

void TForm1::MainMenuSongsLyricsClick() {
  // The command is hidden while "Remove lyrics" is on.
  if (RemoveLyrics() || core::Busy || !TAGInfo || !Data.ACRTable2.Active()) return;
  if (DBCtrlGrid2->SelectedCount() != 1) {
    core::DoConfirm(QStringLiteral("004"), core::kConfirmOk);
    return;
  }
  LyricsCommand command;
  try {
    // The selected row, read with the grid held still.
    platform::db::Table& songs = Data.ACRTable2;
    QString file, artist, title;
    DBCtrlGrid2->LockPanel();
    try {
      songs.SetRecNo(DBCtrlGrid2->SelectedItems()[0]);
      if (songs.RecNo() > 0) {
        file = songs.AsString(QStringLiteral("filename"));
        artist = songs.AsString(QStringLiteral("artist"));
        title = songs.AsString(QStringLiteral("title"));
      }
    } catch (const platform::db::DbError& e) {
      qWarning("lyrics: %s", e.what());
    }
    DBCtrlGrid2->UnLockPanel();
    if (file.isEmpty()) return;

    TSongsLyrics1 dialog(this);
    dialog.Tag = 0;
    dialog.Song = {artist, title, true, false};
    dialog.SetButtons(SavingButtons());
    const int result = ExecLyricsDialog(dialog);
    const QString lyrics = dialog.LyricsText();
    if (result == TSongsLyrics1::kSave && core::HasValue(lyrics)) {
      SetScreenCursor(Qt::WaitCursor);
      SaveSongLyrics(*TAGInfo, file, lyrics);
      DBCtrlGrid2->Invalidate();
    }
  } catch (const std::exception& e) {
    qWarning("lyrics: %s", e.what());
  }
}

void TForm1::PlayingLyricsWikiClick() {
  if (!AudioPlayer) return;
  switch (AudioPlayer->PlayType.load()) {
    case media::playback::daFile:
      PlayingCurrentLyricsWikiClick();
      break;
    case media::playback::daUrl:
      PlayingCurrentRadioLyricsClick();
      break;
    default:
      break;
  }
}

void TForm1::PlayingCurrentLyricsWikiClick() {
  if (!AudioPlayer || !AudioPlayInfo || core::IsEmptyValue(AudioPlayer->Filename())) return;
  const core::TTAGRec song = AudioPlayInfo->TAGTag;
  if (song.haslyrics) {
    ShowPlaylistLyrics(song.lyrics);
    return;
  }
  if (core::Busy) return;
  // The lyrics belong to the song playing now, whatever the songs grid shows.
  const QString file = AudioPlayer->Filename();
  LyricsCommand command;
  try {
    TSongsLyrics1 dialog(this);
    dialog.Tag = 0;
    dialog.Song = {song.artist, song.title, true, false};
    dialog.SetButtons(SavingButtons());
    const int result = ExecLyricsDialog(dialog);
    const QString lyrics = dialog.LyricsText();
    if (result == TSongsLyrics1::kSave && core::HasValue(lyrics) && PLAYInfo) {
      SetScreenCursor(Qt::WaitCursor);
      SaveSongLyrics(*PLAYInfo, file, lyrics);
      DBCtrlGrid2->Invalidate();
    }
    if (result == TSongsLyrics1::kSave || result == TSongsLyrics1::kSelect) ShowPlaylistLyrics(lyrics);
  } catch (const std::exception& e) {
    qWarning("lyrics: %s", e.what());
  }
}

void TForm1::PlayingCurrentRadioLyricsClick() {
  if (core::Busy) return;
  LyricsCommand command;
  TSongsLyrics1 dialog(this);
  dialog.Tag = 1;
  // The station's header line names the song, artist and title in one.
  dialog.Song = {HeaderSongInfo->text(), QString(), true, true};
  dialog.SetButtons(LyricsButtons::NoSave);
  ExecLyricsDialog(dialog);
}

std::optional<QString> TForm1::GetEditorLyrics() {
  if (!TAGInfo) return std::nullopt;
  const core::TTAGRec song = TAGInfo->TAG();
  TSongsLyrics1 dialog(EditSongs1 ? static_cast<QWidget*>(EditSongs1) : this);
  dialog.Tag = 2;
  dialog.Song = {song.artist, song.title, true, false};
  dialog.SetButtons(LyricsButtons::Editor);
  const int result = ExecLyricsDialog(dialog);
  SetScreenCursor(Qt::ArrowCursor);
  if (result != TSongsLyrics1::kSave) return std::nullopt;
  return dialog.LyricsText();
}

}  // namespace ui
