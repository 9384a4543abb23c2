// The organize preview over real files made by sox, lame and flac.

#include "ui/operations/dialogs/select_organize_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "core/messages.h"
#include "core/widgets/key_state.h"
#include "platform/ini/ini_file.h"
#include "tests/support/peer_tools.h"
#include "tests/support/widget_application.h"
#include "tests/ui/operations/dialog_test_support.h"

namespace {

using test_support::RunTool;
using ui::TSelectOrganize1;
using namespace ui::organize;

// Fixture for the organize preview: each test gets a temporary base folder holding the album
// folder "Music/Band/Gold/" with a "cd2" subfolder, and an "old" folder for source songs. Helpers
// build real audio files and proposed rows, and find or click tree rows by the name in column 0.
class SelectOrganizeDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    core::InstallKeyStateTracker();
    ASSERT_TRUE(dir_.isValid());
    // The canonical path is used so the paths built here compare as plain strings with the paths
    // the dialog lists, such as column 5 of the existing files.
    base_ = QDir(dir_.path()).canonicalPath() + "/";
    target_ = base_ + "Music/Band/Gold/";
    // mkpath also creates the album folder itself above "cd2".
    QDir().mkpath(target_ + "cd2");
    QDir().mkpath(base_ + "old");
  }
  // A second of sound as WAV, then as MP3 or FLAC by the real encoders.
  void Sound(const QString& path, int seconds = 1) {
    // Pink noise gives the encoders real content, so a 2-second FLAC comes out larger than a
    // 1-second MP3, and the tests rely on that for the size comparisons.
    const QString wav = path + ".wav";
    ASSERT_EQ(RunTool("sox",
                      {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", QString::number(seconds), "pinknoise"})
                  .exitCode,
              0);
    // The path's suffix picks the encoder: ".mp3" goes to lame, anything else to flac. The
    // temporary WAV is removed afterwards so it is never listed.
    if (path.endsWith(".mp3")) {
      ASSERT_EQ(RunTool("lame", {"--quiet", "-b", "128", wav, path}).exitCode, 0);
    } else {
      ASSERT_EQ(RunTool("flac", {"--silent", "-f", "-o", path, wav}).exitCode, 0);
    }
    QFile::remove(wav);
  }
  PreviewRow Proposed(int song, const QString& source, const QString& target) {
    core::TTAGRec info;
    // Only filesize comes from the real source file; bitrate, channel mode and sample rate are
    // fixed, so the size is what tells the rows apart.
    info.filesize = QFileInfo(source).size();
    info.bitrate = 128;
    info.channelmode = 3;
    info.samplerate = 44100;
    return ProposedRow({song, source, target, false, {}}, info);
  }
  // The item of List whose name is Name.
  static QTreeWidgetItem* Item(QTreeWidget* list, const QString& name) {
    // The match is exact and on column 0 only; with several matches the first is taken, and with
    // none the result is nullptr.
    const auto found = list->findItems(name, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
  }
  static QString State(QTreeWidget* list, const QString& name) {
    QTreeWidgetItem* item = Item(list, name);
    return item ? item->text(4) : QString("<none>");
  }
  static void Click(QTreeWidget* list, const QString& name, Qt::KeyboardModifiers keys = {}) {
    QTreeWidgetItem* item = Item(list, name);
    ASSERT_TRUE(item) << name.toStdString();
    // The click lands on the centre of the row's rectangle in the viewport, so it goes through the
    // same mouse handling a user's click would.
    const QRect rect = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, rect.center());
  }

  QTemporaryDir dir_;
  QString base_, target_;
};

TEST_F(SelectOrganizeDialog, ListsTheFolderMarksTheRowsAndFollowsClicksAndButtons) {
  Sound(base_ + "old/1.flac", 2);  // larger than the MP3 already there: replaces it
  Sound(base_ + "old/2.mp3");
  Sound(base_ + "old/3.mp3");
  Sound(target_ + "01 Intro.mp3");
  ASSERT_TRUE(QFile::copy(base_ + "old/2.mp3", target_ + "02 Song.mp3"));  // as large: kept, the song skipped
  Sound(target_ + "cd2/09 Bonus.mp3");                                     // below the folder: still listed
  QFile cover(target_ + "folder.jpg");                                     // no audio file: not listed
  ASSERT_TRUE(cover.open(QIODevice::WriteOnly));
  cover.close();

  TSelectOrganize1 dialog;
  dialog.Marks.proposed = {Proposed(0, base_ + "old/1.flac", target_ + "01 Intro.flac"),
                           Proposed(1, base_ + "old/2.mp3", target_ + "02 Song.mp3"),
                           Proposed(2, base_ + "old/3.mp3", target_ + "03 Ballad.mp3")};
  // The glob over the album folder lists "cd2/09 Bonus.mp3" too, but not "folder.jpg".
  dialog.FileSearchString = target_ + "*.*";
  const int answer = test_support::RunDialog(dialog, [&] {
    // The existing files are listed in the background, so the checks wait up to 20 s for Listed()
    // before reading either tree.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Listed(), 20000);
    EXPECT_EQ(dialog.windowTitle(), "Organize songs");
    QTreeWidget* left = dialog.cxTreeList1;
    QTreeWidget* right = dialog.cxTreeList2;
    // Three rows: 01 Intro.mp3, 02 Song.mp3 and cd2's 09 Bonus.mp3. Column 2 starts with the
    // bitrate.
    ASSERT_EQ(right->topLevelItemCount(), 3);
    EXPECT_EQ(right->topLevelItem(0)->text(0), "01 Intro.mp3");
    EXPECT_EQ(right->topLevelItem(0)->text(5), target_ + "01 Intro.mp3");
    EXPECT_EQ(right->topLevelItem(2)->text(0), "09 Bonus.mp3");
    EXPECT_TRUE(right->topLevelItem(0)->text(2).startsWith("128 ")) << right->topLevelItem(0)->text(2).toStdString();
    EXPECT_EQ(left->headerItem()->text(0), "Proposed filenames after organize");
    EXPECT_EQ(right->headerItem()->text(0), "Existing filenames at destination ");
    EXPECT_TRUE(left->isColumnHidden(5) && left->isColumnHidden(6));
    EXPECT_TRUE(left->topLevelItem(0)->font(4).bold());
    // Sorted on the name, whatever the order the rows came in.
    EXPECT_EQ(left->topLevelItem(2)->text(0), "03 Ballad.mp3");

    EXPECT_EQ(State(left, "01 Intro.flac"), "\u221A");
    EXPECT_EQ(State(right, "01 Intro.mp3"), "X");  // the larger FLAC replaces it
    EXPECT_EQ(State(left, "02 Song.mp3"), "X");    // as large as the file there
    EXPECT_EQ(State(right, "02 Song.mp3"), "\u221A");
    EXPECT_EQ(State(right, "09 Bonus.mp3"), "\u203C");  // nothing replaces it
    // Left: 01 and 03 are chosen and 02 is skipped, giving 2/3. Right: 02 (√) and 09 (‼) count as
    // selected and 01 (X) does not, also giving 2/3.
    EXPECT_EQ(dialog.Label1->text(), "2/3 selected");
    EXPECT_EQ(dialog.Label2->text(), "2/3 selected");
    test_support::GrabDialog(dialog, "select_organize_shown.png");

    // A click toggles; the row of exactly that path in the other list follows.
    Click(left, "02 Song.mp3");
    EXPECT_EQ(State(left, "02 Song.mp3"), "\u221A");
    EXPECT_EQ(State(right, "02 Song.mp3"), "X");
    // Left 02 now counts, giving 3/3. On the right only 09 is still selected, giving 1/3.
    EXPECT_EQ(dialog.Label1->text(), "3/3 selected");
    EXPECT_EQ(dialog.Label2->text(), "1/3 selected");
    // With Ctrl held only the clicked row changes.
    Click(right, "02 Song.mp3", Qt::ControlModifier);
    EXPECT_EQ(State(right, "02 Song.mp3"), "\u221A");
    EXPECT_EQ(State(left, "02 Song.mp3"), "\u221A");
    Click(right, "02 Song.mp3");  // Ctrl released again: the song follows (kept file, song skipped)
    EXPECT_EQ(State(right, "02 Song.mp3"), "X");
    EXPECT_EQ(State(left, "02 Song.mp3"), "\u221A");
    Click(right, "02 Song.mp3");
    EXPECT_EQ(State(right, "02 Song.mp3"), "\u221A");
    EXPECT_EQ(State(left, "02 Song.mp3"), "X");
    // A file no song replaces: X, and back to "‼".
    Click(right, "09 Bonus.mp3");
    EXPECT_EQ(State(right, "09 Bonus.mp3"), "X");
    Click(right, "09 Bonus.mp3");
    EXPECT_EQ(State(right, "09 Bonus.mp3"), "\u203C");

    // Button4 selects every proposed row and clears every existing one; Button3 does the opposite.
    // Pressing Button4 again before Button1 leaves every existing row marked skip.
    QTest::mouseClick(dialog.Button4, Qt::LeftButton);
    EXPECT_EQ(dialog.Label1->text(), "3/3 selected");
    EXPECT_EQ(dialog.Label2->text(), "0/3 selected");
    QTest::mouseClick(dialog.Button3, Qt::LeftButton);
    EXPECT_EQ(dialog.Label1->text(), "0/3 selected");
    EXPECT_EQ(dialog.Label2->text(), "3/3 selected");
    QTest::mouseClick(dialog.Button4, Qt::LeftButton);
    test_support::GrabDialog(dialog, "select_organize_all_new.png");
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  });
  // Button1 answers 1. Afterwards FileSearch is false.
  EXPECT_EQ(answer, 1);
  EXPECT_FALSE(dialog.FileSearch);
  // The marks stay for the caller's plan.
  for (const PreviewRow& row : dialog.Marks.existing) EXPECT_EQ(row.state, kStateSkip);
}

TEST_F(SelectOrganizeDialog, AnEmptyFolderShowsNoExistingFilesAndCancelAnswersTwo) {
  Sound(base_ + "old/1.mp3");
  TSelectOrganize1 dialog;
  dialog.Marks.proposed = {Proposed(0, base_ + "old/1.mp3", target_ + "01 Intro.mp3")};
  dialog.FileSearchString = target_ + "*.*";
  const int answer = test_support::RunDialog(dialog, [&] {
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Listed(), 20000);
    EXPECT_EQ(dialog.cxTreeList2->topLevelItemCount(), 0);
    EXPECT_EQ(State(dialog.cxTreeList1, "01 Intro.mp3"), "\u221A");
    EXPECT_EQ(dialog.Label2->text(), "0/0 selected");
    // Button2 cancels the dialog and answers 2. With no existing files the right label reads
    // "0/0".
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  });
  EXPECT_EQ(answer, 2);
}

