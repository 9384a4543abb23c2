// Tag edits through the window's command over a scanned library: the files
// as mutagen reads them, the album and song rows as sqlite3 reads them.

#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>

#include "core/file_search.h"
#include "core/native_names.h"
#include "tests/ui/main/tag_edit/tag_edit_fixture.h"
#include "ui/operations/dialogs/edit_songs_input.h"

namespace {

using test_support::SongSpec;
using test_support::TagEditTest;

// Builds mutagen easy-name tags with artist "Band", genre "Rock" and date "2001" fixed. An extra
// key is added only when ExtraKey is non-empty, so Tags("Works", "One", "composer", "Bach")
// carries six keys and Tags("Old", "First") carries five.
QJsonObject Tags(const QString& album, const QString& title, const QString& extraKey = QString(),
                 const QString& extraValue = QString()) {
  QJsonObject t{{"album", album}, {"artist", "Band"}, {"title", title}, {"genre", "Rock"}, {"date", "2001"}};
  if (!extraKey.isEmpty()) t.insert(extraKey, extraValue);
  return t;
}

class TagEditLibraryTest : public TagEditTest {
 protected:
  // Three songs of album "Old" in one/, with a folder picture (the album's thumbnail).
  void MakeThreeSongs(const QString& folder = QStringLiteral("one")) {
    MakeSongs({{folder + "/1.mp3", Tags("Old", "First")},
               {folder + "/2.mp3", Tags("Old", "Second")},
               {folder + "/3.mp3", Tags("Old", "Third")}});
    MakePicture(music + folder + "/folder.jpg");
    Scan();
    // The baseline the edits are compared against: one album row, organized, with a non-empty
    // thumbnail taken from folder.jpg.
    ASSERT_EQ(Query("SELECT album, organized, length(image) > 0 FROM master"), "Old|1|1");
  }
  // The music folder already ends in "/", so File("one/2.mp3") is music + "one/2.mp3".
  QString File(const QString& relative) const { return music + relative; }
};

TEST_F(TagEditLibraryTest, OneOfThreeSongsMovesToANewAlbumInTheSameFolder) {
  MakeThreeSongs();
  // Record 2 in file order is 2.mp3, so only the second song is edited.
  SelectSongs("Old", {2});
  form->answer = SaveAfter([](ui::TEditSongs1& e) { Type(e.ID3Album, "New"); });
  form->MainMenuAlbumEditClick();
  // The editor is shown once for the whole selection, not once per song.
  EXPECT_EQ(form->runs, 1);
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  EXPECT_FALSE(core::Busy);

  EXPECT_EQ(Tag(File("one/2.mp3"), "album"), "New");
  EXPECT_EQ(Tag(File("one/2.mp3"), "title"), "Second");
  EXPECT_EQ(Tag(File("one/1.mp3"), "album"), "Old");
  // The new album: the old one's folder, picture and organized flag.
  EXPECT_EQ(Query("SELECT m.album, m.artist, m.directory = '" + music +
                  "one/', m.organized, "
                  "m.image = (SELECT image FROM master WHERE album = 'Old' COLLATE BINARY) FROM master m "
                  "ORDER BY m.album COLLATE BINARY"),
            "New|Band|1|1|1\nOld|Band|1|1|1");
  // substr(filename, length(filename) - 4) keeps the last five characters, for example "2.mp3".
  // The join checks that each song's own album text agrees with the album row its index points to.
  EXPECT_EQ(Query("SELECT substr(s.filename, length(s.filename) - 4), s.album, m.album FROM songs s "
                  "JOIN master m ON m.albumindex = s.albumindex COLLATE BINARY ORDER BY s.filename COLLATE BINARY"),
            "1.mp3|Old|Old\n2.mp3|New|New\n3.mp3|Old|Old");
}

TEST_F(TagEditLibraryTest, AllSongsToANewAlbumDeleteTheOldRowAndRenameItsPictures) {
  MakeThreeSongs();
  MakePicture(File("one/Old - front.jpg"), Qt::blue);
  // An empty record list leaves no song row selected, and the results show that the edit then
  // reaches every song of the album.
  SelectSongs("Old", {});
  form->answer = SaveAfter([](ui::TEditSongs1& e) { Type(e.ID3Album, "Gold"); });
  form->MainMenuAlbumEditClick();
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  for (const char* f : {"one/1.mp3", "one/2.mp3", "one/3.mp3"}) EXPECT_EQ(Tag(File(f), "album"), "Gold") << f;
  EXPECT_EQ(Query("SELECT album, organized, length(image) > 0 FROM master"), "Gold|1|1");
  EXPECT_EQ(Query("SELECT count(*) FROM songs s JOIN master m ON m.albumindex = s.albumindex COLLATE BINARY "
                  "WHERE m.album = 'Gold' COLLATE BINARY"),
            "3");
  QStringList names = QDir(File("one")).entryList(QDir::Files, QDir::Name);
  // "Old - front.jpg" is replaced by "Gold - front.jpg", while folder.jpg keeps its name. The list
  // is sorted by name, so "Gold..." comes before "folder.jpg".
  EXPECT_EQ(names, QStringList({"1.mp3", "2.mp3", "3.mp3", "Gold - front.jpg", "folder.jpg"}));
}

TEST_F(TagEditLibraryTest, ChangedGenreTakesTheAlbumThenAFillWithAnotherMarksItMixed) {
  MakeSongs({{"g/1.mp3", Tags("Genres", "First")}, {"g/Blues.mp3", Tags("Genres", "Second")}});
  Scan();
  SelectSongs("Genres", {1});
  form->answer = SaveAfter([](ui::TEditSongs1& e) {
    // The genre is a combo box. Setting the text alone is not enough: the modified mark is what
    // makes the editor treat the field as changed.
    e.ID3Genre->setCurrentText("Jazz");
    ui::field_marks::SetModified(e.ID3Genre, true);
  });
  form->MainMenuAlbumEditClick();
  EXPECT_EQ(Tag(File("g/1.mp3"), "genre"), "Jazz");
  // With the only selected song now Jazz and the other still Rock, the album row still takes the
  // edited genre.
  EXPECT_EQ(Query("SELECT genre FROM master"), "Jazz");

  // The second song's genre from its file name, with no change mark.
  SelectSongs("Genres", {2});
  // Answers the file-name dialog instead of the editor. RadioButton2 with the template "GENRE"
  // reads the genre from the name "Blues".
  form->answer = [](QDialog& dialog) {
    auto* d = dynamic_cast<ui::TEditFilename1*>(&dialog);
    EXPECT_NE(d, nullptr);
    if (!d) return 2;
    d->RadioButton2->setChecked(true);
    d->RenameTemplate->setCurrentText("GENRE");
    return 1;
  };
  form->MainMenuAlbumFileClick();
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  EXPECT_EQ(Tag(File("g/Blues.mp3"), "genre"), "Blues");
  EXPECT_EQ(Tag(File("g/Blues.mp3"), "title"), "Second");
  // "<..>" is how the album row shows that its songs' genres differ, here Jazz and Blues.
  EXPECT_EQ(Query("SELECT genre FROM master"), "<..>");
}

TEST_F(TagEditLibraryTest, ShowComposerOffTakesTheComposerOffEverySong) {
  MakeSongs(
      {{"c/1.mp3", Tags("Works", "One", "composer", "Bach")}, {"c/2.mp3", Tags("Works", "Two", "composer", "Bach")}});
  Scan();
  ASSERT_EQ(Query("SELECT composer FROM master"), "Bach");
  // The setting is turned off only after the scan, so the library still holds "Bach" when the edit
  // starts.
  ui::SettingsValues::Instance().SetBoolean("SettingsPlayTAGComposer", false);
  SelectSongs("Works", {});
  form->answer = SaveAfter([](ui::TEditSongs1& e) { Type(e.ID3Year, "1999"); });
  form->MainMenuAlbumEditClick();
  for (const char* f : {"c/1.mp3", "c/2.mp3"}) {
    EXPECT_EQ(Tag(File(f), "composer"), "") << f;
    EXPECT_EQ(Tag(File(f), "date"), "1999") << f;
  }
  // "|1999" is an empty composer followed by the new year.
  EXPECT_EQ(Query("SELECT composer, years FROM master"), "|1999");
  // DISTINCT leaves a single row, the empty composer, which prints as an empty line.
  EXPECT_EQ(Query("SELECT DISTINCT composer COLLATE BINARY FROM songs"), "");
}

// "--" stands for a count the selected songs do not share: a middle song
// that differs keeps its own.
TEST_F(TagEditLibraryTest, CountsThatDifferInAMiddleSongAreNotWritten) {
  MakeSongs({{"d/1.mp3", Tags("Discs", "A", "discnumber", "1/2")},
             {"d/2.mp3", Tags("Discs", "B", "discnumber", "2/2")},
             {"d/3.mp3", Tags("Discs", "C", "discnumber", "1/2")}});
  Scan();
  SelectSongs("Discs", {});
  QString shown;
  // Records what the disc field shows for three songs whose disc numbers are 1/2, 2/2 and 1/2.
  form->answer = SaveAfter([&shown](ui::TEditSongs1& e) {
    shown = e.ID3Disc->text();
    Type(e.ID3Year, "2005");
  });
  form->MainMenuAlbumEditClick();
  EXPECT_EQ(shown, "--");
  // remove('0') drops every zero, so the check does not depend on zero padding in the stored
  // count.
  EXPECT_EQ(Tag(File("d/2.mp3"), "discnumber").remove('0'), "2/2");
  EXPECT_EQ(Tag(File("d/1.mp3"), "discnumber").remove('0'), "1/2");
  EXPECT_EQ(Tag(File("d/2.mp3"), "date"), "2005");
}

TEST_F(TagEditLibraryTest, CancelWritesNothing) {
  MakeThreeSongs();
  const QString before = Sha256(File("one/1.mp3"));
  SelectSongs("Old", {});
  form->answer = [](QDialog& dialog) {
    Type(dynamic_cast<ui::TEditSongs1&>(dialog).ID3Album, "Never");
    // Returning 2 is Cancel, so the typed "Never" must reach neither the files nor the library.
    return 2;
  };
  form->MainMenuAlbumEditClick();
  EXPECT_EQ(Sha256(File("one/1.mp3")), before);
  EXPECT_EQ(Query("SELECT album FROM master"), "Old");
  EXPECT_FALSE(core::Busy);
}

// A song whose file went away is skipped and named; the songs after it are written.
TEST_F(TagEditLibraryTest, AFileGoneIsNamedOnceAndTheWalkGoesOn) {
  MakeThreeSongs();
  SelectSongs("Old", {});
  form->answer = SaveAfter([this](ui::TEditSongs1& e) {
    Type(e.ID3Year, "2010");
    // The file is removed after the editor is answered but before any write, so the walk meets it
    // missing.
    QFile::remove(File("one/2.mp3"));
  });
  form->MainMenuAlbumEditClick();
  EXPECT_EQ(Tag(File("one/1.mp3"), "date"), "2010");
  EXPECT_EQ(Tag(File("one/3.mp3"), "date"), "2010");
  ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
  EXPECT_EQ(asked[0], "Error saving TAG to file!\n\n" + File("one/2.mp3") + ": the file is gone");
  // The gone song's row keeps 2001, while both neighbours take 2010.
  EXPECT_EQ(Query("SELECT substr(filename, length(filename) - 4), years FROM songs ORDER BY filename COLLATE BINARY"),
            "1.mp3|2010\n2.mp3|2001\n3.mp3|2010");
}

TEST_F(TagEditLibraryTest, EscapeStopsAfterTheSongBeingWritten) {
  MakeThreeSongs();
  form->InstallApplicationHooks();
  core::SetConfirmHandler([this](const QString& text, int) {
    asked << text;
    return core::kResultOk;
  });
  // The window must be exposed and active for the Escape key event to be delivered, and each wait
  // allows up to 30 seconds.
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
  SelectSongs("Old", {});
  bool sent = false;
  QTimer press;
  // A zero-interval timer polls on each turn of the event loop during the walk. It presses Escape
  // exactly once, when the footer shows the first of three songs.
  QObject::connect(&press, &QTimer::timeout, [&] {
    // Once the first song is under way.
    if (sent || !core::Busy || !form->FooterStatus1label1->text().endsWith(" 1 / 3")) return;
    sent = true;
    QTest::keyPress(form.get(), Qt::Key_Escape);
    QTest::keyRelease(form.get(), Qt::Key_Escape);
  });
  form->answer = SaveAfter([&press](ui::TEditSongs1& e) {
    Type(e.ID3Year, "2020");
    // The polling starts only once the editor has been answered with Save, so no key reaches the
    // dialog itself.
    press.start(0);
  });
  form->MainMenuAlbumEditClick();
  // Stopped before the locals it captures go out of scope.
  press.stop();
  form->RemoveApplicationHooks();
  EXPECT_TRUE(sent);
  EXPECT_EQ(Tag(File("one/1.mp3"), "date"), "2020");
  EXPECT_EQ(Tag(File("one/2.mp3"), "date"), "2001");
  EXPECT_EQ(Tag(File("one/3.mp3"), "date"), "2001");
  EXPECT_EQ(Query("SELECT substr(filename, length(filename) - 4), years FROM songs ORDER BY filename COLLATE BINARY"),
            "1.mp3|2020\n2.mp3|2001\n3.mp3|2001");
  EXPECT_FALSE(core::Busy);
  // The abort flag is cleared once the walk has stopped, so a later command is not cut short.
  EXPECT_FALSE(core::AbortRequested);
}

// The step finds the song's own row by its exact name, wherever the song
// table stands (another caller need not make it current).
TEST_F(TagEditLibraryTest, TheSongRowIsFoundByItsNameNotByWhereTheTableStands) {
  MakeThreeSongs();
  SelectSongs("Old", {});
  // Fills TAGInfo with song 3's tags, which become the editor's starting record.
  form->TAGInfo->ReadFilename(File("one/3.mp3"));
  ui::EditSongsInput input;
  input.record = form->TAGInfo->TAG();
  input.albumRow.album = "Old";
  input.albumRow.artist = "Band";
  input.songRow.artist = "Band";
  ui::TEditSongs1 editor(nullptr, form.get());
  editor.FormShow(input);
  Type(editor.ID3Year, "1977");
  // The form uses this local editor. It is reset to nullptr before the editor is destroyed at the
  // end of the test.
  form->EditSongs1 = &editor;
  // The song table is deliberately left on song 1 while song 3 is written.
  ASSERT_TRUE(songs().Locate(QStringLiteral("filename"), File("one/1.mp3")));
  EXPECT_TRUE(form->ApplyEditedTags(File("one/3.mp3"), false, 0));
  form->EditSongs1 = nullptr;
  EXPECT_EQ(Tag(File("one/3.mp3"), "date"), "1977");
  // Only 3.mp3's row changes, which shows the step located its own row by file name.
  EXPECT_EQ(Query("SELECT substr(filename, length(filename) - 4), years FROM songs ORDER BY filename COLLATE BINARY"),
            "1.mp3|2001\n2.mp3|2001\n3.mp3|1977");
  EXPECT_TRUE(form->TagEditNotWritten.isEmpty()) << form->TagEditNotWritten.join('|').toStdString();
}

// A song whose folder and name are no UTF-8 ("caf\xE9/\xE9t\xE9.mp3", as
// copied from an old disk): the edit reaches its file (mutagen reads it
// through a link of a plain name), its row follows, and the album's front
// picture in that folder takes the new album name. Nothing is refused.
TEST_F(TagEditLibraryTest, ASongWhoseNamesAreNoUtf8IsTaggedAndItsPictureFollows) {
  // QTemporaryDir cannot remove names that are no UTF-8; rm can.
  struct RemovedAtEnd {
    QString folder;
    // The whole music folder is removed when the test leaves scope, even after a failed assertion.
    ~RemovedAtEnd() { test_support::RunTool("rm", {"-rf", "--", folder}); }
  } removed{music};
  // The song and picture are made under plain names first, then renamed byte-wise, because the
  // tagging script receives paths as JSON text.
  MakeSongs({{"cafe/ete.mp3", Tags("Old", "First")}});
  MakePicture(File("cafe/Old - front.jpg"));
  // EncodeFileName gives the native bytes, and a raw byte that is not valid UTF-8 is appended to
  // them.
  const QByteArray folder = core::EncodeFileName(music) + "caf\xE9";
  ASSERT_EQ(::rename(core::EncodeFileName(File("cafe")).constData(), folder.constData()), 0);
  const QByteArray song = folder + "/\xE9t\xE9.mp3";
  ASSERT_EQ(::rename((folder + "/ete.mp3").constData(), song.constData()), 0);
  Scan();
  ASSERT_EQ(Query("SELECT count(*) FROM songs NOT INDEXED"), "1");

  SelectSongs("Old", {});
  form->answer = SaveAfter([](ui::TEditSongs1& e) {
    Type(e.ID3Title, "Été");
    Type(e.ID3Album, "Gold");
  });
  form->MainMenuAlbumEditClick();
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

  const QString link = File("link.mp3");
  // The link's plain name is what lets the Python script open the file.
  ASSERT_EQ(::symlink(song.constData(), core::EncodeFileName(link).constData()), 0);
  EXPECT_EQ(Tag(link, "title"), "Été");
  EXPECT_EQ(Tag(link, "album"), "Gold");
  EXPECT_EQ(Query("SELECT album, title FROM songs"), "Gold|Été");
  EXPECT_EQ(Query("SELECT album FROM master"), "Gold");
  // The expected names are sorted with core::SortEntryNames so their order matches the folder
  // listing.
  QStringList names{QStringLiteral("Gold - front.jpg"), core::DecodeFileName("\xE9t\xE9.mp3")};
  core::SortEntryNames(names);
  EXPECT_EQ(core::FolderEntryNames(core::DecodeFileName(folder)), names);
}

}  // namespace
