// The painters' handlers, and the steps a paint leaves for after itself:
// the album and station headers' moves to their rows, the song grids' row
// counts, the album grid's layout, and the station logos, stored in their
// rows once fetched. Each runs from the event loop, never inside a paint.

#include <QPointer>
#include <QTimer>

#include "ui/main/painters/panel_painter_rows.h"
#include "ui/main/painters/panel_painter_state.h"
#include "ui/main/window/main_form.h"

namespace ui {

using namespace panel;

void TForm1::ConnectPanelPainters() {
  DBCtrlGrid1->OnPaintPanel = [this](TDBCtrlGrid* g, int i) { DBCtrlGrid1PaintPanel(g, i); };
  DBCtrlGrid2->OnPaintPanel = [this](TDBCtrlGrid* g, int i) { DBCtrlGrid2PaintPanel(g, i); };
  DBCtrlGrid3->OnPaintPanel = [this](TDBCtrlGrid* g, int i) { DBCtrlGrid3PaintPanel(g, i); };
  DBCtrlGrid4->OnPaintPanel = [this](TDBCtrlGrid* g, int i) { DBCtrlGrid4PaintPanel(g, i); };
  PanelAlbumAlbumPaint->OnPaint = [this](TPaintBox* b, QPainter& p) { PanelAlbumAlbumPaintPaint(b, p); };
  PanelRadioRadioPaint->OnPaint = [this](TPaintBox* b, QPainter& p) { PanelRadioRadioPaintPaint(b, p); };
  PanelPlayRadioPanelPaint->OnPaint = [this](TPaintBox* b, QPainter& p) { PanelPlayRadioPanelPaintPaint(b, p); };
  PanelPlaylistAlbumPaint->OnPaint = [this](TPaintBox* b, QPainter& p) { PanelPlaylistAlbumPaintPaint(b, p); };
}

PanelPainterState& TForm1::PanelPainters() {
  if (!panelPainters_) panelPainters_ = std::make_shared<PanelPainterState>();
  return *panelPainters_;
}

void TForm1::QueueAlbumHeaderLocate() {
  PanelPainterState& state = PanelPainters();
  if (state.albumLocateQueued) return;
  state.albumLocateQueued = true;
  QTimer::singleShot(0, this, [this] {
    PanelPainters().albumLocateQueued = false;
    platform::db::Table& albums = Data.ACRTable1;
    const platform::db::Table& songs = Data.ACRTable2;
    if (!HasRows(albums) || !HasRows(songs) || albums.State() != platform::db::DataSetState::Browse) return;
    const QString key = songs.AsString(QStringLiteral("albumindex"));
    if (key.compare(albums.AsString(QStringLiteral("albumindex")), Qt::CaseInsensitive) == 0) return;
    try {
      if (albums.Locate(QStringLiteral("albumindex"), key, platform::db::loCaseInsensitive)) {
        PanelAlbumAlbumPaint->update();
      }
    } catch (const std::exception&) {
    }
  });
}

void TForm1::QueueStationHeaderSeek() {
  PanelPainterState& state = PanelPainters();
  if (state.stationSeekQueued) return;
  state.stationSeekQueued = true;
  QTimer::singleShot(0, this, [this] {
    PanelPainters().stationSeekQueued = false;
    platform::db::Table& stations = Data.ACRTable4;
    const int anchor = DBCtrlGrid4->SelectedItem;
    if (!HasRows(stations) || anchor <= 0 || anchor == stations.RecNo() ||
        stations.State() != platform::db::DataSetState::Browse) {
      return;
    }
    try {
      stations.SetRecNo(anchor);
      PanelRadioRadioPaint->update();
    } catch (const std::exception&) {
    }
  });
}

void TForm1::QueueSongRows(TDBCtrlGrid* grid, int rows, int panelHeight) {
  PanelPainterState& state = PanelPainters();
  const bool queued = state.songRows.contains(grid);
  state.songRows.insert(grid, {rows, panelHeight});  // the latest paint's wish counts
  if (queued) return;
  QTimer::singleShot(0, grid, [this, grid] {
    const auto [count, height] = PanelPainters().songRows.take(grid);
    // A locked grid is being walked: its page stays; the paint after the unlock asks again.
    if (grid->Locked()) return;
    if (grid->RowCount() != count) grid->SetRowCount(count);
    if (grid->PanelHeight() != height) grid->SetPanelHeight(height);
  });
}

void TForm1::QueueLibraryGridLayout() {
  PanelPainterState& state = PanelPainters();
  if (state.libraryLayoutQueued) return;
  state.libraryLayoutQueued = true;
  QTimer::singleShot(0, this, [this] {
    PanelPainters().libraryLayoutQueued = false;
    ApplyLibraryGridLayout();
    DBCtrlGrid1->FullInvalidate();
    DBCtrlGrid4->FullInvalidate();
  });
}

void TForm1::AskStationLogo(const QString& address, QSize size) {
  StationLogos& logos = PanelPainters().logos;
  if (size.isEmpty() || logos.Failed(address) || !StationLogos::IsLogoAddress(address)) return;
  logos.Queue(address, size);
  QueueStationLogos();
}

void TForm1::QueueStationLogos() {
  StationLogos& logos = PanelPainters().logos;
  if (logos.stepArmed || !logos.HasQueued()) return;
  logos.stepArmed = true;
  QTimer::singleShot(0, this, [this] { RunQueuedStationLogos(); });
}

void TForm1::RunQueuedStationLogos() {
  StationLogos& logos = PanelPainters().logos;
  logos.stepArmed = false;
  // A fetch runs already (the window paints meanwhile): it comes back here
  // when it is done.
  if (logos.busy > 0) return;
  while (logos.HasQueued()) {
    const auto [address, size] = logos.TakeQueued();
    StoreStationLogoInRows(address, size);
  }
}

void TForm1::StoreStationLogoInRows(const QString& address, QSize size) {
  platform::db::Table& stations = Data.ACRTable4;
  if (!stations.Active() || stations.State() != platform::db::DataSetState::Browse) return;
  const QByteArray jpeg = PanelPainters().logos.Jpeg(address, size);
  // The window painted while the logo came: the table may be in an edit now.
  if (jpeg.isEmpty() || !stations.Active() || stations.State() != platform::db::DataSetState::Browse) return;
  // Every station row still naming this address takes the picture.
  const platform::db::Bookmark place = stations.GetBookmark();
  stations.DisableControls();
  try {
    for (stations.First(); !stations.Eof(); stations.Next()) {
      if (QString::fromUtf8(stations.AsBytes(QStringLiteral("RealImage"))).trimmed() != address) continue;
      stations.Edit();
      stations.SetValue(QStringLiteral("RealImage"), jpeg);
      stations.Post();
    }
    if (place != platform::db::kNoBookmark) stations.GotoBookmark(place);
  } catch (const std::exception&) {
    // A row that cannot be written keeps its address; the cursor goes back where it was.
    try {
      if (stations.State() != platform::db::DataSetState::Browse) stations.Cancel();
      if (place != platform::db::kNoBookmark) stations.GotoBookmark(place);
    } catch (const std::exception&) {
    }
  }
  stations.EnableControls();
  DBCtrlGrid4->Invalidate();
}

}  // namespace ui
