#pragma once
// The three layouts drawn from a look whose lines already hold their texts:
// the library panel (also the top panel, inside its own outline) and the
// song row. They return where they put things, so callers can hang the
// picture fetch or a test's probe on the same boxes.

#include <functional>

#include "ui/main/painters/panel_painter_looks.h"

namespace ui::panel {

struct PanelPlaces {
  Box outline;
  Box picture;
  Box textArea;
  int gap = 0;
  std::array<Box, 4> lines;
  Box rating;  // empty when no mark was drawn
};

// Draws the picture into its box; called after the outline, before the lines.
using PictureDraw = std::function<void(QPainter& canvas, const Box& picture)>;

// Outline, picture, detail lines and the rating mark for Rating (a field's text).
PanelPlaces DrawPanel(QPainter& canvas, const PanelLook& look, const Box& outline, const PictureDraw& picture,
                      const QString& rating);

// The outline of a top panel of Size: a gap at both sides and below.
Box TopOutline(const TopLook& look, QSize size);

// ---- song rows -----------------------------------------------------------------------------

struct SongRowMetrics {
  int contentHeight = 0;  // the row's height for its lines (with the look's extra height)
  int spreadLines = -1;   // the number of lines shown, less one
};
SongRowMetrics MeasureSongRow(const SongRowLook& look);
// The rows that fit into ClientHeight: the fixed height or the content's
// height each; 0 when that height is not positive or nothing fits (the grid
// then keeps its count).
int SongRowCount(const SongRowLook& look, const SongRowMetrics& metrics, int clientHeight);
// The lines are spread over the row unless stacked from the top at a free height.
bool SongRowSpread(const SongRowLook& look);
// The gap between spread lines in a row of RowHeight; no gap for a single line.
int SongSpreadGap(const SongRowLook& look, const SongRowMetrics& metrics, int rowHeight);

struct SongRowPlaces {
  Box outline;
  std::array<Box, 4> lines;
  Box duration;  // empty when the first line stayed empty
  Box mark;      // empty unless the playing mark was drawn
};
// The now-playing mark beside the duration.
inline constexpr QChar kPlayingMark = QChar(0x25B6);
SongRowPlaces DrawSongRow(QPainter& canvas, const SongRowLook& look, int width, int rowHeight, const QString& duration,
                          bool playing);

}  // namespace ui::panel
