// Deleting, clearing and checking the library; going to the album of a song.

#include <sys/stat.h>

#include <QFile>
#include <cerrno>

#include "core/directory_lookups.h"
#include "core/folders.h"
#include "core/message_pump.h"
#include "core/messages.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/tags/tag_facade.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/filter.h"
#include "platform/db/transaction.h"
#include "ui/main/databases/library_tables.h"
#include "ui/main/library/library_files.h"
#include "ui/main/library/selection.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/picker_variables.h"
#include "ui/operations/dialogs/select_file_dialog.h"

namespace ui {

namespace {

using platform::db::DbError;
using platform::db::Table;

// The key that ties the two tables together: a song's albumindex names its album row, so the same
// name is used to look up and filter both.
const QString kAlbumIndex = QStringLiteral("albumindex");
const QString kFileName = QStringLiteral("filename");

// Two names count as one file when they share device and inode, as with a link or another spelling
// of the path. When either cannot be stat'ed, only identical text matches.
bool SameFile(const QString& a, const QString& b) {
  struct stat sa {
  }, sb{};
  if (::stat(core::EncodeFileName(a).constData(), &sa) != 0 || ::stat(core::EncodeFileName(b).constData(), &sb) != 0) {
    return a == b;
  }
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Only a file that is not there any more: a folder that cannot be read or a
// disk that fails says nothing about the song.
bool FileIsGone(const QString& path) {
  struct stat st {};
  if (::stat(core::EncodeFileName(path).constData(), &st) == 0) return false;
  // errno is read straight after the failed stat. Denied access, a read error or any other failure
  // returns false, so the song keeps its row.
  return errno == ENOENT || errno == ENOTDIR;
}

}  // namespace

// ---- delete --------------------------------------------------------------------------------------

void TForm1::MainMenuLibraryDeleteClick() {
  // The picker gets its start folder, extension and name through these shared variables, and its
  // choice comes back in SelectFileName.
  SelectFileFolder = LibraryDatabasesFolder();
  SelectFileExt = QStringLiteral(".adb");
  SelectFileName = QString();
  TSelectfile1 dialog(this);
  dialog.setWindowTitle(QStringLiteral("Delete library"));
  if (dialog.exec() != 1) return;
  DeleteLibraryFile(SelectFileName);
}

bool TForm1::DeleteLibraryFile(const QString& fileName) {
  if (fileName.isEmpty()) return false;
  // An empty LibraryFile means no library is open, so there is nothing to compare against. The
  // open library itself is never deleted.
  if (!Data.LibraryFile().isEmpty() && SameFile(fileName, Data.LibraryFile())) {
    core::DoConfirm(QStringLiteral("005"), core::kConfirmOk);
    return false;
  }
  // A library another program holds is left alone: opening it takes the
  // same exclusive lock that program keeps.
  try {
    platform::db::Connection probe;
    probe.SetFileName(fileName);
    probe.Connect();
    probe.Disconnect();
  } catch (const DbError& e) {
    // Any other failure to connect, such as a file that is not a library, does not stop the
    // deletion and leads on to the confirmation.
    if (e.Kind() == platform::db::ErrorKind::InUse) {
      core::ShowPlainMessage(
          QStringLiteral("The library \"%1\" is in use by another program; it was not deleted.").arg(fileName));
      return false;
    }
  }
  if (core::DoConfirm(QStringLiteral("002"), core::kConfirmYesNo) != core::kResultYes) return false;
  if (!QFile::remove(fileName)) {
    core::ShowPlainMessage(QStringLiteral("The library \"%1\" could not be deleted.").arg(fileName));
    return false;
  }
  // Companion files named after the library go with it. One that is missing or cannot be removed
  // is passed over, and true is still returned.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(fileName + QLatin1String(suffix));
  return true;
}

// ---- clear -----------------------------------------------------------------------------------------

void TForm1::MainMenuLibraryClearClick() {
  if (core::DoConfirm(QStringLiteral("003"), core::kConfirmYesNo) != core::kResultYes) return;
  SetScreenCursor(Qt::WaitCursor);
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  try {
    albums.Close();
    songs.Close();
    // Both tables or neither: a library never keeps albums without songs.
    platform::db::Transaction transaction(Data.ACRDatabase1);
    albums.EmptyTable();
    songs.EmptyTable();
    transaction.Commit();
  } catch (const DbError& e) {
    qWarning("%s", e.what());
    core::ShowPlainMessage(QStringLiteral("The library could not be cleared.\n\n%1").arg(e.Message()));
  }
  // The tables are reopened whether or not clearing worked, so the grids have tables again. A
  // failure here is only logged.
  try {
    albums.Open();
    songs.Open();
  } catch (const DbError& e) {
    qWarning("%s", e.what());
  }
  SetScreenCursor(Qt::ArrowCursor);
  ShowView(6);
}

// ---- check -----------------------------------------------------------------------------------------

void TForm1::DeleteSongRecord(const QString& AlbumKey) {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  try {
    // After Delete, the rows below move up one, so the same record number lands on the song that
    // followed. For example, deleting song 5 of 10 leaves the cursor on the former song 6. The
    // check loop relies on this.
    const int recNo = songs.RecNo();
    songs.Delete();
    // The album row goes only when it exists and no song with its key is left, so an album never
    // outlives its last song.
    if (albums.Lookup({kAlbumIndex}, {AlbumKey}, {kAlbumIndex}).isValid() &&
        !songs.Lookup({kAlbumIndex}, {AlbumKey}, {kAlbumIndex}).isValid()) {
      if (albums.Locate(kAlbumIndex, AlbumKey)) albums.Delete();
    }
    // Orders come back before the record number is set, because a number means a different row
    // under another order.
    RestoreTableOrders();
    songs.SetRecNo(recNo);
  } catch (const DbError& e) {
    // On failure the song count stays the same, and that is how MainMenuLibraryCheckClick sees
    // that nothing was deleted.
    qWarning("%s", e.what());
  }
}

bool TForm1::GotoTagAlbum() {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  bool found = false;
  try {
    // At most two passes are made. The first uses the album filter as it stands. If the album is
    // not found and the table is filtered, the filter is turned off and the search runs once more.
    // The second pass always ends the loop.
    for (;;) {
      core::ProcessPendingMessages(false);
      core::ProcessPendingMessages(false);
      found = TAGInfo && LocateAlbum(QStringLiteral("ALBUMINDEX"), TAGInfo->TAG(), platform::db::loCaseInsensitive);
      if (found) {
        // Once the album is found, the songs table shows only that album's songs.
        songs.SetFilter(platform::db::Filter::Equal(kAlbumIndex, albums.AsString(kAlbumIndex)));
        songs.SetFiltered(true);
        core::ProcessPendingMessages(true);
        break;
      }
      // Hidden by the album filter: shown with the filter off.
      if (!albums.Filtered()) break;
      core::ProcessPendingMessages(false);
      albums.SetFiltered(false);
    }
  } catch (const DbError& e) {
    qWarning("%s", e.what());
  }
  // Orders are restored on every path, including after a database error.
  IgnoringErrors([this] { RestoreTableOrders(); });
  return found;
}

void TForm1::RescanFolder(const QString& Folder) {
  // With AddVerify on, a direct FileSearches1FileFind looks each file up first, so only files not
  // yet in the songs table are added.
  AddVerify = true;
  InNewAddDirectory = true;
  const QString folder = core::AddTrailingDelimiter(Folder);
  // Listed on wait threads, the window painting meanwhile: a slow or network
  // folder does not freeze it.
  for (const QString& name : core::ThreadedFolderEntryNames(folder)) {
    FileSearches1FileFind(folder, core::DescribeEntry(folder + name, name));
    if (core::AbortRequested || LibraryWriteFailed) break;
    core::ProcessPendingMessages();
  }
}

void TForm1::MainMenuLibraryCheckClick() {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  QStringList folders;  // sorted
  ShowFooterPanel(3);
  core::Busy = true;
  AddVerify = true;
  core::AbortRequested = false;
  LibraryWriteFailed = false;
  BeginAlbumSelection();
  BeginSongSelection();
  try {
    // Both filters are turned off so that every song in the library is tested, not just the ones
    // shown.
    albums.SetFiltered(false);
    songs.SetFiltered(false);
    songs.First();
    while (!songs.Eof() && songs.RecNo() > 0) {
      const QString file = songs.AsString(kFileName);
      const QString folder = core::ExtractCleanPath(file);
      SetScreenCursor(Qt::WaitCursor);
      FooterStatus1label1->setText(core::GetMessageText(QStringLiteral("309")) + QStringLiteral(": ") +
                                   core::ShownFileName(folder));
      if (!FileIsGone(file)) {
        songs.Next();
      } else {
        // The binary search keeps folders sorted and free of duplicates. Three missing songs from
        // one folder add it only once.
        const auto at = std::lower_bound(folders.begin(), folders.end(), folder);
        if (at == folders.end() || *at != folder) folders.insert(at, folder);
        const int before = songs.RecordCount();
        DeleteSongRecord(songs.AsString(kAlbumIndex));
        if (songs.RecordCount() == before) songs.Next();  // not deleted: do not test it again
      }
      // An abort also skips the rescan below.
      if (core::AbortRequested) break;
      core::ProcessPendingMessages(true);
      core::ProcessPendingMessages(true);
    }
    if (!core::AbortRequested) {
      for (const QString& folder : folders) {
        // A folder that is itself gone is not rescanned. Rescanning the others adds the songs
        // found there now.
        if (core::IsFolderPath(folder)) RescanFolder(folder);
        core::ProcessPendingMessages(true);
        if (core::AbortRequested || LibraryWriteFailed) break;
      }
    }
  } catch (const DbError& e) {
    qWarning("%s", e.what());
  }
  // These steps run after a database error as well, so the selections begun above are always
  // ended.
  core::Busy = false;
  SetScreenCursor(Qt::ArrowCursor);
  ShowFooterPanel(1);
  EndAlbumSelection();
  EndSongSelection();
}

void TForm1::MainMenuSongsCheckClick() {
  Table& songs = Data.ACRTable2;
  ShowFooterPanel(3);
  SetScreenCursor(Qt::WaitCursor);
  core::Busy = true;
  AddVerify = true;
  LibraryWriteFailed = false;
  BeginAlbumSelection();
  QString last;
  try {
    // Only the selected songs of each selected album are tested.
    for (int i = 0; i < SelectedAlbumCount; ++i) {
      GotoSelectedAlbum(i);
      for (int j = 0; j < SelectedSongCount; ++j) {
        if (!GotoSelectedSong(j)) continue;
        last = songs.AsString(kFileName);
        core::ProcessPendingMessages(true);
        SetScreenCursor(Qt::WaitCursor);
        FooterStatus1label1->setText(core::GetMessageText(QStringLiteral("309")) + QStringLiteral(": ") +
                                     core::ShownFileName(last));
        // last keeps the file name even when its row is deleted, so the rescan below covers the
        // folder of the last song tested.
        if (FileIsGone(last)) DeleteSongRecord(songs.AsString(kAlbumIndex));
        if (core::AbortRequested) break;
      }
    }
    core::ProcessPendingMessages(true);
    if (!core::AbortRequested && !last.isEmpty()) {
      const QString folder = core::ExtractCleanPath(last);
      if (core::IsFolderPath(folder)) RescanFolder(folder);
    }
  } catch (const DbError& e) {
    qWarning("%s", e.what());
  }
  SetScreenCursor(Qt::ArrowCursor);
  core::Busy = false;
  EndAlbumSelection();
  EndSongSelection();
  ShowFooterPanel(1);
}

}  // namespace ui
