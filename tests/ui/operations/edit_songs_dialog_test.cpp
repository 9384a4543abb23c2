// The tag editor: what it shows for one song and for a selection, which
// fields it marks for writing, the options it keeps and its keys.

#include "ui/operations/dialogs/edit_songs_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "media/tags/album_key.h"
#include "platform/ini/ini_file.h"
#include "tests/support/widget_application.h"
#include "tests/ui/operations/dialog_test_support.h"
#include "ui/operations/dialogs/field_marks.h"

namespace {

using test_support::RunDialog;
using ui::field_marks::IsModified;

class EditSongsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    ASSERT_TRUE(dir_.isValid());
    // Each test gets a fresh ini file in its own temporary folder, so options saved by one test
    // cannot reach another.
    settings_ = std::make_unique<platform::ini::IniFile>(dir_.filePath(QStringLiteral("settings.ini")));
    // IndexWithoutDirectory is a global flag that the dialog can set. It is cleared before and
    // after each test so no test starts with another's value.
    media::tags::IndexWithoutDirectory = false;
  }
  void TearDown() override { media::tags::IndexWithoutDirectory = false; }

  // One album, one song, every optional row shown.
  static ui::EditSongsInput OneSong() {
    ui::EditSongsInput input;
    core::TTAGRec& r = input.record;
    r.title = QStringLiteral("My song");
    r.artist = QStringLiteral("The Band");
    // Only the part before the slash is shown, padded to two digits: "7/12" appears as "07", and
    // disc "1" as "01".
    r.track = QStringLiteral("7/12");
    r.tracks = QStringLiteral("12");
    r.disc = QStringLiteral("1");
    r.discs = QStringLiteral("2");
    r.comment = QStringLiteral("a comment");
    r.lyrics = QStringLiteral("la la");
    r.songrating = 4;
    r.haslyrics = true;
    r.hasart = false;
    // Each extra tag is split on '|' into the columns of the other-tags tree. Item 0 shows Catalog
    // in column 1; item 1, whose middle part is empty, shows its link in column 2.
    r.extratags = {QStringLiteral("TXXX|Catalog|CAT-1"), QStringLiteral("WOAR||http://band.example")};
    // The trailing 3 comes back as the album-rating index.
    input.albumRow = {QStringLiteral("The Album"),
                      QStringLiteral("The Band"),
                      QStringLiteral("Cond"),
                      QStringLiteral("Perf"),
                      QStringLiteral("Comp"),
                      QStringLiteral("2001-02-03"),
                      QStringLiteral("2001"),
                      QStringLiteral("Rock"),
                      QStringLiteral("Grp"),
                      QStringLiteral("Calm"),
                      3};
    // songRow describes the first song of the selection and record the last. The first song's disc
    // is "1".
    input.songRow = {QStringLiteral("The Band"), QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("1")};
    // The table holds 12 rows, more than any selection used here.
    input.songsTableRowCount = 12;
    auto& o = input.options;
    // Every optional row is switched on, so all of them are laid out and can be checked.
    o.SHOW_Conductor = o.SHOW_Composer = o.SHOW_Performer = o.SHOW_Group = o.SHOW_Mood = o.SHOW_Archive =
        o.SHOW_Released = o.SHOW_Lyrics = o.SHOW_Art = true;
    return input;
  }

  static ui::EditSongsInput ThreeSongs() {
    ui::EditSongsInput input = OneSong();
    input.SelectedSongCount = 3;
    // Disc "2" here against "1" in songRow makes the first and last songs differ.
    input.record.disc = QStringLiteral("2");  // the last song lies on another disc than the first
    return input;
  }

  QTemporaryDir dir_;
  std::unique_ptr<platform::ini::IniFile> settings_;
};

