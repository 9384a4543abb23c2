#pragma once
// The small controls the main form is built of. Each carries a Tag (an
// integer the code stores on it, as the button pictures' index) and paints
// plain text only: captions come from tags, files and language files.

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QPainter;

namespace ui {

// A container with its own background colour; Paint, when set, draws it instead.
class TPanel : public QWidget {
 public:
  explicit TPanel(const QString& name, QWidget* parent = nullptr);
  int Tag = 0;
  QColor Color() const { return color_; }
  void SetColor(const QColor& colour);
  std::function<void(TPanel*, QPainter&)> OnPaint;
  std::function<void(TPanel*)> OnResize;
  std::function<void(TPanel*, QMouseEvent*)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QColor color_;
};

// A surface that its owner paints (OnPaint) and that forwards its mouse events.
class TPaintBox : public QWidget {
 public:
  explicit TPaintBox(const QString& name, QWidget* parent = nullptr);
  int Tag = 0;
  std::function<void(TPaintBox*, QPainter&)> OnPaint;
  std::function<void(TPaintBox*, QMouseEvent*)> OnMouseDown;
  std::function<void(TPaintBox*, QMouseEvent*)> OnMouseUp;
  std::function<void(TPaintBox*, QMouseEvent*)> OnMouseMove;
  std::function<void(TPaintBox*)> OnDblClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A flat button known by its Caption: the character a symbol font would show
// as an arrow ("7", "3", "4", "8", "9", ":"), or a plain text ("A", "#").
// What it shows is DisplayText(Caption): the arrow itself, as Unicode.
class TSpeedButton : public QToolButton {
 public:
  TSpeedButton(const QString& name, const QString& caption, QWidget* parent = nullptr);
  int Tag = 0;
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  std::function<void(TSpeedButton*, QMouseEvent*)> OnMouseDown;
  std::function<void(TSpeedButton*, QMouseEvent*)> OnMouseUp;
  std::function<void(TSpeedButton*)> OnMouseEnter;
  std::function<void(TSpeedButton*)> OnMouseLeave;

  // The Unicode arrow for a symbol-font caption; any other caption as it is.
  static QString DisplayText(const QString& caption);

  // The picture shown in place of the caption, centred (null: the caption).
  QImage Glyph() const { return glyph_; }
  void SetGlyph(const QImage& glyph);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString caption_;
  QImage glyph_;
};

// A one-line label that always shows plain text.
class TLabel : public QLabel {
 public:
  explicit TLabel(const QString& name, QWidget* parent = nullptr);
  int Tag = 0;
  // With a mode other than ElideNone a text wider than the label shows
  // shortened with "..." there, and the label asks for no width of its own:
  // a long path gives way to its neighbours instead of running into them.
  void SetElide(Qt::TextElideMode mode);
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::TextElideMode elide_ = Qt::ElideNone;
};

// A button of the settings pages that holds a colour, a font or both: its
// face shows the colour and its caption is drawn in the font and the font's
// colour. Tag says what a click edits: 0 the colour, 2 the font, 1 the colour,
// or the font while Ctrl is held.
class TColourFontButton : public QPushButton {
 public:
  TColourFontButton(const QString& name, const QString& caption, QWidget* parent = nullptr);
  int Tag = 0;
  QColor FaceColour() const { return face_; }
  void SetFaceColour(const QColor& colour);
  QColor CaptionColour() const { return captionColour_; }
  void SetCaption(const QFont& font, const QColor& colour);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor face_;
  QColor captionColour_;
};

}  // namespace ui
