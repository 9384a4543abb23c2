// The look's painting over the platform's style (see look_style.h).

#include "ui/main/window/look_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

const char* const kFrameColourProperty = "lookFrameColour";
// The push buttons' room around their caption, and their border.
constexpr int kButtonPaddingX = 8;
constexpr int kButtonPaddingY = 3;
constexpr int kBorder = 1;
// A check box's box, border included.
constexpr int kCheckBoxSide = 13;
constexpr int kGroupTitleIndent = 8;

// A one-pixel border just inside Rect.
void DrawBorder(QPainter* painter, const QRect& rect, const QColor& colour) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(colour);
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(rect.adjusted(0, 0, -1, -1));
  painter->restore();
}

// The relative luminance of a colour, as the contrast rules of the web count it.
double Luminance(const QColor& colour) {
  const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Below this a text is hard to read on its ground (the web's rule for large text).
constexpr double kReadableContrast = 3.0;

// The ground a widget's text is drawn on, when a widget under the look's
// root fills it from its palette (a look ground): invalid otherwise, and for
// grounds a panel paints itself.
QColor LookGround(const QWidget* widget, const QWidget* root) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w->autoFillBackground()) return w == root || !root ? QColor() : w->palette().color(w->backgroundRole());
    if (w == root || w->isWindow()) return QColor();
  }
  return QColor();
}

}  // namespace

LookStyle::LookStyle(QStyle* base) : QProxyStyle(base) {}

QColor LookStyle::ReadableOn(const QColor& text, const QColor& ground) {
  if (!ground.isValid() || !text.isValid() || Contrast(text, ground) >= kReadableContrast) return text;
  return Contrast(Qt::black, ground) >= Contrast(Qt::white, ground) ? QColor(Qt::black) : QColor(Qt::white);
}

void LookStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                             const QString& text, QPalette::ColorRole textRole) const {
  // Only texts drawn on the ground itself: labels, check box and radio
  // captions, group titles (drawn with the pen of the window text). Texts of
  // buttons, lists and edits stand on their control's own face.
  const bool onGround =
      textRole == QPalette::WindowText ||
      (textRole == QPalette::NoRole && painter && painter->pen().color() == palette.color(QPalette::WindowText));
  const auto* widget = painter && onGround ? dynamic_cast<const QWidget*>(painter->device()) : nullptr;
  const QColor ground = widget && Covers(widget) ? LookGround(widget, root_) : QColor();
  if (!ground.isValid()) {
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    return;
  }
  const QColor colour = textRole == QPalette::NoRole ? painter->pen().color() : palette.color(textRole);
  QColor readable = ReadableOn(colour, ground);
  if (readable == colour) {
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    return;
  }
  // A disabled text stays told apart: part of the way towards the ground.
  if (!enabled)
    readable.setRgbF(0.6 * readable.redF() + 0.4 * ground.redF(), 0.6 * readable.greenF() + 0.4 * ground.greenF(),
                     0.6 * readable.blueF() + 0.4 * ground.blueF());
  if (textRole == QPalette::NoRole) {
    painter->save();
    painter->setPen(readable);
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    painter->restore();
    return;
  }
  QPalette shown = palette;
  shown.setColor(palette.currentColorGroup(), textRole, readable);
  QProxyStyle::drawItemText(painter, rect, flags, shown, enabled, text, textRole);
}

LookStyle& LookStyle::Installed() {
  if (auto* look = dynamic_cast<LookStyle*>(QApplication::style())) return *look;
  // The style in use (the desktop's, or one asked for with -style) stays the base.
  auto* look = new LookStyle(QStyleFactory::create(QApplication::style()->name()));
  QApplication::setStyle(look);
  return *look;
}

void LookStyle::SetRoot(QWidget* root) {
  if (root == root_) return;
  root_ = root;
  colours_ = {};
}

bool LookStyle::SetColours(const LookColours& colours) {
  if (colours == colours_) return false;
  colours_ = colours;
  return true;
}

void LookStyle::SetFrameColour(QFrame* frame, const QColor& colour) {
  if (!frame || FrameColour(frame) == colour) return;
  frame->setProperty(kFrameColourProperty, colour.isValid() ? QVariant(colour) : QVariant());
  frame->setFrameShape(colour.isValid() ? QFrame::Box : QFrame::NoFrame);
  frame->setLineWidth(kBorder);
  frame->update();
}

QColor LookStyle::FrameColour(const QWidget* widget) {
  return widget ? widget->property(kFrameColourProperty).value<QColor>() : QColor();
}

bool LookStyle::IsSettingsPageButton(const QWidget* button) {
  return button->objectName().startsWith(QLatin1String("Settings"));
}

bool LookStyle::Covers(const QWidget* widget) const {
  if (!root_) return false;
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w == root_) return true;
  return false;
}

// A push button of the window or its dialogs: exactly a QPushButton, since
// the controls built on one (the settings pages' colour buttons) paint themselves.
bool LookStyle::IsLookButton(const QWidget* widget) const {
  return widget && widget->metaObject() == &QPushButton::staticMetaObject && Covers(widget);
}

