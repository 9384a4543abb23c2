// The album and station filter dialogs over a real library: the builder's
// rows against the rows the sqlite3 tool finds, comparisons and values that
// do not fit, Clear, the value lists, and translated captions.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <set>
#include <string>

#include "core/folders.h"
#include "core/messages.h"
#include "core/user_prompts.h"
#include "core/widgets/form_translation.h"
#include "platform/ini/ini_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/peer_tools.h"
#include "tests/support/widget_application.h"
#include "tests/ui/operations/dialog_test_support.h"
#include "ui/main/databases/databases.h"
#include "ui/main/databases/library_tables.h"
#include "ui/operations/dialogs/filter_builder.h"
#include "ui/operations/dialogs/filter_library_dialog.h"
#include "ui/operations/dialogs/filter_radio_dialog.h"

namespace {

using test_support::RunDialog;
using Keys = std::set<std::string>;

// One album row to append. The fields given as {} are default-constructed QVariants, so key 8 has
// an empty artist while key 9 has no artist value; the "is empty" case expects both.
struct Album {
  const char* key;
  QVariant artist;
  QVariant rating;
  const char* years;
  QVariant organized;
};

// Quotes, wildcards and a backslash among the names; one empty, one NULL.
const Album kAlbums[] = {
    {"00000001", "O'Brien", 3, "1999", true},
    {"00000002", "Say \"Hi\"", 5, "2004", false},
    {"00000003", "100% Pure", 1, "2010", {}},
    {"00000004", "1000 Pure", 2, "2001", {}},
    {"00000005", "a_b", 4, "", {}},
    {"00000006", "axb", 0, "", {}},
    {"00000007", "back\\slash", {}, "", {}},
    {"00000008", "", {}, "", {}},
    {"00000009", {}, {}, "", {}},
};

// Each test builds a new library in a temporary data folder with message boxes silenced. It
// appends the nine albums through the library's own table, then copies the file so the sqlite3
// tool can read the same rows.
class FilterDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    // Messages are swallowed for the whole test; TearDown passes {} to remove the handler.
    core::SetPlainMessageHandler([](const QString&) {});
    library = dir.filePath(QStringLiteral("filters.adb"));
    ASSERT_TRUE(d.CreateLibraryFile(library));
    d.SetLibraryFile(library);
    ASSERT_EQ(d.ConnectLibrary(), ui::OpenResult::Ready);
    d.OpenLibraryTables();
    platform::db::Table& t = d.ACRTable1;
    for (const Album& a : kAlbums) {
      t.Append();
      t.SetValue(QStringLiteral("albumindex"), QString::fromLatin1(a.key));
      t.SetValue(QStringLiteral("artist"), a.artist);
      t.SetValue(QStringLiteral("rating"), a.rating);
      t.SetValue(QStringLiteral("years"), QString::fromLatin1(a.years));
      t.SetValue(QStringLiteral("organized"), a.organized);
      t.Post();
    }
    // The library holds its file locked while connected: the tool reads a copy.
    snapshot = dir.filePath(QStringLiteral("snapshot.adb"));
    // With write-ahead logging, newly appended rows can still sit in the -wal file, so it is
    // copied under the matching name whenever it exists.
    for (const char* part : {"", "-wal"}) {
      if (QFile::exists(library + QLatin1String(part))) {
        ASSERT_TRUE(QFile::copy(library + QLatin1String(part), snapshot + QLatin1String(part)));
      }
    }
  }
  void TearDown() override { core::SetPlainMessageHandler({}); }

  // The album keys the filter lets through, read by our own table.
  Keys Through(const platform::db::Filter& filter) {
    // Through leaves the table filtered; the next call replaces the filter, and Eof ends the walk
    // over just the matching rows.
    platform::db::Table& t = d.ACRTable1;
    t.SetFilter(filter);
    t.SetFiltered(true);
    Keys keys;
    for (t.First(); !t.Eof(); t.Next()) keys.insert(t.AsString(QStringLiteral("albumindex")).toStdString());
    return keys;
  }

  // The album keys the sqlite3 tool finds with Where.
  Keys Sqlite(const QString& where) {
    // The query runs on the snapshot's master table, and each output line gives one key; blank
    // lines are skipped and the blanks around each key are trimmed.
    const test_support::ToolResult r = test_support::RunTool(
        QStringLiteral("sqlite3"), {snapshot, QStringLiteral("SELECT albumindex FROM master WHERE ") + where});
    EXPECT_TRUE(r.started && r.exitCode == 0) << r.err.toStdString();
    Keys keys;
    for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      keys.insert(line.trimmed().toStdString());
    return keys;
  }

  QTemporaryDir dir;
  QString library;
  QString snapshot;
  ui::Databases d;
};

