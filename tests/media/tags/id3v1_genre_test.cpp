// The genre tables and the conversions between genre numbers, names and the
// genre texts of ID3v2.

#include "media/tags/id3v1_genre.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "media/tags/genre_names.h"
#include "tests/support/peer_tools.h"

namespace {

using media::tags::GenreNames;
using media::tags::StandardGenres;
using media::tags::TID3v1Genre;

// A typo in our table would write the wrong number for a name other taggers
// know; id3lib's list is the same standard list with the Winamp extensions.
TEST(GenreTables, StandardGenresAreId3libsListAndThePickerListDiffersOnlyWhereMeant) {
  const test_support::ToolResult run = test_support::RunTool(QStringLiteral("id3v2"), {QStringLiteral("-L")});
  ASSERT_TRUE(run.started) << qPrintable(run.err);
  QStringList id3lib;
  static const QRegularExpression line(QStringLiteral(R"(^\s*(\d+): (.*)$)"));
  for (const QString& text : run.out.split(u'\n')) {
    const QRegularExpressionMatch m = line.match(text);
    // Only a line of the form "N: name" whose N equals the number of names collected so far is
    // taken. The list therefore stays in number order, and stray lines or skipped numbers end the
    // collection rather than shifting names.
    if (m.hasMatch() && m.captured(1).toInt() == id3lib.size()) id3lib.append(m.captured(2).trimmed());
  }
  // The tool must list at least numbers 0 to 147, the range the standard table is compared on.
  ASSERT_GE(id3lib.size(), 148);
  for (int i = 0; i < 148; ++i) EXPECT_EQ(QString(StandardGenres[i]), id3lib[i]) << i;

  // These are the two indexes where the picker list GenreNames spells a name differently from the
  // standard list.
  EXPECT_EQ(QString(StandardGenres[123]), QStringLiteral("A capella"));
  EXPECT_EQ(QString(StandardGenres[141]), QStringLiteral("Christian Rock"));
  // Every other index in 0..147 must hold the same entry in both tables.
  for (int i = 0; i < 148; ++i) {
    if (i == 123 || i == 141) continue;
    EXPECT_EQ(GenreNames[i], StandardGenres[i]) << i;
  }
  EXPECT_EQ(QString(GenreNames[123]), QStringLiteral("Acapella"));
  EXPECT_EQ(QString(GenreNames[141]), QStringLiteral("Cristian Rock"));
  // The picker list has one more entry than the standard range, at index 148.
  EXPECT_EQ(QString(GenreNames[148]), QStringLiteral("Unknown"));
}

TEST(ID3v1Genre, FillGenresListAppendsAllNamesInNumberOrder) {
  QStringList list{QStringLiteral("Already"), QStringLiteral("There")};
  TID3v1Genre().ID3v1_FillGenresList(list);
  // The names are appended, not put in place of the list. The two entries already there stay first
  // and the 149 picker names follow, so picker index i lands at list index 2 + i.
  ASSERT_EQ(list.size(), 2 + 149);
  EXPECT_EQ(list[0], QStringLiteral("Already"));
  EXPECT_EQ(list[2], QStringLiteral("Blues"));
  EXPECT_EQ(list[2 + 123], QStringLiteral("Acapella"));
  EXPECT_EQ(list.last(), QStringLiteral("Unknown"));
}

TEST(ID3v1Genre, NumbersToNamesAndToId3v2Texts) {
  const TID3v1Genre genre;
  // Names come from the picker list, so 141 gives the picker spelling and 148 gives "Unknown"; 149
  // and above give an empty string.
  EXPECT_EQ(genre.ID3v1_InterpretGenre(0), QStringLiteral("Blues"));
  EXPECT_EQ(genre.ID3v1_InterpretGenre(141), QStringLiteral("Cristian Rock"));
  EXPECT_EQ(genre.ID3v1_InterpretGenre(148), QStringLiteral("Unknown"));
  EXPECT_EQ(genre.ID3v1_InterpretGenre(149), QString());
  EXPECT_EQ(genre.ID3v1_InterpretGenre(255), QString());
  // The number is wrapped in parentheses with no range check, so 255 still gives "(255)".
  EXPECT_EQ(genre.ID3v1_ConvertGenreToID3v2(17), QStringLiteral("(17)"));
  EXPECT_EQ(genre.ID3v1_ConvertGenreToID3v2(255), QStringLiteral("(255)"));
}

TEST(ID3v1Genre, StringToGenreIdMatchesThePickerNamesIgnoringCase) {
  const struct {
    const char* text;
    int id;
  } cases[] = {{"Rock", 17},       {"hIP-hOP", 7},  {"Acapella", 123}, {"Cristian Rock", 141},
               {"A capella", 148}, {"Unknown", 148}, {"Rock ", 148},   {"", 148}};
  // Matching ignores case but not blanks. "Rock " with a trailing blank, the standard spelling "A
  // capella" and an empty text all fall to 148, the same as "Unknown".
  for (const auto& c : cases) EXPECT_EQ(TID3v1Genre().ID3v1_StringToGenreID(QString::fromLatin1(c.text)), c.id) << c.text;
}

TEST(ID3v1Genre, Id3v2TextToNumberTakesTheFirstElement) {
  const struct {
    const char* text;
    int id;
  } cases[] = {
      {"(17)", 17},       {"17", 17},          {"  (6)Grunge", 6},   {"(17)Rock", 17},  {"Rock", 17},
      {"jazz, (17)", 8},  {"Unknown", 148},    {"(Remix)", 200},     {"", 200},         {"Not a genre", 200},
      {"300", 44},        // only the low byte of a number is kept
      {"99999999999999999999", 200},
      {"Rock(17)", 17},   // the text before "(" is the element
  };
  // Only the first comma-separated element counts, and 200 is returned when it names no genre. For
  // example, "jazz, (17)" gives 8 from "jazz", "300" keeps its low byte (300 - 256 = 44), and a
  // number too large to parse gives 200.
  for (const auto& c : cases)
    EXPECT_EQ(TID3v1Genre().ID3v2_ConvertGenreToID3v1(QString::fromLatin1(c.text), 200), c.id) << c.text;
}

TEST(ID3v1Genre, Id3v2TextsBecomeReadableLists) {
  const struct {
    const char* text;
    const char* readable;
  } cases[] = {
      {"(17)(6)", "Rock, Grunge"},
      {"(17)Rock", "Rock, Rock"},
      {"Jazz, (8)", "Jazz, Jazz"},
      {"  (31)  ", "Trance"},
      {"Pop,Rock", "Pop, Rock"},
      {"13", "Pop"},
      {"Synthwave", "Synthwave"},
      {"(20)Alternative Indie", "Alternative, Alternative Indie"},
      {"(17", "Rock"},  // no closing parenthesis
      {"()Disco", "Disco"},
      {"", ""},
  };
  // Parenthesised numbers become names, plain texts stay as they are, and all parts are joined
  // with ", ". So "(17)Rock" gives "Rock, Rock" and "(20)Alternative Indie" keeps both parts.
  // Empty parentheses add nothing, and an unclosed "(17" is still read as 17.
  for (const auto& c : cases)
    EXPECT_EQ(TID3v1Genre().ID3v2_MakeGenreReadable(QString::fromLatin1(c.text)), QString::fromLatin1(c.readable))
        << c.text;
}

}  // namespace