void LookStyle::DrawButtonPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
  const bool pressed = option->state & State_Sunken;
  const bool hover = (option->state & State_MouseOver) && (option->state & State_Enabled);
  // Pressed and hover show on the settings pages' own buttons too.
  QColor face = IsSettingsPageButton(widget) ? QColor() : colours_.buttonFace;
  if (hover && colours_.buttonHoverFace.isValid()) face = colours_.buttonHoverFace;
  if (pressed && colours_.buttonPressedFace.isValid()) face = colours_.buttonPressedFace;
  if (!colours_.border.isValid()) {
    // No border colour: the platform's button, on the face colour when there is one.
    if (!face.isValid()) {
      QProxyStyle::drawPrimitive(PE_PanelButtonCommand, option, painter, widget);
      return;
    }
    QStyleOptionButton tinted;
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
      tinted = *button;
    else
      tinted.QStyleOption::operator=(*option);
    tinted.palette.setColor(QPalette::Button, face);
    QProxyStyle::drawPrimitive(PE_PanelButtonCommand, &tinted, painter, widget);
    return;
  }
  painter->fillRect(option->rect, face.isValid() ? QBrush(face) : option->palette.button());
  DrawBorder(painter, option->rect, colours_.border);
}

void LookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
  switch (element) {
    case PE_PanelButtonCommand:
      if (IsLookButton(widget)) {
        DrawButtonPanel(option, painter, widget);
        return;
      }
      break;
    case PE_PanelLineEdit:
      // A line edit's own frame; those inside spin edits and lists have none.
      if (colours_.border.isValid() && qobject_cast<const QLineEdit*>(widget) && Covers(widget)) {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (frame && frame->lineWidth > 0) {
          painter->fillRect(option->rect, option->palette.base());
          DrawBorder(painter, option->rect, colours_.border);
          return;
        }
      }
      break;
    case PE_IndicatorCheckBox:
      if (colours_.border.isValid() && qobject_cast<const QCheckBox*>(widget) && Covers(widget)) {
        QRect box(0, 0, kCheckBoxSide, kCheckBoxSide);
        box.moveCenter(option->rect.center());
        painter->fillRect(box, option->state & State_On ? option->palette.highlight() : option->palette.base());
        if (option->state & State_NoChange) painter->fillRect(box.adjusted(3, 3, -3, -3), option->palette.highlight());
        DrawBorder(painter, box, colours_.border);
        return;
      }
      break;
    case PE_FrameGroupBox:
      if (colours_.groupBorder.isValid() && Covers(widget)) {
        // The top line runs through the title's middle; the platform's style
        // leaves the title's room out of the drawing.
        QRect frame = option->rect;
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        if (box && !box->title().isEmpty()) frame.setTop(frame.top() + option->fontMetrics.height() / 2);
        DrawBorder(painter, frame, colours_.groupBorder);
        return;
      }
      break;
    default:
      break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void LookStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
  if (element == CE_PushButtonLabel && IsLookButton(widget)) {
    const bool pressed = option->state & State_Sunken;
    const bool hover = (option->state & State_MouseOver) && (option->state & State_Enabled);
    QColor text;
    if (hover && colours_.buttonHoverText.isValid()) text = colours_.buttonHoverText;
    if (pressed && colours_.buttonPressedText.isValid()) text = colours_.buttonPressedText;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (text.isValid() && button) {
      QStyleOptionButton coloured = *button;
      coloured.palette.setColor(QPalette::ButtonText, text);
      QProxyStyle::drawControl(element, &coloured, painter, widget);
      return;
    }
  }
  if (element == CE_ShapedFrame) {
    QColor colour = FrameColour(widget);
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (!colour.isValid() && frame && frame->frameShape != QFrame::NoFrame &&
        qobject_cast<const QPlainTextEdit*>(widget) && Covers(widget))
      colour = colours_.border;
    if (colour.isValid()) {
      DrawBorder(painter, option->rect, colour);
      return;
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void LookStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (!colours_.border.isValid() || !Covers(widget)) return;
  // Lists and spin edits keep the platform's drawing inside the look's border.
  bool framed = false;
  if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option); combo && control == CC_ComboBox)
    framed = combo->frame;
  else if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option); spin && control == CC_SpinBox)
    framed = spin->frame;
  if (framed) DrawBorder(painter, option->rect, colours_.border);
}

QRect LookStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                const QWidget* widget) const {
  QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
  // A group's title stands on its top line, in from the left corner.
  if (control == CC_GroupBox && (part == SC_GroupBoxLabel || part == SC_GroupBoxCheckBox) &&
      colours_.groupBorder.isValid() && Covers(widget))
    rect.translate(kGroupTitleIndent, 0);
  return rect;
}

QSize LookStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
  if (type == CT_PushButton && IsLookButton(widget))
    return size + QSize(2 * (kButtonPaddingX + kBorder), 2 * (kButtonPaddingY + kBorder));
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

}  // namespace ui
