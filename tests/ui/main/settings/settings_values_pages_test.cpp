// The entries of the look, player-and-tag, library-panel and header/song-panel
// pages: every entry sound for its kind, a sample checked against the pages,
// and each section in the order it is loaded and saved.

#include <gtest/gtest.h>

#include <QSet>
#include <memory>

#include "ui/main/settings/settings_values.h"
#include "ui/main/window/colour_constants.h"

namespace {

using ui::SettingKind;
using ui::SettingsValues;

// The four page sections whose entries the soundness test walks.
const QStringList kPageSections = {"Form", "PlayTag", "Library", "Album"};

TEST(SettingsPages, EveryEntryIsSoundForItsKind) {
  // Building the set already refuses two entries of one name and unknown colour names.
  std::unique_ptr<SettingsValues> built;
  // A fresh instance rather than the shared one, so edits made by other tests cannot hide a wrong
  // default.
  ASSERT_NO_THROW(built = std::make_unique<SettingsValues>());
  const SettingsValues& values = *built;

  // Object names and stored keys are compared without case, as the settings file does.
  QSet<QString> controls;
  // Control names are lower-cased before comparing, so two names that differ only in case count as
  // one.
  for (const QString& control : values.Controls()) {
    EXPECT_FALSE(controls.contains(control.toLower())) << "differs only in case: " << control.toStdString();
    controls.insert(control.toLower());
  }

  for (const QString& section : kPageSections) {
    const auto entries = values.Section(section);
    // More than 20 entries per section guards against a section that was built nearly empty.
    EXPECT_GT(entries.size(), 20u) << section.toStdString();
    QSet<QString> keys;
    for (const SettingsValues::Entry* e : entries) {
      const std::string name = e->control.toStdString();
      ASSERT_FALSE(e->key.isEmpty()) << name;
      // Within a section a key may appear once ignoring case; the colour keys of font entries
      // share the same set below.
      EXPECT_FALSE(keys.contains(e->key.toLower())) << "key stored twice: " << e->key.toStdString();
      keys.insert(e->key.toLower());
      const ui::SettingValue& d = e->defaults;
      // A freshly built entry must hold exactly its default.
      EXPECT_EQ(e->value, d) << name;
      switch (e->kind) {
        case SettingKind::Integer:
          EXPECT_LE(e->minimum, d.integer) << name;
          EXPECT_LE(d.integer, e->maximum) << name;
          break;
        case SettingKind::Boolean:
          // Booleans are stored as integers and may only be 0 or 1.
          EXPECT_TRUE(d.integer == 0 || d.integer == 1) << name;
          break;
        case SettingKind::ItemIndex:
          // A list filled at run time (the sound devices) selects nothing until then.
          if (e->items.isEmpty()) {
            EXPECT_EQ(d.integer, -1) << name;
            break;
          }
          // A filled list must select an item in range, and its items must be distinct, so a
          // stored item text maps back to one index.
          EXPECT_GE(d.integer, 0) << name;
          EXPECT_LT(d.integer, e->items.size()) << name;
          EXPECT_EQ(QSet<QString>(e->items.begin(), e->items.end()).size(), e->items.size()) << name;
          break;
        case SettingKind::FontAndColour:
          // A font-and-colour entry also stores its colour under a second key. That key is checked
          // for clashes, and the entry then gets the font checks by falling through.
          ASSERT_FALSE(e->colourKey.isEmpty()) << name;
          EXPECT_FALSE(keys.contains(e->colourKey.toLower())) << "key stored twice: " << e->colourKey.toStdString();
          keys.insert(e->colourKey.toLower());
          [[fallthrough]];
        case SettingKind::Font:
          EXPECT_FALSE(d.font.name.isEmpty()) << name;
          EXPECT_GT(d.font.size, 0) << name;
          break;
        case SettingKind::Colour:
        case SettingKind::Text:
          break;
      }
    }
  }
}

TEST(SettingsPages, SampleEntriesMatchTheirPages) {
  const SettingsValues values;
  // def: the built value as the settings file would hold it; a font as "name,size,colour".
  struct Case {
    const char* control;
    const char* section;
    const char* key;
    SettingKind kind;
    QString def;
    // INT_MIN and INT_MAX stand for an integer entry with no narrower range, so such an entry must
    // keep the type's full range.
    int minimum = INT_MIN;
    int maximum = INT_MAX;
  };
  // For a font-and-colour entry def shows only the colour. For a list it is the item text at the
  // default index, empty for the device list. An empty section and key mark a value kept only on
  // the page. Controls and keys may differ, such as "TAGBpm" against "TAGBPM".
  const std::vector<Case> cases = {
      // look
      {"SettingsFormButtonNormalColorFont", "Form", "SettingsFormButtonNormalFont", SettingKind::FontAndColour,
       "clDefault"},
      {"SettingsFormSelectedTabTopColor", "Form", "SettingsFormSelectedTabTopColor", SettingKind::Colour,
       "clMenuHighlight"},
      {"SettingsFormHeaderFontColor", "Form", "SettingsFormHeaderFontColor", SettingKind::Font, "Tahoma,8,clWindow"},
      {"SettingsFormHeaderTextAlign", "Form", "SettingsFormHeaderTextAlign", SettingKind::Integer, "2"},
      {"SettingsFormHeaderProgressBarPosSize", "Form", "SettingsFormHeaderProgressBarPosSize", SettingKind::Integer,
       "1", 1, 2},
      {"SettingsFormHeaderSpectrumStartColorShowTime", "Form", "SettingsFormHeaderSpectrumStartColorShowTime",
       SettingKind::Boolean, "0"},
      // player and tag
      // the device list has no items until the player fills it; its wanted index is page state
      {"SettingsPlayTagPlayerDevices", "PlayTag", "SettingsPlayTagPlayerDevices", SettingKind::ItemIndex, ""},
      {"SettingsPlayTagPlayerDevicesTag", "", "", SettingKind::Integer, "0"},
      {"SettingsPlayTagPlayerFields", "PlayTag", "SettingsPlayTagPlayerFields", SettingKind::Text, "ARTIST  -  TITLE"},
      {"SettingsPlayTagPlayerWebPercentage", "PlayTag", "SettingsPlayTagPlayerWebPercentage", SettingKind::ItemIndex,
       "50"},
      {"SettingsPlayTagPlayerSamplerate", "PlayTag", "SettingsPlayTagPlayerSamplerate", SettingKind::ItemIndex,
       "  44100 bps"},
      {"SettingsPlayTagPlayerDefaultGain", "PlayTag", "SettingsPlayTagPlayerDefaultGain", SettingKind::ItemIndex,
       "  -0.00db"},
      {"SettingsPlayTagPlayerSpectrumSize", "PlayTag", "SettingsPlayTagPlayerSpectrumSize", SettingKind::Integer, "1",
       0, 9},
      {"SettingsPlayTagTagMp3v23", "PlayTag", "SettingsPlayTagTagMp3v23", SettingKind::Boolean, "1"},
      {"SettingsPlayTAGBpm", "PlayTag", "SettingsPlayTAGBPM", SettingKind::Boolean, "0"},
      // library panels
      {"SettingsLibraryPanelWidth", "Library", "SettingsLibraryPanelWidth", SettingKind::Integer, "300"},
      {"SettingsLibraryRatingAlign", "Library", "SettingsLibraryRatingAlign", SettingKind::Integer, "4", 0, 5},
      {"SettingsLibraryDetail1Font2", "Library", "SettingsLibraryDetail1Font2", SettingKind::Font,
       "Tahoma,12,clWindowText"},
      {"SettingsLibraryDetail3Size3", "Library", "SettingsLibraryDetail3Size3", SettingKind::Integer, "5"},
      {"SettingsLibraryDetail4Template", "Library", "SettingsLibraryDetail4Template", SettingKind::Text, ""},
      {"SettingsRadioDetail2Template", "Library", "SettingsRadioDetail2Template", SettingKind::Text,
       "GENRE | GROUP | MOOD"},
      // header and song panels; both spellings of the fixed height are keys of their own
      {"SettingsLibraryTopFixedHeigth", "Album", "SettingsLibraryTopFixedHeigth", SettingKind::Boolean, "0"},
      {"SettingsLibraryTopFixedHeight", "Album", "SettingsLibraryTopFixedHeight", SettingKind::Integer, "100"},
      {"SettingsLibraryTopBorder1", "Album", "SettingsLibraryTopBorder1", SettingKind::Integer, "5", -1, 25},
      {"SettingsLibraryTopDetail3Size3", "Album", "SettingsLibraryTopDetail3Size3", SettingKind::Integer, "0"},
      {"SettingsLibraryTopPlaylistDetail2Template", "Album", "SettingsLibraryTopPlaylistDetail2Template",
       SettingKind::Text, "ARTIST | COMPOSER | CONDUCTOR | TITLE"},
      {"SettingsLibrarySongDetail2Font1", "Album", "SettingsLibrarySongDetail2Font1", SettingKind::Font,
       "Tahoma,7,clWindowText"},
      {"SettingsLibrarySongPlaylistDetail2Template", "Album", "SettingsLibrarySongPlaylistDetail2Template",
       SettingKind::Text, "TAG   BITRATE   SAMPLERATE   YEAR   GENRE   GROUP   MOOD"},
      // values one page reads from another: the reader's kind must be the entry's
      {"SettingsLibraryTopColor2", "Album", "SettingsLibraryTopColor2", SettingKind::Colour, "clBlack"},
      {"SettingsLibrarySongColor3", "Album", "SettingsLibrarySongColor3", SettingKind::Colour, "clBlack"},
      {"SettingsLibrarySongDetail1Font1", "Album", "SettingsLibrarySongDetail1Font1", SettingKind::Font,
       "Tahoma,8,clWindowText"},
      {"SettingsLibraryPanelBorderHeight", "Library", "SettingsLibraryPanelBorderHeight", SettingKind::Integer, "5", 0,
       25},
      {"SettingsPlayTAGLyrics", "PlayTag", "SettingsPlayTAGLyrics", SettingKind::Boolean, "1"},
      // a wider or rounder frame than 25 pixels would leave little window
      {"SettingsFormBorderSize", "Form", "SettingsFormBorderSize", SettingKind::Integer, "1", 0, 25},
  };
  // Named colour constants, so colours print by name, such as clDefault, rather than as numbers.
  const auto names = ui::ColourConstants();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const SettingsValues::Entry& e = values.Get(QString::fromLatin1(c.control));
    EXPECT_EQ(e.section, QString::fromLatin1(c.section));
    EXPECT_EQ(e.key, QString::fromLatin1(c.key));
    ASSERT_EQ(e.kind, c.kind);
    const ui::SettingValue& d = e.defaults;
    QString shown;
    switch (e.kind) {
      case SettingKind::Integer:
      case SettingKind::Boolean:
        shown = QString::number(d.integer);
        EXPECT_EQ(e.minimum, c.minimum);
        EXPECT_EQ(e.maximum, c.maximum);
        break;
      case SettingKind::ItemIndex:
        // A list entry is shown by the text of its selected item, so a wrong index and a wrong
        // item list both fail.
        shown = values.ItemText(e.control);
        break;
      case SettingKind::Colour:
      case SettingKind::FontAndColour:
        shown = platform::ini::ColorToText(d.colour, names);
        break;
      case SettingKind::Font:
        shown = QStringLiteral("%1,%2,%3")
                    .arg(d.font.name)
                    .arg(d.font.size)
                    .arg(platform::ini::ColorToText(d.font.color, names));
        break;
      case SettingKind::Text:
        shown = d.text;
        break;
    }
    EXPECT_EQ(shown, c.def);
  }
  // The gain list runs from "  -0.00db" to "-20.00db" in steps of one.
  const QStringList gains = values.Items(QStringLiteral("SettingsPlayTagPlayerDefaultGain"));
  ASSERT_EQ(gains.size(), 21);
  EXPECT_EQ(gains[9], QStringLiteral("  -9.00db"));
  EXPECT_EQ(gains[10], QStringLiteral("-10.00db"));
  EXPECT_EQ(gains.last(), QStringLiteral("-20.00db"));
}

