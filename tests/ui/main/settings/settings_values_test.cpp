// The settings values: where each is stored, clamping like its control, change
// signals, and reading and writing entries of every kind through the settings file.

#include "ui/main/settings/settings_values.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/widget_application.h"
#include "ui/main/settings/settings_store_io.h"
#include "ui/main/window/colour_constants.h"

namespace {

using ui::SettingKind;
using ui::SettingsValues;

// Get is expected to report the section, the key and, for a font-and-colour entry, the second key
// that holds the colour; a control kept only on screen, such as the page control, has all three
// empty.
TEST(SettingsValues, EntriesNameTheirSectionAndKeys) {
  const SettingsValues values;
  struct Case {
    const char* control;
    const char* section;
    const char* key;
    // Empty for every entry that stores a single value.
    const char* colourKey;
  };
  for (const Case& c :
       {Case{"SettingsFormTabColorFont", "Form", "SettingsFormTabFont", "SettingsFormTabColor"},
        Case{"SettingsFormColorFont", "Form", "SettingsFormColorFont", "SettingsFormColorColor"},
        Case{"SettingsLibraryPanelBorderWidth", "Library", "SettingsLibraryPanelBorderWidth", ""},
        Case{"SettingsLibraryTopColor2", "Album", "SettingsLibraryTopColor2", ""},
        Case{"SettingsGeneralLocationPlaylist", "Settings", "PlaylistPath", ""},
        Case{"SettingsGeneralLocationDatabases", "Settings", "DatabasesPath", ""},
        Case{"SettingsGeneralLanguage", "Settings", "Language", ""},
        Case{"SettingsGeneralCddbEmail", "Settings", "Email address", ""}, Case{"SettingsPageControl", "", "", ""}}) {
    // The table holds plain ASCII names, so Latin-1 conversion gives the exact control name.
    const SettingsValues::Entry& e = values.Get(QString::fromLatin1(c.control));
    // Streaming the control name makes a failing row name itself in the test output.
    EXPECT_EQ(e.section, QString::fromLatin1(c.section)) << c.control;
    EXPECT_EQ(e.key, QString::fromLatin1(c.key)) << c.control;
    EXPECT_EQ(e.colourKey, QString::fromLatin1(c.colourKey)) << c.control;
  }
  // Page state is never stored.
  for (const SettingsValues::Entry* e : values.Section(QStringLiteral("Settings")))
    EXPECT_NE(e->control, QStringLiteral("SettingsGeneralLanguages"));
  // Section keeps a fixed order, and the playlist location is expected first among the "Settings"
  // entries.
  EXPECT_EQ(values.Section(QStringLiteral("Settings")).front()->control,
            QStringLiteral("SettingsGeneralLocationPlaylist"));
  // An unknown name throws out_of_range; Get hands out no empty or default entry.
  EXPECT_THROW(values.Get(QStringLiteral("NoSuchControl")), std::out_of_range);
}

// Each row sets a value and reads back what the control would show.
TEST(SettingsValues, ValuesAreClampedLikeTheirControls) {
  SettingsValues values;
  const QString spin = QStringLiteral("SettingsLibraryPanelBorderWidth");  // 0..25
  const QString page = QStringLiteral("SettingsPageControl");              // 0..3
  const QString list = QStringLiteral("SettingsGeneralLanguage");
  // Three items, so the valid indexes are 0 to 2.
  values.SetItems(list, {QStringLiteral(".."), QStringLiteral("deutsch"), QStringLiteral("english")});
  struct Case {
    QString control;
    int set, shown;
  };
  // Traced: the spin edit gives -3 → 0, 30 → 25, 7 → 7 and INT_MIN → 0 with no wrap; the page
  // control gives 4 → 3 and -1 → 0; the list gives -5 → -1 (nothing selected), 5 → 2 (its last
  // item) and 1 → 1.
  for (const Case& c : {Case{spin, -3, 0}, Case{spin, 30, 25}, Case{spin, 7, 7}, Case{spin, INT_MIN, 0},
                        Case{page, 4, 3}, Case{page, -1, 0}, Case{list, -5, -1}, Case{list, 5, 2}, Case{list, 1, 1}}) {
    values.SetInteger(c.control, c.set);
    EXPECT_EQ(values.Integer(c.control), c.shown) << c.control.toStdString() << " " << c.set;
  }
  // The last row left index 1, the second of the three items.
  EXPECT_EQ(values.ItemText(list), QStringLiteral("deutsch"));
  // A shorter list takes the index along; an empty one selects nothing.
  values.SetItemIndex(list, 2);
  values.SetItems(list, {QStringLiteral("..")});
  // Index 2 no longer exists in a one-item list, so it is pulled down to the last index, 0.
  EXPECT_EQ(values.ItemIndex(list), 0);
  values.SetItems(list, {});
  EXPECT_EQ(values.ItemIndex(list), -1);
  // With nothing selected, ItemText gives a null string.
  EXPECT_EQ(values.ItemText(list), QString());
  // Kinds do not mix.
  EXPECT_THROW(values.SetText(spin, QStringLiteral("5")), std::invalid_argument);
  EXPECT_THROW(values.SetBoolean(list, true), std::invalid_argument);
}

// Observers are told the control name, and only when a stored value actually changes.
TEST(SettingsValues, ObserversHearEachChangeOnce) {
  SettingsValues values;
  QStringList heard;
  // The returned id is what RemoveObserver takes back.
  const int id = values.AddObserver([&](const QString& control) { heard.append(control); });
  values.SetInteger(QStringLiteral("SettingsLibraryPanelBorderWidth"), 40);  // becomes 25
  values.SetInteger(QStringLiteral("SettingsLibraryPanelBorderWidth"), 26);  // still 25: no change
  // Setting the value an entry already holds is not reported.
  values.SetBoolean(QStringLiteral("SettingsGeneralLanguages"), true);       // as it was
  values.SetText(QStringLiteral("SettingsGeneralCddbEmail"), QStringLiteral("me@example.net"));
  // A new item list counts as a change of the list entry.
  values.SetItems(QStringLiteral("SettingsGeneralLanguage"), {QStringLiteral("..")});
  // Names arrive in call order; the two calls that changed nothing are missing.
  EXPECT_EQ(heard,
            QStringList({"SettingsLibraryPanelBorderWidth", "SettingsGeneralCddbEmail", "SettingsGeneralLanguage"}));
  values.RemoveObserver(id);
  // The observer is gone before Reset, so the count stays at three whatever Reset changes.
  values.Reset();
  EXPECT_EQ(heard.size(), 3);
  EXPECT_EQ(values.Integer(QStringLiteral("SettingsLibraryPanelBorderWidth")), 5);
  EXPECT_TRUE(values.Items(QStringLiteral("SettingsGeneralLanguage")).isEmpty());
}

// Values are written with the settings writer and read back into a fresh object, entry by entry.
TEST(SettingsValues, EntriesOfEveryKindGoThroughTheSettingsFile) {
  test_support::EnsureWidgetApplication();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The file sits in the temporary directory, which is removed with it at the end of the test.
  platform::ini::IniFile ini(dir.filePath(QStringLiteral("s.ini")));
  // With the colour names set, the writer can store named colours such as clDefault in place of
  // hex values.
  ini.SetColorNames(ui::ColourConstants());
  SettingsValues written;
  platform::ini::IniFont font = ui::FormFont();
  font.name = QStringLiteral("DejaVu Serif");
  font.size = 11;
  font.bold = true;
  // A font-and-colour entry: the font goes to SettingsFormTabFont and the colour to
  // SettingsFormTabColor, as the table in the first test shows.
  written.SetFont(QStringLiteral("SettingsFormTabColorFont"), font);
  written.SetColour(QStringLiteral("SettingsFormTabColorFont"), 0x00123456);
  written.SetColour(QStringLiteral("SettingsLibraryTopColor1"), ui::kClDefault);
  written.SetInteger(QStringLiteral("SettingsLibraryPanelBorderHeight"), 9);
  written.SetBoolean(QStringLiteral("SettingsFormTabVisibleCheckBox"), false);
  written.SetText(QStringLiteral("SettingsGeneralTemplateNormal"), QStringLiteral("  ARTIST - TITLE  "));
  written.SetItemIndex(QStringLiteral("SettingsPlayTagPlayerSpectrum"), 1);
  // A template line left empty stays empty; it does not come back as the built text.
  written.SetText(QStringLiteral("SettingsLibraryTopAlbumDetail1Template"), QString());
  // Whole sections are written, so entries left at their defaults land in the file as well.
  for (const QString& section :
       {QStringLiteral("Form"), QStringLiteral("PlayTag"), QStringLiteral("Library"), QStringLiteral("Album")})
    for (const SettingsValues::Entry* e : written.Section(section)) ui::settings_io::WriteEntry(ini, *e);
  // Only this one "Settings" entry is written; the rest of that section is absent from the file.
  ui::settings_io::WriteEntry(ini, written.Get(QStringLiteral("SettingsGeneralTemplateNormal")));

  // Name, size, colour name, then flag fields; bold shows as the 1 after the colour.
  EXPECT_EQ(ini.ReadString("Form", "SettingsFormTabFont", {}), QStringLiteral("DejaVu Serif,11,clWindowText,1,0,0,0"));
  // The colour set as 0x00123456 is stored as "$" followed by eight hex digits.
  EXPECT_EQ(ini.ReadString("Form", "SettingsFormTabColor", {}), QStringLiteral("$00123456"));
  EXPECT_EQ(ini.ReadString("Album", "SettingsLibraryTopColor1", {}), QStringLiteral("clDefault"));
  EXPECT_EQ(ini.ReadString("Form", "SettingsFormTabVisibleCheckBox", {}), QStringLiteral("0"));
  EXPECT_EQ(ini.ReadString("PlayTag", "SettingsPlayTagPlayerSpectrum", {}), QStringLiteral("1"));
  // Never set in this test, so the value is the section default, written because the whole section
  // was.
  EXPECT_EQ(ini.ReadString("PlayTag", "SettingsPlayTAGBPM", {}), QStringLiteral("0"));
  // The key exists even though its value is empty.
  EXPECT_TRUE(ini.ValueExists("Album", "SettingsLibraryTopAlbumDetail1Template"));

  SettingsValues read;
  // Each control is read, and keys missing from the file leave that entry at its default.
  for (const QString& control : read.Controls()) ui::settings_io::ReadEntry(ini, read, read.Get(control));
  // Every value set above must come back equal.
  for (const QString& control : written.Controls())
    EXPECT_EQ(read.Get(control).value, written.Get(control).value) << control.toStdString();

  // A value out of the control's range loads clamped; a missing one gives the default.
  ASSERT_TRUE(ini.WriteString("Library", "SettingsLibraryPanelBorderHeight", "99"));
  // With the key gone, reading gives the default, true.
  ASSERT_TRUE(ini.DeleteKey("Form", "SettingsFormTabVisibleCheckBox"));
  ui::settings_io::ReadEntry(ini, read, read.Get(QStringLiteral("SettingsLibraryPanelBorderHeight")));
  ui::settings_io::ReadEntry(ini, read, read.Get(QStringLiteral("SettingsFormTabVisibleCheckBox")));
  EXPECT_EQ(read.Integer(QStringLiteral("SettingsLibraryPanelBorderHeight")), 25);
  EXPECT_TRUE(read.Boolean(QStringLiteral("SettingsFormTabVisibleCheckBox")));
}

}  // namespace
