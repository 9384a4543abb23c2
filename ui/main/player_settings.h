/*
 * Each reader asks the shared SettingsValues store whether the control has an entry, and only then
 * reads it with the matching typed getter; otherwise it returns its fallback. SongTemplate,
 * Scrolling and TextAlign pair these readers with their fixed control names and defaults.
 */
#pragma once
// The header settings the player controls read, by control name. Until an
// entry is in the settings store its built-in value is used.

#include "ui/main/settings_values.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QString>

namespace ui::player_settings {

inline int Integer(const QString& control, int fallback) {
  const SettingsValues& s = SettingsValues::Instance();
  return s.Has(control) ? s.Integer(control) : fallback;
}
inline bool Boolean(const QString& control, bool fallback) {
  const SettingsValues& s = SettingsValues::Instance();
  return s.Has(control) ? s.Boolean(control) : fallback;
}
inline QString Text(const QString& control, const QString& fallback) {
  const SettingsValues& s = SettingsValues::Instance();
  return s.Has(control) ? s.Text(control) : fallback;
}
// The fallback is a palette role, not a colour: it is looked up in the application palette on each
// call, so the current palette's colour is used.
inline QColor Colour(const QString& control, QPalette::ColorRole fallback) {
  const SettingsValues& s = SettingsValues::Instance();
  return s.Has(control) ? s.Colour(control) : QGuiApplication::palette().color(fallback);
}

inline QString SongTemplate() {
  return Text(QStringLiteral("SettingsPlayTagPlayerFields"), QStringLiteral("ARTIST  -  TITLE"));
}
inline bool Scrolling() { return Boolean(QStringLiteral("SettingsPlayTagPlayerScrolling"), true); }
inline int TextAlign() { return Integer(QStringLiteral("SettingsFormHeaderTextAlign"), 2); }

}  // namespace ui::player_settings
