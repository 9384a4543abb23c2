#pragma once
// Writing settings values for the settings store. A value the file already
// holds (in the sense its reader gives it) is not written again, so a save
// without edits leaves the file as it was, byte for byte, and a file the user
// keeps read-only is refused only when something really changed. A value that
// cannot be written throws platform::ini::IniWriteError ("Unable to write to
// <file>"); the values written before it stay in the file.

#include <QString>

#include "platform/ini/ini_file.h"
#include "ui/main/settings/settings_values.h"

namespace ui::settings_io {

void PutText(platform::ini::IniFile& ini, const QString& section, const QString& key, const QString& value);
// For names compared without regard to case (index names, language items).
void PutName(platform::ini::IniFile& ini, const QString& section, const QString& key, const QString& value);
void PutInteger(platform::ini::IniFile& ini, const QString& section, const QString& key, int value);
void PutBool(platform::ini::IniFile& ini, const QString& section, const QString& key, bool value);
void PutColour(platform::ini::IniFile& ini, const QString& section, const QString& key,
               platform::ini::ColorValue value);
void PutFont(platform::ini::IniFile& ini, const QString& section, const QString& key,
             const platform::ini::IniFont& value);
void Remove(platform::ini::IniFile& ini, const QString& section, const QString& key);

// One entry of the settings values in or out by its kind, under its section and
// key(s). A missing value gives the entry's built default; a font value that
// does not parse keeps the current font, as the font reader does.
void ReadEntry(const platform::ini::IniFile& ini, SettingsValues& values, const SettingsValues::Entry& entry);
void WriteEntry(platform::ini::IniFile& ini, const SettingsValues::Entry& entry);
// The same, except that a value still at its built default is not added to a
// file that lacks its key: the reader gives that default for the missing key
// already, so the file stays as it was.
void WriteEntryKeepingDefaults(platform::ini::IniFile& ini, const SettingsValues::Entry& entry);
// The key and text of each value of Entry that the file does not hold yet
// (in the sense its reader gives it), for one rewrite of a whole section
// (IniFile::WriteValues). As WriteEntryKeepingDefaults, a value still at its
// built default is not added to a file that lacks its key.
void CollectChanges(const platform::ini::IniFile& ini, const SettingsValues::Entry& entry,
                    QList<QPair<QString, QString>>& changes);
// The entries of one section written in one rewrite of the file, only when
// one of them changes (CollectChanges); throws IniWriteError when the file
// cannot be written, and then nothing of them is written.
void WriteSection(platform::ini::IniFile& ini, const QString& section,
                  const std::vector<const SettingsValues::Entry*>& entries);

// The values of one section gathered for one rewrite of the file at Commit
// (each rewrite is a new file renamed over the old one): each call as its
// Put or Write counterpart above would write, skipping what the file holds.
// The entries must be of this section. Commit throws IniWriteError when the
// file cannot be written, and then nothing gathered is written.
class SectionWriter {
 public:
  SectionWriter(platform::ini::IniFile& ini, const QString& section);
  void EntryKeepingDefaults(const SettingsValues::Entry& entry);  // as WriteEntryKeepingDefaults
  void Integer(const QString& key, int value);                   // as PutInteger
  void Commit();

 private:
  platform::ini::IniFile& ini_;
  QString section_;
  QList<QPair<QString, QString>> changes_;
};

}  // namespace ui::settings_io
