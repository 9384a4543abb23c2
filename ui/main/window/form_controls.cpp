/*
 * Small widgets that hand painting and mouse events to std::function callbacks set by their owner,
 * falling back to the Qt base behaviour when a callback is empty. TSpeedButton turns symbol-font
 * captions into Unicode arrows and can show a centred picture instead of text. TLabel can elide
 * its plain text and give up its minimum width. TColourFontButton paints its whole face itself
 * from a stored colour, font and caption colour, and grows its size hint with the font.
 */
#include "ui/main/window/form_controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace ui {

// ---- TPanel ----------------------------------------------------------------------------------------

TPanel::TPanel(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  // Starts from the palette's window colour, so a panel whose colour is never set fills like a
  // plain widget.
  color_ = palette().color(QPalette::Window);
}

void TPanel::SetColor(const QColor& colour) {
  // An equal colour causes no repaint.
  if (colour == color_) return;
  color_ = colour;
  update();
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A set OnPaint takes over completely: the colour fill is skipped, so the callback must draw the
  // background itself.
  if (OnPaint) {
    OnPaint(this, painter);
  } else {
    painter.fillRect(rect(), color_);
  }
}

void TPanel::resizeEvent(QResizeEvent* event) {
  // The base runs first, so the new size is already in place when OnResize lays out the children.
  QWidget::resizeEvent(event);
  if (OnResize) OnResize(this);
}

void TPanel::mousePressEvent(QMouseEvent* event) {
  // A set handler replaces the base handling: the event is neither passed on nor ignored by
  // default.
  if (OnMouseDown)
    OnMouseDown(this, event);
  else
    QWidget::mousePressEvent(event);
}

// ---- TPaintBox -------------------------------------------------------------------------------------

TPaintBox::TPaintBox(const QString& name, QWidget* parent) : QWidget(parent) { setObjectName(name); }

void TPaintBox::paintEvent(QPaintEvent*) {
  // Without OnPaint nothing is drawn, not even a background.
  if (!OnPaint) return;
  QPainter painter(this);
  OnPaint(this, painter);
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown)
    OnMouseDown(this, event);
  else
    QWidget::mousePressEvent(event);
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp)
    OnMouseUp(this, event);
  else
    QWidget::mouseReleaseEvent(event);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove)
    OnMouseMove(this, event);
  else
    QWidget::mouseMoveEvent(event);
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnDblClick)
    OnDblClick(this);
  else
    QWidget::mouseDoubleClickEvent(event);
}

// ---- TSpeedButton ----------------------------------------------------------------------------------

TSpeedButton::TSpeedButton(const QString& name, const QString& caption, QWidget* parent) : QToolButton(parent) {
  setObjectName(name);
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  SetCaption(caption);
}

void TSpeedButton::SetCaption(const QString& caption) {
  caption_ = caption;
  setText(DisplayText(caption));
}

QString TSpeedButton::DisplayText(const QString& caption) {
  // The arrows the symbol font draws for these characters, chosen from what
  // DejaVu Sans covers.
  static const QHash<QString, QString> arrows = {
      {QStringLiteral("3"), QStringLiteral("\u25C0")},  // previous column
      {QStringLiteral("4"), QStringLiteral("\u25B6")},  // next column
      {QStringLiteral("7"), QStringLiteral("\u00AB")},  // previous page
      {QStringLiteral("8"), QStringLiteral("\u00BB")},  // next page
      {QStringLiteral("9"), QStringLiteral("\u25C1")},  // back
      {QStringLiteral(":"), QStringLiteral("\u25B7")},  // forward
  };
  // Unlisted captions come back unchanged, so "A" shows as "A".
  return arrows.value(caption, caption);
}

void TSpeedButton::SetGlyph(const QImage& glyph) {
  glyph_ = glyph;
  update();
}

void TSpeedButton::paintEvent(QPaintEvent* event) {
  if (glyph_.isNull()) {
    QToolButton::paintEvent(event);
    return;
  }
  // The glyph is the whole look: no frame, no hover square. A pressed
  // button's picture sinks by a pixel.
  QPainter painter(this);
  // Centred in the button; with a right-to-left layout the alignment is mirrored.
  const QRect place = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, glyph_.size(), rect());
  // Only the glyph is drawn, so the caption text never shows while a glyph is set.
  painter.drawImage(isDown() ? place.translated(1, 1) : place, glyph_);
}

