// The current album: its songs follow it, its picture shows beside them and
// its stored thumbnail follows its folder; stepping from album to album,
// opening an album and its folder, the album header's handlers and the
// picture pane's width. Errors of table moves and picture loading are
// ignored; the locks and redraw switches taken are released.

#include <unistd.h>

#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "core/message_pump.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/picture_files.h"
#include "core/program_flags.h"
#include "core/widgets/key_state.h"
#include "core/widgets/window_helpers.h"
#include "media/tags/tag_facade.h"
#include "platform/db/connection.h"
#include "platform/db/filter.h"
#include "platform/db/statement.h"
#include "platform/image/image_codec.h"
#include "ui/main/settings/panel_layout.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/browse_files_dialog.h"

namespace ui {

using platform::db::Filter;
using platform::db::Table;

namespace {

const QString kImage = QStringLiteral("image");

// Whether the folder could be listed: only then does "no picture file" mean
// the album has none. A missing folder (an unmounted drive) or one that
// cannot be read says nothing about its pictures.
bool FolderListable(const QString& folder) {
  return !folder.isEmpty() && core::IsFolderPath(folder) &&
         ::access(core::EncodeFileName(folder).constData(), R_OK | X_OK) == 0;
}

void SetRedraw(QWidget* w, bool on) {
  if (w) w->setUpdatesEnabled(on);
}

// Some song of the album carries a picture in its tags: the scan made the
// album's thumbnail from it, and a folder without picture files keeps it.
bool SongsCarryPicture(platform::db::Connection& db, const QString& albumKey) {
  platform::db::Statement st(db.Handle(),
                             QStringLiteral("SELECT 1 FROM songs WHERE albumindex = ?1 AND hasart <> 0 LIMIT 1"));
  st.Bind(1, albumKey);
  return st.Step();
}

}  // namespace

void TForm1::ConnectAlbumBrowsing() {
  PanelAlbumImage = new TLabel(QStringLiteral("PanelAlbumImage"), PanelAlbumInformation);
  PanelAlbumImage->setScaledContents(true);
  PanelAlbumImageListbox = new QListWidget(PanelAlbumInformation);
  PanelAlbumImageListbox->setObjectName(QStringLiteral("PanelAlbumImageListbox"));
  PanelAlbumImageListbox->hide();
  PanelAlbum->OnResize = [this](TPanel*) { PanelAlbumResize(); };
  PanelAlbumPanelSongs->OnResize = [this](TPanel*) { PanelAlbumResize(); };

  DBCtrlGrid1->OnDblClick = [this](TDBCtrlGrid*) { DBCtrlGrid1DblClick(); };
  DBCtrlGrid1->OnKeyDown = [this](TDBCtrlGrid*, QKeyEvent* e) { DBCtrlGrid1KeyDown(e->key(), e->modifiers()); };
  PanelAlbumAlbumPaint->OnDblClick = [this](TPaintBox* box) { PanelAlbumAlbumPaintDblClick(box); };
  PanelAlbumAlbumPaint->OnMouseDown = [this](TPaintBox*, QMouseEvent* e) { PanelAlbumAlbumPaintMouseDown(e); };
  PanelAlbumAlbumPaint->OnMouseUp = [this](TPaintBox*, QMouseEvent* e) { PanelAlbumAlbumPaintMouseUp(e); };
  connect(MainAlbumViewAlbum, &QToolButton::clicked, this, [this] { MainAlbumViewAlbumClick(); });

  // The tables' events.
  Data.ACRTable1.BeforeOpen = [this](Table&) { ACRTable1BeforeOpen(); };
  Data.ACRTable1.AfterOpen = [this](Table&) { ACRTable1AfterOpen(); };
  Data.ACRTable1.OnFilterRecord = [this](Table& t, bool& accept) { ACRQuery1FilterRecord(t, accept); };
  Data.ACRTable2.AfterOpen = [this](Table&) { ACRTable2AfterOpen(); };
  // ACRTableAfterScroll is not bound to the tables' AfterScroll: the painters
  // move tables while they paint, and a pump there would run the event loop
  // inside a paint (fetches and repaints out of turn). The moves that matter
  // (album steps, the filter dialog) pump where they are made.

  const auto wire = [this](QAction* item, auto handler) { connect(item, &QAction::triggered, this, handler); };
  wire(MainMenuSongsNext, [this] { MainMenuAlbumNextClick(); });
  wire(MainMenuSongsPrev, [this] { MainMenuAlbumPrevClick(); });
  wire(MainMenuSongsOpen, [this] { MainMenuAlbumOpenClick(); });
  wire(MainMenuAlbumFilterFilter, [this] { MainMenuAlbumFilterFilterClick(); });
  wire(MainMenuAlbumFilterReset, [this] { MainMenuAlbumFilterResetClick(); });
  wire(MainMenuAlbumFilterClear, [this] { MainMenuAlbumFilterClearClick(); });
  for (QAction* item : MainMenuAlbumSortby) {
    item->setCheckable(true);
    wire(item, [this, item] { MainMenuAlbumSortbyClick(item); });
  }
  ConnectAlbumArt();
}

// ---- the current album ------------------------------------------------------------------------

void TForm1::AfterScrollDatabase(bool always) {
  Table& albums = Data.ACRTable1;
  Table& songs = Data.ACRTable2;
  QStringList pictures;
  bool tookControls = false;
  bool tabLocked = false;
  bool lockedWhileUILocked = false;
  IgnoringErrors([&] {
    DBCtrlGrid2->ClearSelectedItems();
    if (!albums.Active() || !songs.Active()) return;
    if (!songs.ControlsDisabled()) {
      SetRedraw(DBCtrlGrid1, false);
      songs.DisableControls();
      tookControls = true;
    }
    if (CurrentView() == 7) DBCtrlGrid1->SetOneSelectedItem();
    PanelAlbumImageListbox->clear();

    // The current album follows the selection's anchor, not a bare scroll.
    if (DBCtrlGrid1->SelectedItems().IndexOf(albums.RecNo()) < 0) {
      if (!core::UILocked()) SetRedraw(DBCtrlGrid1, false);
      const int anchor = DBCtrlGrid1->SelectedItem;
      if (albums.RecNo() != anchor && anchor != -1 && !core::Busy) albums.SetRecNo(anchor);
    }

    IgnoringErrors([&] {
      if (albums.RecNo() == 0) return;
      // Stored with its trailing "/"; the picture search needs it.
      const QString stored = albums.AsString(QStringLiteral("directory"));
      const QString folder = stored.isEmpty() ? stored : core::AddTrailingDelimiter(stored);
      const bool listed = FolderListable(folder);
      if (listed) {
        pictures = core::SearchAlbumArtFiles(!albums.AsBoolean(QStringLiteral("organized")), false, true, folder,
                                             albums.AsString(QStringLiteral("artist")),
                                             albums.AsString(QStringLiteral("album")),
                                             albums.AsString(QStringLiteral("years")));
      }
      if (pictures.isEmpty()) {
        PanelAlbumImage->clear();
        // Only a folder that was listed and holds no picture loses its
        // thumbnail, unless the thumbnail is the songs' own picture.
        if (listed && !albums.AsBytes(kImage).isEmpty() &&
            !SongsCarryPicture(Data.ACRDatabase2, albums.AsString(QStringLiteral("albumindex")))) {
          tabLocked = core::LockWindowUpdateNested(MainAlbumTab);
          lockedWhileUILocked = core::UILocked();
          albums.Edit();
          albums.SetValue(kImage, QVariant());
          albums.Post();
        }
        return;
      }
      const QString first = pictures.first();
      if (always || first.compare(AlbumPaneArtFilename, Qt::CaseInsensitive) != 0)
        PanelAlbumImage->setPixmap(QPixmap::fromImage(platform::image::DecodeImageFile(core::EncodeFileName(first))));
      if (albums.AsBytes(kImage).isEmpty() || CheckFolderImage() || (always && CheckAlbumartSmall()))
        LoadImageToDatabase(first, false);
    });

    const Filter byAlbum = Filter::Equal(QStringLiteral("albumindex"), albums.AsString(QStringLiteral("albumindex")));
    if (!songs.Filtered()) {
      // Filtered on over the album's rows alone: one read, not two.
      songs.SetFilter(byAlbum);
      songs.SetFiltered(true);
    } else {
      core::ProcessPendingMessages(false);
      songs.SetFilter(byAlbum);
    }
  });
  if (!core::UILocked()) SetRedraw(DBCtrlGrid1, true);
  AlbumPaneArtFilename = pictures.isEmpty() ? QString() : pictures.first();
  if (tookControls) {
    SetRedraw(DBCtrlGrid1, true);
    IgnoringErrors([&] { songs.EnableControls(); });
  }
  IgnoringErrors([&] {
    PanelAlbumImageListbox->addItems(pictures);
    if (!pictures.isEmpty()) PanelAlbumImageListbox->setCurrentRow(0);
    if (!PanelAlbumImageListbox->isHidden()) {
      PanelAlbumImageListbox->hide();
      PanelAlbumResize();
    }
    if (songs.Active() && songs.IndexName().compare(QStringLiteral("filesorting"), Qt::CaseInsensitive) != 0)
      songs.SetIndexName(QStringLiteral("filesorting"));
  });
  if (tabLocked && !lockedWhileUILocked) core::LockWindowUpdateNested(nullptr);
}

// ---- moving between albums -------------------------------------------------------------------

namespace {

void StepAlbum(TForm1& form, int distance) {
  core::LockWindowUpdateNested(form.MainAlbumTab);
  IgnoringErrors([&] {
    Table& albums = form.Data.ACRTable1;
    const int target = albums.RecNo() + distance;
    // Past either end nothing moves and nothing is read again.
    if (target < 1 || target > albums.RecordCount()) return;
    albums.SetRecNo(target);
    form.DBCtrlGrid1->DoKey(TDBCtrlGridKey::gkNull);
    form.AfterScrollDatabase(true);
    form.DBCtrlGrid1->SetOneSelectedItem();
    if (distance < 0) core::ProcessPendingMessages(false);
  });
  core::LockWindowUpdateNested(nullptr);
  form.DBCtrlGrid2->ClearSelectedItems();
}

}  // namespace

void TForm1::MainMenuAlbumNextClick() { StepAlbum(*this, 1); }
void TForm1::MainMenuAlbumPrevClick() { StepAlbum(*this, -1); }

void TForm1::MainMenuAlbumOpenClick() {
  QString folder;
  IgnoringErrors([&] { folder = Data.ACRTable1.AsString(QStringLiteral("directory")); });
  if (folder.isEmpty()) return;
  if (core::KeyIsDown(Qt::Key_Control)) {
    OpenFolderExternally(folder);
    return;
  }
  if (QFileInfo(folder).isDir()) ShowFolderBrowser(folder);
}

bool TForm1::OpenFolderExternally(const QString& folder) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void TForm1::ShowFolderBrowser(const QString& folder) {
  TBrowseFiles1 browser(this);
  browser.SetFolder(folder);
  browser.exec();
}

// ---- opening an album ----------------------------------------------------------------------------

void TForm1::DBCtrlGrid1DblClick() {
  SetScreenCursor(Qt::WaitCursor);
  ShowView(7);
  SetScreenCursor(Qt::ArrowCursor);
  DBCtrlGrid2->setFocus(Qt::OtherFocusReason);
}

bool TForm1::DBCtrlGrid1KeyDown(int key, Qt::KeyboardModifiers shift) {
  if (CurrentView() != 6) return false;
  return OpenOrLetterJump(key, shift, [this] { DBCtrlGrid1DblClick(); });
}

void TForm1::ShowTagAlbum() {
  // The interface lock is a count its holders release; it is not forced open here.
  const bool locked = core::LockWindowUpdateNested(MainPanelControl);
  IgnoringErrors([&] {
    if (!TAGInfo || !LocateAlbum(QStringLiteral("ALBUMINDEX"), TAGInfo->TAG(), platform::db::loCaseInsensitive)) return;
    DBCtrlGrid1->ClearSelectedItems();
    DBCtrlGrid1->DoKey(TDBCtrlGridKey::gkNull);
    AfterScrollDatabase(true);
    DBCtrlGrid1->SetOneSelectedItem();
    if (CurrentView() != 7) ShowView(7);
    DBCtrlGrid2->ClearSelectedItems();
  });
  IgnoringErrors([&] { RestoreTableOrders(); });
  if (locked) core::LockWindowUpdateNested(nullptr);
}

// ---- the album header and the picture pane -------------------------------------------------------

void TForm1::PanelAlbumAlbumPaintDblClick(QObject* sender) {
  ShowView(sender ? 6 : 7);
  repaint();
}

void TForm1::PanelAlbumAlbumPaintMouseDown(QMouseEvent* event) {
  if (!event || event->button() != Qt::LeftButton) return;
  DBCtrlGrid2->ClearSelectedItems();
  DBCtrlGrid2->FullInvalidate();
}

void TForm1::PanelAlbumAlbumPaintMouseUp(QMouseEvent* event) {
  if (event && event->button() == Qt::RightButton) PanelSongsPopupMenu->popup(QCursor::pos());
}

void TForm1::MainAlbumViewAlbumClick() { ShowAlbumBrowser(false); }

void TForm1::MainAlbumViewMenuClick() {
  const QPoint at = MainAlbumViewMenu->mapTo(PanelAlbumBackground, QPoint(0, 32));
  PanelSongsPopupMenu->popup(PanelAlbumBackground->mapToGlobal(at));
}

void TForm1::PanelAlbumResize() {
  if (!PanelAlbumInformation || !PanelAlbumSplitter) return;
  // The songs take the rest of the pane, left of the picture.
  const int width =
      FitInformationPane(PanelAlbumSplitter, PanelAlbumInformation, PanelAlbumImage, PanelAlbum->width() / 2);
  if (!PanelAlbumImageListbox->isHidden()) {
    // The strip shown takes the bottom (at least a third), the picture the rest.
    const QMargins m = PanelAlbumInformation->contentsMargins();
    const int h = std::max(0, PanelAlbumSplitter->height() - m.top() - m.bottom());
    const int strip = std::max(h > width ? h - width : 0, h / 3);
    PanelAlbumImage->setGeometry(m.left(), m.top(), width, h - strip);
    PanelAlbumImageListbox->setGeometry(m.left(), m.top() + h - strip, width, strip);
  }
  if (FooterStatus2label1) FooterStatus2label1->setFixedWidth(width);
}

}  // namespace ui
