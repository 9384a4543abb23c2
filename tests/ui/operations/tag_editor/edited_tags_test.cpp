// The record an edit writes: which fields the editor's controls give, what
// the file-name dialog and the strip settings add, and how the album row
// follows.

#include "ui/operations/tag_editor/edited_tags.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/tag_record.h"

// Failures show values as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ui::tag_editor {
namespace {

using F = EditorField;

// A song record with every tag filled so a lost or changed value shows up: lower-case title,
// mixed-case group and album artist left empty give proper case and the album-artist rules
// something to change, the two-line comment escapes the one-line-comment option, and picture bytes
// plus one extra tag row are compared as well.
core::TTAGRec FileRecord() {
  core::TTAGRec r = core::NewTagRec();
  r.filename = QStringLiteral("/music/AC-DC/07 - back in black.mp3");
  r.title = QStringLiteral("back in black");
  r.artist = QStringLiteral("AC/DC");
  r.album = QStringLiteral("Back in Black");
  r.albumartist = QString();
  r.genre = QStringLiteral("Rock");
  r.year = QStringLiteral("1980");
  r.released = QStringLiteral("1980-07-25");
  r.group = QStringLiteral("gRoup");
  r.mood = QStringLiteral("loud");
  r.performer = QStringLiteral("Perf");
  r.conductor = QStringLiteral("Cond");
  r.composer = QStringLiteral("Young");
  r.track = QStringLiteral("7/10");
  r.tracks = QStringLiteral("10");
  r.disc = QStringLiteral("1");
  r.discs = QStringLiteral("1");
  r.comment = QStringLiteral("first line\nsecond line");
  r.lyrics = QStringLiteral("la la");
  r.haslyrics = true;
  r.hasart = true;
  r.albumart = QByteArray("\xff\xd8 jpeg");
  r.rating = 4;
  r.songrating = 4;
  r.albumrating = 3;
  r.extratags = {QStringLiteral("TXXX|CATALOG|CAT-1")};
  return r;
}

// What the editor shows for Record before the user touches it: the start
// marks of one song (title, track, artist; the hidden album artist turned
// into a marked "Various Artists") or of a selection (placeholders).
EditorSnapshot Shown(const core::TTAGRec& r, bool single) {
  EditorSnapshot s;
  auto text = [&](F field, const QString& value, bool marked = false) {
    s[field].text = value;
    s[field].marked = marked;
  };
  text(F::Album, r.album);
  text(F::AlbumArtist, QStringLiteral("Various Artists"), true);
  s[F::AlbumArtist].visible = false;
  s[F::AlbumArtist].enabled = false;
  text(F::Artist, r.artist, single);
  text(F::Genre, r.genre);
  text(F::Year, r.year);
  text(F::Released, r.released);
  text(F::Group, r.group);
  text(F::Mood, r.mood);
  text(F::Performer, r.performer);
  text(F::Conductor, r.conductor);
  text(F::Composer, r.composer);
  // Disc, Discs and Tracks appear zero-padded and marked, unlike the record's "1", "1" and "10";
  // the save-without-edits test expects these shown forms never to reach the record on their own.
  text(F::Disc, QStringLiteral("01"), true);
  text(F::Discs, QStringLiteral("01"), true);
  text(F::Tracks, QStringLiteral("10"), true);
  text(F::Comment, r.comment);
  if (single) {
    text(F::Title, r.title, true);
    text(F::Track, QStringLiteral("07"), true);
    text(F::Lyrics, r.lyrics);
  } else {
    text(F::Title, QStringLiteral("<<< multiple songs selected! >>>"));
    text(F::Track, QStringLiteral("--"));
    text(F::Lyrics, QStringLiteral("<<< multiple songs selected! >>>"));
    // In a selection the song-level controls are also disabled, besides holding placeholders.
    for (F f : {F::Title, F::Track, F::Lyrics}) s[f].enabled = false;
  }
  s[F::SongRating].index = r.songrating;
  s[F::AlbumRating].index = r.albumrating;
  s[F::HasArchive].checked = r.hasarchive;
  s[F::HasArt].checked = r.hasart;
  s[F::HasLyrics].checked = r.haslyrics;
  s.otherTagRows = r.extratags;
  s.singleSong = single;
  // Proper case on and the one-line-comment option off by default, so each test turns on only the
  // behaviour it checks.
  s.useProperCase = true;
  s.clearOneLineComment = false;
  return s;
}

// Mimics the user typing: the text and its change mark are set together.
void Edit(EditorSnapshot& s, F field, const QString& text) {
  s[field].text = text;
  s[field].marked = true;
}

// The texts and numbers a tag can hold, for comparing whole records.
std::vector<QString> Values(const core::TTAGRec& r) {
  // Song rating and the archive flag are not in this list, so two records can compare equal here
  // while those differ; the archive test relies on that.
  return {r.title,
          r.artist,
          r.album,
          r.albumartist,
          r.genre,
          r.year,
          r.released,
          r.group,
          r.mood,
          r.performer,
          r.conductor,
          r.composer,
          r.track,
          r.tracks,
          r.disc,
          r.discs,
          r.comment,
          r.lyrics,
          QString::number(r.rating),
          QString::number(r.albumrating),
          r.extratags.join(u'\n'),
          QString::fromLatin1(r.albumart.toHex()),
          QString::number(r.haslyrics),
          QString::number(r.hasart)};
}

// Defaults that ask for no stripping and no file-name dialog, so tests see only the editor's
// effect.
const TagStripSettings kNoStrips;
const FileNameChoice kNoFileName;

// Every combination of one song or a selection and both apply modes: a snapshot straight from
// Shown must give back the file's values and ask for nothing. The third argument is true here for
// a selection.
TEST(BuildEditedTagsTest, SaveWithoutEditsKeepsEveryValue) {
  for (bool single : {true, false}) {
    for (ApplyMode mode : {ApplyMode::ChangedFields, ApplyMode::Fill}) {
      SCOPED_TRACE(testing::Message() << "single " << single << " mode " << int(mode));
      const core::TTAGRec file = FileRecord();
      const EditedTags out = BuildEditedTags(Shown(file, single), mode, !single, kNoFileName, kNoStrips, file);
      EXPECT_EQ(Values(out.New), Values(file));
      EXPECT_TRUE(out.taken.isEmpty());
      EXPECT_FALSE(out.removePicture);
      EXPECT_FALSE(out.removeUnused);
      EXPECT_FALSE(out.writeNeeded);
    }
  }
}

TEST(BuildEditedTagsTest, ChangedFieldsTakeOnlyWhatWasEdited) {
  struct Case {
    F field;
    const char* typed;
    // Member pointer to the one record field the case expects to change; all others must stay as
    // in FileRecord.
    QString core::TTAGRec::*value;
    const char* written;
  };
  // Proper case reaches genre, album, title and mood but not composer; a date year and an unpadded
  // track are written as typed, and an emptied comment is written as empty.
  const std::vector<Case> cases = {
      {F::Genre, "jazz fusion", &core::TTAGRec::genre, "Jazz Fusion"},
      {F::Album, "ñandú", &core::TTAGRec::album, "Ñandú"},
      {F::Year, "2003-05-17", &core::TTAGRec::year, "2003-05-17"},
      {F::Track, "7", &core::TTAGRec::track, "7"},
      {F::Tracks, "12", &core::TTAGRec::tracks, "12"},
      {F::Comment, "", &core::TTAGRec::comment, ""},
      {F::Title, "new title", &core::TTAGRec::title, "New Title"},
      {F::Composer, "bach", &core::TTAGRec::composer, "bach"},  // no proper case outside the seven
      {F::Mood, "calm", &core::TTAGRec::mood, "Calm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const core::TTAGRec file = FileRecord();
    EditorSnapshot editor = Shown(file, true);
    Edit(editor, c.field, QString::fromUtf8(c.typed));
    const EditedTags out = BuildEditedTags(editor, ApplyMode::ChangedFields, false, kNoFileName, kNoStrips, file);
    core::TTAGRec expected = file;
    // The expected record is the file with only the pointed-to field replaced.
    expected.*c.value = QString::fromUtf8(c.written);
    EXPECT_EQ(Values(out.New), Values(expected));
    EXPECT_TRUE(out.taken.contains(c.field));
    EXPECT_TRUE(out.changed.contains(c.field));
    EXPECT_TRUE(out.writeNeeded);
  }
}

// None of these texts may ever be written into any of the 17 fields, marked or not, in either
// mode: 6 texts × 17 fields × 2 marks × 2 modes = 408 runs. "<..>" is the album row's differing
// marker.
TEST(BuildEditedTagsTest, PlaceholdersAreNeverValues) {
  const QString placeholders[] = {QStringLiteral("<<< multiple albums selected! >>>"),
                                  QStringLiteral("<<< multiple artists selected! >>>"),
                                  QStringLiteral("<<< multiple songs selected! >>>"),
                                  QStringLiteral("--"),
                                  QStringLiteral("<..>"),
                                  QStringLiteral(" -- ")};
  const F fields[] = {F::Album, F::Artist, F::Title,     F::Genre,     F::Year,     F::Released,
                      F::Group, F::Mood,   F::Performer, F::Conductor, F::Composer, F::Disc,
                      F::Discs, F::Track,  F::Tracks,    F::Comment,   F::Lyrics};
  for (ApplyMode mode : {ApplyMode::ChangedFields, ApplyMode::Fill}) {
    for (const QString& placeholder : placeholders) {
      for (F field : fields) {
        for (bool marked : {false, true}) {
          SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " field " << int(field) << " "
                                          << placeholder.toStdString() << " marked " << marked);
          const core::TTAGRec file = FileRecord();
          EditorSnapshot editor = Shown(file, true);
          editor[field].text = placeholder;
          editor[field].marked = marked;
          const EditedTags out = BuildEditedTags(editor, mode, false, kNoFileName, kNoStrips, file);
          EXPECT_EQ(Values(out.New), Values(file));
          EXPECT_FALSE(out.taken.contains(field));
        }
      }
    }
  }
}

// While the album-artist control is hidden, the record keeps its own empty album artist whatever
// the control holds; once visible, its text is taken and proper-cased.
TEST(BuildEditedTagsTest, HiddenAlbumArtistIsNeverTaken) {
  const core::TTAGRec file = FileRecord();
  struct Case {
    bool visible;
    const char* text;
    const char* written;
  };
  // Single-artist mode hides the field and puts a marked "Various Artists" in it.
  const std::vector<Case> cases = {
      {false, "Various Artists", ""},
      {false, "Someone", ""},
      {true, "Various Artists", "Various Artists"},
      {true, "someone else", "Someone Else"},
  };
  for (const Case& c : cases) {
    for (ApplyMode mode : {ApplyMode::ChangedFields, ApplyMode::Fill}) {
      SCOPED_TRACE(testing::Message() << c.visible << " " << c.text << " mode " << int(mode));
      EditorSnapshot editor = Shown(file, true);
      // Enabled either way: the hidden field alone keeps it out.
      editor[F::AlbumArtist] = {QString::fromUtf8(c.text), 0, false, true, true, c.visible};
      const EditedTags out = BuildEditedTags(editor, mode, false, kNoFileName, kNoStrips, file);
      EXPECT_EQ(out.New.albumartist, QString::fromUtf8(c.written));
      EXPECT_EQ(out.taken.contains(F::AlbumArtist), c.visible);
    }
  }
}

// Fill writes album-level values from the editor even when unmarked, provided they are not empty;
// song-level values need a mark, or one song's title, comment, lyrics or track would be copied
// onto every song.
TEST(BuildEditedTagsTest, FillTakesAlbumValuesButSongValuesOnlyWhenMarked) {
  struct Case {
    F field;
    const char* shown;
    bool marked;
    bool taken;
  };
  const std::vector<Case> cases = {
      // album-level: a value is enough
      {F::Genre, "Blues", false, true},
      {F::Year, "1999", false, true},
      {F::Album, "Other Album", false, true},
      {F::Discs, "2", false, true},
      {F::Composer, "Someone", false, true},
      {F::Genre, "", false, false},  // no value: nothing to fill with
      // song-level: one song's value must not go onto all
      {F::Title, "Title Of One Song", false, false},
      {F::Comment, "the comment of one song", false, false},
      {F::Lyrics, "lyrics of one song", false, false},
      {F::Track, "03", false, false},
      {F::Title, "Title Typed", true, true},
      {F::Comment, "typed comment", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.field) << " " << c.shown << " marked " << c.marked);
    const core::TTAGRec file = FileRecord();
    EditorSnapshot editor = Shown(file, true);
    // Clears the marks Shown put on artist, title, track and the disc counts, so only the case's
    // own mark is present.
    for (F f : {F::Artist, F::Title, F::Track, F::Disc, F::Discs, F::Tracks}) editor[f].marked = false;
    editor[c.field].text = QString::fromUtf8(c.shown);
    editor[c.field].marked = c.marked;
    const EditedTags out = BuildEditedTags(editor, ApplyMode::Fill, false, kNoFileName, kNoStrips, file);
    EXPECT_EQ(out.taken.contains(c.field), c.taken);
    // The changed set follows the mark alone, while the taken set may be wider in fill mode.
    EXPECT_EQ(out.changed.contains(c.field), c.marked);
  }
  // Ratings: the album rating fills, the song rating only when marked.
  const core::TTAGRec file = FileRecord();
  EditorSnapshot editor = Shown(file, false);
  editor[F::AlbumRating].index = 5;
  editor[F::SongRating].index = 1;
  // The album rating 5 is unmarked yet taken; the song rating 1 is also unmarked, so the record's
  // rating of 4 stays.
  const EditedTags out = BuildEditedTags(editor, ApplyMode::Fill, true, kNoFileName, kNoStrips, file);
  EXPECT_EQ(out.New.albumrating, 5);
  EXPECT_EQ(out.New.rating, 4);
}

