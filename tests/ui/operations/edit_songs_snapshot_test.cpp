// Reading the tag editor and the file-name dialog back: what the user typed
// and the marks come through, and so do the placeholders of a selection.

#include "ui/operations/dialogs/edit_songs_snapshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <ostream>

#include "media/tags/album_key.h"
#include "platform/ini/ini_file.h"
#include "tests/support/widget_application.h"
#include "ui/operations/dialogs/edit_filename_dialog.h"
#include "ui/operations/dialogs/edit_songs_dialog.h"

// Failures show values as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using ui::tag_editor::ApplyMode;
using ui::tag_editor::EditorField;
using F = EditorField;

// Each test gets a fresh temporary directory with its own settings file, so the editor reads and
// writes no settings shared with other tests. SetUp must make the widget application before any
// test builds a dialog.
class EditSongsSnapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    ASSERT_TRUE(dir_.isValid());
    settings_ = std::make_unique<platform::ini::IniFile>(dir_.filePath(QStringLiteral("settings.ini")));
    // A process-wide flag, so it is reset before every test; a value left behind by an earlier
    // test in the same run would otherwise carry over.
    media::tags::IndexWithoutDirectory = false;
  }

  // One fully filled record with two comment lines, lyrics, song and album ratings and one extra
  // tag row. It comes with the album row and songs-table row the editor shows beside it, a table
  // of ten rows, and nine SHOW_ options switched on.
  static ui::EditSongsInput OneSong() {
    ui::EditSongsInput input;
    core::TTAGRec& r = input.record;
    r.filename = QStringLiteral("/music/AC-DC/07 - hells bells.mp3");
    r.title = QStringLiteral("hells bells");
    r.artist = QStringLiteral("AC/DC");
    r.album = QStringLiteral("Back in Black");
    r.genre = QStringLiteral("Rock");
    r.year = QStringLiteral("1980");
    r.track = QStringLiteral("7");
    r.tracks = QStringLiteral("10");
    r.disc = QStringLiteral("1");
    r.discs = QStringLiteral("1");
    r.comment = QStringLiteral("line one\nline two");
    r.lyrics = QStringLiteral("la la");
    r.haslyrics = true;
    // The song rating and rating are both 4 and the album rating is 3; the first test expects
    // exactly these as the rating boxes' indexes.
    r.songrating = r.rating = 4;
    r.albumrating = 3;
    r.extratags = {QStringLiteral("TXXX|CATALOG|CAT-1")};
    input.albumRow.album = r.album;
    input.albumRow.artist = r.artist;
    input.albumRow.years = r.year;
    input.albumRow.genre = r.genre;
    input.albumRow.rating = r.albumrating;
    input.songRow = {r.artist, r.tracks, r.discs, r.disc};
    input.songsTableRowCount = 10;
    auto& o = input.options;
    o.SHOW_Conductor = o.SHOW_Composer = o.SHOW_Performer = o.SHOW_Group = o.SHOW_Mood = o.SHOW_Archive =
        o.SHOW_Released = o.SHOW_Lyrics = o.SHOW_Art = true;
    return input;
  }

  QTemporaryDir dir_;
  std::unique_ptr<platform::ini::IniFile> settings_;
};

// The genre box is cleared and then filled with key clicks, so the edit reaches the line edit as a
// user's typing would. The snapshot must then carry both the typed text and the genre's mark.
TEST_F(EditSongsSnapshot, OneSongTypedGenreComesThroughWithItsMark) {
  ui::TEditSongs1 editor(settings_.get());
  const ui::EditSongsInput input = OneSong();
  editor.FormShow(input);
  editor.show();
  // Key clicks are sent only after the window is exposed; up to 30 seconds are allowed for that.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, 30000));
  editor.ID3Genre->lineEdit()->clear();
  QTest::keyClicks(editor.ID3Genre->lineEdit(), "hard rock");

  // From here on the checks read only the snapshot, a plain value indexed by EditorField, and
  // never the widgets.
  const ui::tag_editor::EditorSnapshot s = ui::TakeEditorSnapshot(editor);
  EXPECT_TRUE(s.singleSong);
  EXPECT_FALSE(s.variousArtists);
  EXPECT_TRUE(s.useProperCase);
  EXPECT_TRUE(s.clearOneLineComment);
  EXPECT_EQ(s[F::Genre].text, "hard rock");
  EXPECT_TRUE(s[F::Genre].marked);
  // The start marks of one song, and the hidden album artist of single-artist mode.
  EXPECT_TRUE(s[F::Title].marked);
  EXPECT_EQ(s[F::Title].text, "hells bells");
  EXPECT_TRUE(s[F::Track].marked);
  // The box shows "07" while the record holds "7"; because the track is not edited, the built
  // record keeps "7".
  EXPECT_EQ(s[F::Track].text, "07");
  EXPECT_TRUE(s[F::Artist].marked);
  EXPECT_FALSE(s[F::AlbumArtist].visible);
  EXPECT_FALSE(s[F::Year].marked);
  EXPECT_EQ(s[F::Comment].text, "line one\nline two");
  EXPECT_EQ(s[F::SongRating].index, 4);
  EXPECT_EQ(s[F::AlbumRating].index, 3);
  EXPECT_TRUE(s[F::HasLyrics].checked);
  EXPECT_TRUE(s[F::HasLyrics].enabled);
  EXPECT_FALSE(s[F::HasArt].enabled);  // not checked: nothing to clear
  EXPECT_EQ(s.otherTagRows, QStringList{"TXXX|CATALOG|CAT-1"});

  // Only the genre changes; the marked but untouched title, artist and track keep their texts.
  const ui::tag_editor::EditedTags out =
      ui::tag_editor::BuildEditedTags(s, ApplyMode::ChangedFields, false, {}, {}, input.record);
  // "hard rock" comes out as "Hard Rock" because the snapshot has useProperCase set. The album
  // artist stays empty because its field is hidden in single-artist mode.
  EXPECT_EQ(out.New.genre, "Hard Rock");
  EXPECT_EQ(out.New.artist, "AC/DC");
  EXPECT_EQ(out.New.title, "hells bells");
  EXPECT_EQ(out.New.track, "7");
  EXPECT_EQ(out.New.albumartist, "");
  EXPECT_EQ(out.New.comment, input.record.comment);
}

