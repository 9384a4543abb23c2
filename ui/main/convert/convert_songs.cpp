// "Convert songs": the selected songs re-encoded through an encoder of the
// table. Each new file is written under a temporary name beside its
// target, gets the old file's tags and only then takes its name; in
// replace mode the old file goes after that and its row follows the new
// file. Whatever fails leaves the old file and the library as they were;
// replace mode refuses a read-only song before anything is encoded.

#include <cerrno>
#include <unistd.h>

#include <QDir>

#include <filesystem>
#include <optional>

#include "core/file_operations.h"
#include "core/file_search.h"
#include "core/folders.h"
#include "core/message_pump.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/tags/tag_facade.h"
#include "platform/db/db_error.h"
#include "ui/main/library/selection.h"
#include "ui/main/organize/whole_song_table.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/convert/convert_encode.h"
#include "ui/operations/convert/convert_targets.h"
#include "ui/operations/dialogs/convert_songs_dialog.h"

namespace ui {

namespace {

using platform::db::Table;

const QString kFileName = QStringLiteral("filename");
const QString kAlbumIndex = QStringLiteral("albumindex");

QString Line(const QString& path, const QString& reason) { return core::ShownFileName(path) + QStringLiteral(": ") + reason; }

bool MakeFolder(const QString& folder) {
  if (core::IsFolderPath(folder)) return true;
  std::error_code error;
  std::filesystem::create_directories(core::EncodeFileName(folder).toStdString(), error);
  return core::IsFolderPath(folder);
}

}  // namespace

int TForm1::ExecConvertDialog(TConvertSongs1& dialog) { return dialog.exec(); }

void TForm1::MainMenuSongsConvertClick() {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  if (core::Busy || !albums.Active() || !songs.Active()) return;
  if (LibraryReadOnly()) {
    core::ShowPlainMessage(QStringLiteral("The library can only be read: no song can be converted."));
    return;
  }
  core::Busy = true;
  core::AbortRequested = false;
  ConvertNotDone.clear();
  BeginAlbumSelection();
  try {
    TConvertSongs1 dialog(LMDIniCtrl1, this);
    QString first;
    bool various = false;
    for (int i = 0; i < SelectedAlbumCount; ++i) {
      if (!GotoSelectedAlbum(i)) continue;
      const QString albumArtist = albums.AsString(QStringLiteral("artist"));
      for (int j = 0; j < SelectedSongCount; ++j) {
        if (!GotoSelectedSong(j)) continue;
        const QString file = songs.AsString(kFileName);
        TAGInfo->ReadFilename(file);
        const core::TTAGRec tag = TAGInfo->TAG();
        if (tag.artist.compare(albumArtist, Qt::CaseInsensitive) != 0) various = true;
        dialog.AddSong(file, tag.track, tag.artist, tag.title, tag.duration);
        if (first.isEmpty()) first = file;
      }
    }
    dialog.SetVarious(various);
    if (!first.isEmpty()) TAGInfo->ReadFilename(first);
    dialog.RunConversion = [this, &dialog](convert::ConvertMode mode) { ConvertSelectedSongs(dialog, mode); };
    ExecConvertDialog(dialog);
  } catch (const std::exception& e) {
    qWarning("convert songs: %s", e.what());
  }
  RestoreTableOrders();
  SetScreenCursor(Qt::ArrowCursor);
  EndAlbumSelection();
  EndSongSelection();
  core::Busy = false;
  core::AbortRequested = false;
  ReportNotDone(QStringLiteral("These songs were not converted:"), ConvertNotDone);
  ConvertNotDone.clear();
}

void TForm1::ConvertSelectedSongs(TConvertSongs1& dialog, convert::ConvertMode mode) {
  const std::optional<encoders::EncoderRow> encoder = dialog.ChosenEncoder();
  if (!encoder) return;
  convert::ConvertTargets targets(mode, encoder->TargetExtension());
  SetScreenCursor(Qt::WaitCursor);
  ShowFooterPanel(3);
  bool changed = false;
  for (int row = 0; row < dialog.RowCount(); ++row) {
    if (dialog.ConvertCancel || core::AbortRequested) {
      ConvertNotDone << Line(dialog.RowFile(row), QStringLiteral("stopped"));
      continue;
    }
    if (!ConvertOneSong(dialog, row, targets, encoder->commandLine, dialog.ChosenRate())) {
      dialog.ConvertCancel = true;
      continue;
    }
    changed = true;
  }
  // A copy folder that received nothing does not stay behind.
  if (!targets.CopyFolder().isEmpty()) {
    ::rmdir(core::EncodeFileName(targets.CopyFolder()).constData());
    dialog.ConvertDirectory = targets.CopyFolder();
  }
  if (changed) FileSearches1Finish(SelectionGrid());
  FooterStatus1->hide();
  UpdateFooter(CurrentView(), 0);
  SetScreenCursor(Qt::ArrowCursor);
}

bool TForm1::ConvertOneSong(TConvertSongs1& dialog, int row, convert::ConvertTargets& targets,
                            const QString& commandLine, int rate) {
  const QString source = dialog.RowFile(row);
  Table& songs = Data.ACRTable2;
  const bool replace = targets.Mode() == convert::ConvertMode::Replace;
  if (!core::IsRegularFilePath(source)) {
    ConvertNotDone << Line(source, QStringLiteral("the file is gone"));
    return true;
  }
  // The song's row and its album key, wherever its album is.
  QString key;
  {
    WholeSongTable whole(Data.ACRTable1, songs);
    if (songs.Locate(kFileName, source)) key = songs.AsString(kAlbumIndex);
  }
  // Replace removes or replaces the song's own file: a read-only one (or one
  // its folder keeps) is refused before anything is encoded.
  if (replace) {
    const core::FileResult removable = core::IsReadOnlyFile(source)
                                           ? core::FileResult{core::FileOutcome::ReadOnly, EACCES}
                                           : core::CheckRemovable(source);
    if (!removable.ok()) {
      ConvertNotDone << Line(source, core::FileOutcomeText(removable.outcome) +
                                         QStringLiteral(": the file may not be replaced or deleted"));
      return true;
    }
  }
  TAGInfo->ReadFilename(source);
  const core::TTAGRec kept = TAGInfo->TAG();

  const QString target = targets.TargetFor(source);
  if (target.isEmpty()) {
    ConvertNotDone << Line(source, QStringLiteral("no free name for the new file"));
    return true;
  }
  const QString folder = core::ExtractCleanPath(target);
  const QString temporary = convert::TemporaryTargetName(target);
  if (!MakeFolder(folder) || temporary.isEmpty()) {
    ConvertNotDone << Line(target, QStringLiteral("the folder could not be made"));
    return true;
  }
  ShowOperationProgress(QStringLiteral("Convert"), row + 1, dialog.RowCount(), source);
  dialog.SetRowProgress(row, 0);
  const convert::EncodeOutcome outcome =
      convert::EncodeSong({source, temporary, rate, commandLine, core::RipperFolder}, [&](int percent) {
        dialog.SetRowProgress(row, percent);
        core::ProcessPendingMessages();
        return !dialog.ConvertCancel && !core::AbortRequested;
      });
  if (outcome.result == convert::EncodeOutcome::Result::Cancelled) {
    dialog.SetRowProgress(row, 0);
    ConvertNotDone << Line(source, QStringLiteral("stopped"));
    return false;
  }
  if (!outcome.done()) {
    dialog.SetRowProgress(row, 0);
    ConvertNotDone << Line(source, outcome.message);
    return true;
  }

  // The old file's tags go into the new file before it takes its name.
  TAGInfo->ReadFilename(temporary);
  if (!TAGInfo->WriteTAG(kept)) {
    core::RemoveFile(temporary);
    ConvertNotDone << Line(source, QStringLiteral("the tags could not be written into the new file"));
    return true;
  }
  if (replace) StopPlayerForFiles({source});
  const bool overOwn = convert::ConvertTargets::ReplacesItself(source, target);
  const core::FileResult placed = core::RenameFileChecked(
      temporary, target, overOwn ? core::ExistingTarget::Replace : core::ExistingTarget::Keep);
  if (!placed.ok()) {
    core::RemoveFile(temporary);
    ConvertNotDone << Line(target, core::FileOutcomeText(placed.outcome));
    return true;
  }
  bool followsOld = replace;
  // Made read-only meanwhile: it stays (RemoveFile would clear the mode).
  if (replace && !overOwn && (core::IsReadOnlyFile(source) || !core::RemoveFile(source))) {
    // Both files stay: the new one joins the library beside the old one.
    followsOld = false;
    ConvertNotDone << Line(source, QStringLiteral("converted to %1, but the old file could not be deleted")
                                       .arg(core::ShownFileName(core::ExtractCleanName(target))));
  }
  if (!followsOld || key.isEmpty() || !RewriteSongRecord(key, source, target, kept))
    FileSearches1FileFind(folder, core::DescribeEntry(target, core::ExtractCleanName(target)));
  dialog.ConvertDirectory = folder;
  return true;
}

}  // namespace ui