// Proper case applies only to the value the user edited; artist, title, album and group keep their
// stored case even where Shown marked them or fill took them.
TEST(BuildEditedTagsTest, ProperCaseOnlyOnFieldsTakenFromTheEditor) {
  struct Case {
    bool useProperCase;
    const char* genre;
    const char* writtenGenre;
  };
  for (const Case& c : std::vector<Case>{{true, "hard rock", "Hard Rock"}, {false, "hard rock", "hard rock"}}) {
    for (bool single : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.useProperCase << " single " << single);
      core::TTAGRec file = FileRecord();
      // A mixed-case album shows that taking an album value in fill mode does not re-case it.
      file.album = QStringLiteral("back in BLACK");
      EditorSnapshot editor = Shown(file, single);
      editor.useProperCase = c.useProperCase;
      Edit(editor, F::Genre, QString::fromUtf8(c.genre));
      // One song is saved in changed-fields mode, a selection in fill mode with the selection
      // flag.
      const EditedTags out = BuildEditedTags(editor, single ? ApplyMode::ChangedFields : ApplyMode::Fill, !single,
                                             kNoFileName, kNoStrips, file);
      EXPECT_EQ(out.New.genre, QString::fromUtf8(c.writtenGenre));
      // Untouched values keep their case, even where the editor marked them or fill mode took them.
      EXPECT_EQ(out.New.artist, QStringLiteral("AC/DC"));
      EXPECT_EQ(out.New.title, QStringLiteral("back in black"));
      EXPECT_EQ(out.New.album, QStringLiteral("back in BLACK"));
      EXPECT_EQ(out.New.group, QStringLiteral("gRoup"));
    }
  }
}