// Three songs are selected, and VariousArtists is set before FormShow so the album artist field is
// shown. The editor is never shown on screen, yet the snapshot is still read.
TEST_F(EditSongsSnapshot, SelectionShowsPlaceholdersThatAreNotTaken) {
  ui::TEditSongs1 editor(settings_.get());
  ui::EditSongsInput input = OneSong();
  input.SelectedSongCount = 3;
  // Because this disc differs from the first song's, the disc box shows "--" and is left unmarked.
  input.record.disc = QStringLiteral("2");  // differs from the first song's disc
  input.albumRow.artist = QStringLiteral("Angus Young");
  editor.VariousArtists = true;
  editor.FormShow(input);
  // Hidden, as the file-name operation uses it.
  const ui::tag_editor::EditorSnapshot s = ui::TakeEditorSnapshot(editor);
  EXPECT_FALSE(s.singleSong);
  EXPECT_TRUE(s.variousArtists);
  // Placeholders reach the snapshot as text but are neither marked nor enabled, so Fill does not
  // write them over another song's values.
  EXPECT_EQ(s[F::Title].text, "<<< multiple songs selected! >>>");
  EXPECT_FALSE(s[F::Title].marked);
  EXPECT_FALSE(s[F::Title].enabled);
  EXPECT_EQ(s[F::Lyrics].text, "<<< multiple songs selected! >>>");
  EXPECT_EQ(s[F::Track].text, "--");
  EXPECT_EQ(s[F::Disc].text, "--");
  EXPECT_FALSE(s[F::Disc].marked);
  EXPECT_EQ(s[F::Artist].text, "<<< multiple artists selected! >>>");
  EXPECT_TRUE(s[F::AlbumArtist].visible);
  EXPECT_EQ(s[F::AlbumArtist].text, "Angus Young");

  // Filled into another song of the selection: its own title, lyrics, disc and artist stay.
  core::TTAGRec other = input.record;
  other.title = QStringLiteral("Shoot to Thrill");
  other.artist = QStringLiteral("Guest");
  other.disc = QStringLiteral("1");
  // The other song keeps its own title, artist, disc and lyrics. The album artist is the one value
  // taken from the snapshot, since the copied record never had one set.
  const ui::tag_editor::EditedTags out = ui::tag_editor::BuildEditedTags(s, ApplyMode::Fill, true, {}, {}, other);
  EXPECT_EQ(out.New.title, "Shoot to Thrill");
  EXPECT_EQ(out.New.artist, "Guest");
  EXPECT_EQ(out.New.lyrics, "la la");
  EXPECT_EQ(out.New.disc, "1");
  EXPECT_EQ(out.New.albumartist, "Angus Young");
}

// The dialog's widgets are set directly, then read back. The position 2 and count 12 passed to
// TakeFileNameChoice come back unchanged as position and SelectedSongCount.
TEST_F(EditSongsSnapshot, FileNameChoice) {
  core::TTAGRec song = OneSong().record;
  ui::TEditFilename1 dialog(settings_.get(), song);
  // The second radio button gives renumberMode false; the first, checked further down, gives true.
  dialog.RadioButton2->setChecked(true);
  dialog.RenameTemplate->setEditText(QStringLiteral("TRACK - TITLE"));
  dialog.AlbumArtistCheck->setChecked(true);
  dialog.Track->setCurrentIndex(4);
  dialog.Template->setText(QStringLiteral("Count(1,2)"));
  ui::tag_editor::FileNameChoice choice = ui::TakeFileNameChoice(dialog, 2, 12);
  EXPECT_TRUE(choice.inPlay);
  EXPECT_FALSE(choice.renumberMode);
  EXPECT_EQ(choice.renameTemplate, "TRACK - TITLE");
  EXPECT_TRUE(choice.albumArtistCheck);
  EXPECT_EQ(choice.position, 2);
  EXPECT_EQ(choice.SelectedSongCount, 12);
  EXPECT_EQ(choice.renumber.trackIndex, 4);
  EXPECT_TRUE(choice.renumber.renumber);
  EXPECT_EQ(choice.renumber.titleTemplate, "Count(1,2)");

  // The same dialog is read a second time. Unchecking proper case clears it both in the choice and
  // in its renumber part.
  dialog.RadioButton1->setChecked(true);
  dialog.UsePropercase->setChecked(false);
  choice = ui::TakeFileNameChoice(dialog, 0, 1);
  EXPECT_TRUE(choice.renumberMode);
  EXPECT_FALSE(choice.properCase);
  EXPECT_FALSE(choice.renumber.properCase);
}

}  // namespace