// A row added by its button, set as the user sets it: the lists chosen, the
// values typed.
struct Row {
  const char* field;
  const char* comparison;
  // The text typed into the row's first value box.
  const char* value = "";
  // The second box, used only by "between".
  const char* value2 = "";
  // Set to have the row's Not box clicked, turning the condition into its opposite.
  bool negate = false;
};

// Key presses carrying each character, marks included (QTest's own typing
// knows only ASCII).
void Type(QWidget* widget, const QString& text) {
  // Each character goes out as one press and release whose event text is that character, so marks
  // such as ★ reach the line edit.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

// Clicking Add appends a row, which is the last one in Rows(). The field and comparison are picked
// by their shown text, just as a user picks them from the list.
void AddRow(ui::FilterBuilder& builder, const Row& r) {
  QTest::mouseClick(builder.AddButton, Qt::LeftButton);
  ui::FilterBuilderRow* row = builder.Rows().back();
  row->Field->setCurrentIndex(row->Field->findText(QString::fromLatin1(r.field)));
  row->Comparison->setCurrentIndex(row->Comparison->findText(QString::fromLatin1(r.comparison)));
  // The click lands 4 pixels from the left at mid-height, where the check box's indicator sits.
  if (r.negate) QTest::mouseClick(row->Not, Qt::LeftButton, {}, QPoint(4, row->Not->height() / 2));
  Type(row->Value->lineEdit(), QString::fromUtf8(r.value));
  Type(row->Value2->lineEdit(), QString::fromUtf8(r.value2));
}

// Runs the album filter with Rows, clicking Select; the dialog's answer.
int SelectRows(ui::Tfilterlibrary1& dialog, const std::vector<Row>& rows, bool anyRow = false) {
  // Across these tests, Select answers 1 and Cancel, Escape or closing answers 2.
  return RunDialog(dialog, [&] {
    // Index 1 of Join lets a row through when any condition holds. The anyRow case traces this:
    // years = 1999 gives key 1, begins with "a" gives keys 5 and 6, and together they give 1, 5
    // and 6.
    if (anyRow) dialog.cxDBFilterControl1->Join->setCurrentIndex(1);
    for (const Row& r : rows) AddRow(*dialog.cxDBFilterControl1, r);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  });
}

// Makes an SQL string literal by doubling each quote, so O'Brien becomes 'O''Brien'.
QString SqlText(const QString& text) {
  return QLatin1Char('\'') + QString(text).replace("'", "''") + QLatin1Char('\'');
}

// There are 11 values, each tried with two comparisons and with and without Not, for 44 runs. Each
// run is checked against instr on lowered text, which has no wildcards, so %, _ and the backslash
// must match only themselves.
TEST_F(FilterDialogs, ContainsAndBeginsWithFindWhatSqliteInstrFinds) {
  const char* values[] = {"'", "\"", "%", "_", "\\", "o'b", "SAY \"h", "100%", "a_b", "0% p", "x"};
  for (const char* value : values) {
    for (const char* comparison : {"contains", "begins with"}) {
      for (bool negate : {false, true}) {
        SCOPED_TRACE(std::string(comparison) + " " + value + (negate ? " NOT" : ""));
        ui::Tfilterlibrary1 dialog(nullptr, &d.ACRTable1, ui::MasterTableDef());
        ASSERT_EQ(SelectRows(dialog, {{"artist", comparison, value, "", negate}}), 1);
        const QString v = SqlText(QString::fromUtf8(value));
        // Contains means found anywhere, so instr > 0; begins with means found at the first
        // character, so instr = 1. For example, "0% p" is contained only in "100% Pure".
        QString where = QStringLiteral("instr(lower(artist), lower(%1)) %2").arg(v, *comparison == 'c' ? "> 0" : "= 1");
        // For the album with no artist, instr gives NULL and NOT NULL stays NULL, so that row is
        // left out even when negated; the builder's filter must leave it out too.
        if (negate) where = QStringLiteral("NOT (") + where + QLatin1Char(')');
        const Keys expected = Sqlite(where);
        if (!negate) {
          if (*comparison == 'c') {
            EXPECT_FALSE(expected.empty()) << "every contained value is in some name";
          }
          // Fewer than eight of the nine keys: a value read as a wildcard would let in every name
          // except the missing one.
          EXPECT_LT(expected.size(), std::size(kAlbums) - 1) << "a wildcard would let every name through";
        }
        EXPECT_EQ(Through(dialog.CustomFilter()), expected);
      }
    }
  }
}

TEST_F(FilterDialogs, ComparisonsConvertTheirValuesToTheFieldsType) {
  struct Case {
    std::vector<Row> rows;
    bool anyRow;
    Keys through;
  };
  // Traced cases: "<>" O'BRIEN drops key 1 and the missing artist but keeps the empty one. Between
  // ★★ and 4 covers ratings 2 to 4, giving keys 4, 1 and 5. "< 2" finds ratings 1 and 0, and rows
  // without a rating are not counted. Years above 2000 find 2004, 2010 and 2001, but not empty
  // years.
  const Case cases[] = {
      {{{"artist", "=", "o'brien"}}, false, {"00000001"}},
      {{{"artist", "<>", "O'BRIEN"}},
       false,
       {"00000002", "00000003", "00000004", "00000005", "00000006", "00000007", "00000008"}},
      {{{"artist", "is empty"}}, false, {"00000008", "00000009"}},
      {{{"artist", "is empty", "", "", true}},
       false,
       {"00000001", "00000002", "00000003", "00000004", "00000005", "00000006", "00000007"}},
      {{{"rating", "=", "★★★"}}, false, {"00000001"}},
      {{{"rating", "=", " 3 "}}, false, {"00000001"}},
      {{{"rating", "=", ""}}, false, {"00000006"}},  // no marks: rating 0
      {{{"rating", ">=", "★★★★"}}, false, {"00000002", "00000005"}},
      {{{"rating", "<", "2"}}, false, {"00000003", "00000006"}},
      {{{"rating", "<=", "1"}}, false, {"00000003", "00000006"}},
      {{{"rating", ">", "4"}}, false, {"00000002"}},
      {{{"rating", "between", "★★", "4"}}, false, {"00000001", "00000004", "00000005"}},
      {{{"rating", "in", "1; ★★★★★;"}}, false, {"00000002", "00000003"}},
      {{{"rating", "is empty"}}, false, {"00000007", "00000008", "00000009"}},
      {{{"organized", "=", "yes"}}, false, {"00000001"}},
      {{{"organized", "=", "False"}}, false, {"00000002"}},
      {{{"years", ">", "2000"}}, false, {"00000002", "00000003", "00000004"}},
      {{{"years", "between", "2000", "2005"}, {"rating", ">", "2"}}, false, {"00000002"}},
      {{{"years", "=", "1999"}, {"artist", "begins with", "a"}}, true, {"00000001", "00000005", "00000006"}},
      {{{"artist", "in", "axb;a_b"}}, false, {"00000005", "00000006"}},
      {{},
       false,
       {"00000001", "00000002", "00000003", "00000004", "00000005", "00000006", "00000007", "00000008", "00000009"}},
  };
  // Each case gets a new dialog, so no rows carry over from the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows.empty() ? std::string("no rows")
                                : std::string(c.rows[0].field) + " " + c.rows[0].comparison + " " + c.rows[0].value);
    ui::Tfilterlibrary1 dialog(nullptr, &d.ACRTable1, ui::MasterTableDef());
    ASSERT_EQ(SelectRows(dialog, c.rows, c.anyRow), 1);
    EXPECT_EQ(Through(dialog.CustomFilter()), c.through);
  }
}