TEST_F(EditSongsDialog, OneSongFillsAndMarksTitleTrackAndArtist) {
  ui::TEditSongs1 editor(settings_.get());
  editor.FormShow(OneSong());
  EXPECT_EQ(editor.windowTitle(), "Edit TAG properties");
  EXPECT_EQ(editor.ID3Title->text(), "My song");
  // The song-level fields of a single song are marked for writing as soon as the form is filled.
  EXPECT_EQ(editor.ID3Track->text(), "07");
  EXPECT_EQ(editor.ID3Artist->text(), "The Band");
  for (QWidget* marked : {static_cast<QWidget*>(editor.ID3Title), static_cast<QWidget*>(editor.ID3Track),
                          static_cast<QWidget*>(editor.ID3Artist), static_cast<QWidget*>(editor.ID3Tracks),
                          static_cast<QWidget*>(editor.ID3Disc), static_cast<QWidget*>(editor.ID3Discs)})
    EXPECT_TRUE(IsModified(marked)) << marked->objectName().toStdString();
  EXPECT_TRUE(editor.ID3Title->isEnabled());
  EXPECT_TRUE(editor.ID3Track->isEnabled());
  EXPECT_EQ(editor.ID3Tracks->text(), "12");
  EXPECT_EQ(editor.ID3Disc->text(), "01");
  EXPECT_EQ(editor.ID3Discs->text(), "02");
  EXPECT_EQ(editor.ID3Lyrics->toPlainText(), "la la");
  EXPECT_EQ(editor.ID3Comment->toPlainText(), "a comment");
  EXPECT_EQ(editor.ID3Album->text(), "The Album");
  EXPECT_EQ(editor.ID3Genre->currentText(), "Rock");
  // The genre box holds a fixed list of 149 entries, and the album's genre is selected among them.
  EXPECT_EQ(editor.ID3Genre->count(), 149);
  EXPECT_EQ(editor.ID3Year->text(), "2001");
  EXPECT_EQ(editor.ID3Released->text(), "2001-02-03");
  EXPECT_EQ(editor.ID3Group->text(), "Grp");
  EXPECT_EQ(editor.ID3Mood->text(), "Calm");
  EXPECT_EQ(editor.ID3Conductor->text(), "Cond");
  EXPECT_EQ(editor.ID3Albumrating->currentIndex(), 3);
  // The song rating of 4 selects index 4.
  EXPECT_EQ(editor.ID3Rating->currentIndex(), 4);
  // The album-level fields are written only when the user changes them.
  for (QWidget* unmarked : {static_cast<QWidget*>(editor.ID3Album), static_cast<QWidget*>(editor.ID3Genre),
                            static_cast<QWidget*>(editor.ID3Year), static_cast<QWidget*>(editor.ID3Comment),
                            static_cast<QWidget*>(editor.ID3Albumrating), static_cast<QWidget*>(editor.ID3Rating),
                            static_cast<QWidget*>(editor.ID3Lyrics), static_cast<QWidget*>(editor.ID3Group)})
    EXPECT_FALSE(IsModified(unmarked)) << unmarked->objectName().toStdString();
  ASSERT_EQ(editor.ID3OtherTags->topLevelItemCount(), 2);
  EXPECT_EQ(editor.ID3OtherTags->topLevelItem(0)->text(1), "Catalog");
  EXPECT_EQ(editor.ID3OtherTags->topLevelItem(1)->text(2), "http://band.example");
  // Single-artist mode: no album-artist row.
  EXPECT_TRUE(editor.ID3AlbumArtist->isHidden());

  test_support::RunDialog(editor, [&] {
    test_support::GrabDialog(editor, "edit_songs_single_main.png");
    for (QWidget* page : {editor.OtherPage, editor.LyricsPage}) {
      editor.PageControl->setCurrentWidget(page);
      QTest::qWait(10);
      test_support::GrabDialog(
          editor, page == editor.OtherPage ? "edit_songs_single_other.png" : "edit_songs_single_lyrics.png");
    }
    // No lyrics dialog to open: the button stays hidden.
    EXPECT_FALSE(editor.GetLyricsButton->isVisible());
    // Once GetLyrics is set, the button shows on the lyrics page. Leaving the page and coming back
    // is what makes the button's visibility be worked out again.
    editor.GetLyrics = [] { return std::optional<QString>(); };
    editor.PageControl->setCurrentWidget(editor.MainPage);
    editor.PageControl->setCurrentWidget(editor.LyricsPage);
    EXPECT_TRUE(editor.GetLyricsButton->isVisible());
    editor.PageControl->setCurrentWidget(editor.MainPage);
    EXPECT_FALSE(editor.GetLyricsButton->isVisible());
    // done(2) closes the dialog as Cancel and ends the run.
    editor.done(2);
  });
}

