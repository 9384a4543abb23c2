/*
 * Builds the table of colour constants the settings file reads and writes, and turns stored values
 * into colours and back. Plain colours keep red in the low byte, green in the next and blue in the
 * third. System colours carry the kSystem mark in the top byte and their number in the low byte,
 * and are looked up in the application palette each time ToQColor is called. clNone and clDefault
 * go back to the caller's fallback.
 */
#include "ui/main/window/colour_constants.h"

#include <QGuiApplication>
#include <QPalette>

namespace ui {

using platform::ini::ColorName;
using platform::ini::ColorNames;
using platform::ini::ColorValue;

namespace {

// The top-byte mark of a system colour; ToQColor tests only that byte, so the number in the low
// byte can be anything from 0 to 255.
constexpr ColorValue kSystem = 0xFF000000;

}  // namespace

const ColorNames& ColourConstants() {
  // Built once, on the first call, then shared by every later call as a static local.
  static const ColorNames names = [] {
    ColorNames n;
    const std::pair<const char*, ColorValue> plain[] = {
        {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    };
    for (const auto& [name, value] : plain) n.append(ColorName{QString::fromLatin1(name), value});
    // The position in this array is the system colour's number: the nullptr keeps slot 25 empty so
    // that clHotLight stays 26 and the names after it keep their numbers.
    const char* system[] = {"clScrollBar",
                            "clBackground",
                            "clActiveCaption",
                            "clInactiveCaption",
                            "clMenu",
                            "clWindow",
                            "clWindowFrame",
                            "clMenuText",
                            "clWindowText",
                            "clCaptionText",
                            "clActiveBorder",
                            "clInactiveBorder",
                            "clAppWorkSpace",
                            "clHighlight",
                            "clHighlightText",
                            "clBtnFace",
                            "clBtnShadow",
                            "clGrayText",
                            "clBtnText",
                            "clInactiveCaptionText",
                            "clBtnHighlight",
                            "cl3DDkShadow",
                            "cl3DLight",
                            "clInfoText",
                            "clInfoBk",
                            nullptr,
                            "clHotLight",
                            "clGradientActiveCaption",
                            "clGradientInactiveCaption",
                            "clMenuHighlight",
                            "clMenuBar"};
    for (ColorValue i = 0; i < std::size(system); ++i) {
      // Empty slots get no entry, so no name maps to number 25; that number still falls to the
      // default face colour in SystemColour.
      if (system[i]) n.append(ColorName{QString::fromLatin1(system[i]), kSystem | i});
    }
    n.append(ColorName{QStringLiteral("clNone"), kClNone});
    n.append(ColorName{QStringLiteral("clDefault"), kClDefault});
    return n;
  }();
  return names;
}

namespace {

// The palette role that plays each system colour's part here.
QColor SystemColour(ColorValue index) {
  const QPalette p = QGuiApplication::palette();
  // Numbers not listed here fall to the button colour: 0, 2, 3, 4, 10, 11, 15, 25, 28 and 30.
  switch (index) {
    case 5:
    case 24:
      return p.color(QPalette::Base);  // window, info background
    case 6:
    case 16:
    case 21:
      return p.color(QPalette::Dark);  // frames and shadows
    case 7:
    case 8:
    case 9:
    case 18:
    case 23:
      return p.color(QPalette::Text);  // texts
    case 13:
    case 26:
    case 27:
    case 29:
      return p.color(QPalette::Highlight);
    case 14:
      return p.color(QPalette::HighlightedText);
    case 17:
    case 19:
      return p.color(QPalette::Disabled, QPalette::Text);
    case 20:
    case 22:
      return p.color(QPalette::Light);
    case 12:
    case 1:
      return p.color(QPalette::Mid);
    default:
      return p.color(QPalette::Button);  // button face, menus, bars, captions
  }
}

}  // namespace

QColor ToQColor(ColorValue value, const QColor& fallback) {
  // Checked first: clDefault has 0x20 as its top byte and clNone 0x1F, so neither would pass the
  // system test, and both would otherwise decode as plain colours.
  if (value == kClNone || value == kClDefault) return fallback;
  if ((value & 0xFF000000) == kSystem) return SystemColour(value & 0xFF);
  // Red comes from the low byte: 0x0000FF gives QColor(255, 0, 0).
  return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

ColorValue FromQColor(const QColor& colour) {
  // The result never goes above 0x00FFFFFF, so it can never carry the system mark or equal either
  // special value.
  return ColorValue(colour.red()) | ColorValue(colour.green()) << 8 | ColorValue(colour.blue()) << 16;
}

}  // namespace ui
