/*
 * Checks that TranslateForm rewrites the captions of a whole widget tree from the language-file
 * section its form name maps to, while it leaves values, look-alike subclasses and texts without
 * an entry as they are. The Dialog struct builds one such form. The fixture class sets the German
 * fixture file as the language store in SetUp and clears it in TearDown, so each test starts with
 * that store and none outlives its file. FormSection's name-to-section mapping and
 * SortMenuIndexName's table of index names are checked on their own.
 */
#include "core/widgets/form_translation.h"

#include "core/messages.h"
#include "platform/ini/ini_file.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "tests/support/fixtures.h"
#include "tests/support/widget_application.h"

#include <memory>

namespace core {
namespace {

// The German fixture file; the translated texts expected below are read from it.
QString LanguageFixture() { return test_support::FixturePath(QStringLiteral("language/german.ini")); }

// One object of each translated class, plus look-alikes that must be left
// alone, on a form named "Dialog1" (section "Dialog").
struct Dialog {
  // The form owns the whole tree: widgets put in the layout are reparented to it, so destroying
  // the form frees them all and the raw pointers below do not own anything.
  std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
  // Each pointer stays valid only while the form lives; the tests read the texts back through
  // these pointers after TranslateForm.
  QLabel* label;
  QLabel* twoLines;
  QLabel* richLabel;
  QLabel* sameLabel;
  QLabel* dashLabel;
  QPushButton* button;
  QCommandLinkButton* commandLink;
  QCheckBox* check;
  QGroupBox* group;
  QLabel* nested;
  QTabWidget* tabs;
  QWidget* page;
  QLineEdit* captionEdit;
  QLineEdit* inputEdit;
  QLineEdit* untranslatedEdit;
  QLineEdit* disabledValue;
  QTreeWidget* tree;
  QMenu* menu;
  QAction* action;
  QToolButton* tool;
  QToolButton* blankTool;

  template <typename T, typename... Args>
  T* Make(const char* objectName, Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->setObjectName(QString::fromLatin1(objectName));
    return object;
  }

  Dialog() {
    // "Dialog1" selects section "Dialog", as the FormSections test shows.
    form->setObjectName("Dialog1");
    form->setWindowTitle("Dialog");
    auto* layout = new QVBoxLayout(form.get());
    // Adding to the layout gives the widget the form as its parent, so it is both shown and owned.
    auto add = [&](QWidget* w) {
      layout->addWidget(w);
      return w;
    };
    label = Make<QLabel>("DialogLabel", "Label");
    twoLines = Make<QLabel>("DialogTwoLines", "Two lines");
    richLabel = Make<QLabel>("DialogRichLabel", "Rich");
    sameLabel = Make<QLabel>("DialogSameLabel", "Same");
    dashLabel = Make<QLabel>("DialogDashLabel", "Dash");
    button = Make<QPushButton>("DialogButton", "&Apply");
    commandLink = Make<QCommandLinkButton>("DialogCommandLink", "Subclass");
    check = Make<QCheckBox>("DialogCheck", "Check");
    group = Make<QGroupBox>("DialogGroup", "Group");
    // The group is in the layout before the nested label is created inside it.
    for (QWidget* w : std::initializer_list<QWidget*>{label, twoLines, richLabel, sameLabel,
                                                      dashLabel, button, commandLink, check, group})
      add(w);
    // The label's parent is the group, not the form, so the expected "Verschachtelt" shows that
    // translation reaches grandchildren.
    nested = Make<QLabel>("DialogNested", "Nested", group);
    tabs = Make<QTabWidget>("DialogTabs");
    page = Make<QWidget>("DialogPage");
    // The tab caption lives in the tab widget, not on the page, so translation has to set tabText
    // on it.
    tabs->addTab(page, "Page");
    add(tabs);
    // Read-only and flagged as a caption box, so it counts as a caption. The blanks around
    // "Caption" are dropped and replaced by one leading blank, translated or not.
    captionEdit = Make<QLineEdit>("DialogCaptionEdit", "  Caption  ");
    captionEdit->setReadOnly(true);
    captionEdit->setProperty(kCaptionBoxProperty, true);
    // Has no caption-box flag, so it is a value and its text is never replaced.
    inputEdit = Make<QLineEdit>("DialogInputEdit", "user text");
    // Flagged as a caption box but disabled and with no entry. It gets only the one leading blank,
    // becoming " Other".
    untranslatedEdit = Make<QLineEdit>("DialogOtherEdit", "Other");
    untranslatedEdit->setProperty(kCaptionBoxProperty, true);
    untranslatedEdit->setEnabled(false);
    // A value field the window disabled for a while (the rip's year), its
    // length capped: it holds a value, not a caption.
    disabledValue = Make<QLineEdit>("DialogYearEdit", "2019");
    disabledValue->setMaxLength(4);
    disabledValue->setEnabled(false);
    add(captionEdit);
    add(inputEdit);
    add(untranslatedEdit);
    add(disabledValue);
    tree = Make<QTreeWidget>("DialogTree");
    tree->setColumnCount(3);
    tree->setHeaderLabels({"Title", "Artist", "Unnamed"});
    // Only the first two columns have names. The third has no name and keeps its header, and
    // "Artist" stays as it is.
    tree->setProperty(kColumnNamesProperty, QStringList{"DialogColumnTitle", "DialogColumnArtist"});
    add(tree);
    // The menu is a child of the form but sits outside the layout, so translation has to find it
    // among the form's child objects. The action gets its name after addAction creates it.
    menu = Make<QMenu>("DialogMenu", "&File", form.get());
    action = menu->addAction("&Open");
    action->setObjectName("DialogAction");
    tool = Make<QToolButton>("DialogTool");
    // Its translated hint contains markup, which the first test expects to see escaped.
    tool->setToolTip("Hint");
    blankTool = Make<QToolButton>("DialogBlankTool");
    // Its entry gives a blank value, so the built-in hint stays.
    blankTool->setToolTip("Visible hint");
    add(tool);
    add(blankTool);
  }
};

class FormTranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    // The store points at the member german_, so TearDown must clear it before the fixture and the
    // file are destroyed.
    SetLanguageStore(&german_);
  }
  void TearDown() override { SetLanguageStore(nullptr); }
  platform::ini::IniFile german_{LanguageFixture()};
};