// The option empties a comment only when it is a single line and the user did not edit it; a
// trailing break still counts as one line, and CRLF or LF two-line comments stay.
TEST(BuildEditedTagsTest, ClearOneLineComment) {
  struct Case {
    const char* comment;
    bool option;
    bool edited;
    const char* written;
  };
  const std::vector<Case> cases = {
      {"one line", true, false, ""},
      {"one line\n", true, false, ""},  // a closing break starts no second line
      {"one line", false, false, "one line"},
      {"one line", true, true, "one line"},  // typed by the user: kept
      {"first\nsecond", true, false, "first\nsecond"},
      {"first\r\nsecond", true, false, "first\r\nsecond"},
      {"", true, false, ""},
  };
  for (const Case& c : cases) {
    for (ApplyMode mode : {ApplyMode::ChangedFields, ApplyMode::Fill}) {
      SCOPED_TRACE(testing::Message() << c.comment << " " << c.option << " " << c.edited << " mode " << int(mode));
      core::TTAGRec file = FileRecord();
      file.comment = QString::fromUtf8(c.comment);
      EditorSnapshot editor = Shown(file, true);
      editor.clearOneLineComment = c.option;
      // Marking the comment with its unchanged text is enough to count as typed by the user and
      // keep it.
      if (c.edited) Edit(editor, F::Comment, file.comment);
      const EditedTags out = BuildEditedTags(editor, mode, false, kNoFileName, kNoStrips, file);
      EXPECT_EQ(out.New.comment, QString::fromUtf8(c.written));
    }
  }
}

