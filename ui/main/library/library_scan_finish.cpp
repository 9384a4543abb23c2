// The common end of the library operations: the scan's last rows and its
// commit, the grids unlocked, the album table placed, the orders restored and,
// after a scan, the library opened again.

#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/widgets/window_helpers.h"
#include "media/tags/album_key.h"
#include "media/tags/tag_facade.h"
#include "platform/db/db_error.h"
#include "ui/main/library/library_scan_state.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"

namespace ui {

namespace {

using platform::db::Table;

template <typename F>
void Swallowed(F step) {
  try {
    step();
  } catch (const std::exception& e) {
    qWarning("library operation end: %s", e.what());
  }
}

}  // namespace

void TForm1::FileSearches1Finish(const void* Sender) {
  const bool fromScan = FileSearches1 && Sender == FileSearches1.get();
  Table& albums = Data.ACRTable1;
  if (fromScan && scan_) {
    // Rows read before the end are written unless the user stopped the scan
    // or the library failed; what was written is committed either way.
    Swallowed([this] {
      if (scan_->pool && !scan_->failed && !scan_->cancelled) ApplyReadyScanResults(0);
    });
    scan_->pool.reset();
    if (scan_->transaction) {
      try {
        scan_->transaction->Commit();
      } catch (const platform::db::DbError& e) {
        ScanFailed(e.Message());
      }
      scan_->transaction.reset();
    }
    if (scan_->controlsDisabled) {
      scan_->controlsDisabled = false;
      Swallowed([this] {
        Data.ACRTable1.EnableControls();
        Data.ACRTable2.EnableControls();
      });
    }
    Swallowed([this, &albums] {
      albums.SetFilter(scan_->albumFilter);
      albums.SetFiltered(scan_->albumFiltered);
    });
    scan_.reset();
  }
  const bool locked = core::LockWindowUpdateNested(MainPanelControl);
  if (fromScan) {
    DBCtrlGrid1->UnLckClrPanel();
    DBCtrlGrid2->UnLckClrPanel();
  }
  Swallowed([&] {
    if (!albums.Active()) return;
    if (Sender == DBCtrlGrid2) {
      if (TAGInfo) LocateAlbum(QStringLiteral("albumindex"), TAGInfo->TAG(), platform::db::loCaseInsensitive);
    } else if (fromScan) {
      albums.First();
    } else if (Data.ACRTable2.Active() && Data.ACRTable2.RecNo() > 0) {
      albums.Locate(QStringLiteral("albumindex"), Data.ACRTable2.AsString(QStringLiteral("albumindex")),
                    platform::db::loCaseInsensitive);
    }
  });
  Swallowed([&] {
    if (!fromScan) AfterScrollDatabase(false);
    if (albums.Active() && albums.IsEmpty()) ShowView(6);
    UpdateFooter(CurrentView(), 0);
    DataSource1.SetEnabled(true);
    DataSource2.SetEnabled(true);
    RestoreTableOrders();
  });
  if (fromScan) {
    Swallowed([this] {
      Data.SetLibraryFile(Data.LibraryFile());
      OpenApplication(this);
    });
  }
  update();
  FooterStatus1->hide();
  SetScreenCursor(Qt::ArrowCursor);
  media::tags::IndexOnDirectory = false;
  media::tags::IndexWithoutDirectory = false;
  core::Busy = false;
  if (locked) core::LockWindowUpdateNested(nullptr);
  // Told once the scan is over; a library that failed was reported already.
  const int skipped = fromScan && !LibraryWriteFailed ? ScanUnreadableFiles : 0;
  if (skipped > 0) {
    core::ShowPlainMessage(
        skipped == 1 ? QStringLiteral("1 file could not be read and was not added to the library.")
                     : QStringLiteral("%1 files could not be read and were not added to the library.").arg(skipped));
  }
}

}  // namespace ui
