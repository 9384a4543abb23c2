// The sample panels of the settings page "Library panels": one panel of each
// layout, not selected, with the raw templates for text, an outlined box for
// the picture and a five-point rating, so the user sees the look while
// changing it. They paint whatever box the page gives them.

#include <QMenu>
#include <QPainter>
#include <QPalette>

#include "ui/main/painters/panel_painter_state.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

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
  const Box outline{margins.left(), margins.top(), margins.left() + DBCtrlGrid1->PanelWidth() - LibraryBorderWidth(),
                    margins.top() + DBCtrlGrid1->PanelHeight() - LibraryBorderHeight()};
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
  const int height = look.fixedHeight ? look.height : DBCtrlGrid1->PanelHeight();
  FillBox(box, canvas);
  DrawPanel(canvas, look.panel, TopOutline(look, QSize(box->width(), height)), PictureFrame(look.panel.pen),
            kFivePoints);
}

}  // namespace ui
