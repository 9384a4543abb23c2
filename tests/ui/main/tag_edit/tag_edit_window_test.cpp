// The tag editor on the started window: opened by the menu and by Ctrl+E,
// saved and cancelled by keys, grabbed; and the player around the write: the
// song playing resumes at its place, whether or not its file could be
// written, and an edited next song plays with its new tags.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "tests/ui/main/player/player_form.h"
#include "ui/operations/dialogs/edit_filename_dialog.h"
#include "ui/operations/dialogs/edit_songs_dialog.h"

namespace {

using media::playback::daPlaying;
using test_support::PlayerFormTest;
using test_support::RunPython;
using test_support::RunTool;

class TagEditWindowTest : public PlayerFormTest {
 protected:
  void TearDown() override {
    watch_.stop();
    PlayerFormTest::TearDown();
  }

  // Each tag dialog that becomes the active modal window is handed to Answer once.
  void AnswerTagDialogs(std::function<void(QDialog*)> answerWith) {
    answer_ = std::move(answerWith);
    watch_.setInterval(20);
    QObject::connect(&watch_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog == answered_ || QApplication::activeWindow() != dialog) return;
      if (!dynamic_cast<ui::TEditSongs1*>(dialog) && !dynamic_cast<ui::TEditFilename1*>(dialog)) return;
      answered_ = dialog;
      shown << dialog->windowTitle();
      answer_(dialog);
    });
    watch_.start();
  }

  // The title typed into the editor's title field, then Enter (Save).
  static void TypeTitleAndSave(QDialog* dialog, const QString& title) {
    auto* editor = dynamic_cast<ui::TEditSongs1*>(dialog);
    ASSERT_NE(editor, nullptr);
    editor->ID3Title->setFocus();
    editor->ID3Title->selectAll();
    QTest::keyClicks(editor->ID3Title, title);
    QTest::keyClick(editor->ID3Title, Qt::Key_Return);
  }

  static QString FlacTitle(const QString& file) {
    const auto r = RunTool(QStringLiteral("metaflac"), {"--show-tag=TITLE", file});
    return r.out.trimmed().section(QLatin1Char('='), 1);
  }

  // Frames of the WAV output once the player let go of it.
  int PlayedFrames(const QString& out) {
    player().UnInitialize();
    return int(playback_test::WavData(out).size() / 4);
  }
  static int SongFrames(const QString& file) {
    const auto r = RunTool(QStringLiteral("soxi"), {"-s", file});
    return r.out.trimmed().toInt();
  }

  QStringList shown;

 private:
  QTimer watch_;
  QPointer<QDialog> answered_;
  std::function<void(QDialog*)> answer_;
};

TEST_F(TagEditWindowTest, MenuAndCtrlEOpenTheEditorEnterSavesEscapeCancels) {
  StartWith(NoDevice(), {{0.4, 0.4}});
  form->ShowView(7);
  ASSERT_EQ(form->CurrentView(), 7);
  form->DBCtrlGrid2->SelectedItems().Add(1);

  // The menu item, saved with Enter.
  AnswerTagDialogs([this](QDialog* d) {
    Grab(QStringLiteral("tag_editor.png"), d);
    TypeTitleAndSave(d, "Menu Title");
  });
  form->MainMenuSongsEdit->trigger();
  EXPECT_EQ(shown, QStringList{"Edit TAG properties"});
  EXPECT_EQ(FlacTitle(songFiles[0]), "Menu Title");
  EXPECT_FALSE(core::Busy);

  // Ctrl+E at the focused songs grid, cancelled with Escape.
  shown.clear();
  AnswerTagDialogs([](QDialog* d) {
    auto* editor = dynamic_cast<ui::TEditSongs1*>(d);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->ID3Title, "Never");
    QTest::keyClick(editor->ID3Title, Qt::Key_Escape);
  });
  form->DBCtrlGrid2->SelectedItems().Add(1);
  form->DBCtrlGrid2->setFocus();
  QTest::keyClick(form->DBCtrlGrid2, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(shown, QStringList{"Edit TAG properties"});
  EXPECT_EQ(FlacTitle(songFiles[0]), "Menu Title");
  EXPECT_EQ(form->Data.ACRTable2.Locate(QStringLiteral("filename"), songFiles[0]), true);
  EXPECT_EQ(form->Data.ACRTable2.AsString(QStringLiteral("title")), "Menu Title");
  EXPECT_FALSE(core::Busy);
}

