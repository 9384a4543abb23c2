#pragma once
// The live settings as the window reads them, keyed by the name of the
// settings-page control that holds each one ("SettingsFormTabColorFont").
// Painters and layout routines read them through typed getters and hear of
// changes through observers. For now this holds the entries the frame, the
// grids and the footer read, with their built-in defaults; the settings
// store fills it from the settings file and the settings pages edit it.

#include "platform/ini/ini_file.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace ui {

enum class SettingKind { Integer, Boolean, Colour, Font, FontAndColour, Text };

class SettingsValues {
 public:
  struct Entry {
    QString control;
    SettingKind kind = SettingKind::Integer;
    int integer = 0;  // Integer and Boolean
    platform::ini::ColorValue colour = 0;  // Colour, FontAndColour (the control's first colour)
    platform::ini::IniFont font;  // Font, FontAndColour
    QString text;
  };

  SettingsValues();
  SettingsValues(const SettingsValues&) = delete;
  SettingsValues& operator=(const SettingsValues&) = delete;

  // The one set the window uses.
  static SettingsValues& Instance();

  bool Has(const QString& control) const { return entries_.contains(control); }
  const Entry& Get(const QString& control) const;  // an unknown name is a programming error: throws
  std::vector<QString> Controls() const;

  // ---- typed reads ----------------------------------------------------------------------
  int Integer(const QString& control) const;
  bool Boolean(const QString& control) const;
  // The colour (or a font control's colour); system colours from the palette.
  QColor Colour(const QString& control) const;
  QFont Font(const QString& control) const;
  QColor FontColour(const QString& control) const;
  QString Text(const QString& control) const;

  // ---- changes --------------------------------------------------------------------------------
  void SetInteger(const QString& control, int value);
  void SetBoolean(const QString& control, bool value);
  void SetColour(const QString& control, platform::ini::ColorValue value);
  void SetFont(const QString& control, const platform::ini::IniFont& value);
  void SetText(const QString& control, const QString& value);
  // Every entry back to its built-in default.
  void Reset();

  using Observer = std::function<void(const QString& control)>;
  int AddObserver(Observer observer);
  void RemoveObserver(int id);

 private:
  Entry& Editable(const QString& control, SettingKind kind);
  void Changed(const QString& control);

  QHash<QString, Entry> entries_;
  std::vector<std::pair<int, Observer>> observers_;
  int nextObserver_ = 1;
};

// The form's built-in font: Tahoma 8 pt (DejaVu Sans where Tahoma is missing).
platform::ini::IniFont FormFont();

}  // namespace ui
