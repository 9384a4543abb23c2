// Adding a folder to the library: the walk runs on the main thread and
// filters the entries, worker threads read the tags, and the rows are written
// on the main thread in walk order, so albums merge exactly as if every song
// were read in turn.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QThread>

#include "core/folders.h"
#include "core/message_pump.h"
#include "core/messages.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/tags/album_key.h"
#include "media/tags/tag_facade.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "ui/main/library/library_scan_filters.h"
#include "ui/main/library/library_scan_state.h"
#include "ui/main/window/guarded_step.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/select_folder_dialog.h"

namespace ui {

namespace {

using platform::db::DbError;
using platform::db::Table;

const QString kAlbumIndex = QStringLiteral("albumindex");
const QString kFileName = QStringLiteral("filename");
const QString kDirectory = QStringLiteral("directory");

QSet<QString> ReadSongFileNames(platform::db::Connection& db) {
  QSet<QString> names;
  platform::db::Statement st(db.Handle(), QStringLiteral("SELECT filename FROM songs"));
  while (st.Step()) names.insert(st.Column(0).toString());
  return names;
}

// A file that cannot be opened, or holds no byte at all, is skipped and
// counted; the name is opened by its bytes, whatever they are.
void ReadSong(media::tags::TVELQTag& reader, TagReadResult& result) {
  const QString path = result.folder + result.name;
  // Whether this user may read the file and whether it holds any byte,
  // asked without opening it: the reader opens it once itself.
  const QByteArray native = core::EncodeFileName(path);
  struct stat info {};
  if (::faccessat(AT_FDCWD, native.constData(), R_OK, AT_EACCESS) != 0 || ::stat(native.constData(), &info) != 0 ||
      info.st_size == 0) {
    result.readable = false;
    return;
  }
  reader.ReadFilename(path);
  result.tag = reader.TAG();
}

}  // namespace

// ---- the menu command --------------------------------------------------------------------

void TForm1::MainMenuLibraryAddClick() {
  TSelectfolder1 dialog(this);
  ShowView(6);
  dialog.Removesongs->setText(core::GetCaptionText(QStringLiteral("SelectFolder"), QStringLiteral("Menu2"),
                                                   QStringLiteral("Index albums only on directory")));
  dialog.Removesongs->setChecked(false);
  media::tags::IndexOnDirectory = false;
  dialog.Button3->show();
  const QString last = LMDIniCtrl1.ReadString(QStringLiteral("Databases"), Data.LibraryFile(), QString());
  if (!last.isEmpty() && QFileInfo(last).isDir()) dialog.SetPath(last);
  if (dialog.exec() != 1) return;
  ShowView(6);
  const bool onDirectory = dialog.Removesongs->isChecked();
  const QString folder = dialog.Path();
  ReportedWrite(LMDIniCtrl1.WriteString(QStringLiteral("Databases"), Data.LibraryFile(), folder));
  AddLibraryFolder(folder, onDirectory);
}

// ---- the walk ----------------------------------------------------------------------------------

void TForm1::AddLibraryFolder(const QString& Folder, bool indexOnDirectory) {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  ShowView(6);
  // Fixed for the whole scan: the readers make album keys on their threads.
  media::tags::IndexOnDirectory = indexOnDirectory;
  if (!FileSearches1) {
    FileSearches1 = std::make_unique<core::TFileSearches>();
    FileSearches1->OnFileFind = [this](const QString& path, const core::FileEntryInfo& info) {
      FileSearches1FileFind(path, info);
    };
    FileSearches1->OnChangeFolder = [this](const QString& path, const core::FileEntryInfo& info) {
      FileSearches1ChangeFolder(path, info);
    };
    FileSearches1->RecurseSubFolders = true;
    FileSearches1->Check4Duplicates = false;
    FileSearches1->KeepFilesFound = false;
  }
  FileSearches1->OnFinish = [this](core::TFileSearches* sender) { FileSearches1Finish(sender); };
  FileSearches1->SearchFile = core::AddTrailingDelimiter(Folder) + QStringLiteral("*.*");

  DBCtrlGrid2->LockPanel();
  DBCtrlGrid1->LockPanel();
  DataSource1.SetEnabled(false);
  DataSource2.SetEnabled(false);
  scan_ = std::make_unique<LibraryScanState>();
  LibraryWriteFailed = false;
  bool ready = albums.Active() && songs.Active();
  if (ready) {
    try {
      // Rows are added in the order they were written; the orders come back at the end.
      albums.SetIndexName(QString());
      songs.SetIndexName(QString());
      songs.SetFiltered(false);
      songs.SetFilter(platform::db::Filter());
      // The user's album filter would hide albums from the look-ups, and
      // their songs would then be refused as duplicates.
      scan_->albumFilter = albums.FilterExpression();
      scan_->albumFiltered = albums.Filtered();
      albums.SetFiltered(false);
      AddVerify = !albums.IsEmpty();
      scan_->knownFiles = ReadSongFileNames(Data.ACRDatabase2);
      scan_->transaction = std::make_unique<platform::db::Transaction>(Data.ACRDatabase2, kScanCommitRows);
      // The rows written are not read back one by one: a row is fetched when
      // it is first looked at, and the tables tell their controls once at the end.
      albums.DisableControls();
      songs.DisableControls();
      scan_->controlsDisabled = true;
      scan_->pool =
          std::make_unique<TagReadPool>(TagReaderCount(ScanWorkers), TAGInfo ? TAGInfo->TagVersions() : QString(),
                                        TAGInfo ? TAGInfo->TagVersions2() : QString());
    } catch (const DbError& e) {
      qWarning("%s", e.what());
      ready = false;
    }
  }
  UnorganizedDirectories.clear();
  ScanUnreadableFiles = 0;
  ShowFooterPanel(3);
  core::AbortRequested = false;
  core::Busy = true;
  SetScreenCursor(Qt::WaitCursor);
  if (!ready) {
    ScanFailed(QStringLiteral("the library is not open"));
    FileSearches1Finish(FileSearches1.get());
    return;
  }
  FileSearches1->Start();
}

void TForm1::FileSearches1ChangeFolder(const QString& fullpath, const core::FileEntryInfo& info) {
  (void)fullpath;
  (void)info;
  InNewAddDirectory = true;
}

void TForm1::FileSearches1FileFind(const QString& fullpath, const core::FileEntryInfo& info) {
  core::Busy = true;
  // A full pump every few milliseconds: input held back while the grids are
  // locked comes through here, so the window's gate sees Escape (and swallows
  // the rest). Pumping at every file would cost more than reading it.
  const bool pumped = scanPacer_.Due();
  if (pumped) core::ProcessPendingMessages(true);
  const QString path = fullpath + info.Name;
  if (info.IsDirectory || !IsScannableAudioFile(path, info)) return;
  if (SkippedScanFolder(fullpath)) return;

  if (core::AbortRequested) {
    core::AbortRequested = false;
    // The footer behind the question counts what the library holds now, and
    // Yes keeps exactly that: the labels otherwise follow only at the pump's pace.
    ShowScanProgress(fullpath);
    SetScreenCursor(Qt::ArrowCursor);
    // Ending the program stops the scan without asking.
    const bool stop = Terminating() || core::DoConfirm(QStringLiteral("014"), core::kConfirmYesNo) == core::kResultYes;
    SetScreenCursor(Qt::WaitCursor);
    if (stop) {
      if (FileSearches1 && FileSearches1->Searching()) FileSearches1->Stop = true;
      if (scan_) {
        scan_->cancelled = true;
        if (scan_->pool) scan_->pool->Cancel();
      }
      return;
    }
  }
  if (scan_ && (scan_->failed || scan_->cancelled)) return;

  // The labels follow at the pace of the pump that paints them.
  if (pumped || !scan_) ShowScanProgress(fullpath);

  if (scan_ && scan_->pool) {
    if (scan_->knownFiles.contains(path)) return;
    scan_->knownFiles.insert(path);
    TagReadResult seed;
    seed.folder = fullpath;
    seed.name = info.Name;
    scan_->pool->Submit(std::move(seed), ReadSong);
    ApplyReadyScanResults(kScanQueuePerWorker * scan_->pool->Workers() - 1);
    return;
  }

  // A direct call: read on this thread and written at once.
  Table& songs = Data.ACRTable2;
  if (AddVerify) {
    if (songs.RecNo() > 0 && songs.AsString(kFileName) == path) return;
    try {
      if (songs.Lookup({kFileName}, {path}, {kFileName}).isValid()) return;
    } catch (const DbError& e) {
      qWarning("%s", e.what());
      return;
    }
  }
  if (!TAGInfo) return;
  TagReadResult result;
  result.folder = fullpath;
  result.name = info.Name;
  ReadSong(*TAGInfo, result);
  // As in a scan, the user's album filter must not hide the song's album
  // from the look-ups: its song would make a second album of the same key.
  Table& albums = Data.ACRTable1;
  const bool filtered = albums.Active() && albums.Filtered();
  if (filtered) IgnoringErrors([&] { albums.SetFiltered(false); });
  ApplyScanResult(result);
  if (filtered) IgnoringErrors([&] { albums.SetFiltered(true); });
}

void TForm1::ShowScanProgress(const QString& folder) {
  FooterStatus1label1->setText(core::GetMessageText(QStringLiteral("306")) + QStringLiteral(": ") +
                               core::ShownFileName(folder));
  FooterStatus1label2->setText(core::GetMessageText(QStringLiteral("307")) + QStringLiteral(": ") +
                               QString::number(Data.ACRTable1.RecordCount()));
  FooterStatus1label3->setText(core::GetMessageText(QStringLiteral("308")) + QStringLiteral(": ") +
                               QString::number(Data.ACRTable2.RecordCount()));
}

bool TForm1::SkippedScanFolder(const QString& folder) {
  // A walk hands over the files of one folder in a row: decide once per folder.
  if (scan_ && scan_->checkedFolder == folder) return scan_->folderSkipped;
  const QString windows = core::GetWindowsFolder();
  const bool skipped = (!windows.isEmpty() && folder.contains(windows, Qt::CaseInsensitive)) || IsRecycleFolder(folder);
  if (scan_) {
    scan_->checkedFolder = folder;
    scan_->folderSkipped = skipped;
  }
  return skipped;
}

// ---- the rows ----------------------------------------------------------------------------------

void TForm1::ApplyReadyScanResults(int maxPending) {
  TagReadPool* pool = scan_ ? scan_->pool.get() : nullptr;
  if (!pool) return;
  for (;;) {
    if (scan_->failed || scan_->cancelled) return;
    if (pool->HeadReady()) {
      TagReadResult result = pool->TakeHead();
      ApplyScanResult(result);
      continue;
    }
    if (pool->Pending() <= maxPending) return;
    // The queue is full: wait for the oldest read, keeping the window alive.
    pool->WaitHead(5);
    core::ProcessPendingMessages(true);
  }
}

void TForm1::ApplyScanResult(TagReadResult& result) {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  try {
    if (result.kind == TagReadResult::Kind::Thumbnail) {
      if (result.picture.isEmpty()) return;
      const platform::db::Bookmark mark = albums.RecNo() > 0 ? albums.GetBookmark() : platform::db::kNoBookmark;
      // The album may have turned shared meanwhile: then it keeps no picture.
      if (albums.Locate(kAlbumIndex, result.albumKey) && albums.AsBoolean(QStringLiteral("organized"))) {
        albums.Edit();
        albums.SetValue(QStringLiteral("image"), result.picture);
        albums.Post();
      }
      if (mark != platform::db::kNoBookmark) albums.GotoBookmark(mark);
      return;
    }
    if (!result.readable) {
      ++ScanUnreadableFiles;
      return;
    }
    if (TAGInfo && scan_) {
      TAGInfo->SetTAG(result.tag);  // ends on the last song, as a read one by one would
      TAGInfo->SetLFilename(result.folder + result.name);
    }
    WriteAlbumAndSong(result.tag, result.folder, result.name);
    if (scan_ && scan_->transaction) scan_->transaction->Step();
  } catch (const DbError& e) {
    if (albums.State() != platform::db::DataSetState::Browse) albums.Cancel();
    if (songs.State() != platform::db::DataSetState::Browse) songs.Cancel();
    // A file added twice by a direct call is refused by the file-name index:
    // only that entry is dropped. Anything else means the library cannot be
    // written, and going on would lose every further song without a word.
    if (!scan_ && e.Kind() == platform::db::ErrorKind::Constraint &&
        songs.Lookup({kFileName}, {result.folder + result.name}, {kFileName}).isValid()) {
      return;
    }
    ScanFailed(e.Message());
  } catch (const std::exception& e) {
    qWarning("skipped %s: %s", qPrintable(result.folder + result.name), e.what());
  }
}

void TForm1::ScanFailed(const QString& what) {
  const bool told = LibraryWriteFailed;
  LibraryWriteFailed = true;
  if (scan_) {
    scan_->failed = true;
    if (scan_->pool) scan_->pool->Cancel();
  }
  if (FileSearches1 && FileSearches1->Searching()) FileSearches1->Stop = true;
  if (told) return;
  qWarning("library write failed: %s", qPrintable(what));
  SetScreenCursor(Qt::ArrowCursor);
  core::ShowPlainMessage(QStringLiteral("The library could not be written, so adding songs stopped. The songs added "
                                        "before stay in the library.\n\n%1")
                             .arg(what));
  SetScreenCursor(Qt::WaitCursor);
}

bool TForm1::ACRTable1AlbumIndex(const core::TTAGRec& ATAG) {
  try {
    if (!Data.ACRTable1.Active() || ATAG.albumindex.isEmpty()) return false;
    return Data.ACRTable1.Locate(kAlbumIndex, ATAG.albumindex, platform::db::loCaseInsensitive);
  } catch (const DbError&) {
    return false;
  }
}

}  // namespace ui