TEST_F(EditSongsDialog, UserChangesMarkTheirControls) {
  ui::TEditSongs1 editor(settings_.get());
  editor.FormShow(OneSong());
  RunDialog(editor, [&] {
    QTest::keyClicks(editor.ID3Year, "9");
    QTest::keyClicks(editor.ID3Comment, "x");
    editor.ID3Genre->lineEdit()->selectAll();
    QTest::keyClicks(editor.ID3Genre->lineEdit(), "Jazz");
    // The click lands near the left edge, where the box is drawn, and toggles the archive flag.
    QTest::mouseClick(editor.ID3HasArchive, Qt::LeftButton, {}, QPoint(5, editor.ID3HasArchive->height() / 2));
    editor.done(2);
  });
  EXPECT_TRUE(IsModified(editor.ID3Year));
  EXPECT_TRUE(IsModified(editor.ID3Comment));
  EXPECT_TRUE(IsModified(editor.ID3Genre));
  EXPECT_TRUE(IsModified(editor.ID3HasArchive));
  // Mood was never touched, so it stays unmarked even though other fields changed.
  EXPECT_FALSE(IsModified(editor.ID3Mood));
}

TEST_F(EditSongsDialog, SeveralSongsShowPlaceholdersAndDifferingDiscs) {
  ui::TEditSongs1 editor(settings_.get());
  editor.FormShow(ThreeSongs());
  // With several songs, the per-song fields show a placeholder and are disabled, so a single value
  // cannot be written to every song.
  EXPECT_EQ(editor.ID3Title->text(), "<<< multiple songs selected! >>>");
  EXPECT_EQ(editor.ID3Lyrics->toPlainText(), "<<< multiple songs selected! >>>");
  EXPECT_EQ(editor.ID3Track->text(), "--");
  EXPECT_FALSE(editor.ID3Title->isEnabled());
  EXPECT_FALSE(editor.ID3Track->isEnabled());
  EXPECT_FALSE(editor.ID3Lyrics->isEnabled());
  // The other-tags tree stays usable for a selection.
  EXPECT_TRUE(editor.ID3OtherTags->isEnabled());
  EXPECT_FALSE(IsModified(editor.ID3Title));
  EXPECT_FALSE(IsModified(editor.ID3Track));
  EXPECT_FALSE(IsModified(editor.ID3Artist));
  // The first and the last song lie on different discs: not written.
  EXPECT_EQ(editor.ID3Disc->text(), "--");
  EXPECT_FALSE(IsModified(editor.ID3Disc));
  // Both songs share "2" as their disc count, so it is shown as "02" and marked.
  EXPECT_EQ(editor.ID3Discs->text(), "02");
  EXPECT_TRUE(IsModified(editor.ID3Discs));
  RunDialog(editor, [&] {
    test_support::GrabDialog(editor, "edit_songs_multiple_main.png");
    editor.done(2);
  });
}

TEST_F(EditSongsDialog, TrackCountIsProposedOrShownAsDiffering) {
  struct Case {
    QString rowTracks, recordTracks;
    int tableRows;
    const char* shown;
  };
  // "--" means the first and last songs disagree, or a count cannot be proposed. A count is
  // proposed only when neither song has one and the table's row count equals the selection of 3.
  const Case cases[] = {
      {"", "", 3, "03"},       // no count yet and the table holds just the selection: propose it
      {"", "5", 10, "--"},     // the table holds more rows than the selection, and the last song has a count
      {"12", "12", 10, "12"},  // shared count
      {"12", "11", 10, "--"},  // first and last song differ
  };
  for (const Case& c : cases) {
    ui::EditSongsInput input = ThreeSongs();
    input.songRow.tracks = c.rowTracks;
    input.record.tracks = c.recordTracks;
    input.songsTableRowCount = c.tableRows;
    ui::TEditSongs1 editor(settings_.get());
    editor.FormShow(input);
    EXPECT_EQ(editor.ID3Tracks->text(), QString::fromLatin1(c.shown))
        << c.rowTracks.toStdString() << "/" << c.recordTracks.toStdString();
    // A field is marked exactly when it shows a value, never when it shows "--".
    EXPECT_EQ(IsModified(editor.ID3Tracks), editor.ID3Tracks->text() != "--");
  }
}

