#pragma once
// The colour constants the settings file names ("clBlack", "clBtnFace", ...):
// plain colours stored as 0x00BBGGRR, system colours as 0xFF0000nn (nn the
// system colour's number), and the two special values. System colours are
// taken from the application's palette when a colour is shown.

#include <QColor>

#include "platform/ini/ini_file.h"

namespace ui {

inline constexpr platform::ini::ColorValue kClNone = 0x1FFFFFFF;
inline constexpr platform::ini::ColorValue kClDefault = 0x20000000;

// Every named constant, for reading and writing the settings file.
const platform::ini::ColorNames& ColourConstants();

// The colour a stored value stands for; clNone and clDefault give Fallback.
QColor ToQColor(platform::ini::ColorValue value, const QColor& fallback = QColor());
// The stored value of a plain colour (alpha dropped).
platform::ini::ColorValue FromQColor(const QColor& colour);

}  // namespace ui