// Each bad value leaves the dialog open with an error naming the field in quotes. Escape then
// answers 2, and the dialog's filter stays empty.
TEST_F(FilterDialogs, AValueThatDoesNotFitNamesItsFieldAndChangesNothing) {
  const Row cases[] = {
      {"rating", "=", "three"},    {"rating", "=", "7"},      {"rating", "between", "1", "★★★★★★"},
      {"organized", "=", "maybe"}, {"rating", "in", "1;x;3"},
  };
  for (const Row& r : cases) {
    SCOPED_TRACE(std::string(r.field) + " " + r.comparison + " " + r.value + " " + r.value2);
    ui::Tfilterlibrary1 dialog(nullptr, &d.ACRTable1, ui::MasterTableDef());
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                          AddRow(*dialog.cxDBFilterControl1, r);
                          QTest::mouseClick(dialog.Button1, Qt::LeftButton);
                          EXPECT_TRUE(dialog.isVisible()) << "Select must not close on a bad value";
                          EXPECT_TRUE(dialog.cxDBFilterControl1->ErrorText().contains(
                              QLatin1Char('"') + QLatin1String(r.field) + QLatin1Char('"')))
                              << dialog.cxDBFilterControl1->ErrorText().toStdString();
                          QTest::keyClick(dialog.cxDBFilterControl1->Rows().back()->Value->lineEdit(), Qt::Key_Escape);
                        }),
              2);
    EXPECT_TRUE(dialog.CustomFilter().IsEmpty());
  }
  // Mended, the same row goes through.
  ui::Tfilterlibrary1 dialog(nullptr, &d.ACRTable1, ui::MasterTableDef());
  EXPECT_EQ(RunDialog(dialog,
                      [&] {
                        // No artist contains '%_", and the rows are joined by "any", so once the
                        // rating is mended to 5 only key 2 comes through.
                        AddRow(*dialog.cxDBFilterControl1, {"artist", "contains", "'%_\""});
                        AddRow(*dialog.cxDBFilterControl1, {"rating", "=", "seven"});
                        dialog.cxDBFilterControl1->Join->setCurrentIndex(1);
                        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
                        // The picture is taken while the error for "seven" is showing, before the
                        // value is mended.
                        test_support::GrabDialog(dialog, "filter_custom_error.png");
                        ui::FilterBuilderRow* row = dialog.cxDBFilterControl1->Rows().back();
                        row->Value->lineEdit()->clear();
                        QTest::keyClicks(row->Value->lineEdit(), QStringLiteral("5"));
                        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
                      }),
            1);
  EXPECT_EQ(Through(dialog.CustomFilter()), Keys{"00000002"});  // only the rating row finds one
}

