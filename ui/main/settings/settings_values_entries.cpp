/*
 * Builds the settings entries that the page lists are made of. Each maker starts a fresh Entry
 * through Make, which uses the control's name as the storage key, then sets only the fields its
 * kind needs: limits, items or the default value. Colour defaults go through Named, which looks
 * the constant's name up in ColourConstants and throws std::invalid_argument on an unknown name,
 * so a misspelt list fails as soon as it is built. Font defaults start from FormFont. Keyed and
 * FontAndColour replace the key afterwards, and PageState leaves both section and key empty.
 */
#include "ui/main/settings/settings_values_entries.h"

#include <stdexcept>
#include <string>

#include "ui/main/window/colour_constants.h"

namespace ui::settings_entries {

using platform::ini::ColorValue;
using platform::ini::IniFont;

namespace {

// The shared start of every maker: the key defaults to the control's own name, so the value is
// stored under the same name as its widget unless a caller replaces it.
Entry Make(const QString& section, const QString& control, SettingKind kind) {
  Entry e;
  e.control = control;
  e.section = section;
  e.key = control;
  e.kind = kind;
  return e;
}

}  // namespace

ColorValue Named(const char* name) {
  // A misspelt colour would quietly become clDefault; the entries are ours, so say so.
  const auto colour = platform::ini::ColorFromText(QString::fromLatin1(name), ColourConstants());
  if (!colour) throw std::invalid_argument(std::string("unknown colour constant ") + name);
  return *colour;
}

IniFont BuiltFont(int size, const char* colour) {
  // Only size and colour differ from the form's font; the face and style stay as FormFont gives
  // them.
  IniFont font = FormFont();
  font.size = size;
  font.color = Named(colour);
  return font;
}

Entry Integer(const QString& section, const QString& control, int value, int minimum, int maximum) {
  Entry e = Make(section, control, SettingKind::Integer);
  e.minimum = minimum;
  e.maximum = maximum;
  e.defaults.integer = value;
  return e;
}

Entry Boolean(const QString& section, const QString& control, bool value) {
  Entry e = Make(section, control, SettingKind::Boolean);
  e.defaults.integer = value ? 1 : 0;
  return e;
}

Entry Colour(const QString& section, const QString& control, const char* colour) {
  Entry e = Make(section, control, SettingKind::Colour);
  e.defaults.colour = Named(colour);
  return e;
}

Entry Font(const QString& section, const QString& control, const IniFont& font) {
  Entry e = Make(section, control, SettingKind::Font);
  e.defaults.font = font;
  return e;
}

Entry FontAndColour(const QString& section, const QString& control, const QString& fontKey, const QString& colourKey,
                    const char* colour) {
  // The key and colourKey name two separate stored values; the font default is the form's font
  // unchanged, and the colour default is the named constant.
  Entry e = Make(section, control, SettingKind::FontAndColour);
  e.key = fontKey;
  e.colourKey = colourKey;
  e.defaults.colour = Named(colour);
  e.defaults.font = FormFont();
  return e;
}

Entry Text(const QString& section, const QString& control, const QString& value) {
  Entry e = Make(section, control, SettingKind::Text);
  e.defaults.text = value;
  return e;
}

// The index is not checked against the items; an empty list with -1, as the device list uses, is
// accepted.
Entry List(const QString& section, const QString& control, const QStringList& items, int index) {
  Entry e = Make(section, control, SettingKind::ItemIndex);
  e.items = items;
  e.defaults.integer = index;
  return e;
}

// Section and key both end up empty; only control, kind, limits and default value are filled in.
Entry PageState(const QString& control, SettingKind kind, int value, int minimum, int maximum) {
  Entry e = Make(QString(), control, kind);
  e.key.clear();
  e.minimum = minimum;
  e.maximum = maximum;
  e.defaults.integer = value;
  return e;
}

// Takes the entry by value and returns the changed copy, so it can wrap a maker inline:
// Keyed(Boolean(s, "SettingsPlayTAGBpm", false), "SettingsPlayTAGBPM") stores under the upper-case
// key, while the widget keeps the mixed-case name.
Entry Keyed(Entry entry, const QString& key) {
  entry.key = key;
  return entry;
}

}  // namespace ui::settings_entries
