/*
 * Each Put function first reads what the file holds under the key and writes only when the reader
 * would give a different value, and every write failure goes through ThrowIfFailed. ReadEntry and
 * WriteEntry dispatch one SettingsValues entry by its kind to the matching reader or Put function.
 * The KeepingDefaults variant and CollectChanges skip a value still at its default when the file
 * lacks its key. CollectChanges, SectionWriter and WriteSection gather key/text pairs with the
 * same hold tests and pass them to one IniFile::WriteValues call per section.
 */
#include "ui/main/settings/settings_store_io.h"

namespace ui::settings_io {

using platform::ini::ColorValue;
using platform::ini::IniFile;
using platform::ini::IniFont;
using platform::ini::ThrowIfFailed;

// A missing key compares unequal even to an empty value, so the key is then written; the
// comparison is exact, case included.
void PutText(IniFile& ini, const QString& section, const QString& key, const QString& value) {
  if (ini.ReadValue(section, key) == value) return;
  ThrowIfFailed(ini.WriteString(section, key, value));
}

// Only case may differ: with "English" stored and "english" given, nothing is written and the file
// keeps "English".
void PutName(IniFile& ini, const QString& section, const QString& key, const QString& value) {
  const auto stored = ini.ReadValue(section, key);
  if (stored && stored->compare(value, Qt::CaseInsensitive) == 0) return;
  ThrowIfFailed(ini.WriteString(section, key, value));
}

void PutInteger(IniFile& ini, const QString& section, const QString& key, int value) {
  // ~value differs from value, so it comes back only when the stored text is no number.
  if (ini.ValueExists(section, key) && ini.ReadInteger(section, key, ~value) == value) return;
  ThrowIfFailed(ini.WriteInteger(section, key, value));
}

// The fallback is the opposite of value, so the test passes only when the stored text reads as
// value itself; ValueExists keeps a missing key from passing.
void PutBool(IniFile& ini, const QString& section, const QString& key, bool value) {
  if (ini.ValueExists(section, key) && ini.ReadBool(section, key, !value) == value) return;
  ThrowIfFailed(ini.WriteBool(section, key, value));
}

// Colours are compared, not texts: a stored name that the name table maps to value counts as held,
// so it is not replaced by another spelling of the same colour.
void PutColour(IniFile& ini, const QString& section, const QString& key, ColorValue value) {
  const auto stored = ini.ReadValue(section, key);
  if (stored && platform::ini::ColorFromText(*stored, ini.ColorNameTable()) == value) return;
  ThrowIfFailed(ini.WriteColor(section, key, value));
}

// The write is skipped only when ReadFont reports a font and every field it filled equals value.
void PutFont(IniFile& ini, const QString& section, const QString& key, const IniFont& value) {
  IniFont stored = value;
  stored.name += QLatin1Char('x');  // differs from Value unless the file has a font
  if (ini.ReadFont(section, key, stored) && stored == value) return;
  ThrowIfFailed(ini.WriteFont(section, key, value));
}

void Remove(IniFile& ini, const QString& section, const QString& key) {
  if (!ini.ValueExists(section, key)) return;
  ThrowIfFailed(ini.DeleteKey(section, key));
}

// An entry with an empty section is neither read nor written; WriteEntry and CollectChanges open
// with the same test.
void ReadEntry(const IniFile& ini, SettingsValues& values, const SettingsValues::Entry& e) {
  if (e.section.isEmpty()) return;
  // A missing value gives the control's built value; a font value that does
  // not parse leaves the font as it is.
  const SettingValue& now = e.defaults;
  const QString& s = e.section;
  switch (e.kind) {
    case SettingKind::Integer:
    case SettingKind::ItemIndex:
      values.SetInteger(e.control, ini.ReadInteger(s, e.key, now.integer));
      break;
    case SettingKind::Boolean:
      values.SetBoolean(e.control, ini.ReadBool(s, e.key, now.integer != 0));
      break;
    case SettingKind::Colour:
      // The default colour reaches ReadColor as text made with the file's own name table, so a
      // missing key reads back as now.colour.
      values.SetColour(e.control,
                       ini.ReadColor(s, e.key, platform::ini::ColorToText(now.colour, ini.ColorNameTable())));
      break;
    // The fallback is the entry's current font, not its default, and SetFont runs only when
    // ReadFont succeeds.
    case SettingKind::Font: {
      IniFont font = e.value.font;
      if (ini.ReadFont(s, e.key, font)) values.SetFont(e.control, font);
      break;
    }
    case SettingKind::FontAndColour: {
      // The colour is read even when the font is not; its key and default are copied before
      // SetFont runs its observers.
      const QString control = e.control;
      const QString colourKey = e.colourKey;
      const ColorValue colour = now.colour;
      IniFont font = e.value.font;
      if (ini.ReadFont(s, e.key, font)) values.SetFont(control, font);
      values.SetColour(control, ini.ReadColor(s, colourKey, platform::ini::ColorToText(colour, ini.ColorNameTable())));
      break;
    }
    case SettingKind::Text:
      values.SetText(e.control, ini.ReadString(s, e.key, now.text));
      break;
  }
}

// Every kind is written through its Put function, whatever the defaults. FontAndColour writes the
// font first, so a failing colour write leaves the font already written.
void WriteEntry(IniFile& ini, const SettingsValues::Entry& e) {
  if (e.section.isEmpty()) return;
  const SettingValue& v = e.value;
  switch (e.kind) {
    case SettingKind::Integer:
    case SettingKind::ItemIndex:
      PutInteger(ini, e.section, e.key, v.integer);
      break;
    case SettingKind::Boolean:
      PutBool(ini, e.section, e.key, v.integer != 0);
      break;
    case SettingKind::Colour:
      PutColour(ini, e.section, e.key, v.colour);
      break;
    case SettingKind::Font:
      PutFont(ini, e.section, e.key, v.font);
      break;
    case SettingKind::FontAndColour:
      PutFont(ini, e.section, e.key, v.font);
      PutColour(ini, e.section, e.colourKey, v.colour);
      break;
    case SettingKind::Text:
      PutText(ini, e.section, e.key, v.text);
      break;
  }
}

// Example: a Boolean whose key is missing and whose value equals its default adds nothing. Once
// the key exists, WriteEntry runs and still writes only a differing value. For FontAndColour,
// either of its two keys counts as stored.
void WriteEntryKeepingDefaults(IniFile& ini, const SettingsValues::Entry& e) {
  if (e.section.isEmpty()) return;
  const bool stored = ini.ValueExists(e.section, e.key) ||
                      (e.kind == SettingKind::FontAndColour && ini.ValueExists(e.section, e.colourKey));
  if (!stored && e.value == e.defaults) return;
  WriteEntry(ini, e);
}

namespace {

bool HoldsInteger(const IniFile& ini, const QString& section, const QString& key, int value) {
  return ini.ValueExists(section, key) && ini.ReadInteger(section, key, ~value) == value;
}

bool HoldsColour(const IniFile& ini, const QString& section, const QString& key, ColorValue value) {
  const auto stored = ini.ReadValue(section, key);
  return stored && platform::ini::ColorFromText(*stored, ini.ColorNameTable()) == value;
}

bool HoldsFont(const IniFile& ini, const QString& section, const QString& key, const IniFont& value) {
  IniFont stored = value;
  stored.name += QLatin1Char('x');  // differs from Value unless the file has a font
  return ini.ReadFont(section, key, stored) && stored == value;
}

}  // namespace

namespace {

// The values of Entry the file does not hold yet, whatever the defaults.
void CollectEveryChange(const IniFile& ini, const SettingsValues::Entry& e, QList<QPair<QString, QString>>& changes) {
  const SettingValue& v = e.value;
  const QString& s = e.section;
  switch (e.kind) {
    case SettingKind::Integer:
    case SettingKind::ItemIndex:
      if (!HoldsInteger(ini, s, e.key, v.integer)) changes.append({e.key, QString::number(v.integer)});
      break;
    // As in PutBool, the fallback is the opposite of the wanted flag; the pair carries "1" or "0".
    case SettingKind::Boolean:
      if (!ini.ValueExists(s, e.key) || ini.ReadBool(s, e.key, v.integer == 0) != (v.integer != 0))
        changes.append({e.key, v.integer != 0 ? QStringLiteral("1") : QStringLiteral("0")});
      break;
    case SettingKind::Colour:
      if (!HoldsColour(ini, s, e.key, v.colour))
        changes.append({e.key, platform::ini::ColorToText(v.colour, ini.ColorNameTable())});
      break;
    case SettingKind::Font:
      if (!HoldsFont(ini, s, e.key, v.font)) changes.append({e.key, ini.FontToText(v.font)});
      break;
    case SettingKind::FontAndColour:
      if (!HoldsFont(ini, s, e.key, v.font)) changes.append({e.key, ini.FontToText(v.font)});
      if (!HoldsColour(ini, s, e.colourKey, v.colour))
        changes.append({e.colourKey, platform::ini::ColorToText(v.colour, ini.ColorNameTable())});
      break;
    case SettingKind::Text:
      if (ini.ReadValue(s, e.key) != v.text) changes.append({e.key, v.text});
      break;
  }
}

}  // namespace

// Same gate as WriteEntryKeepingDefaults; pairs are appended to changes, which may already hold
// pairs of other entries.
void CollectChanges(const IniFile& ini, const SettingsValues::Entry& e, QList<QPair<QString, QString>>& changes) {
  if (e.section.isEmpty()) return;
  const bool stored = ini.ValueExists(e.section, e.key) ||
                      (e.kind == SettingKind::FontAndColour && ini.ValueExists(e.section, e.colourKey));
  if (!stored && e.value == e.defaults) return;
  CollectEveryChange(ini, e, changes);
}

SectionWriter::SectionWriter(IniFile& ini, const QString& section) : ini_(ini), section_(section) {}

void SectionWriter::EntryKeepingDefaults(const SettingsValues::Entry& e) { CollectChanges(ini_, e, changes_); }

void SectionWriter::Integer(const QString& key, int value) {
  if (!HoldsInteger(ini_, section_, key, value)) changes_.append({key, QString::number(value)});
}

// A failing WriteValues throws before the clear, so the gathered pairs stay for a later Commit;
// after success the list starts empty.
void SectionWriter::Commit() {
  if (!changes_.isEmpty()) ThrowIfFailed(ini_.WriteValues(section_, changes_));
  changes_.clear();
}

// All pairs go under section, whatever each entry's own section is; with no pair the file is not
// written at all.
void WriteSection(IniFile& ini, const QString& section, const std::vector<const SettingsValues::Entry*>& entries) {
  QList<QPair<QString, QString>> changes;
  for (const SettingsValues::Entry* e : entries) CollectChanges(ini, *e, changes);
  if (!changes.isEmpty()) ThrowIfFailed(ini.WriteValues(section, changes));
}

}  // namespace ui::settings_io
