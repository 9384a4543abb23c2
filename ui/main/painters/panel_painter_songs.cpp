// The song rows of the album songs and the play queue. The rows' height
// follows their lines (or the fixed height): the grid takes as many rows as
// fit its pane, set once the paint is over.

#include <QLayout>
#include <QPainter>
#include <algorithm>

#include "core/templates.h"
#include "core/value_helpers.h"
#include "ui/main/painters/panel_painter_rows.h"
#include "ui/main/painters/panel_painter_state.h"
#include "ui/main/window/main_form.h"

namespace ui {

using namespace panel;

namespace {

// The height the grid's pane gives it; 0 while it is not shown (hidden
// panes have placeholder sizes).
int PaneHeight(const TDBCtrlGrid* grid) {
  const QWidget* pane = grid->parentWidget();
  if (!pane || !grid->isVisible()) return 0;
  return pane->layout() ? pane->layout()->contentsRect().height() : pane->height();
}

}  // namespace

void TForm1::FitSongRows(TDBCtrlGrid* grid, const SongRowLook& look) {
  const int pane = PaneHeight(grid);
  const int rows = SongRowCount(look, MeasureSongRow(look), pane);
  // Nothing fits or nothing has a height: the grid keeps its rows.
  if (rows <= 0) return;
  const int count = std::clamp(rows, 1, 100);
  const int height = std::max(1, pane / count);
  if (count != grid->RowCount() || height != grid->PanelHeight()) QueueSongRows(grid, count, height);
}

void TForm1::PaintSongCell(TDBCtrlGrid* grid, const SongRowLook& look, const platform::db::Table& table) {
  FitSongRows(grid, look);
  const QString duration = core::FormatSeconds(table.AsInteger(QStringLiteral("duration")) / 1000);
  const QString playing = PlayingFilename();
  // File names are compared exactly: on Linux two names that differ in case are two files.
  const bool isPlaying = !playing.isEmpty() && table.AsString(QStringLiteral("filename")) == playing;
  DrawSongRow(*grid->Canvas(), look, grid->PanelWidth(), grid->PanelHeight(), duration, isPlaying);
}

void TForm1::DBCtrlGrid2PaintPanel(TDBCtrlGrid* grid, int) {
  UpdateFooter(CurrentView(), 1);
  const platform::db::Table& songs = Data.ACRTable2;
  if (!HasRows(songs)) return;
  try {
    SongRowLook look = ReadSongRowLook(SongTemplates::AlbumSongs, Selected(grid, songs));
    const core::RowFields album = Data.ACRTable1.Active() ? Fields(Data.ACRTable1) : NoFields();
    for (DetailLine& line : look.lines) {
      line.text = core::ExpandSongRowTemplate(Fields(songs), album, line.pattern);
    }
    PaintSongCell(grid, look, songs);
  } catch (const std::exception&) {
  }
}

void TForm1::DBCtrlGrid3PaintPanel(TDBCtrlGrid* grid, int) {
  UpdateFooter(CurrentView(), 1);
  const platform::db::Table& queue = Data.ACRTable3;
  if (!HasRows(queue)) return;
  try {
    SongRowLook look = ReadSongRowLook(SongTemplates::Queue, Selected(grid, queue));
    for (DetailLine& line : look.lines) line.text = core::ExpandQueueRowTemplate(Fields(queue), line.pattern);
    PaintSongCell(grid, look, queue);
  } catch (const std::exception&) {
  }
}

}  // namespace ui
