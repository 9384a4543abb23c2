// Lyrics for the song playing, on the started window playing into a WAV
// file: "Show song lyrics" writes into the playing song's file and row, not
// into the song the album grid has selected, the song resumes at its place
// and the lyrics show in the queue page's panel; once it has lyrics, Ctrl+L
// shows them without asking the sites. And the tag editor's "Get lyrics".

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/message_pump.h"
#include "tests/ui/main/lyrics/lyrics_dialog_answer.h"
#include "tests/ui/main/player/player_form.h"
#include "tests/ui/operations/lyrics/lyrics_site_server.h"
#include "ui/main/settings/settings_values.h"
#include "ui/operations/dialogs/edit_songs_dialog.h"

namespace {

using media::playback::daPlaying;
using test_support::LyricsDialogAnswer;
using test_support::RunTool;
using ui::TSongsLyrics1;

const QString kLyrics = QString::fromUtf8("Sine waves all day\nand all night — é");

class LyricsPlayingTest : public test_support::PlayerFormTest {
 protected:
  void SetUp() override {
    PlayerFormTest::SetUp();
    ASSERT_NE(server.port(), 0);
    server.AddSite1Hit("Song 1.1", "Sine Band");
    server.AddSite1Hit("Song 2.1", "Sine Band");
    server.AddPage("/display/a1/song.html", 1, kLyrics);
    server.AddPage("/display/a2/song.html", 1, "Wrong song");
    ASSERT_TRUE(server.Write());
  }

  void StartPlaying() {
    ui::SettingsValues::Instance().SetBoolean(QStringLiteral("SettingsPlayTAGLyrics"), false);
    form->ShowView(7);
    Click(form->HeaderPlayerPlay);
    ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying && player().Position() > 600; }));
  }

  static QString FlacTag(const QString& file, const char* name) {
    const auto r = RunTool(QStringLiteral("metaflac"), {QStringLiteral("--show-tag=") + name, file});
    return r.out.trimmed().section(QLatin1Char('='), 1);
  }
  static QString Sha256(const QString& file) {
    return RunTool(QStringLiteral("sha256sum"), {file}).out.section(QLatin1Char(' '), 0, 0);
  }
  bool RowHasLyrics(const QString& file) {
    platform::db::Table& songs = form->Data.ACRTable2;
    songs.SetFiltered(false);
    return songs.Locate(QStringLiteral("filename"), file) && songs.AsBoolean(QStringLiteral("haslyrics"));
  }
  int PlayedFrames(const QString& out) {
    player().UnInitialize();
    return int(playback_test::WavData(out).size() / 4);
  }
  static int SongFrames(const QString& file) {
    return RunTool(QStringLiteral("soxi"), {"-s", file}).out.trimmed().toInt();
  }

  test_support::LyricsSiteServer server;
};