TEST_F(FilterDialogs, ClearEmptiesTheTablesFilterAndAnswersOkWithTag1) {
  d.ACRTable1.SetFilter(platform::db::Filter::Equal(QStringLiteral("artist"), QStringLiteral("axb")));
  d.ACRTable1.SetFiltered(true);
  // With the filter on, one row passes; after Clear all nine rows show again.
  ASSERT_EQ(d.ACRTable1.RecordCount(), 1);
  ui::Tfilterlibrary1 dialog(nullptr, &d.ACRTable1, ui::MasterTableDef());
  EXPECT_EQ(RunDialog(dialog, [&] { QTest::mouseClick(dialog.Button3, Qt::LeftButton); }), 1);
  EXPECT_EQ(dialog.Tag, 1);
  EXPECT_TRUE(d.ACRTable1.FilterExpression().IsEmpty());
  EXPECT_EQ(d.ACRTable1.RecordCount(), int(std::size(kAlbums)));

  // Select and Cancel leave Tag alone.
  ui::Tfilterlibrary1 again(nullptr, &d.ACRTable1, ui::MasterTableDef());
  EXPECT_EQ(RunDialog(again, [&] { QTest::mouseClick(again.Button2, Qt::LeftButton); }), 2);
  EXPECT_EQ(again.Tag, 0);
}

