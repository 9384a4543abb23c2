/*
 * Reads and writes the encoder rows kept as "Settings<n>" keys in the Ripper section, each value
 * split at "|" into command line, name and extension. Every pass over the stored keys goes through
 * StoredKeys, which maps key numbers to indexes, so reading the table and deleting surplus keys
 * agree on which keys count. SaveEncoderTable renumbers the rows it gets from index 0 and then
 * removes the keys above them. FindEncoderChoice lets a dialog find its choice again after that
 * renumbering.
 */
#include "ui/operations/encoders/encoder_table.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace ui::encoders {

namespace {

const QString kKeyPrefix = QStringLiteral("Settings");

// The index of a key "Settings<n>" with n >= 10, matched ignoring case as
// the store does; -1 for any other key.
int IndexOfKey(const QString& key) {
  // Nine digits at most keep toInt within int range. "Settings05" reads as 5, below
  // kFirstEncoderKey, so it gives -1, while "Settings12" gives index 2.
  static const QRegularExpression pattern(QStringLiteral("^settings(\\d{2,9})$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(key);
  if (!match.hasMatch()) return -1;
  const int number = match.captured(1).toInt();
  return number >= kFirstEncoderKey ? number - kFirstEncoderKey : -1;
}

// Every stored encoder key by index, valid or not.
std::map<int, QString> StoredKeys(const platform::ini::IniFile& settings) {
  std::map<int, QString> keys;
  for (const QString& key : settings.ReadSection(kRipperSection)) {
    const int index = IndexOfKey(key);
    // When two keys give one index, such as "Settings10" and "settings010", emplace keeps the one
    // ReadSection lists first.
    if (index >= 0) keys.emplace(index, key);
  }
  return keys;
}

}  // namespace

QString EncoderRow::TargetExtension() const {
  const QString text = extension.trimmed();
  // An empty extension stays empty and ".mp3" stays as it is, while "mp3" becomes ".mp3".
  if (text.isEmpty() || text.startsWith(u'.')) return text;
  return u'.' + text;
}

QString EncoderKey(int index) { return kKeyPrefix + QString::number(index + kFirstEncoderKey); }

std::optional<EncoderRow> ParseEncoderValue(const QString& value) {
  const QStringList parts = value.split(u'|');
  // A command line that holds "|" splits into more than three parts and is rejected.
  if (parts.size() != 3) return std::nullopt;
  EncoderRow row;
  row.commandLine = parts.at(0).trimmed();
  row.name = parts.at(1).trimmed();
  row.extension = parts.at(2).trimmed();
  if (row.commandLine.isEmpty()) return std::nullopt;
  return row;
}

QString EncoderValueText(const EncoderRow& row) {
  return row.commandLine.trimmed() + QStringLiteral(" | ") + row.name.trimmed() + QStringLiteral(" | ") +
         row.extension.trimmed();
}

QList<EncoderRow> BuiltInEncoders() {
  return {{0, QStringLiteral("flac -o %f -"), QStringLiteral("flac"), QStringLiteral(".flac")},
          {1, QStringLiteral("lame -b 320 - %f"), QStringLiteral("mp3"), QStringLiteral(".mp3")}};
}

QList<EncoderRow> ReadEncoderTable(const platform::ini::IniFile& settings) {
  QList<EncoderRow> rows;
  for (const auto& [index, key] : StoredKeys(settings)) {
    std::optional<EncoderRow> row = ParseEncoderValue(settings.ReadString(kRipperSection, key, QString()));
    if (!row) continue;
    row->index = index;
    rows.append(*row);
  }
  return rows;
}

std::optional<EncoderRow> EncoderByIndex(const platform::ini::IniFile& settings, int index) {
  if (index < 0) return std::nullopt;
  const std::optional<QString> value = settings.ReadValue(kRipperSection, EncoderKey(index));
  if (!value) return std::nullopt;
  std::optional<EncoderRow> row = ParseEncoderValue(*value);
  if (row) row->index = index;
  return row;
}

bool EnsureEncoderTable(platform::ini::IniFile& settings) {
  if (settings.SectionExists(kRipperSection)) return false;
  return bool(SaveEncoderTable(settings, BuiltInEncoders()));
}

platform::ini::WriteResult SaveEncoderTable(platform::ini::IniFile& settings, const QList<EncoderRow>& rows) {
  QList<QPair<QString, QString>> values;
  for (const EncoderRow& row : rows) {
    if (row.name.trimmed().isEmpty()) continue;
    // Keys are numbered by the rows written so far, not by each row's own index: rows A, unnamed,
    // C become Settings10 and Settings11.
    values.append({EncoderKey(int(values.size())), EncoderValueText(row)});
  }
  const int count = int(values.size());
  platform::ini::WriteResult result;
  if (!values.isEmpty()) {
    result = settings.WriteValues(kRipperSection, values);
    if (!result) return result;
  }
  // With two rows written, any stored key of index 2 or more, such as an old Settings12, is
  // deleted. The first failed delete ends the save.
  for (const auto& [index, key] : StoredKeys(settings)) {
    if (index < count) continue;
    result = settings.DeleteKey(kRipperSection, key);
    if (!result) return result;
  }
  // An empty table still leaves its section, so the built-in rows do not
  // come back by themselves.
  if (count == 0 && !settings.SectionExists(kRipperSection))
    result = settings.WriteInteger(kRipperSection, kConvertChoiceKey, StoredEncoderChoice(settings, kConvertChoiceKey));
  return result;
}

int FindEncoderChoice(const QList<EncoderRow>& rows, const QString& previousName, int previousIndex) {
  // A name shared by several rows finds the first of them; an empty PreviousName goes straight to
  // the index.
  if (!previousName.isEmpty()) {
    for (qsizetype i = 0; i < rows.size(); ++i)
      if (rows.at(i).name == previousName) return int(i);
  }
  for (qsizetype i = 0; i < rows.size(); ++i)
    if (rows.at(i).index == previousIndex) return int(i);
  return -1;
}

int StoredEncoderChoice(const platform::ini::IniFile& settings, const QString& key) {
  return settings.ReadInteger(kRipperSection, key, kDefaultChoice);
}

}  // namespace ui::encoders
