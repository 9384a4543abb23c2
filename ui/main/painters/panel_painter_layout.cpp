/*
 * Shared geometry and drawing steps of the panel painters: the picture box inside the outline,
 * line heights, the gap that spreads lines over an area, each line's box and fitted text, the
 * rating mark, the outline and scaled pictures. DrawDetailLines shows the order the pieces need:
 * SpreadGap gives the gap once, then per line PlaceLine gives the box, FitLine the text and
 * FitBoxToText grows the box for taller fallback text. The running top then carries on from the
 * line's bottom, or through TopAfterEmptyLine when the line stays empty.
 */
#include "ui/main/painters/panel_painter_layout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "core/value_helpers.h"
#include "core/widgets/window_helpers.h"
#include "platform/image/scaled_pictures.h"

namespace ui::panel {

Box PictureBox(const Box& outline, const ArtPlace& art) {
  Box a;
  a.top = outline.top + art.top;
  a.left = outline.left + art.left;
  // E.g. outline top 0 and bottom 100 with art top 5 and bottom 5, topBottom off: a.top 5,
  // a.bottom 95, and a square picture is then 90 wide from a.left.
  a.bottom = art.topBottom ? outline.top + art.bottom : outline.bottom - art.bottom;
  // The stored settings count the right edge from the panel's own left when
  // the picture is not square; the picture's left offset is not added.
  a.right = art.leftRight ? (a.bottom - a.top) + art.right : a.left + (a.bottom - a.top);
  return a;
}

int LineHeight(const QFont& font) { return QFontMetrics(font).height(); }

int TextLineHeight(const QFont& font, const QString& text) {
  const int own = LineHeight(font);
  // Latin texts are the font's own: only others can bring a taller fallback.
  const bool beyondLatin = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x024F; });
  if (!beyondLatin) return own;
  // The whole text is laid out as one line of unlimited width; its height, rounded up, counts only
  // when taller than the font's own line.
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  return line.isValid() ? std::max(own, int(std::ceil(line.height()))) : own;
}

void FitBoxToText(Box& box, const QFont& font, const QString& text) {
  const int extra = TextLineHeight(font, text) - LineHeight(font);
  // Only grows the box: a text never makes it lower than the font's line.
  if (extra > 0) box.bottom += extra;
}

int SpreadGap(const DetailLines& lines, int areaHeight, bool stackedFromTop) {
  if (stackedFromTop) return 0;
  int rest = areaHeight;
  int counted = 0;
  for (const DetailLine& line : lines) {
    if (!core::HasValue(line.pattern)) continue;
    ++counted;
    // E.g. an area of 100 with three counted lines of 16 px and margins 2 and 2: rest 100 - 3*20 =
    // 40, split over 2 gaps gives 20 each. Lines count by template, enabled or not, in their
    // measure font; lines taller than the area give a negative gap.
    rest -= LineHeight(line.measure) + line.marginBottom + line.marginTop;
  }
  return counted > 1 ? rest / (counted - 1) : 0;
}

QString PlainLine(const QString& text) {
  QString line = text;
  for (QChar& c : line) {
    // Each character is replaced in place, so the text keeps its length.
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      c = QLatin1Char(' ');
    }
  }
  return line;
}

Box PlaceLine(const DetailLine& line, const Box& from, int top, bool first, bool stackedFromTop, int gap) {
  Box l = from;
  // Only the first line ignores Top and starts from From's top, which lets callers begin the
  // running top at 0.
  l.top = (first ? from.top : top) + line.marginTop;
  l.left += line.marginLeft;
  l.right -= line.marginRight;
  const int height = LineHeight(line.font);
  if (stackedFromTop) {
    l.bottom = l.top + height + line.marginBottom;
  } else {
    // When spread, the gap sits below each line's text, and only the first line adds its bottom
    // margin as well.
    l.bottom = l.top + height + gap + (first ? line.marginBottom : 0);
  }
  return l;
}

// The next line's top margin is taken off because PlaceLine adds it back: an empty line at top 30
// and a next margin of 4 return 26, so the next line starts at 30.
int TopAfterEmptyLine(const Box& placed, const DetailLine* next) { return placed.top - (next ? next->marginTop : 0); }

QString FitLine(const QFont& font, const QString& text, int width) {
  return core::FitCaption(QFontMetrics(font), PlainLine(text), width);
}

void DrawLineText(QPainter& canvas, const DetailLine& line, const Box& box, const QString& text) {
  canvas.setFont(line.font);
  canvas.setPen(line.colour);
  // FitCaption doubles "&" so that a mnemonic-aware draw shows it once.
  canvas.drawText(box.Rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic, text);
}