// Clearing the lyrics box empties the lyrics but leaves the picture; clearing the picture box asks
// for the picture's removal and empties its bytes but keeps the lyrics.
TEST(BuildEditedTagsTest, ClearedHasBoxesTakeLyricsAndPicturesAway) {
  const core::TTAGRec file = FileRecord();
  EditorSnapshot editor = Shown(file, false);
  editor[F::HasLyrics] = {QString(), 0, false, true, true, true};
  EditedTags out = BuildEditedTags(editor, ApplyMode::ChangedFields, true, kNoFileName, kNoStrips, file);
  EXPECT_TRUE(out.New.lyrics.isEmpty());
  EXPECT_FALSE(out.removePicture);
  EXPECT_EQ(out.New.albumart, file.albumart);

  editor = Shown(file, false);
  editor[F::HasArt] = {QString(), 0, false, true, true, true};
  out = BuildEditedTags(editor, ApplyMode::ChangedFields, true, kNoFileName, kNoStrips, file);
  EXPECT_TRUE(out.removePicture);
  EXPECT_TRUE(out.New.albumart.isEmpty());
  EXPECT_EQ(out.New.lyrics, file.lyrics);

  // The archive box: only the record's flag, nothing else of the song.
  editor = Shown(file, false);
  // Checking the archive box sets only the record's flag; since that flag is outside Values, the
  // records still compare equal and no tag write is asked for.
  editor[F::HasArchive] = {QString(), 0, true, true, true, true};
  out = BuildEditedTags(editor, ApplyMode::ChangedFields, true, kNoFileName, kNoStrips, file);
  EXPECT_TRUE(out.New.hasarchive);
  EXPECT_FALSE(out.removePicture);
  EXPECT_FALSE(out.writeNeeded);
  EXPECT_EQ(Values(out.New), Values(file));
}

