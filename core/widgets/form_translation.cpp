/*
 * Replaces the captions of a form's widgets with texts from the language file. TranslateForm
 * derives the section from the form's name, sets the window title, then takes every descendant
 * object through one Translator. The Translator decides what to set by the object's exact class
 * and looks each text up with the object name as key and the current text as default. An exception
 * from one object is logged, and the walk goes on with the next.
 */
#include "core/widgets/form_translation.h"

#include "core/messages.h"
#include "core/text_helpers.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

#include <cstring>
#include <exception>

namespace core {

namespace {

// Qt breaks lines at LF alone; a CR before it would show as a glyph.
QString ForDisplay(const QString& text) {
  QString out = text;
  return out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Exact class names are compared, so a subclass of QLabel or QPushButton is not handled by its
// base class's branch; as a QWidget it can still reach the tab-page branch.
bool IsExactly(const QObject* object, const char* className) {
  return std::strcmp(object->metaObject()->className(), className) == 0;
}

// The tab widget showing Page as one of its tabs, or nullptr.
QTabWidget* TabWidgetOfPage(QWidget* page) {
  auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  // A tab page sits in the tab widget's inner QStackedWidget, which makes the tab widget the
  // page's grandparent; indexOf confirms that the page really is one of its tabs.
  return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// A tool tip is rich text when Qt guesses so; language files must not inject markup.
QString PlainToolTip(const QString& text) {
  const QString shown = ForDisplay(text);
  // Text that Qt would take as rich is turned into escaped HTML, so markup from the file shows
  // literally; plain text is kept as it is.
  return Qt::mightBeRichText(shown) ? Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal)
                                    : shown;
}

class Translator {
 public:
  explicit Translator(QString section) : section_(std::move(section)) {}

  QString Text(const QString& key, const QString& current) const {
    return ForDisplay(GetCaptionText(section_, key, current));
  }

  void Translate(QObject* object) const {
    const QString name = object->objectName();
    if (name.isEmpty()) return;  // no key to look up
    // Columns are handled before the class checks, and a QTreeWidget then still goes on to the
    // QWidget branch.
    if (auto* tree = qobject_cast<QTreeWidget*>(object)) TranslateColumns(tree);

    if (IsExactly(object, "QLabel")) {
      auto* label = static_cast<QLabel*>(object);
      const QString text = Text(name, label->text());
      // The format is switched to plain only when the text changes, so an untranslated label keeps
      // whatever format it had.
      if (text != label->text()) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
      }
    } else if (IsExactly(object, "QPushButton")) {
      auto* button = static_cast<QPushButton*>(object);
      button->setText(Text(name, button->text()));
    } else if (IsExactly(object, "QCheckBox")) {
      auto* box = static_cast<QCheckBox*>(object);
      box->setText(Text(name, box->text()));
    } else if (IsExactly(object, "QGroupBox")) {
      auto* group = static_cast<QGroupBox*>(object);
      group->setTitle(Text(name, group->title()));
    } else if (IsExactly(object, "QLineEdit")) {
      // Only caption boxes are captions; the text of any other edit is a
      // value, which translation never changes (disabled or not).
      auto* edit = static_cast<QLineEdit*>(object);
      // The trimmed text is the default and the leading space is put back afterwards, e.g. "
      // Artist" is looked up with default "Artist" and set as " " plus the result.
      if (edit->property(kCaptionBoxProperty).toBool()) edit->setText(u' ' + Text(name, Trim(edit->text())));
    } else if (IsExactly(object, "QAction")) {
      auto* action = static_cast<QAction*>(object);
      action->setText(Text(name, action->text()));
    } else if (IsExactly(object, "QMenu")) {
      auto* menu = static_cast<QMenu*>(object);
      menu->setTitle(Text(name, menu->title()));
    } else if (IsExactly(object, "QToolButton")) {
      auto* button = static_cast<QToolButton*>(object);
      const QString hint = Text(name, button->toolTip());
      // A blank translation clears the tool tip instead of leaving an empty one.
      button->setToolTip(Trim(hint).isEmpty() ? QString() : PlainToolTip(hint));
    } else if (auto* page = qobject_cast<QWidget*>(object)) {
      if (QTabWidget* tabs = TabWidgetOfPage(page)) {
        const int tab = tabs->indexOf(page);
        tabs->setTabText(tab, Text(name, tabs->tabText(tab)));
      }
    }
  }

 private:
  void TranslateColumns(QTreeWidget* tree) const {
    const QStringList names = tree->property(kColumnNamesProperty).toStringList();
    QTreeWidgetItem* header = tree->headerItem();
    if (!header) return;
    // The loop stops at the shorter of the name list and the column count; an empty name leaves
    // its column as it is.
    for (int column = 0; column < names.size() && column < tree->columnCount(); ++column) {
      if (names[column].isEmpty()) continue;
      header->setText(column, Text(names[column], header->text(column)));
    }
  }

  QString section_;
};

}  // namespace

QString FormSection(const QString& formName) {
  if (formName == QStringLiteral("Form1")) return QStringLiteral("Main");
  if (formName.isEmpty()) return QStringLiteral("Dialogs");
  // Any other name loses its last character, e.g. "Options1" gives "Options"; a one-character name
  // gives an empty section.
  return formName.left(formName.size() - 1);
}

void TranslateForm(QWidget* form) {
  if (!form) return;
  const Translator translator(FormSection(form->objectName()));
  form->setWindowTitle(translator.Text(QStringLiteral("Caption"), form->windowTitle()));
  for (QObject* object : form->findChildren<QObject*>()) {
    try {
      translator.Translate(object);
    } catch (const std::exception& error) {
      qWarning("Translating %s: %s", qPrintable(object->objectName()), error.what());
    }
  }
}

QString SortMenuIndexName(const QString& itemName, const QString& itemText) {
  static const char* const kIndexNames[] = {
      "Artist, year",        "Artist, album",        "Album, artist",       "Year, artist, album",
      "Year, album, artist", "Genre, artist, album", "Genre, album, artist"};
  // The bound 7 matches the seven entries of kIndexNames; "MainMenuAlbumSortby3" matches at i = 2
  // and gives "Album, artist".
  for (int i = 0; i < 7; ++i)
    if (itemName == QStringLiteral("MainMenuAlbumSortby%1").arg(i + 1))
      return QString::fromLatin1(kIndexNames[i]);
  return itemText;
}

QString SortMenuIndexName(const QAction* item) {
  // A null item gives an empty text.
  return item ? SortMenuIndexName(item->objectName(), item->text()) : QString();
}

}  // namespace core
