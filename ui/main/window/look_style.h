#pragma once
// The window's look where the platform's style draws: the faces, texts and
// borders of push buttons, the borders of edits, lists, spin edits, memos,
// check boxes and groups, and single framed controls (the art pictures, the
// lyrics memo). Painted from a few colours the look settings hand over, so a
// colour change repaints the window and restyles nothing: a style sheet on
// the form made Qt recompute the rules of every control of the window for
// each change.
//
// Texts drawn on a ground the look fills (the settings tab and its general
// page, the views' tabs, all of the header gradient's end colour) take black
// or white instead of their colour when that would be hard to read there.
//
// It is the application's style, wrapping the style that was in use; it
// draws its look only on the window it was given and on the dialogs and
// controls under it, and leaves every other window to the wrapped style.

#include <QPointer>
#include <QProxyStyle>

class QFrame;

namespace ui {

// Every colour may be invalid: that part keeps the platform's look.
struct LookColours {
  QColor buttonFace;         // the window's push buttons (not the settings pages' own)
  QColor buttonHoverFace;
  QColor buttonHoverText;
  QColor buttonPressedFace;
  QColor buttonPressedText;
  QColor border;             // push buttons, edits, lists, spin edits, memos, check boxes
  QColor groupBorder;
  bool operator==(const LookColours&) const = default;
};

class LookStyle : public QProxyStyle {
 public:
  // The application's look style, installed over its style on the first call.
  static LookStyle& Installed();

  // The window whose controls (and whose dialogs') take the look.
  // A new window starts on the platform's look until its look settings apply.
  void SetRoot(QWidget* root);
  // True when the colours differ from those drawn so far; the caller repaints.
  bool SetColours(const LookColours& colours);
  const LookColours& Colours() const { return colours_; }
  // True for the root and every control and window under it.
  bool Covers(const QWidget* widget) const;

  // The settings pages' own push buttons keep the platform's face and font.
  static bool IsSettingsPageButton(const QWidget* button);

  // One control drawn with a one-pixel frame of Colour (invalid: no frame).
  static void SetFrameColour(QFrame* frame, const QColor& colour);
  static QColor FrameColour(const QWidget* widget);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;

  // Text when it reads on Ground, else black or white, whichever reads better.
  static QColor ReadableOn(const QColor& text, const QColor& ground);

 private:
  explicit LookStyle(QStyle* base);
  bool IsLookButton(const QWidget* widget) const;
  void DrawButtonPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;

  QPointer<QWidget> root_;
  LookColours colours_;
};

}  // namespace ui