// Six strip flags per case: a false in any of the first three empties performer, conductor or
// composer in turn; a true fourth strips lyrics and clears the lyrics flag; a true fifth asks to
// remove unused tags; a true sixth asks to remove the picture. Each case needs a write.
TEST(BuildEditedTagsTest, StripSettings) {
  struct Case {
    TagStripSettings strips;
    QString core::TTAGRec::*emptied;
    bool removePicture;
    bool removeUnused;
  };
  const std::vector<Case> cases = {
      {{false, true, true, false, false, false}, &core::TTAGRec::performer, false, false},
      {{true, false, true, false, false, false}, &core::TTAGRec::conductor, false, false},
      {{true, true, false, false, false, false}, &core::TTAGRec::composer, false, false},
      {{true, true, true, true, false, false}, &core::TTAGRec::lyrics, false, false},
      {{true, true, true, false, true, false}, nullptr, false, true},
      {{true, true, true, false, false, true}, nullptr, true, false},
  };
  for (const Case& c : cases) {
    const core::TTAGRec file = FileRecord();
    const EditedTags out =
        BuildEditedTags(Shown(file, false), ApplyMode::ChangedFields, true, kNoFileName, c.strips, file);
    core::TTAGRec expected = file;
    if (c.emptied) (expected.*c.emptied).clear();
    // Stripping lyrics also clears the record's lyrics flag, which Values compares.
    if (c.emptied == &core::TTAGRec::lyrics) expected.haslyrics = false;
    EXPECT_EQ(Values(out.New), Values(expected));
    EXPECT_EQ(out.removePicture, c.removePicture);
    EXPECT_EQ(out.removeUnused, c.removeUnused);
    EXPECT_TRUE(out.writeNeeded);
  }
}

