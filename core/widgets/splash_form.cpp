/*
 * Splash window that paints its whole face itself: a dark vertical gradient inside a one-pixel
 * border, a large title with an accent bar under it, and a bottom row with a start message on the
 * left and the program's version on the right. It deletes itself on close, which also empties the
 * guarded Splash1 pointer.
 */
#include "core/widgets/splash_form.h"

#include <QFont>
#include <QPainter>

#include "core/self_update.h"
#include "core/widgets/window_helpers.h"

namespace core {

QPointer<TSplash1> Splash1;

namespace {

// The main window's header colours by default, a little lifted so the fade shows.
const QColor kTopColour(0x05, 0x05, 0x07);
const QColor kBottomColour(0x44, 0x46, 0x4c);
const QColor kBorderColour(0x70, 0x72, 0x78);
const QColor kAccentColour(0x4a, 0x9e, 0xe8);
const QColor kTitleColour(0xf4, 0xf4, 0xf4);
const QColor kSmallTextColour(0xb8, 0xba, 0xc0);

// Starts from the widget's own font so its other settings carry over, then fixes the family, the
// size in pixels rather than points, and the weight.
QFont fontOf(const QWidget* widget, int pixelSize, QFont::Weight weight) {
  QFont font = widget->font();
  font.setFamily(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  return font;
}

}  // namespace

TSplash1::TSplash1(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("Splash1"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Opaque painting fits here because the gradient covers every pixel, so Qt need not clear the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(DefaultSize());
  setCursor(Qt::WaitCursor);
}

QSize TSplash1::DefaultSize() { return {420, 220}; }

void TSplash1::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  DrawGradient(painter, area, false, {kTopColour, kBottomColour});

  painter.setPen(kBorderColour);
  // Shrunk by one on the right and bottom because a one-pixel outline of a QRect lies one pixel
  // past its width and height. Antialiasing is switched on only after this, which keeps the border
  // sharp.
  painter.drawRect(area.adjusted(0, 0, -1, -1));

  const int margin = 28;
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::Antialiasing);

  const QFont titleFont = fontOf(this, 44, QFont::Bold);
  const QFontMetrics titleMetrics(titleFont);
  const int titleBaseline = 48 + titleMetrics.ascent();
  painter.setFont(titleFont);
  painter.setPen(kTitleColour);
  painter.drawText(margin, titleBaseline, QStringLiteral("Orbelanto"));

  // A short accent bar under the name, as wide as the name.
  const int titleWidth = titleMetrics.horizontalAdvance(QStringLiteral("Orbelanto"));
  painter.fillRect(QRect(margin + 2, titleBaseline + titleMetrics.descent() + 4, titleWidth - 4, 3), kAccentColour);

  painter.setPen(kSmallTextColour);
  painter.setFont(fontOf(this, 13, QFont::Normal));
  // At 420 by 220 this is the 18-pixel row from y 174 to 191, 364 pixels wide. Both texts share
  // it, one aligned left and one right.
  const QRect smallLine(margin, area.height() - margin - 18, area.width() - 2 * margin, 18);
  painter.drawText(smallLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Starting..."));
  painter.drawText(smallLine, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   GetOwnVersionText(false).trimmed());
}

}  // namespace core