TEST_F(EditSongsDialog, AlbumGridHidesTheSongRowsAndCountsAlbums) {
  ui::EditSongsInput input = ThreeSongs();
  input.albumGridView = true;
  // Two albums are selected, so the album and album-artist fields show placeholders.
  input.SelectedAlbumCount = 2;
  ui::TEditSongs1 editor(settings_.get());
  editor.FormShow(input);
  RunDialog(editor, [&] {
    for (QWidget* hidden : {static_cast<QWidget*>(editor.ID3Title), static_cast<QWidget*>(editor.ID3Track),
                            static_cast<QWidget*>(editor.ID3Tracks), static_cast<QWidget*>(editor.ID3Rating),
                            static_cast<QWidget*>(editor.TitleLabel), static_cast<QWidget*>(editor.RatingLabel)})
      EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    // The genre row moves up to where the title row was.
    EXPECT_EQ(editor.ID3Genre->y(), editor.ID3Artist->y() + (editor.ID3Artist->y() - editor.ID3Album->y()));
    test_support::GrabDialog(editor, "edit_songs_album_grid.png");
    editor.done(2);
  });
  EXPECT_EQ(editor.ID3Album->text(), "<<< multiple albums selected! >>>");
  EXPECT_EQ(editor.ID3AlbumArtist->text(), "<<< multiple artists selected! >>>");
  // The placeholders stay unmarked, so they are never written as album names.
  EXPECT_FALSE(IsModified(editor.ID3Album));
  EXPECT_FALSE(IsModified(editor.ID3AlbumArtist));
}

TEST_F(EditSongsDialog, VariousArtistsModeShowsTheAlbumArtistRow) {
  ui::EditSongsInput input = ThreeSongs();
  ui::TEditSongs1 editor(settings_.get());
  editor.VariousArtists = true;
  editor.FormShow(input);
  RunDialog(editor, [&] {
    EXPECT_TRUE(editor.ID3AlbumArtist->isVisible());
    EXPECT_TRUE(editor.AlbumArtistLabel->isVisible());
    // In various-artists mode, the album-artist row takes the slot under album and the artist row
    // moves one pitch down.
    EXPECT_EQ(editor.ID3Artist->y(), editor.ID3AlbumArtist->y() + (editor.ID3AlbumArtist->y() - editor.ID3Album->y()));
    test_support::GrabDialog(editor, "edit_songs_various.png");
    // "Change albumartist" goes back to one artist: the row goes, the artist moves up.
    editor.ChangeAlbumArtist->trigger();
    EXPECT_FALSE(editor.VariousArtists);
    EXPECT_FALSE(editor.ID3AlbumArtist->isVisible());
    EXPECT_EQ(editor.ID3Artist->text(), "The Band");
    editor.done(2);
  });
  // Back in various mode with several songs.
  editor.ChangeAlbumArtist->trigger();
  EXPECT_EQ(editor.ID3Artist->text(), "<<< multiple artists selected! >>>");
  EXPECT_EQ(editor.ID3AlbumArtist->text(), "The Band");
  EXPECT_TRUE(IsModified(editor.ID3AlbumArtist));
  EXPECT_FALSE(IsModified(editor.ID3Artist));

  // An album row without artist gives "Various Artists", marked.
  input.albumRow.artist = QStringLiteral("  ");
  editor.VariousArtists = true;
  editor.FormShow(input);
  EXPECT_EQ(editor.ID3AlbumArtist->text(), "Various Artists");
  EXPECT_TRUE(IsModified(editor.ID3AlbumArtist));
}

