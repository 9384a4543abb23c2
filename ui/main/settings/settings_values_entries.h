#pragma once
// Makers of settings entries and the entries of each settings page, shared by
// the files that list them (settings_values_*.cpp). Not for other users: they
// read the values through SettingsValues.

#include <QString>
#include <QStringList>
#include <climits>
#include <vector>

#include "ui/main/settings/settings_values.h"

namespace ui::settings_entries {

using Entry = SettingsValues::Entry;

// A colour constant's stored value ("clGray"); an unknown name throws.
platform::ini::ColorValue Named(const char* name);
// The form's font at another size and colour ("as built" fonts of the pages).
platform::ini::IniFont BuiltFont(int size, const char* colour = "clWindowText");

// Each maker stores the value under the control's own name; Keyed() gives it another key.
Entry Integer(const QString& section, const QString& control, int value, int minimum = INT_MIN, int maximum = INT_MAX);
Entry Boolean(const QString& section, const QString& control, bool value);
Entry Colour(const QString& section, const QString& control, const char* colour);
Entry Font(const QString& section, const QString& control, const platform::ini::IniFont& font);
// A button of a font and a colour, stored as FontKey and ColourKey; its font is the form's.
Entry FontAndColour(const QString& section, const QString& control, const QString& fontKey, const QString& colourKey,
                    const char* colour);
Entry Text(const QString& section, const QString& control, const QString& value);
// A fixed list stored as its item index.
Entry List(const QString& section, const QString& control, const QStringList& items, int index);
// Page state the code reads but nobody stores.
Entry PageState(const QString& control, SettingKind kind, int value, int minimum = INT_MIN, int maximum = INT_MAX);
Entry Keyed(Entry entry, const QString& key);

// The pages' entries, each in the order its section is loaded and saved.
std::vector<Entry> LookEntries();     // "Form": colours, fonts and sizes of the window
std::vector<Entry> PlayTagEntries();  // "PlayTag": output, visualisation, tag kinds and fields
std::vector<Entry> LibraryEntries();  // "Library": the album and station grid panels
std::vector<Entry> PanelEntries();    // "Album": the view headers, then the song panels

}  // namespace ui::settings_entries
