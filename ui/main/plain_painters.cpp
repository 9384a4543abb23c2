// Plain cell painters for the four grids: the cell's colour and one line of
// text, so the grids show their rows. The panel painters, with pictures and
// the templates of the look settings, replace them.
//
// Like every cell painter they first bring the footer counts up to date
// (mode 1 sets only the labels, and only when a text changes), and they never
// ask for another paint.

#include "ui/main/main_form.h"

#include <QPainter>
#include <QPalette>

namespace ui {

namespace {

void PaintLine(TDBCtrlGrid* grid, const QString& text) {
  QPainter& canvas = *grid->Canvas();
  const QRect cell(0, 0, grid->PanelWidth(), grid->PanelHeight());
  const platform::db::Table* table = grid->DataLink().DataSet();
  const int recNo = table ? table->RecNo() : 0;
  if (recNo > 0 && grid->SelectedItems().IndexOf(recNo) >= 0) {
    canvas.fillRect(cell, grid->palette().color(QPalette::Highlight));
    canvas.setPen(grid->palette().color(QPalette::HighlightedText));
  }
  canvas.drawText(cell.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                  canvas.fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 12));
}

QString Joined(const platform::db::Table& table, const char* first, const char* second) {
  const QString a = table.AsString(QString::fromLatin1(first));
  const QString b = table.AsString(QString::fromLatin1(second));
  if (a.isEmpty() || b.isEmpty()) return a + b;
  return a + QStringLiteral(" - ") + b;
}

}  // namespace

void TForm1::ConnectPlainPainters() {
  DBCtrlGrid1->OnPaintPanel = [this](TDBCtrlGrid* g, int i) { PlainAlbumPanelPaint(g, i); };
  DBCtrlGrid2->OnPaintPanel = [this](TDBCtrlGrid* g, int i) { PlainSongPanelPaint(g, i); };
  DBCtrlGrid3->OnPaintPanel = [this](TDBCtrlGrid* g, int i) { PlainQueuePanelPaint(g, i); };
  DBCtrlGrid4->OnPaintPanel = [this](TDBCtrlGrid* g, int i) { PlainStationPanelPaint(g, i); };
}

void TForm1::PlainAlbumPanelPaint(TDBCtrlGrid* grid, int) {
  UpdateFooter(CurrentView(), 1);
  if (Data.ACRTable1.IsEmpty()) return;
  PaintLine(grid, Joined(Data.ACRTable1, "album", "artist"));
}

void TForm1::PlainSongPanelPaint(TDBCtrlGrid* grid, int) {
  UpdateFooter(CurrentView(), 1);
  if (Data.ACRTable2.IsEmpty()) return;
  PaintLine(grid, Joined(Data.ACRTable2, "track", "title"));
}

void TForm1::PlainQueuePanelPaint(TDBCtrlGrid* grid, int) {
  UpdateFooter(CurrentView(), 1);
  if (Data.ACRTable3.IsEmpty()) return;
  PaintLine(grid, Joined(Data.ACRTable3, "artist", "title"));
}

void TForm1::PlainStationPanelPaint(TDBCtrlGrid* grid, int) {
  UpdateFooter(CurrentView(), 1);
  if (Data.ACRTable4.IsEmpty()) return;
  PaintLine(grid, Joined(Data.ACRTable4, "Name", "Genre"));
}

}  // namespace ui