TEST_F(EditSongsDialog, HasBoxesCanOnlyBeCleared) {
  ui::TEditSongs1 editor(settings_.get());
  editor.FormShow(OneSong());  // has lyrics, no picture
  EXPECT_TRUE(editor.ID3Haslyrics->isEnabled());
  // A has-box is enabled only when it starts checked. This song has no picture, so the art box is
  // disabled and a click leaves it unchecked.
  EXPECT_FALSE(editor.ID3HasArt->isEnabled());
  RunDialog(editor, [&] {
    QTest::mouseClick(editor.ID3HasArt, Qt::LeftButton, {}, QPoint(5, editor.ID3HasArt->height() / 2));
    EXPECT_FALSE(editor.ID3HasArt->isChecked());
    QTest::mouseClick(editor.ID3Haslyrics, Qt::LeftButton, {}, QPoint(5, editor.ID3Haslyrics->height() / 2));
    EXPECT_FALSE(editor.ID3Haslyrics->isChecked());
    // Clearing the lyrics box disables it, so a second click cannot set it again.
    EXPECT_FALSE(editor.ID3Haslyrics->isEnabled());
    QTest::mouseClick(editor.ID3Haslyrics, Qt::LeftButton, {}, QPoint(5, editor.ID3Haslyrics->height() / 2));
    EXPECT_FALSE(editor.ID3Haslyrics->isChecked());
    editor.done(2);
  });
  // The cleared lyrics box is marked for writing; the art box never changed, so it is not.
  EXPECT_TRUE(IsModified(editor.ID3Haslyrics));
  EXPECT_FALSE(IsModified(editor.ID3HasArt));
}

TEST_F(EditSongsDialog, OptionsReachTheSettingsOnSaveAndOnCancel) {
  for (const int answer : {1, 2}) {
    // The same starting values are written before each answer, so both Save (1) and Cancel (2)
    // begin from Usepropercase on and Removecomments off.
    settings_->WriteBool(QStringLiteral("Settings"), QStringLiteral("Usepropercase"), true);
    settings_->WriteBool(QStringLiteral("Settings"), QStringLiteral("Removecomments"), false);
    ui::TEditSongs1 editor(settings_.get());
    editor.FormShow(OneSong());
    EXPECT_TRUE(editor.UsePropercase->isChecked());
    EXPECT_FALSE(editor.ClearOneLineComment->isChecked());
    EXPECT_FALSE(editor.IndexWithoutDirectoryItem->isChecked());
    EXPECT_EQ(RunDialog(editor,
                        [&] {
                          QTest::mouseClick(editor.SettingsButton, Qt::LeftButton);
                          EXPECT_TRUE(editor.OptionsMenu->isVisible());
                          editor.UsePropercase->trigger();
                          editor.ClearOneLineComment->trigger();
                          editor.IndexWithoutDirectoryItem->trigger();
                          // The menu is closed first so that the following click reaches the
                          // dialog's button.
                          editor.OptionsMenu->close();
                          QTest::mouseClick(answer == 1 ? editor.SaveButton : editor.CancelButton, Qt::LeftButton);
                        }),
              answer);
    // The defaults passed are the opposite of the expected values, so the check fails if the key
    // was never written, not only if it holds the wrong value.
    EXPECT_FALSE(settings_->ReadBool(QStringLiteral("Settings"), QStringLiteral("Usepropercase"), true));
    EXPECT_TRUE(settings_->ReadBool(QStringLiteral("Settings"), QStringLiteral("Removecomments"), false));
    // The flag is global, so it is cleared for the next answer.
    EXPECT_TRUE(media::tags::IndexWithoutDirectory);
    media::tags::IndexWithoutDirectory = false;
  }
}

TEST_F(EditSongsDialog, EscapeCancelsAndEnterSavesWhereverTheFocusIs) {
  ui::TEditSongs1 editor(settings_.get());
  editor.FormShow(OneSong());
  EXPECT_EQ(RunDialog(editor,
                      [&] {
                        editor.ID3Comment->setFocus();
                        // Return inside the multi-line comment saves the dialog instead of
                        // inserting a line, and the comment keeps its text.
                        QTest::keyClick(editor.ID3Comment, Qt::Key_Return);
                      }),
            1);
  EXPECT_EQ(editor.ID3Comment->toPlainText(), "a comment");
  EXPECT_EQ(RunDialog(editor,
                      [&] {
                        editor.ID3Title->setFocus();
                        QTest::keyClick(editor.ID3Title, Qt::Key_Escape);
                      }),
            2);
  // With Shift, Enter is the memo's own.
  EXPECT_EQ(RunDialog(editor,
                      [&] {
                        // Shift+Return ends the run with neither Save nor Cancel: the result is -1
                        // rather than 1 or 2.
                        editor.ID3Genre->setFocus();
                        QTest::keyClick(editor.ID3Genre, Qt::Key_Return, Qt::ShiftModifier);
                      }),
            -1);
}