// With the selection flag set, a typed track is ignored in changed-fields mode so one number does
// not go onto several songs; without it the typed "09" is written unchanged.
TEST(BuildEditedTagsTest, TrackOfASelectionIsNotTakenOutsideFill) {
  const core::TTAGRec file = FileRecord();
  EditorSnapshot editor = Shown(file, true);
  Edit(editor, F::Track, QStringLiteral("09"));
  EXPECT_EQ(BuildEditedTags(editor, ApplyMode::ChangedFields, true, kNoFileName, kNoStrips, file).New.track,
            QStringLiteral("7/10"));
  EXPECT_EQ(BuildEditedTags(editor, ApplyMode::ChangedFields, false, kNoFileName, kNoStrips, file).New.track,
            QStringLiteral("09"));
}

TEST(BuildEditedTagsTest, FileNameChoice) {
  core::TTAGRec file = FileRecord();
  file.comment = QStringLiteral("kept\ncomment");
  FileNameChoice renumber;
  renumber.inPlay = true;
  // Renumbering with a count template: the title's expected ending "006" matches a count starting
  // at 5, moved on by position 1 and written in three digits.
  renumber.renumber = {true, 0, true, QStringLiteral("\"Track\" Count(5,3)"), true};
  renumber.position = 1;
  renumber.SelectedSongCount = 3;
  EditedTags out = BuildEditedTags(Shown(file, false), ApplyMode::Fill, true, renumber, kNoStrips, file);
  // Position 1 gives track "02", and tracks takes the selected song count of 3; year, comment and
  // rating stay untouched.
  EXPECT_EQ(out.New.track, QStringLiteral("02"));
  EXPECT_EQ(out.New.tracks, QStringLiteral("3"));
  EXPECT_TRUE(out.New.title.endsWith(QStringLiteral("006"))) << out.New.title.toStdString();
  EXPECT_EQ(out.New.year, file.year);
  EXPECT_EQ(out.New.comment, file.comment);
  EXPECT_EQ(out.New.rating, file.rating);

  // Values read from the file name "07 - back in black" by the template: track "7" and the title
  // proper-cased.
  FileNameChoice fromName;
  fromName.inPlay = true;
  fromName.renumberMode = false;
  fromName.renameTemplate = QStringLiteral("TRACK - TITLE");
  fromName.properCase = true;
  out = BuildEditedTags(Shown(file, false), ApplyMode::Fill, true, fromName, kNoStrips, file);
  EXPECT_EQ(out.New.track, QStringLiteral("7"));
  EXPECT_EQ(out.New.title, QStringLiteral("Back In Black"));
  EXPECT_TRUE(out.New.albumartist.isEmpty());

  // The album-artist check fills "Various Artists" only while the record has no album artist; an
  // existing one is kept.
  fromName.albumArtistCheck = true;
  out = BuildEditedTags(Shown(file, false), ApplyMode::Fill, true, fromName, kNoStrips, file);
  EXPECT_EQ(out.New.albumartist, QStringLiteral("Various Artists"));
  file.albumartist = QStringLiteral("Kept Artist");
  out = BuildEditedTags(Shown(file, false), ApplyMode::Fill, true, fromName, kNoStrips, file);
  EXPECT_EQ(out.New.albumartist, QStringLiteral("Kept Artist"));
}

// TemplateValueText turns underscores into spaces before optional proper case; AlbumRowArtist uses
// the artist when the album artist is empty.
TEST(EditorTextTest, ProperCaseAndTemplateValues) {
  EXPECT_EQ(EditorProperCase(QStringLiteral("the band"), true), QStringLiteral("The Band"));
  EXPECT_EQ(EditorProperCase(QStringLiteral("the band"), false), QStringLiteral("the band"));
  EXPECT_EQ(TemplateValueText(QStringLiteral("my_song"), true), QStringLiteral("My Song"));
  EXPECT_EQ(TemplateValueText(QStringLiteral("my_song"), false), QStringLiteral("my song"));
  EXPECT_EQ(AlbumRowArtist(FileRecord()), QStringLiteral("AC/DC"));
}

// ---- the album row -----------------------------------------------------------------

AlbumRowValues Row() {
  // An album row that agrees with FileRecord on every value, so each merge test changes one thing.
  AlbumRowValues row;
  row.genre = QStringLiteral("Rock");
  row.mood = QStringLiteral("loud");
  row.years = QStringLiteral("1980");
  row.composer = QStringLiteral("Young");
  row.artist = QStringLiteral("AC/DC");
  row.album = QStringLiteral("Back in Black");
  row.albumindex = QStringLiteral("0000ABCD");
  return row;
}