// A saved playlist opened into the queue, then the title, artist and year of
// one of its songs edited: the song's queue rows show the new values at once,
// as the header does (before, they kept the old ones until the playlist was
// opened again), each keeping its place; the other song's row stays.
TEST_F(TagEditWindowTest, TheQueueRowsOfAnEditedSongShowItsNewTags) {
  StartWith(NoDevice(), {{0.4, 0.4}});
  const QString playlist = Folder(QStringLiteral("lists")) + QStringLiteral("road.m3u");
  {
    QFile f(playlist);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first song twice: both its rows follow.
    f.write(("#EXTM3U\r\n" + songFiles[0] + "\r\n" + songFiles[1] + "\r\n" + songFiles[0] + "\r\n").toUtf8());
  }
  ASSERT_TRUE(form->OpenPlaylistFile(playlist));
  ASSERT_EQ(QueueFiles(), QStringList({songFiles[0], songFiles[1], songFiles[0]}));
  const auto rows = [this] {
    QStringList lines;
    platform::db::Table& queue = form->Data.ACRTable3;
    for (int recNo = 1; recNo <= queue.RecordCount(); ++recNo) {
      queue.SetRecNo(recNo);
      QStringList row;
      for (const char* field : {"position", "title", "artist", "years"})
        row << queue.AsString(QString::fromLatin1(field));
      row << QFileInfo(queue.AsString(QStringLiteral("filename"))).fileName();
      lines << row.join(u'|');
    }
    return lines.join(QStringLiteral(" / ")).toStdString();
  };
  ASSERT_EQ(rows(), "1|Song 1.1|Sine Band||1.flac / 2|Song 1.2|Sine Band||2.flac / 3|Song 1.1|Sine Band||1.flac");

  form->ShowView(7);
  form->DBCtrlGrid2->SelectedItems().Add(1);
  AnswerTagDialogs([](QDialog* d) {
    auto* editor = dynamic_cast<ui::TEditSongs1*>(d);
    ASSERT_NE(editor, nullptr);
    for (const auto& [field, text] : {std::pair{editor->ID3Artist, "Other Band"}, std::pair{editor->ID3Year, "1999"},
                                      std::pair{editor->ID3Title, "New Title"}}) {
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, QString::fromLatin1(text));
    }
    QTest::keyClick(editor->ID3Title, Qt::Key_Return);
  });
  form->MainMenuSongsEdit->trigger();
  ASSERT_EQ(shown, QStringList{"Edit TAG properties"});
  EXPECT_EQ(FlacTitle(songFiles[0]), "New Title");
  EXPECT_EQ(rows(),
            "1|New Title|Other Band|1999|1.flac / 2|Song 1.2|Sine Band||2.flac / 3|New Title|Other Band|1999|1.flac");
  EXPECT_TRUE(form->TagEditNotWritten.isEmpty()) << form->TagEditNotWritten.join('|').toStdString();
}

