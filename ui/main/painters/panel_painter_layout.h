#pragma once
// The geometry and drawing shared by every panel painter: the album, station,
// song and queue cells, the four headers and the settings previews all place
// an outline, a picture, up to four detail lines and a rating mark the same
// way; they differ only in where their values come from.
//
// Boxes here use edge coordinates (Right and Bottom are the first pixel
// outside), as the margins and gaps of the settings are counted that way.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>

class QPainter;

namespace ui::panel {

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  QRect Rect() const { return QRect(left, top, right - left, bottom - top); }
  bool operator==(const Box&) const = default;
};

// Where the picture sits inside the outline.
struct ArtPlace {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  bool topBottom = false;  // Bottom counts from the outline's top, not its bottom
  bool leftRight = false;  // Right = picture height + Right (not a square)
};

// The picture box A inside the outline R.
Box PictureBox(const Box& outline, const ArtPlace& art);

// One detail line as the painter hands it over.
struct DetailLine {
  QString pattern;  // the raw template: a line counts in the spread gap when it has a value
  QString text;     // what to draw, before fitting
  QFont font;       // the font drawn
  QColor colour;
  QFont measure;          // the font whose height counts in the spread gap
  int marginTop = 0;      // Size1
  int marginLeft = 0;     // Size2
  int marginRight = 0;    // Size3
  int marginBottom = 0;   // Size4
  bool nextToArt = true;  // the line starts from the text area right of the picture, else from the outline
  bool enabled = true;    // switched on (the song rows' check boxes)
};
using DetailLines = std::array<DetailLine, 4>;

// The height of a line in Font: what the text of "hj" takes.
int LineHeight(const QFont& font);
// The height Text itself takes in Font: more than LineHeight when some of its
// characters come from a fallback font with a taller line (CJK), so such a
// line does not run into the one below.
int TextLineHeight(const QFont& font, const QString& text);
// Box made as high as Text takes (never lower than it is).
void FitBoxToText(Box& box, const QFont& font, const QString& text);

// The spare height spread between the lines with a template, 0 when the lines
// are stacked from the top. One line (or none) has nobody to share a gap
// with: no gap then.
int SpreadGap(const DetailLines& lines, int areaHeight, bool stackedFromTop);

// Outside text made drawable as one plain line: control characters (line
// breaks, tabs, escapes) become blanks.
QString PlainLine(const QString& text);

// The box of one line: from From (the text area or the outline), its top at
// Top (the running top of the lines before it; line 1 uses From's top) plus
// its top margin, its left and right margins taken off; it is as high as the
// font's line plus the bottom margin when stacked, or plus the gap when
// spread, where only the first line also keeps its bottom margin.
Box PlaceLine(const DetailLine& line, const Box& from, int top, bool first, bool stackedFromTop, int gap);
// Where the line after Placed starts when Placed stays empty: at Placed's own
// top, so an empty line leaves no gap.
int TopAfterEmptyLine(const Box& placed, const DetailLine* next);
// Text fitted to Width in Font (ending in "..." when too wide).
QString FitLine(const QFont& font, const QString& text, int width);
// Draws Text (already fitted) left-aligned from Box's top-left corner, one
// line, clipped to Box, in the line's font and colour.
void DrawLineText(QPainter& canvas, const DetailLine& line, const Box& box, const QString& text);

// Draws the four lines of the library and header layouts into the outline
// (lines not next to the picture) or the text area (lines next to it), and
// returns the box of each line (an empty line's box is where it would have
// been; the next line takes its place).
std::array<Box, 4> DrawDetailLines(QPainter& canvas, const DetailLines& lines, const Box& outline, const Box& textArea,
                                   bool stackedFromTop, int gap);

// The rating mark: the value is the text of a rating field read as a whole
// number; outside 1..5 (or no number) there is no mark. Type 1 is one star per
// point, any other type one negative circled digit.
QString RatingMarkText(int type, const QString& rating);

struct RatingMark {
  bool show = false;
  int type = 1;
  int align = 4;       // 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right
  int horizontal = 0;  // distance from the chosen corner
  int vertical = 0;
  int size = 12;  // points
  QColor colour;
  bool bottomRightBesideArt = false;  // headers: corner 4 is the bottom edge just right of the picture
};
// The font of the mark: the form's font family at the mark's size.
QFont RatingFont(int size);
// Draws the mark for Rating (a field's text); returns its box (empty: none drawn).
Box DrawRatingMark(QPainter& canvas, const RatingMark& mark, const QString& rating, const Box& outline,
                   const Box& textArea);

// The outline's rounded rectangle filled with Fill and drawn with Pen.
void DrawOutline(QPainter& canvas, const Box& outline, int cornerWidth, int cornerHeight, const QColor& fill,
                 const QColor& pen);

// Decoding limit for stored pictures: a panel's picture is a thumbnail, and
// a broken or hostile row must not take the memory.
inline constexpr int kPanelPictureLimitMb = 64;

// The picture in Bytes drawn into A at its size; bytes that do not decode
// draw nothing (false). The picture at that size comes from the image
// layer's kept pictures: a repaint decodes and resamples nothing.
bool DrawPicture(QPainter& canvas, const Box& picture, const QByteArray& bytes);
// The same for a picture already decoded.
bool DrawPicture(QPainter& canvas, const Box& picture, const QImage& image);

}  // namespace ui::panel