TEST_F(SelectOrganizeDialog, TheLabelsTakeTheLanguageFilesWord) {
  Sound(base_ + "old/1.mp3");
  QFile language(base_ + "dutch.ini");
  ASSERT_TRUE(language.open(QIODevice::WriteOnly));
  // The "label" key in the [SelectOrganize] section replaces the word after the counts in both
  // labels.
  language.write("[SelectOrganize]\nlabel=gekozen\n");
  language.close();
  platform::ini::IniFile dutch(base_ + "dutch.ini");
  // The language store is global. It is reset to nullptr at the end so later tests see the default
  // word again.
  core::SetLanguageStore(&dutch);
  TSelectOrganize1 dialog;
  dialog.Marks.proposed = {Proposed(0, base_ + "old/1.mp3", target_ + "01 Intro.mp3")};
  dialog.FileSearchString = target_ + "*.*";
  test_support::RunDialog(dialog, [&] {
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Listed(), 20000);
    EXPECT_EQ(dialog.Label1->text(), "1/1 gekozen");
    EXPECT_EQ(dialog.Label2->text(), "0/0 gekozen");
    // done(2) closes the dialog directly, since only the labels are under test here.
    dialog.done(2);
  });
  core::SetLanguageStore(nullptr);
}

}  // namespace