TEST_F(TagEditWindowTest, GetTagFromFilenameRenumbersTheSelection) {
  StartWith(NoDevice(), {{0.4, 0.4, 0.4}});
  form->ShowView(7);
  AnswerTagDialogs([this](QDialog* d) {
    auto* dialog = dynamic_cast<ui::TEditFilename1*>(d);
    ASSERT_NE(dialog, nullptr);
    dialog->RadioButton1->setChecked(true);
    Grab(QStringLiteral("tag_filename_dialog.png"), d);
    dialog->Track->setCurrentIndex(4);  // from 05
    QTest::mouseClick(dialog->SelectButton, Qt::LeftButton);
  });
  form->MainMenuSongsTagFromFilename->trigger();
  EXPECT_EQ(shown, QStringList{"Edit TAG properties"});
  for (int i = 0; i < 3; ++i) {
    const auto r = RunTool(QStringLiteral("metaflac"), {"--show-tag=TRACKNUMBER", songFiles[i]});
    EXPECT_EQ(r.out.trimmed().section(QLatin1Char('='), 1).toInt(), 5 + i) << songFiles[i].toStdString();
    EXPECT_EQ(FlacTitle(songFiles[i]), QStringLiteral("Song 1.%1").arg(i + 1));
    // 5, 6 and 7 of 7: no track above the total written beside it.
    const auto totals =
        RunTool(QStringLiteral("metaflac"), {"--show-tag=TOTALTRACKS", "--show-tag=TRACKTOTAL", songFiles[i]});
    for (const QString& line : totals.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      EXPECT_EQ(line.section(QLatin1Char('='), 1).toInt(), 7) << line.toStdString();
    EXPECT_FALSE(totals.out.trimmed().isEmpty());
  }
}

// The song playing is let go of for the write and picks up where it was: the
// output holds the song once, give or take 50 ms. The songs outlast the edit
// on a busy machine too (the output runs at about twice a card's pace).
TEST_F(TagEditWindowTest, ThePlayingSongResumesAtItsPlaceAfterItsTitleIsWritten) {
  const QString out = dir.filePath(QStringLiteral("out.wav"));
  StartWith(WavInto(out), {{10.0}});
  form->ShowView(7);
  Click(form->HeaderPlayerPlay);
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying && player().Position() > 600; }));
  AnswerTagDialogs([](QDialog* d) { TypeTitleAndSave(d, "Edited While Playing"); });
  form->MainMenuSongsEdit->trigger();
  EXPECT_EQ(player().Status, daPlaying);
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  EXPECT_EQ(FlacTitle(songFiles[0]), "Edited While Playing");
  ASSERT_TRUE(WaitForStop());
  EXPECT_NEAR(PlayedFrames(out), SongFrames(songFiles[0]), 44100 * 50 / 1000);
}

TEST_F(TagEditWindowTest, ThePlayingSongResumesWhenItsFileCannotBeWritten) {
  const QString out = dir.filePath(QStringLiteral("out.wav"));
  StartWith(WavInto(out), {{10.0}});
  form->ShowView(7);
  const QString before = RunTool(QStringLiteral("sha256sum"), {songFiles[0]}).out;
  if (RunTool(QStringLiteral("chattr"), {"+i", songFiles[0]}).exitCode != 0)
    GTEST_SKIP() << "this file system refuses chattr +i";
  struct Mutable {
    QString file;
    ~Mutable() { RunTool(QStringLiteral("chattr"), {"-i", file}); }
  } unlock{songFiles[0]};
  answer = core::kResultOk;
  Click(form->HeaderPlayerPlay);
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying && player().Position() > 600; }));
  AnswerTagDialogs([](QDialog* d) { TypeTitleAndSave(d, "Never Written"); });
  form->MainMenuSongsEdit->trigger();
  EXPECT_EQ(player().Status, daPlaying);
  EXPECT_EQ(asked, QStringList{"Error saving TAG to file!\n\n" + songFiles[0] + ": the file is immutable"});
  EXPECT_EQ(RunTool(QStringLiteral("sha256sum"), {songFiles[0]}).out, before);
  ASSERT_TRUE(form->Data.ACRTable2.Locate(QStringLiteral("filename"), songFiles[0]));
  EXPECT_EQ(form->Data.ACRTable2.AsString(QStringLiteral("title")), "Song 1.1");
  ASSERT_TRUE(WaitForStop());
  EXPECT_NEAR(PlayedFrames(out), SongFrames(songFiles[0]), 44100 * 50 / 1000);
}

TEST_F(TagEditWindowTest, AnEditedNextSongPlaysWithItsNewTitle) {
  StartWith(WavInto(dir.filePath(QStringLiteral("out.wav"))), {{8.0, 3.0}});
  form->ShowView(7);
  Click(form->HeaderPlayerPlay);
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying && info().PlaylistIndex() == 1; }));
  form->DBCtrlGrid2->ClearSelectedItems();
  form->DBCtrlGrid2->SelectedItems().Add(2);
  AnswerTagDialogs([](QDialog* d) { TypeTitleAndSave(d, "Next Edited"); });
  form->MainMenuSongsEdit->trigger();
  ASSERT_EQ(FlacTitle(songFiles[1]), "Next Edited");
  ASSERT_TRUE(WaitFor([this] { return info().PlaylistIndex() == 2; }));
  EXPECT_EQ(form->HeaderSongInfo->text(), "Sine Band  -  Next Edited");
  ASSERT_TRUE(WaitForStop());
}

}  // namespace
