#include "ui/operations/tag_editor/rename_templates.h"

#include "platform/ini/ini_file.h"

namespace ui::tag_editor {

QStringList BuiltInRenameTemplates() { return {}; }
QStringList ReadRenameTemplates(const platform::ini::IniFile&) { return {}; }
bool WriteRenameTemplates(platform::ini::IniFile&, const QString&, const QStringList&) { return false; }
QString ReadRenumberTemplate(const platform::ini::IniFile&) { return {}; }
bool WriteRenumberTemplate(platform::ini::IniFile&, const QString&) { return false; }
TagEditorOptions ReadTagEditorOptions(const platform::ini::IniFile&) { return {}; }
bool WriteTagEditorOptions(platform::ini::IniFile&, const TagEditorOptions&) { return false; }
QString FieldInsertText(const QString& caption) { return caption; }
QString SeparatorInsertText(const QString& caption) { return caption; }
TextEdit InsertAfterSelection(const QString& text, int, int, const QString&) { return {text, 0}; }
TextEdit InsertDrain(const QString& text, int caret) { return {text, caret}; }

}  // namespace ui::tag_editor