// A changed mark makes the album take the song's genre; otherwise a case-insensitive match keeps
// the row, an empty row value takes the song's, an already differing row stays differing, a
// different song value makes "<..>", and an empty song value or "-" is taken as is.
TEST(MergeAlbumRowTest, EachValueFollowsTheSongOrBecomesDiffering) {
  struct Case {
    const char* row;
    const char* song;
    bool changed;
    const char* merged;
  };
  const std::vector<Case> cases = {
      {"Rock", "Jazz", true, "Jazz"},                                // changed in the editor: the album takes it
      {"Rock", "Jazz", false, "<..>"},                               // a song differs without a change mark
      {"Rock", "rock", false, "Rock"},                               // equal ignoring case
      {"<..>", "Jazz", false, "<..>"}, {"", "Jazz", false, "Jazz"},  // an empty album value takes the song's
      {"Rock", "", false, ""},                                       // the song has none
      {"Rock", "-", false, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " / " << c.song << " " << c.changed);
    AlbumRowValues row = Row();
    row.genre = QString::fromUtf8(c.row);
    core::TTAGRec song = FileRecord();
    song.genre = QString::fromUtf8(c.song);
    EditorFieldSet changed;
    if (c.changed) changed.insert(EditorField::Genre);
    EXPECT_EQ(MergeAlbumRow(row, song, changed, row.albumindex).genre, QString::fromUtf8(c.merged));
  }
}

// The row after an edit becomes the input to the next merge, so a later unmarked fill with another
// genre turns the genre into "<..>" while mood and years stay.
TEST(MergeAlbumRowTest, GenreChangedThenAFillOfAnotherGenre) {
  AlbumRowValues row = Row();
  core::TTAGRec file = FileRecord();
  // The tag editor changes the genre of one song: the album follows.
  EditorSnapshot editor = Shown(file, true);
  Edit(editor, F::Genre, QStringLiteral("Blues"));
  EditedTags edited = BuildEditedTags(editor, ApplyMode::ChangedFields, false, kNoFileName, kNoStrips, file);
  // The row's own key is passed back, so it stays unchanged across merges.
  row = MergeAlbumRow(row, edited.New, edited.changed, row.albumindex);
  EXPECT_EQ(row.genre, QStringLiteral("Blues"));
  // A fill of another song with yet another genre, without a change mark: the album's songs now differ.
  file.genre = QStringLiteral("Jazz");
  editor = Shown(file, false);
  edited = BuildEditedTags(editor, ApplyMode::Fill, true, kNoFileName, kNoStrips, file);
  EXPECT_EQ(edited.New.genre, QStringLiteral("Jazz"));
  row = MergeAlbumRow(row, edited.New, edited.changed, row.albumindex);
  EXPECT_EQ(row.genre, QStringLiteral("<..>"));
  EXPECT_EQ(row.mood, QStringLiteral("loud"));
  EXPECT_EQ(row.years, QStringLiteral("1980"));
}

// Album artist, album rating, album name, disc count and the given key come from the song
// regardless of change marks; with no album artist the row falls back to the song's artist.
TEST(MergeAlbumRowTest, KeyArtistRatingAlbumAndDiscsFollowTheSong) {
  core::TTAGRec song = FileRecord();
  song.albumartist = QStringLiteral("Various Artists");
  song.albumrating = 5;
  song.album = QStringLiteral("New Album");
  song.discs = QStringLiteral("2");
  const AlbumRowValues merged = MergeAlbumRow(Row(), song, {}, QStringLiteral("1234ABCD"));
  EXPECT_EQ(merged.artist, QStringLiteral("Various Artists"));
  EXPECT_EQ(merged.rating, 5);
  EXPECT_EQ(merged.album, QStringLiteral("New Album"));
  EXPECT_EQ(merged.discs, QStringLiteral("2"));
  EXPECT_EQ(merged.albumindex, QStringLiteral("1234ABCD"));
  song.albumartist.clear();
  EXPECT_EQ(MergeAlbumRow(Row(), song, {}, QString()).artist, QStringLiteral("AC/DC"));
}

}  // namespace
}  // namespace ui::tag_editor
