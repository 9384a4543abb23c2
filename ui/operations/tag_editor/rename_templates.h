#pragma once
// The stored templates of the file-name dialog and the editing of a
// template text through its insert menu.

#include <QString>
#include <QStringList>

namespace platform::ini {
class IniFile;
}

namespace ui::tag_editor {

// The list offered before the user has stored any template.
QStringList BuiltInRenameTemplates();

// The list the dialog offers: the built-in entries unless key "1" holds a
// template, then the stored keys "1".."15" in key order, upper case, blanks
// and entries already listed (ignoring case) left out.
QStringList ReadRenameTemplates(const platform::ini::IniFile& ini);
// Stores Current as key "1" and after it, up to key "15", every listed entry
// that differs from it (ignoring case); older keys are removed. False when
// the settings file could not be written.
bool WriteRenameTemplates(platform::ini::IniFile& ini, const QString& current, const QStringList& listed);

// The renumber dialog's title template; `"Track" Track` when none is stored.
QString ReadRenumberTemplate(const platform::ini::IniFile& ini);
bool WriteRenumberTemplate(platform::ini::IniFile& ini, const QString& titleTemplate);

// The two options both tag dialogs share ("Use propercase", "Clear one-line comment").
struct TagEditorOptions {
  bool properCase = true;
  bool removeComments = true;
};
TagEditorOptions ReadTagEditorOptions(const platform::ini::IniFile& ini);
bool WriteTagEditorOptions(platform::ini::IniFile& ini, const TagEditorOptions& options);

// ---- editing the template text ----------------------------------------------------

struct TextEdit {
  QString text;
  int caret = 0;
};

// What an insert-menu item puts into the template: a field item's caption
// without "&" ("ALBUM"); a separator item's caption without "&", quotes and
// the word "insert", trimmed ("insert ' - '" gives "-").
QString FieldInsertText(const QString& caption);
QString SeparatorInsertText(const QString& caption);

// Inserts Insert behind the selection (SelectionStart, SelectionLength; a
// caret alone is a selection of length 0) and puts the caret behind it.
// Positions outside the text are clamped.
TextEdit InsertAfterSelection(const QString& text, int selectionStart, int selectionLength, const QString& insert);
// Inserts the drain "X" at the caret and puts the caret behind it.
TextEdit InsertDrain(const QString& text, int caret);

}  // namespace ui::tag_editor
