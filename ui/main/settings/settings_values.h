#pragma once
// The live settings as the window reads them, keyed by the name of the
// settings-page control that holds each one ("SettingsFormTabColorFont").
// Painters and layout routines read them through typed getters and hear of
// changes through observers; the settings store fills them from the settings
// file and writes them back, and the settings pages will bind to them by
// object name.
//
// Each entry knows where it is stored (section and key of the settings file)
// and what kind of control holds it, so a value is kept the way its control
// would keep it: a spin edit stays within its limits, a list's item index
// within -1..count-1. A few entries are page state that is never stored (the
// visibility of a group, the active page): their section is empty.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <climits>
#include <functional>
#include <vector>

#include "platform/ini/ini_file.h"

namespace ui {

enum class SettingKind {
  Integer,        // spin edit: an integer within [minimum, maximum]
  Boolean,        // check box (or a visibility)
  Colour,         // colour button: its default colour
  Font,           // font button
  FontAndColour,  // a button holding a font and a colour, stored under two keys
  Text,           // text edit, memo, folder picker
  ItemIndex,      // fixed list: the selected item's index, -1 for none
};

// One value of any kind; the fields the kind does not use stay at their zero values.
struct SettingValue {
  int integer = 0;                       // Integer, Boolean (0/1), ItemIndex
  platform::ini::ColorValue colour = 0;  // Colour, FontAndColour
  platform::ini::IniFont font;           // Font, FontAndColour
  QString text;                          // Text
  bool operator==(const SettingValue&) const = default;
};

class SettingsValues {
 public:
  struct Entry {
    QString control;
    QString section;    // "Form", "PlayTag", "Library", "Album", "Settings"; empty: not stored
    QString key;        // the font's key for FontAndColour
    QString colourKey;  // FontAndColour: the colour's key
    SettingKind kind = SettingKind::Integer;
    int minimum = INT_MIN;  // Integer
    int maximum = INT_MAX;
    QStringList items;  // ItemIndex
    SettingValue defaults;
    SettingValue value;
    // Set when the user changed the value on a settings page (never by code
    // or a load); the apply step that acts on user changes clears it.
    bool edited = false;
  };

  SettingsValues();
  SettingsValues(const SettingsValues&) = delete;
  SettingsValues& operator=(const SettingsValues&) = delete;

  // The one set the window uses.
  static SettingsValues& Instance();

  bool Has(const QString& control) const { return entries_.contains(control); }
  const Entry& Get(const QString& control) const;  // an unknown name is a programming error: throws
  std::vector<QString> Controls() const;
  // The stored entries of one section, in the order they were defined.
  std::vector<const Entry*> Section(const QString& section) const;

  // ---- typed reads ----------------------------------------------------------------------
  // The integer of an Integer, Boolean or ItemIndex entry.
  int Integer(const QString& control) const;
  bool Boolean(const QString& control) const;
  // The colour (or a font control's colour); system colours from the palette.
  QColor Colour(const QString& control) const;
  QFont Font(const QString& control) const;
  QColor FontColour(const QString& control) const;
  QString Text(const QString& control) const;
  int ItemIndex(const QString& control) const { return Integer(control); }
  QStringList Items(const QString& control) const { return Get(control).items; }
  // The selected item's text; empty when none is selected.
  QString ItemText(const QString& control) const;

  // ---- changes --------------------------------------------------------------------------------
  // Each set keeps the value as the control would (clamped) and tells the
  // observers when the value changed.
  // Integer: clamped to the limits; ItemIndex: clamped to -1..count-1.
  void SetInteger(const QString& control, int value);
  void SetBoolean(const QString& control, bool value);
  void SetColour(const QString& control, platform::ini::ColorValue value);
  void SetFont(const QString& control, const platform::ini::IniFont& value);
  void SetText(const QString& control, const QString& value);
  void SetItemIndex(const QString& control, int index) { SetInteger(control, index); }
  // New items; the index is clamped to the new count (a cleared list selects nothing).
  void SetItems(const QString& control, const QStringList& items);
  // Every entry back to its built-in default (items included); every observer hears of each.
  void Reset();

  // The user-edit marks (see Entry::edited). Marking sends no observer call.
  void MarkEdited(const QString& control);
  bool IsEdited(const QString& control) const { return Get(control).edited; }
  void ClearEdited(const QString& control);

  using Observer = std::function<void(const QString& control)>;
  int AddObserver(Observer observer);
  void RemoveObserver(int id);

 private:
  Entry& Editable(const QString& control, SettingKind kind);
  void Store(Entry& e, const SettingValue& value);
  void Changed(const QString& control);

  QHash<QString, Entry> entries_;
  QStringList order_;  // controls in the order they were defined
  std::vector<std::pair<int, Observer>> observers_;
  int nextObserver_ = 1;
};

// The form's built-in font: Tahoma 8 pt (DejaVu Sans where Tahoma is missing).
platform::ini::IniFont FormFont();

// The built-in file associations of the general page.
QString DefaultFileAssociations();

}  // namespace ui