std::array<Box, 4> DrawDetailLines(QPainter& canvas, const DetailLines& lines, const Box& outline, const Box& textArea,
                                   bool stackedFromTop, int gap) {
  std::array<Box, 4> boxes;
  int top = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const DetailLine& line = lines[i];
    // Each line picks its own source box, so lines beside the picture and full-width lines can mix
    // in one panel.
    Box l = PlaceLine(line, line.nextToArt ? textArea : outline, top, i == 0, stackedFromTop, gap);
    const QString text = line.enabled ? FitLine(line.font, line.text, l.Width()) : QString();
    if (core::HasValue(text)) FitBoxToText(l, line.font, text);
    boxes[i] = l;
    if (core::HasValue(text)) {
      DrawLineText(canvas, line, l, text);
      top = l.bottom;
    } else {
      top = TopAfterEmptyLine(l, i + 1 < lines.size() ? &lines[i + 1] : nullptr);
    }
  }
  return boxes;
}

QString RatingMarkText(int type, const QString& rating) {
  bool ok = false;
  // The text is trimmed first: " 3 " gives 3, while "3.5" or an empty text do not parse and give
  // no mark.
  const int points = rating.trimmed().toInt(&ok);
  if (!ok || points < 1 || points > 5) return {};
  if (type == 1) return QString(points, QChar(0x2605));  // black star, one per point
  return QString(QChar(0x2775 + points));                // dingbat negative circled digit one .. five
}

QFont RatingFont(int size) {
  QFont font;
  // QFont takes only a positive point size: 0 or less becomes 1.
  font.setPointSize(std::max(1, size));
  return font;
}

Box DrawRatingMark(QPainter& canvas, const RatingMark& mark, const QString& rating, const Box& outline,
                   const Box& textArea) {
  if (!mark.show) return {};
  const QString text = RatingMarkText(mark.type, rating);
  if (text.isEmpty()) return {};
  const QFont font = RatingFont(mark.size);
  const QFontMetrics metrics(font);
  // The box is exactly the text's advance wide and one font line high.
  const int w = metrics.horizontalAdvance(text);
  const int h = metrics.height();
  int x = outline.left;
  int y = outline.top;
  switch (mark.align) {
    case 1:
      x = outline.left + mark.horizontal;
      y = outline.top + mark.vertical;
      break;
    case 2:
      // E.g. top-right with outline right 200, a text 30 wide and horizontal 5: x = 165.
      x = outline.right - w - mark.horizontal;
      y = outline.top + mark.vertical;
      break;
    case 3:
      x = outline.left + mark.horizontal;
      y = outline.bottom - h - mark.vertical;
      break;
    case 4:
      x = mark.bottomRightBesideArt ? textArea.left + mark.horizontal : outline.right - w - mark.horizontal;
      y = outline.bottom - h - mark.vertical;
      break;
    // Any other align leaves the mark at the outline's top-left corner, without the offsets.
    default:
      break;
  }
  const Box box{x, y, x + w, y + h};
  canvas.setFont(font);
  canvas.setPen(mark.colour);
  canvas.setBrush(Qt::NoBrush);
  canvas.drawText(box.Rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  return box;
}

void DrawOutline(QPainter& canvas, const Box& outline, int cornerWidth, int cornerHeight, const QColor& fill,
                 const QColor& pen) {
  if (outline.Width() <= 0 || outline.Height() <= 0) return;
  canvas.setBrush(fill);
  // Pen width 0 draws a one-pixel cosmetic line whatever the painter's scale.
  canvas.setPen(QPen(pen, 0));
  // The pen runs on the outline's own pixels: the last column and row inside it.
  const QRect r(outline.left, outline.top, outline.Width() - 1, outline.Height() - 1);
  if (cornerWidth <= 0 || cornerHeight <= 0) {
    canvas.drawRect(r);
  } else {
    // The corner sizes are halved into radii; either one at 0 or less gives square corners.
    canvas.drawRoundedRect(r, cornerWidth / 2.0, cornerHeight / 2.0);
  }
}

bool DrawPicture(QPainter& canvas, const Box& picture, const QImage& image) {
  // No picture or an empty box draws nothing and returns false.
  if (image.isNull() || picture.Width() <= 0 || picture.Height() <= 0) return false;
  const QImage shown = platform::image::PaintedPictures().Scaled(image, QSize(picture.Width(), picture.Height()));
  if (shown.isNull()) return false;
  canvas.drawImage(picture.left, picture.top, shown);
  return true;
}

bool DrawPicture(QPainter& canvas, const Box& picture, const QByteArray& bytes) {
  if (bytes.isEmpty() || picture.Width() <= 0 || picture.Height() <= 0) return false;
  // Stored bytes are decoded only within kPanelPictureLimitMb; bytes that give no picture draw
  // nothing.
  const QImage shown = platform::image::PaintedPictures().Scaled(bytes, QSize(picture.Width(), picture.Height()),
                                                                 kPanelPictureLimitMb);
  if (shown.isNull()) return false;
  canvas.drawImage(picture.left, picture.top, shown);
  return true;
}

}  // namespace ui::panel
