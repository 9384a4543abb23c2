/*
 * Lays out and paints the library panel and the song row from a look whose lines already hold
 * their texts, using the shared layout helpers for outlines, line boxes, fitting and drawing.
 * DrawPanel places the picture, then the text area to its right, spreads the lines over that area
 * and adds the rating mark. For song rows, MeasureSongRow gives the content height and the count
 * of lines shown, from which SongRowCount and SongSpreadGap follow, and DrawSongRow repeats that
 * measurement while it draws.
 */
#include "ui/main/painters/panel_painter_draw.h"

#include <QFontMetrics>
#include <QPainter>

#include "core/value_helpers.h"

namespace ui::panel {

PanelPlaces DrawPanel(QPainter& canvas, const PanelLook& look, const Box& outline, const PictureDraw& picture,
                      const QString& rating) {
  PanelPlaces places;
  places.outline = outline;
  DrawOutline(canvas, outline, look.cornerWidth, look.cornerHeight, look.fill, look.pen);
  places.picture = PictureBox(outline, look.art);
  if (picture) picture(canvas, places.picture);
  // The text area runs from the picture's right edge to the outline's right and spans the
  // picture's height, so spread lines share the picture's height, not the outline's.
  places.textArea = {places.picture.right, places.picture.top, outline.right, places.picture.bottom};
  places.gap = SpreadGap(look.lines, places.textArea.Height(), look.stackedFromTop);
  // DrawOutline left its fill brush set on the canvas; it is cleared before any text or mark is
  // drawn.
  canvas.setBrush(Qt::NoBrush);
  places.lines = DrawDetailLines(canvas, look.lines, outline, places.textArea, look.stackedFromTop, places.gap);
  places.rating = DrawRatingMark(canvas, look.rating, rating, outline, places.textArea);
  return places;
}

Box TopOutline(const TopLook& look, QSize size) {
  return {look.sideGap, 0, size.width() - look.sideGap, size.height() - look.gapBelow};
}

SongRowMetrics MeasureSongRow(const SongRowLook& look) {
  SongRowMetrics m;
  int height = 0;
  const DetailLine& first = look.lines[0];
  if (core::HasValue(first.pattern)) {
    ++m.spreadLines;
    height = LineHeight(first.measure) + 2 * first.marginTop + first.marginBottom;
  }
  for (size_t i = 1; i < look.lines.size(); ++i) {
    const DetailLine& line = look.lines[i];
    if (!line.enabled || !core::HasValue(line.pattern)) continue;
    ++m.spreadLines;
    height += LineHeight(line.measure) + line.marginTop + line.marginBottom;
  }
  // spreadLines starts at -1, so it ends as the lines shown less one; with one line or none, one
  // top margin of the first line is taken back off.
  m.contentHeight = height + look.extraHeight;
  if (m.spreadLines < 1) m.contentHeight -= first.marginTop;
  return m;
}

int SongRowCount(const SongRowLook& look, const SongRowMetrics& metrics, int clientHeight) {
  const int each = look.fixedHeight ? look.rowHeight : metrics.contentHeight;
  // E.g. a client height of 200 with rows of 40 gives 5; a zero or negative row height gives 0
  // rather than a division by zero.
  if (each <= 0 || clientHeight <= 0) return 0;
  return clientHeight / each;
}

bool SongRowSpread(const SongRowLook& look) { return !look.stackedFromTop || look.fixedHeight; }

int SongSpreadGap(const SongRowLook& look, const SongRowMetrics& metrics, int rowHeight) {
  if (!SongRowSpread(look) || metrics.spreadLines < 1) return 0;
  // The spare height is split over the gaps and truncated: row 60, content 40, one gap gives 20. A
  // row lower than its content gives a negative gap.
  return (rowHeight - metrics.contentHeight) / metrics.spreadLines;
}

SongRowPlaces DrawSongRow(QPainter& canvas, const SongRowLook& look, int width, int rowHeight, const QString& duration,
                          bool playing) {
  SongRowPlaces places;
  const SongRowMetrics metrics = MeasureSongRow(look);
  const bool spread = SongRowSpread(look);
  const int gap = SongSpreadGap(look, metrics, rowHeight);
  places.outline = {0, 0, width, rowHeight - look.gapBelow};
  DrawOutline(canvas, places.outline, look.cornerWidth, look.cornerHeight, look.fill, look.pen);
  canvas.setBrush(Qt::NoBrush);

  const DetailLine& first = look.lines[0];
  // Song rows have no picture: every line is placed from the outline, the first at its top.
  Box l = PlaceLine(first, places.outline, 0, true, !spread, gap);
  const QFontMetrics metricsOfFirst(first.font);
  const int durationWidth = metricsOfFirst.horizontalAdvance(duration);
  // The first line leaves room at its right end for the duration, measured in the first line's
  // font.
  const QString text = FitLine(first.font, first.text, l.Width() - durationWidth);
  if (core::HasValue(text)) FitBoxToText(l, first.font, text);
  places.lines[0] = l;
  int top = 0;
  if (core::HasValue(text)) {
    DrawLineText(canvas, first, l, text);
    // The duration is drawn only when the first line has text, in a box at that line's right end.
    places.duration = {l.right - durationWidth, l.top, l.right, l.bottom};
    DrawLineText(canvas, first, places.duration, duration);
    if (playing) {
      Box mark = places.duration;
      // The mark's box starts two underscores' width left of the duration and 2 px higher; drawn
      // left-aligned, the mark sits just before the duration.
      mark.left -= metricsOfFirst.horizontalAdvance(QStringLiteral("__"));
      mark.top -= 2;
      DrawLineText(canvas, first, mark, QString(kPlayingMark));
      places.mark = mark;
    }
    top = l.bottom;
  } else {
    // An empty first line draws no duration and no mark; the next line moves up into its place.
    top = TopAfterEmptyLine(l, &look.lines[1]);
  }

  for (size_t i = 1; i < look.lines.size(); ++i) {
    const DetailLine& line = look.lines[i];
    Box box = PlaceLine(line, places.outline, top, false, !spread, gap);
    const QString fitted = line.enabled ? FitLine(line.font, line.text, box.Width()) : QString();
    if (core::HasValue(fitted)) FitBoxToText(box, line.font, fitted);
    places.lines[i] = box;
    if (core::HasValue(fitted)) {
      DrawLineText(canvas, line, box, fitted);
      top = box.bottom;
    } else {
      top = TopAfterEmptyLine(box, i + 1 < look.lines.size() ? &look.lines[i + 1] : nullptr);
    }
  }
  return places;
}

}  // namespace ui::panel
