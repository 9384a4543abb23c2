// The sample panels of the settings page "Library panels": one panel of each
// layout, not selected, with the raw templates for text, an outlined box for
// the picture and a five-point rating, so the user sees the look while
// changing it. They paint whatever box the page gives them.

#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "ui/main/painters/panel_painter_state.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/page_control.h"

namespace ui {

using namespace panel;

namespace {

const QString kFivePoints = QStringLiteral("5");

PictureDraw PictureFrame(const QColor& pen) {
  return [pen](QPainter& canvas, const Box& picture) {
    if (picture.Width() <= 0 || picture.Height() <= 0) return;
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(pen, 0));
    canvas.drawRect(picture.left, picture.top, picture.Width() - 1, picture.Height() - 1);
  };
}

void RawTexts(DetailLines& lines) {
  for (DetailLine& line : lines) line.text = line.pattern;
}

void FillBox(TPaintBox* box, QPainter& canvas) { canvas.fillRect(box->rect(), box->palette().color(QPalette::Window)); }

// One album grid panel as the grid shows it. Behind the settings the grid is
// out of sight and keeps the panel size it last showed (a page out of sight
// is not laid out), though its counts follow the page at once: its panels
// are then worked out from the room it takes when its view shows again, the
// room of the view shown now (the views share it) less the margins of the
// panes around the grid.
QSize AlbumGridPanelSize(const TForm1& form) {
  const TDBCtrlGrid* grid = form.DBCtrlGrid1;
  const QWidget* shown = form.MainPageControl ? form.MainPageControl->ActivePage() : nullptr;
  if (grid->isVisible() || !shown) return {grid->PanelWidth(), grid->PanelHeight()};
  QSize room = shown->size();
  for (const QWidget* pane = grid->parentWidget(); pane && pane->parentWidget() != shown->parentWidget();
       pane = pane->parentWidget()) {
    if (pane->layout()) room = room.shrunkBy(pane->layout()->contentsMargins());
  }
  return {std::max(1, room.width() / grid->ColCount()), std::max(1, room.height() / grid->RowCount())};
}

}  // namespace

void TForm1::SettingsLibraryLibraryExamplePaint(TPaintBox* box, QPainter& canvas) {
  const SettingsValues& s = SettingsValues::Instance();
  // The album grid is laid out again when it no longer matches the settings.
  const bool fixed = s.Boolean(QStringLiteral("SettingsLibraryFixedColumns")) ||
                     (MainMenuLibrary && !MainMenuLibrary->menuAction()->isVisible());
  const QWidget* pane = DBCtrlGrid1->parentWidget();
  const int panelWidth = s.Integer(QStringLiteral("SettingsLibraryPanelWidth"));
  const int panelHeight = s.Integer(QStringLiteral("SettingsLibraryPanelHeight"));
  const bool stale = fixed ? DBCtrlGrid1->ColCount() != s.Integer(QStringLiteral("SettingsLibraryPanelColumns")) ||
                                 DBCtrlGrid1->RowCount() != s.Integer(QStringLiteral("SettingsLibraryPanelRows"))
                           : pane && panelWidth > 0 && panelHeight > 0 &&
                                 (pane->height() / panelHeight != DBCtrlGrid1->RowCount() ||
                                  pane->width() / panelWidth != DBCtrlGrid1->ColCount());
  if (stale) QueueLibraryGridLayout();

  FillBox(box, canvas);
  PanelLook look = ReadLibraryLook(LibraryTemplates::Albums, false);
  RawTexts(look.lines);
  // The panel stands at the box's margins, as far from its corner as panels are apart in the grid.
  const QMargins margins = box->contentsMargins();
  const QSize panel = AlbumGridPanelSize(*this);
  const Box outline{margins.left(), margins.top(), margins.left() + panel.width() - LibraryBorderWidth(),
                    margins.top() + panel.height() - LibraryBorderHeight()};
  DrawPanel(canvas, look, outline, PictureFrame(look.pen), kFivePoints);
}

void TForm1::SettingsLibrarySongExamplePaint(TPaintBox* box, QPainter& canvas) {
  SongRowLook look = ReadSongRowLook(SongTemplates::AlbumSongs, false);
  RawTexts(look.lines);
  FitSongRows(DBCtrlGrid2, look);
  const SongRowMetrics metrics = MeasureSongRow(look);
  const int rowHeight = look.fixedHeight ? look.rowHeight : metrics.contentHeight;
  FillBox(box, canvas);
  DrawSongRow(canvas, look, box->width(), rowHeight > 0 ? rowHeight : DBCtrlGrid2->PanelHeight(),
              QStringLiteral("0:00"), false);
}

void TForm1::SettingsLibraryTopExamplePaint(TPaintBox* box, QPainter& canvas) {
  TopLook look = ReadTopLook(TopTemplates::Album);
  RawTexts(look.panel.lines);
  const int height = look.fixedHeight ? look.height : AlbumGridPanelSize(*this).height();
  FillBox(box, canvas);
  DrawPanel(canvas, look.panel, TopOutline(look, QSize(box->width(), height)), PictureFrame(look.panel.pen),
            kFivePoints);
}

}  // namespace ui
