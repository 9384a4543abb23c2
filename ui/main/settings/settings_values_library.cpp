// The library-panel page: the size or count of the album and station grid
// panels, their colours, borders, corners, art and rating places, and four
// detail lines per panel (two fonts, four spacing values, a template).

#include <array>

#include "ui/main/settings/settings_values_entries.h"

namespace ui::settings_entries {

namespace {

// The defaults of one detail line: one size shared by both of its fonts, the four spacing values
// Size1 to Size4, and the template of the album panel and of the station panel.
struct DetailLine {
  int fontSize;
  std::array<int, 4> sizes;
  const char* albumTemplate;
  const char* stationTemplate;
};

constexpr std::array<DetailLine, 4> kLines = {{
    {12, {5, 5, 5, 0}, "ALBUM", "NAME"},
    {8, {5, 15, 5, 0}, "ARTIST | COMPOSER | CONDUCTOR", "GENRE | GROUP | MOOD"},
    {8, {0, 15, 5, 0}, "YEAR | GENRE | MOOD | GROUP", "COUNTRY | CITY"},
    {8, {0, 15, 5, 0}, "", ""},
}};

}  // namespace

// The entries come out in a fixed order: the fixed list, then the four DetailNAlign boxes and the
// top-align box, then for each line Font1, Font2 and Size1 to Size4 followed by its album
// template, and last the four station templates.
std::vector<Entry> LibraryEntries() {
  const QString s = QStringLiteral("Library");
  std::vector<Entry> entries = {
      Boolean(s, "SettingsLibraryFixedColumns", false),
      Integer(s, "SettingsLibraryPanelColumns", 3, 0, 25),
      Integer(s, "SettingsLibraryPanelRows", 7, 0, 25),
      Integer(s, "SettingsLibraryPanelWidth", 300),
      Integer(s, "SettingsLibraryPanelHeight", 90),
      Colour(s, "SettingsLibraryPanelColor1", "clWhite"),
      Colour(s, "SettingsLibraryPanelColor2", "clMedGray"),
      Colour(s, "SettingsLibraryPanelColor3", "clBlack"),
      Integer(s, "SettingsLibraryPanelBorderWidth", 5, 0, 25),
      Integer(s, "SettingsLibraryPanelBorderHeight", 5, 0, 25),
      Integer(s, "SettingsLibraryPanelCorner1", 0, 0, 25),
      Integer(s, "SettingsLibraryPanelCorner2", 0, 0, 25),
      Boolean(s, "SettingsLibraryArtLeftRight", false),
      Integer(s, "SettingsLibraryArtLeft", 3, 0, 25),
      Integer(s, "SettingsLibraryArtRight", 0, 0, 25),
      Boolean(s, "SettingsLibraryArtTopBottom", false),
      Integer(s, "SettingsLibraryArtTop", 3, 0, 25),
      Integer(s, "SettingsLibraryArtBottom", 3, 0, 25),
      Boolean(s, "SettingsLibraryRatingTopLeft", true),
      Integer(s, "SettingsLibraryRatingLeft", 3, 0, 25),
      Integer(s, "SettingsLibraryRatingTop", 1, 0, 25),
      // the page wraps these round to 1..4 and 1..2
      Integer(s, "SettingsLibraryRatingAlign", 4, 0, 5),
      Integer(s, "SettingsLibraryRatingType", 1, 0, 3),
      Integer(s, "SettingsLibraryRatingSize", 12, 0, 25),
      Colour(s, "SettingsLibraryRatingColor", "clBlack"),
  };
  // Every line's align box starts checked, whatever its row holds.
  for (int n = 1; n <= 4; ++n)
    entries.push_back(Boolean(s, QStringLiteral("SettingsLibraryDetail%1Align").arg(n), true));
  entries.push_back(Boolean(s, "SettingsLibraryDetailTopAlign", true));

  // For example, n = 2 reads row 1 and yields SettingsLibraryDetail2Font1 and
  // SettingsLibraryDetail2Font2 at 8 points, SettingsLibraryDetail2Size1 to Size4 as 5, 15, 5 and
  // 0, and the template "ARTIST | COMPOSER | CONDUCTOR".
  for (int n = 1; n <= 4; ++n) {
    const DetailLine& line = kLines[size_t(n - 1)];
    const QString name = QStringLiteral("SettingsLibraryDetail%1").arg(n);
    // Both fonts use BuiltFont's default colour, clWindowText.
    entries.push_back(Font(s, name + QStringLiteral("Font1"), BuiltFont(line.fontSize)));
    entries.push_back(Font(s, name + QStringLiteral("Font2"), BuiltFont(line.fontSize)));
    for (int i = 1; i <= 4; ++i)
      entries.push_back(Integer(s, name + QStringLiteral("Size%1").arg(i), line.sizes[size_t(i - 1)]));
    // Only the album template is pushed inside this loop. The station templates are collected
    // afterwards, so all four album lines stay together in the load and save order.
    entries.push_back(Text(s, name + QStringLiteral("Template"), QString::fromLatin1(line.albumTemplate)));
  }
  for (int n = 1; n <= 4; ++n)
    entries.push_back(Text(s, QStringLiteral("SettingsRadioDetail%1Template").arg(n),
                           QString::fromLatin1(kLines[size_t(n - 1)].stationTemplate)));
  return entries;
}

}  // namespace ui::settings_entries
