// "Delete songs": the selected songs leave the library, and with "Yes" to
// "008" their files go too. An album left without songs goes; with its
// files gone, its folder follows to the Trash when no audio file is left
// below it, else only the album's picture files do.

#include "core/file_operations.h"
#include "core/message_pump.h"
#include "core/messages.h"
#include "core/native_names.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/playback/bass_player.h"
#include "platform/db/db_error.h"
#include "ui/main/library/selection.h"
#include "ui/main/organize/row_batch.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/organize/organize_folders.h"

namespace ui {

namespace {

using platform::db::Table;
namespace org = organize;

const QString kAlbumIndex = QStringLiteral("albumindex");
const QString kFileName = QStringLiteral("filename");
// Albums whose rows are deleted in one transaction.
constexpr int kAlbumsPerCommit = 20;

QString Line(const QString& path, const QString& reason) {
  return core::ShownFileName(path) + QStringLiteral(": ") + reason;
}

}  // namespace

bool TForm1::ACRTable2BeforeDelete(Table& DataSet) {
  if (!DeleteAnswer) return true;
  const QString file = DataSet.AsString(kFileName);
  if (file.isEmpty()) return true;
  // The player lets go of the file before it goes.
  if (AudioPlayer && AudioPlayer->Status != media::playback::daStopped && AudioPlayer->Filename() == file)
    HeaderPlayerStopPlaying(false);
  if (!core::RemoveFile(file)) OrganizeNotDone << Line(file, QStringLiteral("the file could not be deleted"));
  return true;
}

void TForm1::MainMenuAlbumDeleteClick() {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  if (core::Busy || !albums.Active() || !songs.Active()) return;
  const int answer = core::DoConfirm(QStringLiteral("008"), core::kConfirmYesNoCancel);
  if (answer != core::kResultYes && answer != core::kResultNo) return;
  if (LibraryReadOnly()) {
    core::ShowPlainMessage(QStringLiteral("The library can only be read: no song was deleted."));
    return;
  }
  core::Busy = true;
  core::AbortRequested = false;
  OrganizeNotDone.clear();
  BeginAlbumSelection();
  DeleteAnswer = answer == core::kResultYes;
  SetScreenCursor(Qt::WaitCursor);
  ShowFooterPanel(3);
  const auto beforeDelete = songs.BeforeDelete;
  songs.BeforeDelete = [this](Table& table) { return ACRTable2BeforeDelete(table); };
  RowBatch rows(Data.ACRDatabase1, kAlbumsPerCommit);
  try {
    for (int i = 0; i < SelectedAlbumCount; ++i) {
      if (core::AbortRequested) {
        // Escape: the albums not reached are named by their folders.
        const QVariant folder = albums.Lookup({kAlbumIndex}, {SelectedAlbums->at(i)}, {QStringLiteral("directory")},
                                              platform::db::loCaseInsensitive);
        OrganizeNotDone << Line(folder.toString(), QStringLiteral("stopped"));
        continue;
      }
      if (!GotoSelectedAlbum(i)) continue;
      org::AlbumRow album;
      album.values = org::CopyRow(albums.FieldCount(), [&](int f) { return albums.Value(f); });
      const QString key = album.Key();
      ShowOperationProgress(core::GetMessageText(QStringLiteral("307")), i + 1, SelectedAlbumCount, album.Directory());
      // The rows go inside the open batch.
      rows.Begin();
      for (int j = 0; j < SelectedSongCount; ++j) {
        if (core::AbortRequested) {
          OrganizeNotDone << Line(SelectedSongs->at(j), QStringLiteral("stopped"));
          continue;
        }
        if (!GotoSelectedSong(j)) continue;
        DeleteSongRecord(key);
        core::ProcessPendingMessages();
      }
      rows.Changed(album.Directory(),
                   DeleteAnswer ? QStringLiteral("the files were deleted") : QStringLiteral("the songs were removed"));
      rows.AlbumDone(OrganizeNotDone);
      if (!DeleteAnswer || core::AbortRequested || songs.StoredRowExists(kAlbumIndex, key)) continue;
      // The album's files are gone: its folder or its pictures follow.
      const org::AlbumFolderRemoval removal = org::PlanAlbumFolderRemoval(album);
      QStringList pictures = removal.pictures;
      if (removal.action == org::AlbumFolderRemoval::Action::TrashFolder) {
        // No batch of rows stays open while the user is asked.
        if (removal.ask) rows.Commit(OrganizeNotDone);
        const bool trash =
            !removal.ask ||
            core::ConfirmText(QStringLiteral("Move the folder \"%1\" with everything in it to the Trash?")
                                  .arg(core::ShownFileName(removal.folder)),
                              core::kConfirmYesNo) == core::kResultYes;
        if (trash) {
          QString why;
          if (!core::RecycleFolder(removal.folder, &why))
            OrganizeNotDone << Line(removal.folder, QStringLiteral("the folder could not go to the Trash: ") + why);
          continue;
        }
      } else if (removal.action == org::AlbumFolderRemoval::Action::Nothing) {
        continue;
      }
      for (const QString& picture : pictures) {
        QString why;
        if (!core::RecyclePath(picture, &why))
          OrganizeNotDone << Line(picture, QStringLiteral("the picture could not go to the Trash: ") + why);
      }
    }
    rows.Commit(OrganizeNotDone);
    FileSearches1Finish(SelectionGrid());
  } catch (const std::exception& e) {
    qWarning("delete songs: %s", e.what());
  }
  rows.Commit(OrganizeNotDone);
  songs.BeforeDelete = beforeDelete;
  DeleteAnswer = false;
  EndAlbumSelection();
  EndSongSelection();
  SetScreenCursor(Qt::ArrowCursor);
  FooterStatus1->hide();
  UpdateFooter(CurrentView(), 0);
  core::Busy = false;
  core::AbortRequested = false;
  ReportNotDone(QStringLiteral("These files were not deleted:"), OrganizeNotDone);
  OrganizeNotDone.clear();
}

}  // namespace ui
