/*
 * Covers how rename templates, the renumber template and two editor options are kept in an ini
 * file, plus the helpers that build text inserted into a template field. The stored list is read
 * back upper-cased, deduplicated and capped at 15 entries, and falls back to a built-in list of
 * five while nothing usable is stored. Writing puts the current template first, followed by the
 * earlier list without it. Each fixture test starts from a fresh ini file in its own temporary
 * folder, and writes to an unwritable path report failure.
 */
#include "ui/operations/tag_editor/rename_templates.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/ini/ini_file.h"

namespace ui::tag_editor {
namespace {

class RenameTemplatesTest : public testing::Test {
 protected:
  // Without a valid temporary folder the ini file has nowhere to be written; the file does not
  // exist yet, so reads start from defaults.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ini_.SetFileName(dir_.filePath(QStringLiteral("settings.ini")));
  }
  // What the dialog does on close after the user picked or typed Current.
  void Use(const QString& current) { ASSERT_TRUE(WriteRenameTemplates(ini_, current, ReadRenameTemplates(ini_))); }

  QTemporaryDir dir_;
  platform::ini::IniFile ini_;
};

// Reading upper-cases stored keys and skips duplicates: "track - title" matches a built-in entry
// and is dropped, while "title" is appended as "TITLE".
TEST_F(RenameTemplatesTest, BuiltInListUntilATemplateIsStored) {
  EXPECT_EQ(ReadRenameTemplates(ini_), BuiltInRenameTemplates());
  ASSERT_EQ(BuiltInRenameTemplates().size(), 5);
  EXPECT_EQ(BuiltInRenameTemplates().last(), QStringLiteral("TRACK - TITLE"));

  // A blank key "1" keeps the built-in list; the stored keys come after it.
  ini_.WriteString(QStringLiteral("Rename Templates"), QStringLiteral("1"), QStringLiteral(" "));
  ini_.WriteString(QStringLiteral("Rename Templates"), QStringLiteral("2"), QStringLiteral("title"));
  ini_.WriteString(QStringLiteral("Rename Templates"), QStringLiteral("3"), QStringLiteral("track - title"));
  QStringList expected = BuiltInRenameTemplates();
  expected << QStringLiteral("TITLE");
  EXPECT_EQ(ReadRenameTemplates(ini_), expected);
}

// Keys are read in numeric order from 1 to 15, not in write order; an empty key is skipped, gaps
// from 5 to 14 do not stop reading, key 16 is ignored, and key 3 matches key 1 after upper-casing.
TEST_F(RenameTemplatesTest, StoredKeysInOrderUpperCaseWithoutDuplicates) {
  const QString section = QStringLiteral("Rename Templates");
  ini_.WriteString(section, QStringLiteral("1"), QStringLiteral("artist - title"));
  ini_.WriteString(section, QStringLiteral("3"), QStringLiteral("ARTIST - TITLE"));
  ini_.WriteString(section, QStringLiteral("2"), QStringLiteral("track title"));
  ini_.WriteString(section, QStringLiteral("4"), QString());
  ini_.WriteString(section, QStringLiteral("15"), QStringLiteral("x title"));
  ini_.WriteString(section, QStringLiteral("16"), QStringLiteral("beyond"));
  EXPECT_EQ(ReadRenameTemplates(ini_),
            (QStringList{QStringLiteral("ARTIST - TITLE"), QStringLiteral("TRACK TITLE"), QStringLiteral("X TITLE")}));
}

TEST_F(RenameTemplatesTest, CurrentFirstThenTheOthers) {
  Use(QStringLiteral("TRACK - TITLE"));
  QStringList expected{QStringLiteral("TRACK - TITLE")};
  for (const QString& builtIn : BuiltInRenameTemplates()) {
    if (builtIn != expected.first()) expected << builtIn;
  }
  EXPECT_EQ(ReadRenameTemplates(ini_), expected);

  // Picking an entry again in another case moves it to the front, once.
  Use(QStringLiteral("artist - track - title"));
  EXPECT_EQ(ReadRenameTemplates(ini_).first(), QStringLiteral("ARTIST - TRACK - TITLE"));
  EXPECT_EQ(ReadRenameTemplates(ini_).size(), 5);
}

// Twenty writes leave fifteen keys, newest first, and never write key 16.
TEST_F(RenameTemplatesTest, TwentyTemplatesKeepTheCurrentAndFourteenMostRecent) {
  for (int i = 1; i <= 20; ++i) Use(QStringLiteral("TITLE %1").arg(i));
  const QStringList list = ReadRenameTemplates(ini_);
  ASSERT_EQ(list.size(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(list[i], QStringLiteral("TITLE %1").arg(20 - i));
  EXPECT_FALSE(ini_.ValueExists(QStringLiteral("Rename Templates"), QStringLiteral("16")));
}

TEST_F(RenameTemplatesTest, RenumberTemplateAndOptions) {
  EXPECT_EQ(ReadRenumberTemplate(ini_), QStringLiteral("\"Track\" Track"));
  ASSERT_TRUE(WriteRenumberTemplate(ini_, QStringLiteral("\"Part\" Count(1,2)")));
  EXPECT_EQ(ReadRenumberTemplate(ini_), QStringLiteral("\"Part\" Count(1,2)"));
  // A template made only of a quoted word is stored and read back with its quotes.
  ASSERT_TRUE(WriteRenumberTemplate(ini_, QStringLiteral("\"Part\"")));  // quotes round and round
  EXPECT_EQ(ReadRenumberTemplate(ini_), QStringLiteral("\"Part\""));

  const TagEditorOptions defaults = ReadTagEditorOptions(ini_);
  EXPECT_TRUE(defaults.properCase);
  EXPECT_TRUE(defaults.removeComments);
  // Option order is proper case, then comment removal; false is stored as "0" under the Settings
  // section.
  ASSERT_TRUE(WriteTagEditorOptions(ini_, {false, true}));
  EXPECT_EQ(ini_.ReadString(QStringLiteral("Settings"), QStringLiteral("Usepropercase"), {}), QStringLiteral("0"));
  EXPECT_FALSE(ReadTagEditorOptions(ini_).properCase);
  EXPECT_TRUE(ReadTagEditorOptions(ini_).removeComments);
}

TEST_F(RenameTemplatesTest, UnwritableFileIsReported) {
  // The folder never exists, so each write must return false instead of appearing to succeed.
  platform::ini::IniFile nowhere(dir_.filePath(QStringLiteral("missing/folder/settings.ini")));
  EXPECT_FALSE(WriteRenameTemplates(nowhere, QStringLiteral("TITLE"), {}));
  EXPECT_FALSE(WriteRenumberTemplate(nowhere, QStringLiteral("TITLE")));
}

TEST(TemplateInsertTest, MenuTexts) {
  // Menu texts lose their ampersand accelerator; a separator is the text between the quotes,
  // trimmed.
  EXPECT_EQ(FieldInsertText(QStringLiteral("AL&BUM")), QStringLiteral("ALBUM"));
  EXPECT_EQ(SeparatorInsertText(QStringLiteral("insert ' - '")), QStringLiteral("-"));
  EXPECT_EQ(SeparatorInsertText(QStringLiteral("&insert '. '")), QStringLiteral("."));
  EXPECT_EQ(SeparatorInsertText(QStringLiteral("insert '-'")), QStringLiteral("-"));
}

TEST(TemplateInsertTest, InsertsBehindTheSelection) {
  struct Insert {
    const char* text;
    int start;
    int length;
    const char* result;
    int caret;
  };
  // Start is clamped to the text and the insert goes after start plus length, also clamped; the
  // caret lands behind the inserted text. For "AB" with start -4 and length 1: start 0, insert at
  // 1, giving "ATITLEB" with caret 6.
  const Insert inserts[] = {
      {"TRACK - ", 8, 0, "TRACK - TITLE", 13},
      {"TRACK - ", 0, 5, "TRACKTITLE - ", 10},  // after the selected word, which stays
      {"", 0, 0, "TITLE", 5},
      {"AB", 7, 3, "ABTITLE", 7},   // beyond the end: appended
      {"AB", -4, 1, "ATITLEB", 6},  // before the start: from the start
      {"AB", 1, 99, "ABTITLE", 7},
  };
  for (const Insert& i : inserts) {
    SCOPED_TRACE(i.text);
    const TextEdit edit = InsertAfterSelection(QString::fromUtf8(i.text), i.start, i.length, QStringLiteral("TITLE"));
    EXPECT_EQ(edit.text, QString::fromUtf8(i.result));
    EXPECT_EQ(edit.caret, i.caret);
  }
  // An "X" is put at position 8 and the caret is left just behind it.
  const TextEdit drain = InsertDrain(QStringLiteral("TRACK -  - TITLE"), 8);
  EXPECT_EQ(drain.text, QStringLiteral("TRACK - X - TITLE"));
  EXPECT_EQ(drain.caret, 9);
}

}  // namespace
}  // namespace ui::tag_editor
