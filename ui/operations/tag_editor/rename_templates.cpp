/*
 * Reads and writes, through IniFile, the file-name dialog's templates and the options the tag
 * dialogs share, and edits a template's text from its insert menu. Rename templates live in one
 * section under keys counting up from "1", at most kStoredTemplates of them, while the renumber
 * template and the options have sections of their own. The text helpers take a text and a caret or
 * selection and return the new text with the caret behind the insert.
 */
#include "ui/operations/tag_editor/rename_templates.h"

#include <algorithm>

#include "core/value_helpers.h"
#include "platform/ini/ini_file.h"

namespace ui::tag_editor {

namespace {

const QString kTemplatesSection = QStringLiteral("Rename Templates");
const QString kRenumberSection = QStringLiteral("Templates");
const QString kRenumberKey = QStringLiteral("Renumber template");
const QString kSettingsSection = QStringLiteral("Settings");
constexpr int kStoredTemplates = 15;

bool ListedIgnoringCase(const QStringList& list, const QString& text) {
  return std::any_of(list.begin(), list.end(),
                     [&](const QString& entry) { return entry.compare(text, Qt::CaseInsensitive) == 0; });
}

// Settings flags are stored as "1" and "0".
QString FlagText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

QStringList BuiltInRenameTemplates() {
  return {QStringLiteral("ALBUM - ARTIST - TRACK - TITLE"), QStringLiteral("ARTIST - ALBUM - TRACK - TITLE"),
          QStringLiteral("ARTIST - TRACK - TITLE"), QStringLiteral("TRACK - ARTIST - TITLE"),
          QStringLiteral("TRACK - TITLE")};
}

QStringList ReadRenameTemplates(const platform::ini::IniFile& ini) {
  QStringList list;
  // The built-in list shows only while key "1" is empty; once the user stored a template, only
  // stored entries are offered.
  if (!core::HasValue(ini.ReadString(kTemplatesSection, QStringLiteral("1"), QString())))
    list = BuiltInRenameTemplates();
  for (int key = 1; key <= kStoredTemplates; ++key) {
    // Upper-cased before the duplicate check, so "track - title" and "TRACK - TITLE" make one
    // entry.
    const QString entry = ini.ReadString(kTemplatesSection, QString::number(key), QString()).toUpper();
    if (core::HasValue(entry) && !ListedIgnoringCase(list, entry)) list.append(entry);
  }
  return list;
}

bool WriteRenameTemplates(platform::ini::IniFile& ini, const QString& current, const QStringList& listed) {
  bool ok = true;
  for (int key = 1; key <= kStoredTemplates; ++key)
    ok = ini.DeleteKey(kTemplatesSection, QString::number(key)).ok && ok;
  // Keys stay consecutive: with Current "C" and listed "A", "C", "B", the section holds 1=C, 2=A,
  // 3=B.
  QList<QPair<QString, QString>> values{{QStringLiteral("1"), current}};
  for (const QString& entry : listed) {
    // Stops once key "15" is filled.
    if (values.size() >= kStoredTemplates) break;
    if (entry.compare(current, Qt::CaseInsensitive) != 0) values.append({QString::number(values.size() + 1), entry});
  }
  return ini.WriteValues(kTemplatesSection, values).ok && ok;
}

QString ReadRenumberTemplate(const platform::ini::IniFile& ini) {
  return ini.ReadString(kRenumberSection, kRenumberKey, QStringLiteral("\"Track\" Track"));
}

bool WriteRenumberTemplate(platform::ini::IniFile& ini, const QString& titleTemplate) {
  return ini.WriteString(kRenumberSection, kRenumberKey, titleTemplate).ok;
}

TagEditorOptions ReadTagEditorOptions(const platform::ini::IniFile& ini) {
  TagEditorOptions options;
  // Both options default to on when absent.
  options.properCase = ini.ReadBool(kSettingsSection, QStringLiteral("Usepropercase"), true);
  options.removeComments = ini.ReadBool(kSettingsSection, QStringLiteral("Removecomments"), true);
  return options;
}

bool WriteTagEditorOptions(platform::ini::IniFile& ini, const TagEditorOptions& options) {
  return ini
      .WriteValues(kSettingsSection, {{QStringLiteral("Usepropercase"), FlagText(options.properCase)},
                                      {QStringLiteral("Removecomments"), FlagText(options.removeComments)}})
      .ok;
}

QString FieldInsertText(const QString& caption) { return QString(caption).remove(u'&'); }

QString SeparatorInsertText(const QString& caption) {
  QString text = caption;
  // "insert ' - '" loses its quotes, then the word "insert", leaving "  -  ", trimmed to "-".
  text.remove(u'&').remove(u'\'').remove(u'"').remove(QStringLiteral("insert"), Qt::CaseInsensitive);
  return text.trimmed();
}

TextEdit InsertAfterSelection(const QString& text, int selectionStart, int selectionLength, const QString& insert) {
  // Text "AB" with start 5 inserts at 2; a negative length counts as 0, and the end never passes
  // the text.
  const qsizetype start = std::clamp<qsizetype>(selectionStart, 0, text.size());
  const qsizetype end = std::clamp<qsizetype>(start + std::max(selectionLength, 0), start, text.size());
  QString result = text;
  result.insert(end, insert);
  // The caret lands just behind the inserted text.
  return {result, static_cast<int>(end + insert.size())};
}

TextEdit InsertDrain(const QString& text, int caret) {
  // A caret alone is a selection of length 0, so "X" goes in exactly at the caret.
  return InsertAfterSelection(text, caret, 0, QStringLiteral("X"));
}

}  // namespace ui::tag_editor
