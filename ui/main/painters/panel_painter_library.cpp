// The album and station panels of the library grids. Like every cell
// painter they first bring the footer counts up to date (mode 1 sets only
// the labels); a row that cannot be read ends its own panel's paint and the
// grid goes on with the next.

#include <QPainter>

#include "core/templates.h"
#include "ui/main/painters/panel_painter_rows.h"
#include "ui/main/window/main_form.h"

namespace ui {

using namespace panel;

namespace {

// The library panel's outline in a cell: its gaps lie left of and below it.
Box LibraryOutline(const TDBCtrlGrid* grid) {
  return {LibraryBorderWidth(), 0, grid->PanelWidth(), grid->PanelHeight() - LibraryBorderHeight()};
}

}  // namespace

void TForm1::DBCtrlGrid1PaintPanel(TDBCtrlGrid* grid, int) {
  UpdateFooter(CurrentView(), 1);
  const platform::db::Table& albums = Data.ACRTable1;
  if (!HasRows(albums)) return;
  try {
    PanelLook look = ReadLibraryLook(LibraryTemplates::Albums, Selected(grid, albums));
    for (DetailLine& line : look.lines) line.text = core::ExpandAlbumTemplate(Fields(albums), line.pattern);
    DrawPanel(
        *grid->Canvas(), look, LibraryOutline(grid),
        [&](QPainter& canvas, const Box& picture) {
          DrawPicture(canvas, picture, albums.AsBytes(QStringLiteral("image")));
        },
        albums.AsString(QStringLiteral("rating")));
  } catch (const std::exception&) {
    // The panel stays as far as it was drawn.
  }
}

void TForm1::DBCtrlGrid4PaintPanel(TDBCtrlGrid* grid, int) {
  UpdateFooter(CurrentView(), 1);
  const platform::db::Table& stations = Data.ACRTable4;
  if (!HasRows(stations)) return;
  try {
    PanelLook look = ReadLibraryLook(LibraryTemplates::Stations, Selected(grid, stations));
    for (DetailLine& line : look.lines) line.text = core::ExpandRadioTemplate(Fields(stations), line.pattern);
    DrawPanel(
        *grid->Canvas(), look, LibraryOutline(grid),
        [&](QPainter& canvas, const Box& picture) {
          const QByteArray stored = stations.AsBytes(QStringLiteral("RealImage"));
          // Not a picture: the field may still name the logo's web address,
          // which is fetched after the paint and stored in its place.
          if (!DrawPicture(canvas, picture, stored) && !stored.isEmpty()) {
            AskStationLogo(QString::fromUtf8(stored).trimmed(), QSize(picture.Width(), picture.Height()));
          }
        },
        stations.AsString(QStringLiteral("Rating")));
  } catch (const std::exception&) {
  }
}

}  // namespace ui
