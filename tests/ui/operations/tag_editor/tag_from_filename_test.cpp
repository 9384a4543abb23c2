/*
 * Checks TagFromFileName, which reads tag fields out of a record's file name by matching it
 * against a template of field words such as TRACK or TITLE, the text between them serving as
 * separators. It takes a source record and writes into a target record, which may be the same
 * object, and it returns whether the name fits the template. Each case copies the source first, so
 * any field the template leaves alone must compare equal to the source. HasAlbumArtist is checked
 * after a call to see whether an album artist has been set.
 */
#include "ui/operations/tag_editor/tag_from_filename.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/tag_record.h"

namespace ui::tag_editor {
namespace {

// Every field the cases look at gets a distinct old value, so a kept field is told apart from one
// that was written. The folder name holds a dot to show that only the file name is read.
core::TTAGRec SongAt(const QString& fileName) {
  core::TTAGRec rec = core::NewTagRec();
  rec.filename = QStringLiteral("/music/Some.Band/") + fileName;
  rec.directory = QStringLiteral("/music/Some.Band/");
  rec.artist = QStringLiteral("Old Artist");
  rec.album = QStringLiteral("Old Album");
  rec.title = QStringLiteral("Old Title");
  rec.track = QStringLiteral("3");
  rec.disc = QStringLiteral("2");
  rec.year = QStringLiteral("1980");
  return rec;
}

// The optional fields default to nullptr, so a row lists expectations only up to the last field it
// checks.
struct Case {
  const char* name;
  const char* pattern;
  const char* file;
  bool properCase;
  // Expected fields; nullptr means "kept from the source record".
  const char* artist = nullptr;
  const char* album = nullptr;
  const char* title = nullptr;
  const char* track = nullptr;
  const char* disc = nullptr;
  const char* year = nullptr;
  const char* albumartist = nullptr;
};

// Numbers are split by place. "105" read as DISCTRACK gives disc "01" and track "05", and a TRACK
// of 212 is split the same way into track "12" and disc "02". A repeated field joins its pieces:
// text with a blank, year directly ("19" and "99" give "1999"), and disc with the later piece
// first ("1" and "2" give "21"). X skips the text it covers.
TEST(TagFromFileNameTest, FillsFieldsByTemplate) {
  const std::vector<Case> cases = {
      {"track and title, proper case off", "TRACK - TITLE", "07 - My_song.mp3", false, nullptr, nullptr, "My song",
       "7"},
      {"track and title, proper case on", "TRACK - TITLE", "07 - My_song.mp3", true, nullptr, nullptr, "My Song", "7"},
      {"template in lower case", "track - title", "07 - My_song.mp3", false, nullptr, nullptr, "My song", "7"},
      {"disc and track in one number", "DISCTRACK TITLE", "105 Intro.mp3", false, nullptr, nullptr, "Intro", "05",
       "01"},
      {"track above 99 alone", "TRACK TITLE", "212 Outro.flac", false, nullptr, nullptr, "Outro", "12", "02"},
      {"four fields", "ARTIST - ALBUM - TRACK - TITLE", "Band - Record - 03 - Song.ogg", false, "Band", "Record",
       "Song", "3"},
      {"separators compared ignoring case", "ARTIST AND TITLE", "Band and Song.mp3", false, "Band", nullptr, "Song"},
      {"x in a separator drains", "TRACK-X-TITLE", "07-junk-Song.mp3", false, nullptr, nullptr, "Song", "7"},
      {"drain at the front", "X - ARTIST - TITLE", "CD1 - Band - Song.mp3", false, "Band", nullptr, "Song"},
      {"repeated text field joins with a blank", "ARTIST - ARTIST - TITLE", "Band - Guest - Song.mp3", false,
       "Band Guest", nullptr, "Song"},
      {"repeated year joins directly", "YEAR-YEAR TITLE", "19-99 Song.mp3", false, nullptr, nullptr, "Song", nullptr,
       nullptr, "1999"},
      {"repeated disc puts the later piece first", "DISC-DISC TITLE", "1-2 Song.mp3", false, nullptr, nullptr, "Song",
       nullptr, "21"},
      // A separator must stand in the name where the template has it: else
      // the name does not fit and every field keeps its value.
      {"separator that does not occur", "TRACK # TITLE", "07 - Song.mp3", false},
      {"fewer parts than the template", "ALBUM - ARTIST - TRACK - TITLE", "03 - Last Ferry.mp3", true},
      {"a name that is one part", "TRACK - TITLE", "Intro.mp3", false},
      {"leading text the name does not start with", "CD TRACK - TITLE", "07 - Song.mp3", false},
      {"leading text compared ignoring case", "CD TRACK - TITLE", "cd 07 - Song.mp3", false, nullptr, nullptr, "Song",
       "7"},
      {"blanks, underscores and dots leave numbers", "TRACK - TITLE", "0_7. - Song.mp3", false, nullptr, nullptr,
       "Song", "7"},
      {"track that is no number gives 0", "TRACK - TITLE", "Intro - Song.mp3", false, nullptr, nullptr, "Song", "0"},
      {"blanks leave the year", "YEAR - TITLE", "19 99 - Song.mp3", false, nullptr, nullptr, "Song", nullptr, nullptr,
       "1999"},
      {"album artist found", "ALBUMARTIST - TITLE", "Band - Song.mp3", false, nullptr, nullptr, "Song", nullptr,
       nullptr, nullptr, "Band"},
      {"album artist code without a value", "ALBUMARTISTTITLE", "Band - Song.mp3", false, nullptr, nullptr,
       "Band - Song", nullptr, nullptr, nullptr, "Various Artists"},
      {"dots in the name, only the extension goes", "ARTIST - TITLE", "Mr. Big - Song.mp3", false, "Mr. Big", nullptr,
       "Song"},
      {"literal at the end of the template", "TITLE (YEAR)", "Song (1999).mp3", false, nullptr, nullptr, "Song",
       nullptr, nullptr, "1999"},
      {"percent signs in the template are ignored", "%TRACK% - %TITLE%", "07 - Song.mp3", false, nullptr, nullptr,
       "Song", "7"},
      {"no field word at all", "SOMETHING", "07 - Song.mp3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const core::TTAGRec source = SongAt(QString::fromUtf8(c.file));
    core::TTAGRec rec = source;
    // rec starts as a copy of source, so a name that does not fit leaves every field equal to the
    // source.
    TagFromFileName(QString::fromUtf8(c.pattern), source, c.properCase, rec);
    // A null expectation means the field must still hold the source's value.
    auto expect = [](const char* want, const QString& kept, const QString& got) {
      EXPECT_EQ(got, want ? QString::fromUtf8(want) : kept);
    };
    expect(c.artist, source.artist, rec.artist);
    expect(c.album, source.album, rec.album);
    expect(c.title, source.title, rec.title);
    expect(c.track, source.track, rec.track);
    expect(c.disc, source.disc, rec.disc);
    expect(c.year, source.year, rec.year);
    expect(c.albumartist, source.albumartist, rec.albumartist);
  }
}

// rec starts default-constructed, so each field checked here must come from the name or the
// source. With proper case on, the underscore in "x_y" becomes a blank and both words are
// capitalised.
TEST(TagFromFileNameTest, RatingsAndOtherFields) {
  const core::TTAGRec source = SongAt(QStringLiteral("4 - 2 - Jazz - Calm - x_y - Notes.mp3"));
  core::TTAGRec rec;
  TagFromFileName(QStringLiteral("RATING - ALBUMRATING - GENRE - MOOD - COMPOSER - COMMENT"), source, true, rec);
  EXPECT_EQ(rec.rating, 4);
  EXPECT_EQ(rec.albumrating, 2);
  EXPECT_EQ(rec.genre, QStringLiteral("Jazz"));
  EXPECT_EQ(rec.mood, QStringLiteral("Calm"));
  EXPECT_EQ(rec.composer, QStringLiteral("X Y"));
  EXPECT_EQ(rec.comment, QStringLiteral("Notes"));
  EXPECT_EQ(rec.filename, source.filename);

  // A rating that is not a number gives 0 rather than keeping the earlier 4.
  TagFromFileName(QStringLiteral("RATING - TITLE"), SongAt(QStringLiteral("five - Song.mp3")), false, rec);
  EXPECT_EQ(rec.rating, 0);
}

// A name that does not fit still writes the source's values into rec, replacing the "Song" title
// set by the first call.
TEST(TagFromFileNameTest, SaysWhetherTheNameFitsTheTemplate) {
  core::TTAGRec rec;
  EXPECT_TRUE(TagFromFileName(QStringLiteral("TRACK - TITLE"), SongAt(QStringLiteral("07 - Song.mp3")), false, rec));
  EXPECT_FALSE(TagFromFileName(QStringLiteral("ALBUM - ARTIST - TRACK - TITLE"),
                               SongAt(QStringLiteral("03 - Last Ferry.mp3")), true, rec));
  EXPECT_EQ(rec.title, QStringLiteral("Old Title"));
  EXPECT_EQ(rec.album, QStringLiteral("Old Album"));
  // A template that names no field takes nothing either.
  EXPECT_FALSE(TagFromFileName(QStringLiteral("SOMETHING"), SongAt(QStringLiteral("07 - Song.mp3")), false, rec));
}

// Source and target are one object, so the fields must be read before any of them is overwritten.
TEST(TagFromFileNameTest, SourceAndRecordMayBeOneObject) {
  core::TTAGRec rec = SongAt(QStringLiteral("07 - Song.mp3"));
  TagFromFileName(QStringLiteral("TRACK - TITLE"), rec, false, rec);
  EXPECT_EQ(rec.track, QStringLiteral("7"));
  EXPECT_EQ(rec.title, QStringLiteral("Song"));
}

// Every template is tried against every name. The only check is that the title never picks up a
// '*', besides the calls not crashing.
TEST(TagFromFileNameTest, StrangeTemplatesAndNamesDoNotBreak) {
  // Separators longer than the name, empty names and names holding the end mark.
  for (const char* pattern : {"", "TRACK", "X", "TITLE - - - - - - - - - - - ARTIST", "- - - - - - - TITLE",
                              "TRACKTITLEARTISTALBUM", "DISCTRACK"}) {
    for (const char* file : {"", ".mp3", "a", "***.mp3", "07 - Song***x.mp3"}) {
      SCOPED_TRACE(std::string(pattern) + " / " + file);
      core::TTAGRec rec;
      TagFromFileName(QString::fromUtf8(pattern), SongAt(QString::fromUtf8(file)), true, rec);
      EXPECT_FALSE(rec.title.contains(u'*'));
    }
  }
}

// A template without ALBUMARTIST carries the source's own album artist over unchanged.
TEST(TagFromFileNameTest, PreviewTicksAlbumArtist) {
  core::TTAGRec rec = SongAt(QStringLiteral("Band - Song.mp3"));
  EXPECT_FALSE(HasAlbumArtist(rec));
  TagFromFileName(QStringLiteral("ALBUMARTIST - TITLE"), SongAt(QStringLiteral("Band - Song.mp3")), false, rec);
  EXPECT_TRUE(HasAlbumArtist(rec));
  core::TTAGRec withOwn = SongAt(QStringLiteral("Band - Song.mp3"));
  withOwn.albumartist = QStringLiteral("Kept");
  TagFromFileName(QStringLiteral("ARTIST - TITLE"), withOwn, false, rec);
  EXPECT_EQ(rec.albumartist, QStringLiteral("Kept"));
  EXPECT_TRUE(HasAlbumArtist(rec));
}

}  // namespace
}  // namespace ui::tag_editor
