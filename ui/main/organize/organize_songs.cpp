// "Organize songs to location" and "Copy songs to location": the root folder
// picked once, then album by album the target paths, the preview of the
// target folder when it exists, the plan and its run. Each song row follows
// its own file as soon as it arrived (the rows are committed every few
// albums); the album's pictures, its old folder and the folder pictures
// follow only when every song of the album arrived. Whatever was not moved
// or copied is named once at the end.

#include <QAction>
#include <QFileInfo>
#include <QPushButton>

#include "core/extended_attributes.h"
#include "core/file_operations.h"
#include "core/message_pump.h"
#include "core/messages.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/playback/bass_player.h"
#include "media/tags/tag_facade.h"
#include "platform/db/db_error.h"
#include "ui/main/library/selection.h"
#include "ui/main/organize/row_batch.h"
#include "ui/main/player/player_info.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/guarded_step.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/select_folder_dialog.h"
#include "ui/operations/dialogs/select_organize_dialog.h"
#include "ui/operations/organize/organize_plan.h"

namespace ui {

namespace {

using platform::db::Table;
namespace org = organize;

const QString kSettings = QStringLiteral("Settings");
const QString kAlbumIndex = QStringLiteral("albumindex");
const QString kDirectory = QStringLiteral("directory");
// Albums whose rows are committed together.
constexpr int kAlbumsPerCommit = 20;

QVariantList RowOf(const Table& table) {
  return org::CopyRow(table.FieldCount(), [&](int i) { return table.Value(i); });
}

QString Line(const QString& path, const QString& reason) {
  return core::ShownFileName(path) + QStringLiteral(": ") + reason;
}

}  // namespace

int TForm1::ExecOrganizeDialog(QDialog& dialog) { return dialog.exec(); }

void TForm1::MainMenuAlbumOrganizeClick() { RunOrganizeCommand(false); }

void TForm1::MainMenuAlbumCopyClick() { RunOrganizeCommand(true); }

void TForm1::RunOrganizeCommand(bool copy) {
  if (core::Busy || !TAGInfo || !Data.ACRTable1.Active() || !Data.ACRTable2.Active()) return;
  if (!copy && LibraryReadOnly()) {
    core::ShowPlainMessage(QStringLiteral("The library can only be read: no song was moved."));
    return;
  }
  const QString folderKey = copy ? QStringLiteral("Copy folder") : QStringLiteral("Organize folder");
  TSelectfolder1 folderDialog(this);
  const QString last = LMDIniCtrl1.ReadString(kSettings, folderKey, QString());
  if (!last.isEmpty() && core::IsFolderPath(last)) folderDialog.SetPath(last);
  if (copy) {
    folderDialog.Removesongs->setVisible(false);
  } else {
    folderDialog.Removesongs->setChecked(LMDIniCtrl1.ReadBool(kSettings, QStringLiteral("Organize remove"), true));
    folderDialog.Button3->show();
  }
  if (ExecOrganizeDialog(folderDialog) != 1) return;
  const QString root = folderDialog.Path();
  if (root.isEmpty()) return;
  const bool removeRows = !copy && folderDialog.Removesongs->isChecked();
  if (!copy) ReportedWrite(LMDIniCtrl1.WriteBool(kSettings, QStringLiteral("Organize remove"), removeRows));
  ReportedWrite(LMDIniCtrl1.WriteString(kSettings, folderKey, root));

  // A root nothing can be written into is said before anything moves.
  const core::FileResult writable = core::CheckWritableFolder(root);
  if (!writable.ok()) {
    core::ShowPlainMessage(QStringLiteral("No song was %1: \"%2\" cannot be written (%3).")
                               .arg(copy ? QStringLiteral("copied") : QStringLiteral("moved"),
                                    core::ShownFileName(root), core::FileOutcomeText(writable.outcome)));
    return;
  }

  core::Busy = true;
  core::AbortRequested = false;
  OrganizeNotDone.clear();
  // Files that arrive without attributes the target cannot hold are named at the end.
  const core::AttributeLosses losses;
  SetScreenCursor(Qt::WaitCursor);
  core::ProcessPendingMessages();
  BeginAlbumSelection();
  ShowFooterPanel(3);
  bool cancelled = false;
  RowBatch rows(Data.ACRDatabase1, kAlbumsPerCommit);
  try {
    for (int i = 0; i < SelectedAlbumCount; ++i) {
      if (core::AbortRequested) {
        // Escape: the albums not reached are named by their folders.
        const QVariant folder = Data.ACRTable1.Lookup({kAlbumIndex}, {SelectedAlbums->at(i)}, {kDirectory},
                                                      platform::db::loCaseInsensitive);
        OrganizeNotDone << Line(folder.toString(), QStringLiteral("stopped"));
        continue;
      }
      if (!OrganizeOneAlbum(i, copy, root, removeRows, rows)) {
        cancelled = true;
        break;
      }
    }
    rows.Commit(OrganizeNotDone);
    // A cancelled preview ends the command at once; the albums before it stay done.
    if (!cancelled) FileSearches1Finish(SelectionGrid());
  } catch (const std::exception& e) {
    qWarning("organize: %s", e.what());
  }
  // The rows of files that moved before a failure follow them all the same.
  rows.Commit(OrganizeNotDone);
  EndAlbumSelection();
  EndSongSelection();
  SetScreenCursor(Qt::ArrowCursor);
  FooterStatus1->hide();
  UpdateFooter(CurrentView(), 0);
  core::Busy = false;
  core::AbortRequested = false;
  ReportNotDone(copy ? QStringLiteral("These files were not copied:") : QStringLiteral("These files were not moved:"),
                OrganizeNotDone);
  OrganizeNotDone.clear();
  QStringList bare;
  for (const QString& file : losses.Files()) bare << core::ShownFileName(file);
  ReportNotDone(QStringLiteral("These files were %1 without their extended attributes, which the target's file "
                               "system cannot hold:")
                    .arg(copy ? QStringLiteral("copied") : QStringLiteral("moved")),
                bare);
}

bool TForm1::OrganizeOneAlbum(int index, bool copy, const QString& root, bool removeRows, RowBatch& batch) {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  if (!GotoSelectedAlbum(index)) return true;
  org::AlbumRow album;
  album.values = RowOf(albums);
  QList<org::SongRow> rows;
  for (int j = 0; j < SelectedSongCount; ++j) {
    if (!GotoSelectedSong(j)) continue;
    org::SongRow row;
    row.values = RowOf(songs);
    rows.append(row);
  }
  if (rows.isEmpty()) return true;
  ShowOperationProgress(core::GetMessageText(QStringLiteral("307")), index + 1, SelectedAlbumCount, album.Directory());
  core::ProcessPendingMessages();

  const SettingsValues& settings = SettingsValues::Instance();
  const org::TargetTemplates templates{settings.Text(QStringLiteral("SettingsGeneralTemplateNormal")),
                                       settings.Text(QStringLiteral("SettingsGeneralTemplateVarious"))};
  const org::AlbumTargets targets = org::ComputeAlbumTargets(root, rows, album, templates);
  if (targets.skipped) {
    OrganizeNotDone << Line(album.Directory(), targets.reason);
    return true;
  }

  // The preview, when the album's target folder holds files already.
  std::unique_ptr<TSelectOrganize1> preview;
  const bool targetExisted = core::IsFolderPath(targets.targetFolder);
  if (targetExisted) {
    preview = std::make_unique<TSelectOrganize1>(this);
    preview->TagReader = TAGInfo.get();
    for (const org::SongTarget& song : targets.songs) {
      if (song.target.isEmpty() || !core::IsRegularFilePath(song.source)) continue;
      TAGInfo->ReadFilename(song.source);
      preview->Marks.proposed.append(org::ProposedRow(song, TAGInfo->TAG()));
    }
    preview->FileSearchString = targets.targetFolder + QStringLiteral("*.*");
    // No batch of rows stays open while the user looks.
    batch.Commit(OrganizeNotDone);
    SetScreenCursor(Qt::ArrowCursor);
    const int answer = ExecOrganizeDialog(*preview);
    SetScreenCursor(Qt::WaitCursor);
    if (answer != 1) return false;
  }
  const org::AlbumPlan plan = org::PlanAlbum(targets, preview ? &preview->Marks : nullptr, org::DiskExists());

  // The player lets go of the album it plays before its files move, and of
  // every file about to be replaced or deleted.
  if (!copy && AudioPlayer && AudioPlayInfo && AudioPlayer->Status != media::playback::daStopped &&
      AudioPlayInfo->TAGTag.albumindex == album.Key()) {
    HeaderPlayerStopPlaying(false);
  }
  StopPlayerForFiles(plan.replaced + plan.removeAfter);

  const bool removing = removeRows && targets.moving;
  QHash<QString, QString> moved;  // old name -> new name
  QHash<QString, QString> keys;   // new name -> album key
  QList<QPair<QString, QString>> newAlbums;
  org::RunCallbacks callbacks;
  callbacks.stopRequested = [] {
    core::ProcessPendingMessages();
    return core::AbortRequested.load();
  };
  callbacks.pairDone = [&](const org::PlannedPair& pair, const core::FileResult& result) {
    if (!result.ok()) return;
    // The file this song replaced leaves the library with its row.
    if (pair.existing == core::ExistingTarget::Replace && result.outcome == core::FileOutcome::Done)
      DropSongRowOf(pair.target);
    if (copy || pair.inPlace) return;
    const QString key = FollowMovedSong(pair.source, pair.target, removing);
    moved.insert(pair.source, pair.target);
    batch.Changed(pair.target, QStringLiteral("moved"));
    if (key.isEmpty()) return;
    keys.insert(pair.target, key);
    bool known = false;
    for (const auto& entry : newAlbums) known = known || entry.first == key;
    if (!known) newAlbums.append({key, core::ExtractCleanPath(pair.target)});
  };
  // The rows follow their files inside the open batch.
  batch.Begin();
  const org::AlbumRun run = org::RunAlbumPlan(plan, copy ? org::RunMode::Copy : org::RunMode::Move, callbacks);
  for (const QString& file : run.removed) DropMovedSong(file, album.Key());
  if (!newAlbums.isEmpty()) FollowMovedAlbum(album.Key(), newAlbums);
  batch.AlbumDone(OrganizeNotDone);
  for (const org::NotDone& item : org::NotDoneOf(plan, run)) OrganizeNotDone << Line(item.path, item.reason);
  if (!moved.isEmpty()) FollowMovedQueueRows(moved, keys);

  if (run.allDone) {
    const QString oldFolder = core::AddTrailingDelimiter(album.Directory());
    int carried = 0;
    if (!core::SameFile(oldFolder, targets.targetFolder)) {
      carried = CarryAlbumPictures(oldFolder, targets.targetFolder, album.Organized(), album.Artist(), album.Album(),
                                   album.Years(), copy);
    }
    if (!copy && targets.moving && MoveFolderRest(oldFolder, targets.targetFolder, album.Organized())) {
      QString why;
      if (!core::RecycleFolder(oldFolder, &why))
        OrganizeNotDone << Line(oldFolder, QStringLiteral("the emptied folder could not go to the Trash: ") + why);
    }
    // A folder this album's run made holds only its songs and the pictures
    // that came along: without those there is nothing to make pictures from.
    if (targetExisted || carried > 0)
      MakeFolderPicturesFor(targets.targetFolder, album.Artist(), album.Album(), album.Years());
  }
  core::ProcessPendingMessages();
  return true;
}

}  // namespace ui