TEST(SettingsPages, SectionsKeepTheirLoadOrder) {
  const SettingsValues values;
  // Anchors of each section, in the order the section is read and written.
  const std::vector<std::pair<QString, QStringList>> anchors = {
      {"Form",
       {"SettingsFormColorFont", "SettingsFormGroupBorderColor", "SettingsFormLineBorderColor", "SettingsFormTabFont",
        "SettingsFormSelectedTabTopColor", "SettingsFormHeaderFontColor",
        "SettingsFormHeaderSpectrumStartColorShowTime", "SettingsFormFooterFontColor"}},
      {"PlayTag",
       {"SettingsPlayTagPlayerDevices", "SettingsPlayTagPlayerSelectDriver", "SettingsPlayTagPlayerVuMeter",
        "SettingsPlayTagTagApev11", "SettingsPlayTagTagMp3DEL", "SettingsPlayTagTagv24", "SettingsPlayTAGConductor",
        "SettingsPlayTAGBPM", "SettingsPlayTAGArt"}},
      {"Library",
       {"SettingsLibraryFixedColumns", "SettingsLibraryRatingColor", "SettingsLibraryDetailTopAlign",
        "SettingsLibraryDetail1Font1", "SettingsLibraryDetail1Template", "SettingsLibraryDetail2Font1",
        "SettingsLibraryDetail4Template", "SettingsRadioDetail1Template", "SettingsRadioDetail4Template"}},
      {"Album",
       {"SettingsLibraryTopFixedHeigth", "SettingsLibraryTopDetailAlign", "SettingsLibraryTopDetailFont1",
        "SettingsLibraryTopAlbumDetail1Template", "SettingsLibraryTopDetailFont2",
        "SettingsLibraryTopPlaylistDetail1Template", "SettingsLibraryTopRadioDetail4Template",
        "SettingsLibraryTopDetailLyrics", "SettingsLibrarySongFixedHeigth", "SettingsLibrarySongDetail1Font1",
        "SettingsLibrarySongDetail4Size4", "SettingsLibrarySongAlbumDetail2Check",
        "SettingsLibrarySongPlaylistDetail4Check", "SettingsLibrarySongAlbumDetail1Template",
        "SettingsLibrarySongPlaylistDetail4Template"}},
  };
  // The first and last entries of a section must be the first and last anchors. The anchors
  // between them must appear at rising positions.
  for (const auto& [section, keys] : anchors) {
    const auto entries = values.Section(section);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front()->key, keys.front()) << section.toStdString();
    EXPECT_EQ(entries.back()->key, keys.back()) << section.toStdString();
    qsizetype at = -1;
    for (const QString& key : keys) {
      qsizetype found = -1;
      // A linear search for the first entry with this key; a key not found leaves -1, which fails
      // the check against any earlier position.
      for (size_t i = 0; i < entries.size() && found < 0; ++i)
        if (entries[i]->key == key) found = qsizetype(i);
      EXPECT_GT(found, at) << key.toStdString() << " out of order in " << section.toStdString();
      // Keeping the larger of the two positions means a key that was not found does not reset the
      // position, so later anchors are still checked against the last one found.
      at = std::max(at, found);
    }
  }
}

}  // namespace
