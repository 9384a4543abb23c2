/*
 * Checks how RenumberSong rewrites a record's track, disc, tracks and title, and how ReplaceCount
 * fills a COUNT(start,width) mark in a title template. Each test builds a fresh record from
 * Song(), passes a RenumberChoice literal, a zero-based position in the selection and the
 * selection size, then reads the fields back. The first bool of the choice turns renumbering on,
 * the second value is the track index, the third bool turns the title template on, and the last
 * bool turns proper case on or off.
 */
#include "ui/operations/tag_editor/renumber_songs.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/tag_record.h"

namespace ui::tag_editor {
namespace {

// Each field gets a distinct starting value, so the tests can tell which fields RenumberSong
// rewrote and which it kept.
core::TTAGRec Song(const QString& track = QStringLiteral("9")) {
  core::TTAGRec rec = core::NewTagRec();
  rec.filename = QStringLiteral("/music/a/song.mp3");
  rec.artist = QStringLiteral("Band");
  rec.title = QStringLiteral("old title");
  rec.track = track;
  rec.disc = QStringLiteral("4");
  rec.tracks = QStringLiteral("12");
  return rec;
}

// One row per call: trackIndex and position are added to give the new track (index 4, position 2
// gives "07"). The three strings are the expected track, disc and tracks fields.
struct Numbering {
  int trackIndex;
  int position;
  int count;
  const char* track;
  const char* disc;
  const char* tracks;
};

// The tracks field becomes trackIndex plus count. When that last number needs three or more
// digits, every track is padded to that width, the digits before the last two become the disc, and
// tracks is "00". For example, index 0 and position 1099 of 1500 gives "1100", disc "11".
TEST(RenumberSongTest, RenumbersFromTheChosenStart) {
  const std::vector<Numbering> cases = {
      {0, 0, 3, "01", "4", "3"},  // padded to two digits at least
      {0, 2, 3, "03", "4", "3"},
      // From "05" the three songs are 5, 6 and 7 of 7: never a track above its total.
      {4, 0, 3, "05", "4", "7"},
      {4, 2, 3, "07", "4", "7"},
      {0, 9, 12, "10", "4", "12"},
      {0, 0, 99, "01", "4", "99"},
      {0, 0, 150, "001", "0", "00"},  // three digits: disc from the leading digit, tracks "00"
      {0, 104, 150, "105", "1", "00"},
      {0, 1099, 1500, "1100", "11", "00"},
      // A start above the selection size keeps every digit of the number.
      {19, 0, 9, "20", "4", "28"},
      {19, 8, 9, "28", "4", "28"},
      {19, 89, 90, "109", "1", "00"},
  };
  for (const Numbering& c : cases) {
    SCOPED_TRACE(testing::Message() << c.trackIndex << "+" << c.position << " of " << c.count);
    core::TTAGRec rec = Song();
    // Renumbering is on and the title template is off, so the title must come out unchanged.
    RenumberSong({true, c.trackIndex, false, QString(), true}, c.position, c.count, rec);
    EXPECT_EQ(rec.track, QString::fromUtf8(c.track));
    EXPECT_EQ(rec.disc, QString::fromUtf8(c.disc));
    EXPECT_EQ(rec.tracks, QString::fromUtf8(c.tracks));
    EXPECT_EQ(rec.title, QStringLiteral("old title"));
  }
}

// With renumbering off, only the title changes. Count(5,3) counts from 5 at position 0, padded to
// three digits.
TEST(RenumberSongTest, CountInTheTitleTemplate) {
  const RenumberChoice choice{false, 0, true, QStringLiteral("\"Track\" Count(5,3)"), false};
  for (int position = 0; position < 3; ++position) {
    core::TTAGRec rec = Song();
    RenumberSong(choice, position, 3, rec);
    // Positions 0, 1 and 2 must end in "005", "006" and "007".
    EXPECT_TRUE(rec.title.endsWith(QStringLiteral("00") + QString::number(5 + position))) << rec.title.toStdString();
    EXPECT_EQ(rec.track, QStringLiteral("9"));  // the track is not touched without renumbering
  }
}

// Matching is case-insensitive and blanks inside the brackets are allowed. Only the first mark is
// replaced, and bad or missing numbers fall back to 0, so the position alone is shown with at
// least two digits.
TEST(RenumberSongTest, ReplaceCountForms) {
  struct Form {
    const char* pattern;
    int position;
    const char* result;
  };
  const std::vector<Form> forms = {
      {"Part COUNT(1,2)", 0, "Part 01"},
      {"Part count(1,2) end", 4, "Part 05 end"},
      {"Part CoUnT( 7 , 3 )", 0, "Part 007"},
      {"COUNT(1,2) COUNT(1,2)", 1, "02 COUNT(1,2)"},  // only the first one
      {"Part COUNT(5,1)", 9, "Part 14"},              // a narrow width does not cut digits
      {"Part COUNT(5)", 3, "Part 03"},                // no "," reads as 0 and 0
      {"Part COUNT(5", 3, "Part 035"},                // no ")": only the word goes
      {"Part COUNT(a,b)", 2, "Part 02"},
      {"No count here", 2, "No count here"},
      {"Part COUNT(9223372036854775807,1)", 1, "Part 01"},                       // too large a start reads as 0
      {"Part COUNT(1,2000000000)", 0, "Part 00000000000000000000000000000001"},  // width is capped
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.pattern);
    EXPECT_EQ(ReplaceCount(QString::fromUtf8(f.pattern), f.position), QString::fromUtf8(f.result));
  }
}

// The TRACK code prints the padded track, three digits here because the count is 150, yet the
// track field keeps "7/12". When renumbering is also on, the title uses the new number, and
// lower-case codes work too.
TEST(RenumberSongTest, TitleFromTemplateShowsPaddedTrackButKeepsIt) {
  core::TTAGRec rec = Song(QStringLiteral("7/12"));
  RenumberSong({false, 0, true, QStringLiteral("TRACK - ARTIST"), false}, 0, 150, rec);
  EXPECT_EQ(rec.title, QStringLiteral("007 - Band"));
  EXPECT_EQ(rec.track, QStringLiteral("7/12"));

  core::TTAGRec renumbered = Song();
  RenumberSong({true, 0, true, QStringLiteral("track artist"), true}, 1, 3, renumbered);
  EXPECT_EQ(renumbered.track, QStringLiteral("02"));
  EXPECT_EQ(renumbered.title, QStringLiteral("02 Band"));
}

// The artist is reset before the second call so both calls start from the same lower-case text;
// only the proper-case flag differs.
TEST(RenumberSongTest, ProperCaseOfTheNewTitle) {
  core::TTAGRec rec = Song();
  rec.artist = QStringLiteral("the band");
  RenumberSong({false, 0, true, QStringLiteral("ARTIST"), true}, 0, 1, rec);
  EXPECT_EQ(rec.title, QStringLiteral("The Band"));
  rec.artist = QStringLiteral("the band");
  RenumberSong({false, 0, true, QStringLiteral("ARTIST"), false}, 0, 1, rec);
  EXPECT_EQ(rec.title, QStringLiteral("the band"));
}

// With both renumbering and the title template off, the template, index and proper-case flag are
// all ignored.
TEST(RenumberSongTest, NothingChosenChangesNothing) {
  core::TTAGRec rec = Song();
  RenumberSong({false, 3, false, QStringLiteral("TITLE"), true}, 5, 10, rec);
  EXPECT_EQ(rec.track, QStringLiteral("9"));
  EXPECT_EQ(rec.title, QStringLiteral("old title"));
  EXPECT_EQ(rec.tracks, QStringLiteral("12"));
}

}  // namespace
}  // namespace ui::tag_editor
