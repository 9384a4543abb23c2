// The play queue and playlist files: opening one into the queue, saving the
// queue, adding the selected songs to a file. The files themselves are
// playlist_files.h's; here are the pickers, the questions and the queue.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <memory>

#include "core/folders.h"
#include "core/path_text.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/tags/album_key.h"
#include "media/tags/tag_facade.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "ui/main/library/selection.h"
#include "ui/main/library/song_row_values.h"
#include "ui/main/library/tag_read_pool.h"
#include "ui/main/player/player_info.h"
#include "ui/main/queue/play_queue_rows.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/picker_variables.h"
#include "ui/operations/dialogs/save_file_dialog.h"
#include "ui/operations/dialogs/select_file_dialog.h"

namespace ui {

namespace {

using platform::db::Table;

const QString kPlaylistExt = QStringLiteral(".pls");
// Below this many entries starting the readers costs more than it saves.
constexpr qsizetype kParallelReadEntries = 32;
constexpr int kReadAheadPerReader = 32;

// The playlists folder of the settings page, else the program's; absolute,
// with its trailing "/", made when missing so the pickers can list it.
QString PlaylistsLocation() {
  QString folder = core::GetPlaylistsFolder();
  const QString control = QStringLiteral("SettingsGeneralLocationPlaylist");
  const SettingsValues& values = SettingsValues::Instance();
  if (values.Has(control) && !values.Text(control).trimmed().isEmpty()) folder = values.Text(control).trimmed();
  if (folder.isEmpty()) folder = QDir::currentPath();
  folder = core::AddTrailingDelimiter(QDir(folder).absolutePath());
  QDir().mkpath(folder);
  return folder;
}

// The file picker over the playlists folder; the chosen file, or empty.
QString AskPlaylistFile(QWidget* owner, const QString& caption) {
  SelectFileFolder = PlaylistsLocation();
  SelectFileExt = kPlaylistExt;  // lists ".pls", ".m3u" and ".asx" together
  SelectFileName.clear();
  TSelectfile1 dialog(owner);
  dialog.setWindowTitle(caption);
  if (dialog.exec() != 1) return {};
  return SelectFileName;
}

QString DisplayName(const QString& file) { return QDir::toNativeSeparators(file); }

// Two names of one file: the same path, or links to the same file.
bool SameFile(const QString& a, const QString& b) {
  const QFileInfo first(a), second(b);
  if (first.absoluteFilePath() == second.absoluteFilePath()) return true;
  const QString canonical = first.canonicalFilePath();
  return !canonical.isEmpty() && canonical == second.canonicalFilePath();
}

// A queue row's fields from a file's tags: the position, then the song fields
// in the library's order.
void SetQueueSongValues(Table& queue, int position, const core::TTAGRec& tag, const QString& path) {
  queue.SetValue(0, position);
  SetQueueRowSongValues(queue, tag, tag.albumindex, path);
}

// The row of the current song (library or queue) as the playlist formats need it.
core::PlaylistRow CurrentRow(const Table& table) {
  core::PlaylistRow row;
  row.fileName = table.AsString(QStringLiteral("filename"));
  row.title = table.AsString(QStringLiteral("title"));
  row.artist = table.AsString(QStringLiteral("artist"));
  row.durationMs = table.AsInteger(QStringLiteral("duration"));
  return row;
}

QList<core::PlaylistRow> QueueRows(Table& queue) {
  QList<core::PlaylistRow> rows;
  if (!queue.Active()) return rows;
  const int recNo = queue.RecNo();
  queue.DisableControls();
  for (int r = 1; r <= queue.RecordCount(); ++r) {
    queue.SetRecNo(r);
    rows << CurrentRow(queue);
  }
  if (recNo > 0) queue.SetRecNo(recNo);
  queue.EnableControls();
  return rows;
}

}  // namespace

// ---- open ---------------------------------------------------------------------------------------------

void TForm1::MainMenuPlaylistOpenClick() {
  // "009" about the old queue comes before the file is chosen: its save may
  // then take any name, and the file chosen after is read as it was saved.
  if (AudioPlayInfo) AudioPlayInfo->AskSaveChangedQueue();
  const QString file = AskPlaylistFile(this, QStringLiteral("Open playlist"));
  if (!file.isEmpty()) OpenPlaylistFile(file);
}

bool TForm1::OpenPlaylistFile(const QString& file) {
  if (!AudioPlayInfo) return false;
  // Read whole before anything changes: a file that is no playlist, or one
  // that cannot be read, leaves the queue and its playlist as they are.
  const PlaylistReadResult read = ReadPlaylistFile(file);
  if (read.status == PlaylistReadStatus::NotPlaylist) {
    core::ShowPlainMessage(QStringLiteral("%1 is not a playlist.").arg(DisplayName(file)));
    return false;
  }
  if (read.status != PlaylistReadStatus::Read) {
    core::ShowPlainMessage(QStringLiteral("The playlist %1 cannot be read.").arg(DisplayName(file)));
    return false;
  }

  SetScreenCursor(Qt::WaitCursor);
  // "009" about the old queue comes while it is still there to be saved; its
  // save is refused the file being opened.
  openingPlaylist_ = file;
  AudioPlayInfo->SetPlaylist(QString());
  openingPlaylist_.clear();
  Table& queue = Data.ACRTable3;
  DBCtrlGrid3->ClearSelectedItems();
  DBCtrlGrid3->SelectedItem = -1;
  try {
    queue.Close();
    queue.EmptyTable();
    queue.Open();
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
  AudioPlayInfo->SetPlaylistIndex(-1);
  AudioPlayInfo->SetPlaylist(file);
  queue.DisableControls();
  int position = 0;
  // A commit every few hundred rows, not one per row.
  platform::db::Transaction batch(Data.ACRDatabase3, 250);
  // The tags are read by the readers while the rows of the songs before are
  // written; the rows keep the playlist's order.
  std::unique_ptr<TagReadPool> readers;
  if (TAGInfo && read.files.size() >= kParallelReadEntries) {
    readers =
        std::make_unique<TagReadPool>(TagReaderCount(ScanWorkers), TAGInfo->TagVersions(), TAGInfo->TagVersions2());
  }
  const auto readTag = [](media::tags::TVELQTag& reader, TagReadResult& result) {
    reader.ReadFilename(result.name);
    result.tag = reader.TAG();
  };
  // An entry that cannot be queued is left out and counted; the entries
  // after it still come.
  int unqueued = 0;
  qsizetype submitted = 0;
  for (qsizetype taken = 0; taken < read.files.size(); ++taken) {
    const QString& song = read.files[taken];
    try {
      core::TTAGRec tag;
      if (readers) {
        // Refilled by halves: readers that ran dry are woken once per batch,
        // not once per song.
        const qsizetype window = qsizetype(kReadAheadPerReader) * readers->Workers();
        const qsizetype ahead =
            submitted - taken < window / 2 ? std::min<qsizetype>(read.files.size(), taken + window) : submitted;
        for (; submitted < ahead; ++submitted) {
          TagReadResult seed;
          seed.name = read.files[submitted];
          readers->Submit(std::move(seed), readTag);
        }
        while (!readers->HeadReady()) readers->WaitHead(5);
        tag = readers->TakeHead().tag;
      } else if (TAGInfo) {
        TAGInfo->ReadFilename(song);
        tag = TAGInfo->TAG();
      }
      // A file without tags (WAV) gets no album key from its reader; the
      // library scan makes its key the same way.
      if (tag.filename.isEmpty()) tag.filename = song;
      if (tag.albumindex.isEmpty()) tag.albumindex = media::tags::MakeAlbumIndex(tag);
      queue.Append();
      SetQueueSongValues(queue, position + 1, tag, song);
      queue.Post();
      ++position;
      batch.Step();
    } catch (const std::exception& e) {
      qWarning("%s: %s", qUtf8Printable(song), e.what());
      ++unqueued;
      try {
        if (queue.State() != platform::db::DataSetState::Browse) queue.Cancel();
      } catch (const std::exception& cancel) {
        qWarning("%s", cancel.what());
      }
    }
  }
  try {
    batch.Commit();
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
  queue.EnableControls();
  if (queue.Active()) queue.First();
  AudioPlayInfo->RefreshPreparedNext();
  DBCtrlGrid3->ReloadPanel();
  SetScreenCursor(Qt::ArrowCursor);
  const int skipped = read.skipped + unqueued;
  PlaylistSkips.NoteOpened(file, skipped);
  if (skipped > 0) {
    core::ShowPlainMessage(
        skipped == 1
            ? QStringLiteral("1 entry of %1 names no file that can be played and was left out.").arg(DisplayName(file))
            : QStringLiteral("%1 entries of %2 name no file that can be played and were left out.")
                  .arg(skipped)
                  .arg(DisplayName(file)));
  }
  return true;
}

// ---- save ---------------------------------------------------------------------------------------------

void TForm1::MainMenuPlaylistSaveClick() {
  if (!AudioPlayInfo) return;
  const QString current = AudioPlayInfo->Playlist();
  // A new playlist starts in the playlists folder, where Open looks for it.
  if (current.isEmpty()) {
    SaveFileFolder = PlaylistsLocation();
    SaveFileExt = kPlaylistExt;
  } else {
    const QFileInfo info(current);
    SaveFileFolder = core::AddTrailingDelimiter(info.absolutePath());
    SaveFileExt = info.suffix().isEmpty() ? kPlaylistExt : QLatin1Char('.') + info.suffix().toLower();
  }
  TSavefile1 dialog(this);
  dialog.setWindowTitle(QStringLiteral("Save playlist"));
  dialog.Edit1->setText(current.isEmpty() ? QStringLiteral("Orbelanto playlist.pls") : QFileInfo(current).fileName());
  if (dialog.exec() != 1 || SaveFileName.isEmpty()) return;
  SavePlaylistAs(SaveFileName);
}

bool TForm1::SavePlaylistAs(const QString& file) {
  if (!AudioPlayInfo || !core::PlaylistFormatForName(file)) return false;
  if (!openingPlaylist_.isEmpty() && SameFile(file, openingPlaylist_)) {
    core::ShowPlainMessage(
        QStringLiteral("%1 is the playlist being opened; the queue was not saved over it.").arg(DisplayName(file)));
    return false;
  }
  if (PlaylistSkips.SaveNeedsQuestion(file) &&
      core::ConfirmText(QStringLiteral("When %1 was opened, some of its entries named no file that could be played "
                                       "and were left out of the queue. Overwrite the playlist without them?")
                            .arg(DisplayName(file)),
                        core::kConfirmYesNo) != core::kResultYes) {
    return false;
  }
  DBCtrlGrid3->LockPanel();
  SetScreenCursor(Qt::WaitCursor);
  PlaylistWriteStatus status = PlaylistWriteStatus::Failed;
  try {
    status = SavePlaylistFile(file, QueueRows(Data.ACRTable3));
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
  SetScreenCursor(Qt::ArrowCursor);
  DBCtrlGrid3->UnLockPanel();
  if (status != PlaylistWriteStatus::Written) {
    // The old file and the queue's changed mark stay: nothing was saved.
    core::ShowPlainMessage(
        QStringLiteral("The playlist %1 could not be written; the file was left as it was.").arg(DisplayName(file)));
    return false;
  }
  AudioPlayInfo->PlaylistChanged = false;
  AudioPlayInfo->SetPlaylist(file);
  PlaylistSkips.NoteSaved(file);
  return true;
}

// ---- add to file --------------------------------------------------------------------------------------

void TForm1::MainMenuPlayerAddToPlaylistClick() {
  const TMainView view = CurrentView();
  if (view != 6 && view != 7) return;
  const QString file = AskPlaylistFile(this, QStringLiteral("Add to playlist"));
  if (!file.isEmpty()) AddSelectionToPlaylistFile(file);
}

bool TForm1::AddSelectionToPlaylistFile(const QString& file) {
  SetScreenCursor(Qt::WaitCursor);
  core::Busy = true;
  QList<core::PlaylistRow> rows;
  try {
    BeginAlbumSelection();
    for (int i = 0; i < SelectedAlbumCount; ++i) {
      if (!GotoSelectedAlbum(i)) continue;
      for (int j = 0; j < SelectedSongCount; ++j) {
        if (GotoSelectedSong(j)) rows << CurrentRow(Data.ACRTable2);
      }
    }
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
  EndSongSelection();
  EndAlbumSelection();
  const PlaylistWriteStatus status = rows.isEmpty() ? PlaylistWriteStatus::Written : AddToPlaylistFile(file, rows);
  SetScreenCursor(Qt::ArrowCursor);
  core::Busy = false;
  if (status != PlaylistWriteStatus::Written) {
    core::ShowPlainMessage(
        QStringLiteral("The songs could not be added to %1; the file was left as it was.").arg(DisplayName(file)));
    return false;
  }
  return true;
}

}  // namespace ui
