/*
 * Checks lookup of user-visible texts. GetMessageText takes a numeric id string and returns the
 * built-in text for that number, unless a language INI store set through SetLanguageStore holds a
 * usable value for it. GetCaptionText looks up a section and key in the store and falls back to
 * the default it is given. In both paths a '#' in the stored or default text becomes CR LF. The
 * store is a global pointer, so the fixture clears it after every test.
 */
#include "core/messages.h"

#include "platform/ini/ini_file.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/fixtures.h"

namespace core {
namespace {

// A German language file kept among the test fixtures.
QString LanguageFixture() { return test_support::FixturePath(QStringLiteral("language/german.ini")); }

class MessagesTest : public ::testing::Test {
 protected:
  // The store points at german_, which is destroyed together with the fixture; clearing the
  // pointer keeps later tests from reading through a dangling store.
  void TearDown() override { SetLanguageStore(nullptr); }
  platform::ini::IniFile german_{LanguageFixture()};
};

TEST_F(MessagesTest, BuiltInTextsWithoutLanguageFile) {
  struct Case {
    const char* id;
    const char* text;
  };
  // Ids are number strings. "016" shows '#' in the table turning into CR LF. Slots with no text
  // ("012", "021"), "000", and numbers above the table or below zero all give an empty string.
  for (const Case& c : {
           Case{"001", "Error accessing soundcard, application will be terminated!"},
           {"005", "You can't delete an open library!"},
           {"016", "A new version of Orbelanto was found!\r\nDo you want to continue the upgrade?"},
           {"020", "This is an old database format, updating database..."},
           {"100", "Directory is to long!"},
           {"101", "Filename is to long!"},
           {"110", "Error saving TAG to file!"},
           {"142", "There was an error encoding this audio disc!"},
           {"306", "Adding from"},
           {"309", "Checking"},
           // Unfilled slots and ids outside the table give no text.
           {"012", ""},
           {"021", ""},
           {"310", ""},
           {"000", ""},
           {"311", ""},
           {"-5", ""},
       }) {
    EXPECT_EQ(GetMessageText(QString::fromLatin1(c.id)), QString::fromLatin1(c.text)) << c.id;
  }
  // The raw table is indexed by number and still holds '#'; index 0 is an empty slot, which
  // matches the empty text for "000".
  EXPECT_STREQ(DefaultMessages()[16], "A new version of Orbelanto was found!#Do you want to continue the upgrade?");
  EXPECT_STREQ(DefaultMessages()[0], "");
}

TEST_F(MessagesTest, LanguageFileFirstThenBuiltIn) {
  SetLanguageStore(&german_);
  struct Case {
    const char* id;
    QString text;
  };
  // Values found in the file win over the built-in ones, and the rest fall back to the table entry
  // for the same number.
  for (const Case& c : {
           Case{"016", QString::fromUtf8(
                           "Eine neue Version wurde gefunden!\r\nMöchten Sie aktualisieren?")},
           {"301", "Verbinde"},
           {"303", QString::fromUtf8("Lädt...")},
           // "-", empty and blank values keep the built-in text.
           {"002", "Are you sure you want to delete this library?"},
           {"003", "Are you sure you want to clear the library?"},
           {"009", "Save changes to the playlist?"},
           // Not in the file at all.
           {"304", "Playing"},
       }) {
    EXPECT_EQ(GetMessageText(QString::fromLatin1(c.id)), c.text) << c.id;
  }
  // The break in "016" is expanded to exactly one CR LF pair, which gives two lines.
  EXPECT_EQ(GetMessageText("016").split("\r\n").size(), 2);
}

TEST_F(MessagesTest, NoLanguageFileChosen) {
  // The store exists but points at no file, or at one that is gone.
  platform::ini::IniFile none;
  // An IniFile with no path, and one whose path names a missing file, both behave like no language
  // at all.
  SetLanguageStore(&none);
  EXPECT_EQ(GetMessageText("301"), "Connecting");
  QTemporaryDir dir;
  platform::ini::IniFile gone(dir.filePath("gone.ini"));
  SetLanguageStore(&gone);
  EXPECT_EQ(GetMessageText("301"), "Connecting");
  EXPECT_EQ(GetCaptionText("Main", "Caption", "Orbelanto"), "Orbelanto");
}

TEST_F(MessagesTest, IdThatIsNotANumberThrows) {
  // Ids that do not parse as numbers throw std::invalid_argument, whether or not a language store
  // is set.
  for (const char* id : {"", "abc", "01x"})
    EXPECT_THROW(GetMessageText(QString::fromLatin1(id)), std::invalid_argument) << id;
  SetLanguageStore(&german_);
  EXPECT_THROW(GetMessageText("abc"), std::invalid_argument);
}

TEST_F(MessagesTest, CaptionTexts) {
  SetLanguageStore(&german_);
  struct Case {
    const char* section;
    const char* key;
    const char* defaultText;
    QString expected;
  };
  // Section and key are matched without regard to case. Values the lookup treats as unset, a
  // missing key and a missing section all return the default, with its '#' expanded.
  for (const Case& c : {
           Case{"Dialog", "DialogLabel", "Label", QString::fromUtf8("Beschriftung")},
           {"DIALOG", "dialoglabel", "Label", QString::fromUtf8("Beschriftung")},
           {"Dialog", "DialogTwoLines", "x", "erste Zeile\r\nzweite Zeile"},
           {"Dialog", "DialogDashLabel", "Built in", "Built in"},
           {"Dialog", "DialogSameLabel", "Built in", "Built in"},  // value equal to its key
           {"Dialog", "DialogBlankTool", "Built in", "Built in"},
           {"Dialog", "Missing", "Built in", "Built in"},
           {"Missing", "DialogLabel", "Built in", "Built in"},
           {"Dialog", "Missing", "Track#2", "Track\r\n2"},  // the default is expanded too
       }) {
    EXPECT_EQ(GetCaptionText(c.section, c.key, c.defaultText), c.expected)
        << c.section << "/" << c.key;
  }
  // With no store at all, the default comes back unchanged.
  SetLanguageStore(nullptr);
  EXPECT_EQ(GetCaptionText("Dialog", "DialogLabel", "Label"), "Label");
}

}  // namespace
}  // namespace core