void TSpeedButton::mousePressEvent(QMouseEvent* event) {
  QToolButton::mousePressEvent(event);
  // Other buttons than the left one count too (a right click jumps), so the
  // release must come back here.
  event->accept();
  if (OnMouseDown) OnMouseDown(this, event);
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
  QToolButton::mouseReleaseEvent(event);
  // The base runs first, so the button's own release handling, such as emitting clicked, happens
  // before OnMouseUp.
  if (OnMouseUp) OnMouseUp(this, event);
}

void TSpeedButton::enterEvent(QEnterEvent* event) {
  QToolButton::enterEvent(event);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TSpeedButton::leaveEvent(QEvent* event) {
  QToolButton::leaveEvent(event);
  if (OnMouseLeave) OnMouseLeave(this);
}

// ---- TLabel ------------------------------------------------------------------------------------------

TLabel::TLabel(const QString& name, QWidget* parent) : QLabel(parent) {
  setObjectName(name);
  // Plain text format keeps captions from files or tags from being read as rich text.
  setTextFormat(Qt::PlainText);
}

void TLabel::SetElide(Qt::TextElideMode mode) {
  if (mode == elide_) return;
  elide_ = mode;
  // updateGeometry is needed because the elide mode changes minimumSizeHint and the layout must
  // ask again.
  updateGeometry();
  update();
}

QSize TLabel::minimumSizeHint() const {
  const QSize hint = QLabel::minimumSizeHint();
  // A width of 0 lets the layout squeeze the label to nothing; the height stays the one the text
  // needs.
  return elide_ == Qt::ElideNone ? hint : QSize(0, hint.height());
}

void TLabel::paintEvent(QPaintEvent* event) {
  if (elide_ == Qt::ElideNone) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const QRect room = contentsRect();
  // Elided to the contents width, so margins and frame are taken off before shortening.
  const QString shown = fontMetrics().elidedText(text(), elide_, room.width());
  style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                        isEnabled(), shown, foregroundRole());
}

// ---- TColourFontButton ------------------------------------------------------------------------------

TColourFontButton::TColourFontButton(const QString& name, const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
  setObjectName(name);
  face_ = palette().color(QPalette::Button);
  captionColour_ = palette().color(QPalette::ButtonText);
}

void TColourFontButton::SetFaceColour(const QColor& colour) {
  if (colour == face_) return;
  face_ = colour;
  update();
}

void TColourFontButton::SetCaption(const QFont& font, const QColor& colour) {
  // Both must match for the call to do nothing; a change in either one repaints.
  if (font == this->font() && colour == captionColour_) return;
  setFont(font);
  captionColour_ = colour;
  // The font sets the size hint, so the layout has to be told to ask again.
  updateGeometry();
  update();
}

QSize TColourFontButton::sizeHint() const {
  // As high as a caption in a large font needs, never lower than a plain button.
  const QSize plain = QPushButton::sizeHint();
  const int text = fontMetrics().height() + 8;
  // The text height is capped at 60: a font 16 pixels high asks for 24, a font 70 high asks for
  // 60, and the plain button's height wins whenever it is larger.
  return {plain.width(), std::max(plain.height(), std::min(text, 60))};
}

void TColourFontButton::paintEvent(QPaintEvent*) {
  // The whole look is the setting: the colour as the face, a frame that
  // darkens under the mouse and sinks when pressed, the caption in the font.
  QPainter painter(this);
  // Shrunk by one pixel so that a one-pixel frame drawn with drawRect stays inside the widget.
  const QRect r = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(r, face_);
  const QColor frame = palette().color(QPalette::Dark);
  painter.setPen(underMouse() || hasFocus() ? palette().color(QPalette::Highlight) : frame);
  painter.drawRect(r);
  // A second, inner frame doubles the border while the button is held down.
  if (isDown()) painter.drawRect(r.adjusted(1, 1, -1, -1));
  painter.setFont(font());
  painter.setPen(captionColour_);
  const QRect textRect = isDown() ? rect().translated(1, 1) : rect();
  // Four pixels of room on each side keep the caption off the frame.
  painter.drawText(textRect.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace ui
