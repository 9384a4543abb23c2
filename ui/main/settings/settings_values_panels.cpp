// The top-panel and song-panel pages: the headers of the album, play-queue and
// station views (height, colours, borders, corners, art and rating places,
// four detail lines with their templates) and the song panels below them.

#include <array>
#include <iterator>

#include "ui/main/settings/settings_values_entries.h"

namespace ui::settings_entries {

namespace {

// The defaults of one header detail line: a single font size, since a header line has one font
// where library and song lines have two, four spacing values, and a template for each of the
// album, play-queue and station headers.
struct HeaderLine {
  int fontSize;
  std::array<int, 4> sizes;
  const char* albumTemplate;
  const char* queueTemplate;
  const char* stationTemplate;
};

constexpr std::array<HeaderLine, 4> kHeaderLines = {{
    {12, {5, 5, 5, 0}, "ALBUM", "ALBUM", "NAME"},
    {8,
     {5, 15, 5, 0},
     "ARTIST | COMPOSER | CONDUCTOR",
     "ARTIST | COMPOSER | CONDUCTOR | TITLE",
     "GENRE | GROUP | MOOD"},
    {8, {0, 15, 0, 0}, "YEAR | GENRE | MOOD | GROUP", "YEAR | GENRE | MOOD | GROUP", "COUNTRY | CITY"},
    {8, {0, 0, 0, 0}, "", "", ""},
}};

// The defaults of one song line: one size shared by its two fonts, four spacing values, and the
// single template both views start from.
struct SongLine {
  int fontSize;
  std::array<int, 4> sizes;
  const char* songTemplate;  // the album's songs and the play queue alike
};

// three blanks between the words
constexpr std::array<SongLine, 4> kSongLines = {{
    {8, {5, 10, 5, 5}, "DISCTRACK   ARTIST   TITLE"},
    {7, {0, 10, 5, 0}, "TAG   BITRATE   SAMPLERATE   YEAR   GENRE   GROUP   MOOD"},
    {7, {0, 0, 5, 0}, "FILENAME"},
    {7, {0, 0, 5, 0}, ""},
}};

// The entries come out in this order: the fixed list, then the four detail boxes and the align
// box, then for each line its font, Size1 to Size4 and album template, then the four queue
// templates, the four station templates, and last the lyrics box.
std::vector<Entry> HeaderEntries(const QString& s) {
  std::vector<Entry> entries = {
      // both spellings are real keys: the check box and the spin edit
      Boolean(s, "SettingsLibraryTopFixedHeigth", false),
      Integer(s, "SettingsLibraryTopFixedHeight", 100),
      Colour(s, "SettingsLibraryTopColor1", "clMedGray"),
      Colour(s, "SettingsLibraryTopColor2", "clBlack"),
      Integer(s, "SettingsLibraryTopBorder1", 5, -1, 25),
      Integer(s, "SettingsLibraryTopBorder2", 0, -1, 25),
      Integer(s, "SettingsLibraryTopCorner1", 0, 0, 25),
      Integer(s, "SettingsLibraryTopCorner2", 0, 0, 25),
      Boolean(s, "SettingsLibraryTopArtleftRight", false),
      Integer(s, "SettingsLibraryTopArtleft", 3, 0, 25),
      Integer(s, "SettingsLibraryTopArtRight", 0, 0, 25),
      Boolean(s, "SettingsLibraryTopArtTopBottom", false),
      Integer(s, "SettingsLibraryTopArtTop", 3, 0, 25),
      Integer(s, "SettingsLibraryTopArtBottom", 3, 0, 25),
      Boolean(s, "SettingsLibraryTopRatingCornerSize", true),
      Integer(s, "SettingsLibraryTopRatingCorner1", 5, 0, 25),
      Integer(s, "SettingsLibraryTopRatingCorner2", 10, 0, 25),
      // the page wraps these round to 1..4 and 1..2
      Integer(s, "SettingsLibraryTopRatingAlign", 2, 0, 5),
      Integer(s, "SettingsLibraryTopRatingType", 1, 0, 3),
      Integer(s, "SettingsLibraryTopRatingSize", 12, 0, 25),
      Colour(s, "SettingsLibraryTopRatingColor", "clBlack"),
  };
  for (int n = 1; n <= 4; ++n) entries.push_back(Boolean(s, QStringLiteral("SettingsLibraryTopDetail%1").arg(n), true));
  entries.push_back(Boolean(s, "SettingsLibraryTopDetailAlign", true));

  // For example, n = 1 gives SettingsLibraryTopDetailFont1 at 12 points and
  // SettingsLibraryTopDetail1Size1 to Size4 as 5, 5, 5 and 0.
  for (int n = 1; n <= 4; ++n) {
    const HeaderLine& line = kHeaderLines[size_t(n - 1)];
    // Here the number follows "Font", unlike SettingsLibraryDetail%1Font1 on the library page.
    // These names are stored keys, so they must stay as they are.
    entries.push_back(Font(s, QStringLiteral("SettingsLibraryTopDetailFont%1").arg(n), BuiltFont(line.fontSize)));
    for (int i = 1; i <= 4; ++i)
      entries.push_back(
          Integer(s, QStringLiteral("SettingsLibraryTopDetail%1Size%2").arg(n).arg(i), line.sizes[size_t(i - 1)]));
    entries.push_back(Text(s, QStringLiteral("SettingsLibraryTopAlbumDetail%1Template").arg(n),
                           QString::fromLatin1(line.albumTemplate)));
  }
  // The play-queue templates are stored under "Playlist" names, after all four album templates.
  for (int n = 1; n <= 4; ++n)
    entries.push_back(Text(s, QStringLiteral("SettingsLibraryTopPlaylistDetail%1Template").arg(n),
                           QString::fromLatin1(kHeaderLines[size_t(n - 1)].queueTemplate)));
  for (int n = 1; n <= 4; ++n)
    entries.push_back(Text(s, QStringLiteral("SettingsLibraryTopRadioDetail%1Template").arg(n),
                           QString::fromLatin1(kHeaderLines[size_t(n - 1)].stationTemplate)));
  // This box is appended after all the templates, so it is loaded and saved last in the header
  // part.
  entries.push_back(Boolean(s, "SettingsLibraryTopDetailLyrics", true));
  return entries;
}

std::vector<Entry> SongEntries(const QString& s) {
  std::vector<Entry> entries = {
      Boolean(s, "SettingsLibrarySongFixedHeigth", false), Integer(s, "SettingsLibrarySongFixedHeight", 40),
      Colour(s, "SettingsLibrarySongColor1", "clWhite"),   Colour(s, "SettingsLibrarySongColor2", "clMedGray"),
      Colour(s, "SettingsLibrarySongColor3", "clBlack"),   Integer(s, "SettingsLibrarySongBorder1", 5, 0, 25),
      Integer(s, "SettingsLibrarySongBorder2", 5, 0, 25),  Integer(s, "SettingsLibrarySongCorner1", 0, 0, 25),
      Integer(s, "SettingsLibrarySongCorner2", 0, 0, 25),  Boolean(s, "SettingsLibrarySongDetailAlign", true),
  };
  for (int n = 1; n <= 4; ++n) {
    const SongLine& line = kSongLines[size_t(n - 1)];
    const QString name = QStringLiteral("SettingsLibrarySongDetail%1").arg(n);
    entries.push_back(Font(s, name + QStringLiteral("Font1"), BuiltFont(line.fontSize)));
    entries.push_back(Font(s, name + QStringLiteral("Font2"), BuiltFont(line.fontSize)));
    for (int i = 1; i <= 4; ++i)
      entries.push_back(Integer(s, name + QStringLiteral("Size%1").arg(i), line.sizes[size_t(i - 1)]));
  }
  // Lines 2 to 4 are drawn when switched on and their template is not empty.
  for (const char* view : {"Album", "Playlist"})
    for (int n = 2; n <= 4; ++n)
      entries.push_back(Boolean(
          s, QStringLiteral("SettingsLibrarySong%1Detail%2Check").arg(QString::fromLatin1(view)).arg(n), n == 2));
  for (const char* view : {"Album", "Playlist"})
    for (int n = 1; n <= 4; ++n)
      entries.push_back(
          Text(s, QStringLiteral("SettingsLibrarySong%1Detail%2Template").arg(QString::fromLatin1(view)).arg(n),
               QString::fromLatin1(kSongLines[size_t(n - 1)].songTemplate)));
  return entries;
}

}  // namespace

// The header and song entries share the "Album" section; the headers come first, and this combined
// order is the section's load and save order.
std::vector<Entry> PanelEntries() {
  const QString s = QStringLiteral("Album");
  std::vector<Entry> entries = HeaderEntries(s);
  std::vector<Entry> songs = SongEntries(s);
  // Move iterators hand the song entries over instead of copying their strings and fonts; songs is
  // not used afterwards.
  entries.insert(entries.end(), std::make_move_iterator(songs.begin()), std::make_move_iterator(songs.end()));
  return entries;
}

}  // namespace ui::settings_entries