TEST_F(FormTranslationTest, TranslatesEachClassFromItsFormSection) {
  Dialog d;
  TranslateForm(d.form.get());
  EXPECT_EQ(d.form->windowTitle(), QString::fromUtf8("Übersetzter Dialog"));
  EXPECT_EQ(d.label->text(), "Beschriftung");
  // A translated label is switched to plain text, so markup coming from the language file is shown
  // as typed.
  EXPECT_EQ(d.label->textFormat(), Qt::PlainText);
  EXPECT_EQ(d.twoLines->text(), "erste Zeile\nzweite Zeile");
  EXPECT_EQ(d.richLabel->text(), "<b>nicht fett</b>");
  EXPECT_EQ(d.richLabel->textFormat(), Qt::PlainText);  // shown as typed, not as markup
  EXPECT_EQ(d.sameLabel->text(), "Same");
  EXPECT_EQ(d.dashLabel->text(), "Dash");
  EXPECT_EQ(d.button->text(), QString::fromUtf8("&Übernehmen"));
  EXPECT_EQ(d.commandLink->text(), "Subclass");  // a subclass is not its base class
  EXPECT_EQ(d.check->text(), QString::fromUtf8("Prüfen"));
  EXPECT_EQ(d.group->title(), "Gruppe");
  EXPECT_EQ(d.nested->text(), "Verschachtelt");
  EXPECT_EQ(d.tabs->tabText(0), "Seite");
  // The translation gets the caption box's single leading blank, just as the original text did.
  EXPECT_EQ(d.captionEdit->text(), " Nur Anzeige");
  // Values are never replaced, enabled or not, whether the language file has their key or not.
  EXPECT_EQ(d.inputEdit->text(), "user text");
  EXPECT_EQ(d.disabledValue->text(), "2019");
  EXPECT_EQ(d.untranslatedEdit->text(), " Other");
  // Only the named first column is translated.
  EXPECT_EQ(d.tree->headerItem()->text(0), "Titel");
  EXPECT_EQ(d.tree->headerItem()->text(1), "Artist");
  EXPECT_EQ(d.tree->headerItem()->text(2), "Unnamed");
  EXPECT_EQ(d.menu->title(), "&Datei");
  EXPECT_EQ(d.action->text(), QString::fromUtf8("&Öffnen"));
  // Markup in a hint is escaped so the tool tip shows it as typed.
  EXPECT_TRUE(Qt::mightBeRichText(d.tool->toolTip()));
  // A contains check, because the rich-text wrapping around the escaped hint is not fixed by this
  // test.
  EXPECT_TRUE(d.tool->toolTip().contains(QString::fromUtf8("Hinweis &lt;i&gt;schräg&lt;/i&gt;")))
      << d.tool->toolTip().toStdString();
  EXPECT_EQ(d.blankTool->toolTip(), "Visible hint");  // a blank value keeps the built-in hint

  // Translating again (the dialog becomes active once more) changes nothing.
  TranslateForm(d.form.get());
  // Running a second time adds no second leading blank and leaves value fields alone, so
  // TranslateForm can be called again on each activation.
  EXPECT_EQ(d.captionEdit->text(), " Nur Anzeige");
  EXPECT_EQ(d.untranslatedEdit->text(), " Other");
  EXPECT_EQ(d.disabledValue->text(), "2019");
  EXPECT_EQ(d.twoLines->text(), "erste Zeile\nzweite Zeile");
}