TEST_F(EditSongsDialog, RemovedTagKindsHideTheirPagesAndRowsLeaveNoGap) {
  ui::EditSongsInput input = OneSong();
  input.removeLyrics = input.removeOtherTags = input.removeArt = true;
  // Empty options switch every SHOW_ flag off, so only the always-present rows remain.
  input.options = {};  // no optional rows
  ui::TEditSongs1 editor(settings_.get());
  editor.FormShow(input);
  RunDialog(editor, [&] {
    // With lyrics, other tags and art removed, only the main page is left, and the tab bar is
    // hidden.
    EXPECT_FALSE(editor.PageControl->tabBar()->isVisible());
    for (QWidget* hidden : {static_cast<QWidget*>(editor.ID3Performer), static_cast<QWidget*>(editor.ID3Conductor),
                            static_cast<QWidget*>(editor.ID3Composer), static_cast<QWidget*>(editor.ID3Released),
                            static_cast<QWidget*>(editor.ID3Group), static_cast<QWidget*>(editor.ID3Mood),
                            static_cast<QWidget*>(editor.ID3HasArchive), static_cast<QWidget*>(editor.ID3HasArt),
                            static_cast<QWidget*>(editor.ID3Haslyrics)})
      EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    // Album, artist, title, genre: the comment follows the fourth row.
    const int pitch = editor.ID3Artist->y() - editor.ID3Album->y();
    // The comment sits one pitch below genre, so hidden rows leave no gap.
    EXPECT_EQ(editor.ID3Comment->y(), editor.ID3Genre->y() + pitch);
    test_support::GrabDialog(editor, "edit_songs_plain.png");
    editor.done(2);
  });
  input.removeLyrics = false;
  // Showing the form again with lyrics allowed brings back the lyrics tab. The other-tags tab
  // stays hidden, and the tab bar returns because there is more than one page.
  editor.FormShow(input);
  EXPECT_TRUE(editor.PageControl->isTabVisible(editor.PageControl->indexOf(editor.LyricsPage)));
  EXPECT_FALSE(editor.PageControl->isTabVisible(editor.PageControl->indexOf(editor.OtherPage)));
  EXPECT_FALSE(editor.PageControl->tabBar()->isHidden());
}

TEST_F(EditSongsDialog, CommentScrollsOnlyWhenItsLinesOverflowAndGetLyricsReplacesTheLyrics) {
  ui::TEditSongs1 editor(settings_.get());
  editor.FormShow(OneSong());
  editor.GetLyrics = [] { return std::optional<QString>(QStringLiteral("new words")); };
  RunDialog(editor, [&] {
    EXPECT_EQ(editor.ID3Comment->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Sixty lines overflow the box, so the scroll bar switches to always on. A single line
    // switches it back off.
    editor.ID3Comment->setPlainText(QStringLiteral("line\n").repeated(60));
    EXPECT_EQ(editor.ID3Comment->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    editor.ID3Comment->setPlainText(QStringLiteral("one line"));
    EXPECT_EQ(editor.ID3Comment->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    editor.PageControl->setCurrentWidget(editor.LyricsPage);
    // The text returned by GetLyrics replaces the lyrics and marks the field for writing.
    QTest::mouseClick(editor.GetLyricsButton, Qt::LeftButton);
    EXPECT_EQ(editor.ID3Lyrics->toPlainText(), "new words");
    EXPECT_TRUE(IsModified(editor.ID3Lyrics));
    QTest::mouseClick(editor.CancelButton, Qt::LeftButton);
  });
}

}  // namespace
