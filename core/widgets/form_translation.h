#pragma once
// Translation of a form's captions from the language file.

#include <QString>

class QAction;
class QWidget;

namespace core {

// Dynamic property of a QTreeWidget holding the component name of each header
// column (a QStringList, one name per column); columns are not QObjects, so
// this is how their language keys are given.
inline constexpr char kColumnNamesProperty[] = "columnNames";

// Dynamic property (true) of a QLineEdit that serves as a caption box (a
// read-only label beside a field) and is translated as a caption. Every
// other line edit holds a value, enabled or not, and is never touched.
inline constexpr char kCaptionBoxProperty[] = "captionBox";

// The language file section of a form: "Main" for "Form1", "Dialogs" for a
// nameless form, else the name without its last character.
QString FormSection(const QString& formName);

// Translates the form's window title and every named object below it, in
// creation order, by exact class:
//   QLabel, QPushButton, QCheckBox, QGroupBox   text / title
//   pages of a QTabWidget                       tab text
//   QLineEdit, only a caption box               " " + translation of the trimmed text
//     (kCaptionBoxProperty; a disabled edit is a value field the window
//     disabled for a while, as the rip does with its fields)
//   QTreeWidget columns (kColumnNamesProperty)  header text
//   QAction, QMenu                              text / title
//   QToolButton                                 tool tip (none when blank)
// The key is the object name, the default its current text. Translated
// texts are shown as plain text; "#" in the language file is a line break.
void TranslateForm(QWidget* form);

// The album table's index name for the album sort menu items
// "MainMenuAlbumSortby1".."MainMenuAlbumSortby7"; for any other item its text.
QString SortMenuIndexName(const QAction* item);
QString SortMenuIndexName(const QString& itemName, const QString& itemText);

}  // namespace core
