// The tag editor's two commands: "Edit song tags" and "Get tag from
// filename". Each fills the editors from the selection walk, runs them, and
// applies them to every selected song with the wait cursor and the song
// count in the footer; Escape stops after the song being written, and the
// files that were not written are named once at the end.

#include <QAction>
#include <QDialog>
#include <QRadioButton>

#include "core/message_pump.h"
#include "core/messages.h"
#include "core/native_names.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/safe_rewrite.h"
#include "media/tags/tag_facade.h"
#include "platform/db/db_error.h"
#include "ui/main/library/selection.h"
#include "ui/main/tag_edit/editor_album_row.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/edit_filename_dialog.h"
#include "ui/operations/dialogs/edit_songs_dialog.h"
#include "ui/operations/dialogs/edit_songs_input.h"

namespace ui {

namespace {

using platform::db::Table;

const QString kAlbumIndex = QStringLiteral("albumindex");
const QString kFileName = QStringLiteral("filename");

// A value no count can have, so the editor shows "--" for it.
QString DifferingCount(const QString& recordValue) {
  return recordValue == QStringLiteral("--") ? QStringLiteral("---") : QStringLiteral("--");
}

// The first value met, and whether any later one differs from it.
struct SharedValue {
  QString value;
  bool seen = false;
  bool differs = false;
  void Add(const QString& v) {
    if (!seen) {
      value = v;
      seen = true;
    } else if (v != value) {
      differs = true;
    }
  }
};

}  // namespace

int TForm1::ExecTagEditDialog(QDialog& dialog) { return dialog.exec(); }

bool TForm1::LibraryReadOnly() const { return Data.ACRDatabase1.ReadOnly(); }

// Walks every selected album and song: whether the songs' artists differ
// from their albums' (various), how many songs there are, and whether the
// songs share disc, disc count and track count. Leaves TAGInfo on the last
// song walked and the song table on the first selected song of the last
// album, as the editor expects.
void TForm1::FillEditSongsInput(EditSongsInput& input, int& songTotal, bool& various) {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  various = false;
  songTotal = 0;
  SharedValue tracks, discs, disc;
  QString lastFile;
  for (int i = 0; i < SelectedAlbumCount; ++i) {
    if (!GotoSelectedAlbum(i)) continue;
    const QString albumArtist = albums.AsString(QStringLiteral("artist"));
    for (int j = 0; j < SelectedSongCount; ++j) {
      if (!GotoSelectedSong(j)) continue;
      ++songTotal;
      if (songs.AsString(QStringLiteral("artist")).compare(albumArtist, Qt::CaseInsensitive) != 0) various = true;
      tracks.Add(songs.AsString(QStringLiteral("tracks")));
      discs.Add(songs.AsString(QStringLiteral("discs")));
      disc.Add(songs.AsString(QStringLiteral("disc")));
      lastFile = songs.AsString(kFileName);
    }
  }
  if (!lastFile.isEmpty()) TAGInfo->ReadFilename(lastFile);
  GotoSelectedSong(0);
  input.record = TAGInfo->TAG();

  input.albumRow = EditorAlbumRow(albums);

  // The counts the editor shows are shared by every selected song, not only
  // by the first and the last: one that differs anywhere shows "--" and is
  // not written.
  input.songRow.artist = songs.AsString(QStringLiteral("artist"));
  input.songRow.tracks = tracks.differs ? DifferingCount(input.record.tracks) : tracks.value;
  input.songRow.discs = discs.differs ? DifferingCount(input.record.discs) : discs.value;
  input.songRow.disc = disc.differs ? DifferingCount(input.record.disc) : disc.value;

  input.SelectedAlbumCount = SelectedAlbumCount;
  input.SelectedSongCount = SelectedSongCount;
  input.albumGridView = CurrentView() == 6;
  input.songsTableRowCount = songs.RecordCount();
  input.options = TAGInfo->Version();
  SetEditorStripSettings(input);
}

void TForm1::ShowTagEditProgress(int done, int total, const QString& file) {
  ShowOperationProgress(core::GetMessageText(QStringLiteral("308")), done, total, file);
}

void TForm1::EndTagEditCommand() {
  core::FlushRewrittenFolders();
  EditSongs1 = nullptr;
  EditFilename1 = nullptr;
  EndAlbumSelection();
  EndSongSelection();
  SetScreenCursor(Qt::ArrowCursor);
  FooterStatus1->hide();
  UpdateFooter(CurrentView(), 0);
  core::Busy = false;
  core::AbortRequested = false;
  // Once for the whole command, with every file that kept its old tags.
  ReportNotDone(core::GetMessageText(QStringLiteral("110")), TagEditNotWritten);
  TagEditNotWritten.clear();
}

bool TForm1::BeginTagEditCommand() {
  if (core::Busy || !TAGInfo || !Data.ACRTable1.Active() || !Data.ACRTable2.Active()) return false;
  if (LibraryReadOnly()) {
    core::ShowPlainMessage(QStringLiteral("The library can only be read: no tag was changed."));
    return false;
  }
  SetScreenCursor(Qt::WaitCursor);
  core::Busy = true;
  TagEditNotWritten.clear();
  BeginAlbumSelection();
  return true;
}

void TForm1::MainMenuAlbumEditClick() {
  if (!BeginTagEditCommand()) return;
  TEditSongs1 editor(&LMDIniCtrl1, this);
  EditSongs1 = &editor;
  try {
    EditSongsInput input;
    int total = 0;
    bool various = false;
    FillEditSongsInput(input, total, various);
    editor.VariousArtists = various;
    // "Get lyrics" on the Lyrics page: the lyrics dialog over the song shown.
    editor.GetLyrics = [this] { return GetEditorLyrics(); };
    editor.FormShow(input);
    SetScreenCursor(Qt::ArrowCursor);
    if (total > 0 && ExecTagEditDialog(editor) == 1) {
      SetScreenCursor(Qt::WaitCursor);
      ShowFooterPanel(3);
      core::AbortRequested = false;
      int done = 0;
      for (int i = 0; i < SelectedAlbumCount && !core::AbortRequested; ++i) {
        if (!GotoSelectedAlbum(i)) continue;
        const bool multi = SelectedSongCount > 1;
        for (int j = 0; j < SelectedSongCount && !core::AbortRequested; ++j) {
          if (!GotoSelectedSong(j)) continue;
          const QString file = Data.ACRTable2.AsString(kFileName);
          ShowTagEditProgress(++done, total, file);
          core::ProcessPendingMessages();
          ApplyEditedTags(file, multi, 0);
        }
      }
      FileSearches1Finish(SelectionGrid());
    }
  } catch (const std::exception& e) {
    qWarning("tag edit: %s", e.what());
  }
  EndTagEditCommand();
}

void TForm1::MainMenuAlbumFileClick() {
  if (!BeginTagEditCommand()) return;
  TEditSongs1 editor(&LMDIniCtrl1, this);
  EditSongs1 = &editor;
  try {
    EditSongsInput input;
    int total = 0;
    bool various = false;
    FillEditSongsInput(input, total, various);
    editor.VariousArtists = various;
    // Hidden: the editor carries the values the file-name step reads.
    editor.FormShow(input);
    GotoSelectedSong(0);
    const QString first = Data.ACRTable2.AsString(kFileName);
    if (!first.isEmpty()) TAGInfo->ReadFilename(first);
    TEditFilename1 dialog(&LMDIniCtrl1, TAGInfo->TAG(), this);
    EditFilename1 = &dialog;
    SetScreenCursor(Qt::ArrowCursor);
    if (total > 0 && ExecTagEditDialog(dialog) == 1) {
      core::ProcessPendingMessages();
      // Again, for the options the file-name dialog stored and the first song's values.
      input.record = TAGInfo->TAG();
      editor.FormShow(input);
      SetScreenCursor(Qt::WaitCursor);
      ShowFooterPanel(3);
      core::AbortRequested = false;
      const QStringList walked = SelectedSongs.value_or(QStringList());
      const bool multi = SelectedSongCount > 1;
      total = int(walked.size());
      int done = 0;
      for (int j = 0; j < walked.size() && !core::AbortRequested; ++j) {
        if (!GotoSelectedSong(j)) continue;
        const QString file = Data.ACRTable2.AsString(kFileName);
        if (dialog.RadioButton1->isChecked()) dialog.Tag = j;
        ShowTagEditProgress(++done, total, file);
        core::ProcessPendingMessages();
        ApplyEditedTags(file, multi, 1);
      }
    }
  } catch (const std::exception& e) {
    qWarning("tag from file name: %s", e.what());
  }
  try {
    FileSearches1Finish(SelectionGrid());
  } catch (const std::exception& e) {
    qWarning("tag from file name: %s", e.what());
  }
  EndTagEditCommand();
}

}  // namespace ui