// Both dialogs: names, texts and pages; a value list's double-click answers
// Ok with that entry; ratings show as marks but read as their numbers.
TEST_F(FilterDialogs, PagesListsAndAnswers) {
  // The radio tables must be open before the station dialog is built on ACRTable4.
  ASSERT_EQ(d.OpenRadio(), ui::OpenResult::Ready);
  ui::Tfilterlibrary1 albums(nullptr, &d.ACRTable1, ui::MasterTableDef());
  ui::TFilterRadio1 stations(nullptr, &d.ACRTable4, ui::RadioTableDef());
  // The list names go with pages 1 onward, because the Custom page has no list; the station dialog
  // shows its list boxes in a different order than their numbers.
  struct Kind {
    ui::FilterDialog* dialog;
    const char* objectName;
    const char* caption;
    QStringList pages;
    QStringList lists;  // list box names, page 1 on
    int ratingPage;
    const char* grab;
  };
  const Kind kinds[] = {
      {&albums,
       "filterlibrary1",
       "Filter library",
       {"Custom", "Artist", "Year", "Genre", "Group", "Mood", "Rating", "Conductor", "Composer", "Performer"},
       {"ListBox1", "ListBox2", "ListBox3", "ListBox4", "ListBox5", "ListBox6", "ListBox7", "ListBox8", "ListBox9"},
       6,
       "filter_library.png"},
      {&stations,
       "FilterRadio1",
       "Filter radio stations",
       {"Custom", "Name", "Genre", "Group", "Mood", "Country", "Rating"},
       {"ListBox2", "ListBox3", "ListBox4", "ListBox5", "ListBox6", "ListBox1"},
       6,
       "filter_radio.png"},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.objectName);
    ui::FilterDialog& dialog = *k.dialog;
    EXPECT_EQ(dialog.objectName(), QLatin1String(k.objectName));
    EXPECT_EQ(dialog.windowTitle(), QLatin1String(k.caption));
    EXPECT_EQ((QStringList{dialog.Button1->text(), dialog.Button2->text(), dialog.Button3->text()}),
              (QStringList{"Select", "Cancel", "Clear"}));
    QStringList pages, lists;
    for (int i = 0; i < dialog.PageControl1->count(); ++i) pages << dialog.PageControl1->tabText(i);
    // Page 0, Custom, is skipped because it has no list box.
    for (int i = 1; i < dialog.PageControl1->count(); ++i) lists << dialog.ListBoxOfPage(i)->objectName();
    EXPECT_EQ(pages, k.pages);
    EXPECT_EQ(lists, k.lists);

    QListWidget* rating = dialog.ListBoxOfPage(k.ratingPage);
    // The items go in out of order; the test expects "5" at row 2, so the list comes out sorted.
    rating->addItems({"3", "0", "5"});
    dialog.PageControl1->setCurrentIndex(k.ratingPage);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                          test_support::GrabDialog(dialog, k.grab);
                          QListWidgetItem* five = rating->item(2);
                          EXPECT_EQ(five->text(), "5") << "sorted";
                          auto* marks = qobject_cast<QStyledItemDelegate*>(rating->itemDelegate());
                          ASSERT_TRUE(marks);
                          // The delegate shows "5" as five marks, while the item's text, and so
                          // SelectedValue, stays "5".
                          EXPECT_EQ(marks->displayText(five->text(), QLocale()), QString::fromUtf8("★★★★★"));
                          const QRect cell = rating->visualItemRect(five);
                          // A single click first selects the cell, then the double click at the
                          // same point answers 1.
                          QTest::mouseClick(rating->viewport(), Qt::LeftButton, {}, cell.center());
                          QTest::mouseDClick(rating->viewport(), Qt::LeftButton, {}, cell.center());
                        }),
              1);
    EXPECT_EQ(dialog.SelectedValue(), "5");
    EXPECT_EQ(dialog.Tag, 0);
    EXPECT_EQ(RunDialog(dialog, [&] { QTest::keyClick(rating, Qt::Key_Escape); }), 2);
    // Closing the window answers 2, the same as Cancel and Escape.
    EXPECT_EQ(RunDialog(dialog, [&] { dialog.close(); }), 2);
    dialog.PageControl1->setCurrentIndex(0);
    test_support::GrabDialog(dialog, (QLatin1String("custom_") + QLatin1String(k.grab)).toLatin1().constData());
  }
}

}  // namespace

namespace {

// The language store is set only for TranslateForm and removed before the checks, so the
// translated texts must stay on the widgets. Neither dialog is given a table.
TEST(FilterDialogCaptions, TheLanguageFileTranslatesBothDialogs) {
  test_support::EnsureWidgetApplication();
  platform::ini::IniFile german(test_support::FixturePath(QStringLiteral("language/german_filters.ini")));
  core::SetLanguageStore(&german);
  ui::Tfilterlibrary1 albums(nullptr, nullptr, ui::MasterTableDef());
  ui::TFilterRadio1 stations(nullptr, nullptr, ui::RadioTableDef());
  core::TranslateForm(&albums);
  core::TranslateForm(&stations);
  core::SetLanguageStore(nullptr);

  EXPECT_EQ(albums.windowTitle(), QString::fromUtf8("Bibliothek filtern"));
  EXPECT_EQ((QStringList{albums.Button1->text(), albums.Button2->text(), albums.Button3->text()}),
            (QStringList{QString::fromUtf8("Auswählen"), "Abbrechen", QString::fromUtf8("Löschen")}));
  EXPECT_EQ((QStringList{albums.PageControl1->tabText(0), albums.PageControl1->tabText(1),
                         albums.PageControl1->tabText(2), albums.PageControl1->tabText(3)}),
            (QStringList{"Eigene", QString::fromUtf8("Künstler"), "Jahr", "Genre"}));
  EXPECT_EQ(albums.cxDBFilterControl1->AddButton->text(), QString::fromUtf8("Bedingung hinzufügen"));

  EXPECT_EQ(stations.windowTitle(), QString::fromUtf8("Radiosender filtern"));
  EXPECT_EQ(stations.Button1->text(), QString::fromUtf8("Auswählen"));
  EXPECT_EQ(stations.Button2->text(), "Cancel");  // not in the file: kept
  EXPECT_EQ(stations.PageControl1->tabText(6), "Bewertung");
  // "Name" is checked too, because it reads the same in both languages.
  EXPECT_EQ(stations.PageControl1->tabText(1), "Name");
  test_support::GrabDialog(albums, "filter_library_german.png");
}

}  // namespace