TEST_F(LyricsPlayingTest, ShowSongLyricsSavesIntoThePlayingSongAndItResumes) {
  const QString out = dir.filePath(QStringLiteral("out.wav"));
  StartWith(WavInto(out), {{8.0}, {0.4}});
  StartPlaying();
  // The album grid moves on to the second album and selects its song.
  form->Data.ACRTable1.Last();
  form->AfterScrollDatabase(true);
  form->DBCtrlGrid2->ClearSelectedItems();
  form->DBCtrlGrid2->SelectedItems().Add(1);
  const QString other = Sha256(songFiles[1]);

  form->ShowView(1);
  LyricsDialogAnswer watch(LyricsDialogAnswer::Pick(0, &TSongsLyrics1::Button1));
  Click(form->MainPlayerViewLyricsWiki);
  EXPECT_EQ(watch.opened, 1);
  // The playing song's own hit comes first: the search was for it.
  EXPECT_EQ(watch.captions.value(0), "Song 1.1 - Sine Band");
  EXPECT_EQ(player().Status, daPlaying);
  EXPECT_EQ(FlacTag(songFiles[0], "LYRICS"), kLyrics);
  EXPECT_EQ(Sha256(songFiles[1]), other);
  EXPECT_TRUE(form->PanelLyrics->isVisibleTo(form.get()));
  EXPECT_FALSE(form->DBCtrlGrid3->isVisibleTo(form.get()));
  EXPECT_EQ(form->PlaylistLyrics->toPlainText(), kLyrics);
  EXPECT_FALSE(core::Busy);
  Grab(QStringLiteral("lyrics_panel.png"));

  // "Show playlist" brings the queue back; Ctrl+L shows the stored lyrics, asking no site.
  Click(form->MainPlayerViewAlbum);
  EXPECT_FALSE(form->PanelLyrics->isVisibleTo(form.get()));
  EXPECT_TRUE(form->DBCtrlGrid3->isVisibleTo(form.get()));
  const int requests = int(server.Requests().size());
  QTest::keyClick(form.get(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(watch.opened, 1);
  EXPECT_EQ(server.Requests().size(), requests);
  EXPECT_TRUE(form->PanelLyrics->isVisibleTo(form.get()));
  EXPECT_EQ(form->PlaylistLyrics->toPlainText(), kLyrics);

  ASSERT_TRUE(WaitForStop());
  EXPECT_NEAR(PlayedFrames(out), SongFrames(songFiles[0]), 44100 * 50 / 1000);
  EXPECT_TRUE(RowHasLyrics(songFiles[0]));
  EXPECT_FALSE(RowHasLyrics(songFiles[1]));
}

// "Select" shows the lyrics and writes nothing; with nothing playing the
// button does nothing at all.
TEST_F(LyricsPlayingTest, SelectShowsWithoutWritingAndNothingPlayingDoesNothing) {
  StartWith(NoDevice(), {{2.5}});
  LyricsDialogAnswer watch(LyricsDialogAnswer::Pick(0, &TSongsLyrics1::Button2));
  Click(form->MainPlayerViewLyricsWiki);
  EXPECT_EQ(watch.opened, 0);
  EXPECT_TRUE(server.Requests().isEmpty());

  StartPlaying();
  const QString before = Sha256(songFiles[0]);
  form->ShowView(1);
  Click(form->MainPlayerViewLyricsWiki);
  EXPECT_EQ(watch.opened, 1);
  EXPECT_EQ(Sha256(songFiles[0]), before);
  EXPECT_EQ(form->PlaylistLyrics->toPlainText(), kLyrics);
  EXPECT_TRUE(form->PanelLyrics->isVisibleTo(form.get()));
  EXPECT_FALSE(RowHasLyrics(songFiles[0]));
}

// The tag editor's "Get lyrics": the dialog over the editor's song, "&Close"
// puts the text into the editor's lyrics box, Save writes it.
TEST_F(LyricsPlayingTest, TheTagEditorTakesTheLyricsIntoItsLyricsBox) {
  StartWith(NoDevice(), {{0.4}});
  ui::SettingsValues::Instance().SetBoolean(QStringLiteral("SettingsPlayTAGLyrics"), false);
  form->ShowView(7);
  form->DBCtrlGrid2->SelectedItems().Add(1);
  LyricsDialogAnswer watch([](TSongsLyrics1& d) {
    EXPECT_EQ(d.Tag, 2);
    EXPECT_EQ(d.Button1->text(), "&Close");
    d.PickHit(d.cxTreeList1->topLevelItem(0));
    QTest::mouseClick(d.Button1, Qt::LeftButton);
  });
  QString boxText;
  bool offered = false;
  QTimer editorWatch;
  editorWatch.setInterval(20);
  QObject::connect(&editorWatch, &QTimer::timeout, [&] {
    // Clicks only once the editor's own loop runs: a click given inside a
    // pump that holds input would come after the lyrics dialog has opened.
    auto* editor = dynamic_cast<ui::TEditSongs1*>(QApplication::activeModalWidget());
    if (!editor || offered || core::RestrictedPumpRunning()) return;
    offered = true;
    editor->PageControl->setCurrentWidget(editor->LyricsPage);
    EXPECT_TRUE(editor->GetLyricsButton->isVisible());
    QTest::mouseClick(editor->GetLyricsButton, Qt::LeftButton);
    boxText = editor->ID3Lyrics->toPlainText();
    QTest::mouseClick(editor->SaveButton, Qt::LeftButton);
  });
  editorWatch.start();
  form->MainMenuSongsEdit->trigger();
  editorWatch.stop();
  EXPECT_TRUE(offered);
  EXPECT_EQ(watch.opened, 1);
  EXPECT_EQ(watch.captions.value(0), "Song 1.1 - Sine Band");
  EXPECT_EQ(boxText, kLyrics);
  EXPECT_EQ(FlacTag(songFiles[0], "LYRICS"), kLyrics);
  EXPECT_FALSE(core::Busy);
}

// A station's song: the header line is the whole query, every hit is
// listed, and only "Select" and "Cancel" can be pressed.
TEST_F(LyricsPlayingTest, AStationsSongListsEveryHitAndSavesNothing) {
  StartWith(NoDevice(), {{0.4}});
  ui::SettingsValues::Instance().SetBoolean(QStringLiteral("SettingsPlayTAGLyrics"), false);
  const QString before = Sha256(songFiles[0]);
  form->HeaderSongInfo->setText(QStringLiteral("Somebody - Else"));
  bool layout = false;
  LyricsDialogAnswer watch([&](TSongsLyrics1& d) {
    EXPECT_EQ(d.Tag, 1);
    layout = !d.Button1->isVisible() && d.Button2->isVisible() && d.Button2->pos() == d.Button1->pos() &&
             d.Button3->x() == d.Button1->x() - 81;
    d.PickHit(d.cxTreeList1->topLevelItem(0));
    QTest::mouseClick(d.Button2, Qt::LeftButton);
  });
  form->PlayingCurrentRadioLyricsClick();
  EXPECT_EQ(watch.opened, 1);
  EXPECT_TRUE(layout);
  EXPECT_EQ(watch.captions, (QStringList{"Song 1.1 - Sine Band", "Song 2.1 - Sine Band"}));
  EXPECT_TRUE(server.Requests().value(0).startsWith("/search.php?word=Somebody%2B-%2BElse+"))
      << server.Requests().value(0).toStdString();
  EXPECT_EQ(Sha256(songFiles[0]), before);
  EXPECT_FALSE(form->PanelLyrics->isVisibleTo(form.get()));
  EXPECT_FALSE(core::Busy);
}

}  // namespace