TEST_F(FormTranslationTest, WithoutLanguageFileTextsStay) {
  // Overrides the store set in SetUp. TearDown clears it again anyway.
  SetLanguageStore(nullptr);
  Dialog d;
  // Set before translating to show that an untranslated label's format is not forced to plain
  // text.
  d.richLabel->setTextFormat(Qt::RichText);
  TranslateForm(d.form.get());
  EXPECT_EQ(d.form->windowTitle(), "Dialog");
  EXPECT_EQ(d.label->text(), "Label");
  EXPECT_EQ(d.richLabel->textFormat(), Qt::RichText);  // untouched labels keep their format
  EXPECT_EQ(d.tabs->tabText(0), "Page");
  EXPECT_EQ(d.action->text(), "&Open");
  EXPECT_EQ(d.tool->toolTip(), "Hint");
  // A caption box still gets its leading blank; a value stays as it is.
  EXPECT_EQ(d.captionEdit->text(), " Caption");
  EXPECT_EQ(d.disabledValue->text(), "2019");

  // A hint of blanks is no hint at all.
  d.tool->setToolTip("   ");
  TranslateForm(d.form.get());
  // A whitespace-only hint is cleared to an empty tool tip, even with no language store set.
  EXPECT_EQ(d.tool->toolTip(), "");
}

TEST_F(FormTranslationTest, FormSections) {
  struct Case {
    const char* name;
    const char* section;
  };
  // Worked mapping: "Form1" gives "Main", an empty name gives "Dialogs", "Dialog1" and
  // "EditSongs1" lose their trailing 1, and an unknown "X" gives no section.
  for (const Case& c : {Case{"Form1", "Main"}, {"", "Dialogs"}, {"Dialog1", "Dialog"},
                        {"EditSongs1", "EditSongs"}, {"X", ""}}) {
    EXPECT_EQ(FormSection(QString::fromLatin1(c.name)), QString::fromLatin1(c.section)) << c.name;
  }
  QWidget main;
  main.setObjectName("Form1");
  main.setWindowTitle("Orbelanto");
  TranslateForm(&main);
  // The title comes from the "Main" section.
  EXPECT_EQ(main.windowTitle(), "Orbelanto Jukebox");
  QWidget nameless;
  TranslateForm(&nameless);
  // A form with no object name takes its title from "Dialogs".
  EXPECT_EQ(nameless.windowTitle(), "Namenloser Dialog");
  TranslateForm(nullptr);  // nothing happens
}

TEST(SortMenuIndexNameTest, AlbumSortItemsGiveIndexNames) {
  test_support::EnsureWidgetApplication();
  struct Case {
    const char* item;
    const char* indexName;
  };
  for (const Case& c : {Case{"MainMenuAlbumSortby1", "Artist, year"},
                        {"MainMenuAlbumSortby2", "Artist, album"},
                        {"MainMenuAlbumSortby3", "Album, artist"},
                        {"MainMenuAlbumSortby4", "Year, artist, album"},
                        {"MainMenuAlbumSortby5", "Year, album, artist"},
                        {"MainMenuAlbumSortby6", "Genre, artist, album"},
                        {"MainMenuAlbumSortby7", "Genre, album, artist"},
                        {"MainMenuAlbumSortby8", "&Caption"},
                        {"MainMenuRadiosSortName", "&Caption"},
                        {"", "&Caption"}}) {
    // Sort items 1 to 7 give fixed index names. Any other item, including 8, a radio item or an
    // empty name, falls back to the caption passed in.
    EXPECT_EQ(SortMenuIndexName(QString::fromLatin1(c.item), "&Caption"),
              QString::fromLatin1(c.indexName))
        << c.item;
  }
  QAction action("A&rtist, year");
  action.setObjectName("MainMenuAlbumSortby1");
  // The action overload looks up the action's object name, so the result has no mnemonic ampersand
  // even though the caption has one.
  EXPECT_EQ(SortMenuIndexName(&action), "Artist, year");
  // A null action gives an empty string.
  EXPECT_EQ(SortMenuIndexName(nullptr), "");
}

}  // namespace
}  // namespace core
