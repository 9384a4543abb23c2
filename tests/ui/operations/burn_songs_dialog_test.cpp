// The burn dialog over the image drive: songs added (decoded to WAV first
// when they are no PCM WAV), the 80-minute rule, songs of one file name kept
// apart, the burn read back by cd-paranoia, a disc that is no blank, and
// Escape while adding and during a burn.

#include "ui/operations/dialogs/burn_songs_dialog.h"

#include "core/folders.h"
#include "core/message_pump.h"
#include "core/program_flags.h"
#include "core/widgets/abort_key.h"
#include "core/user_prompts.h"
#include "platform/burn/audio_burner.h"
#include "platform/burn/drive_list.h"
#include "platform/burn/image_drive.h"
#include "platform/burn/pcm_wav.h"
#include "platform/ini/ini_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/namespace_run.h"
#include "tests/support/peer_tools.h"
#include "tests/support/widget_application.h"
#include "tests/ui/operations/dialog_test_support.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace platform::burn;
using test_support::RunTool;
using ui::TBurnSongs1;

class BurnSongsDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    QDir().mkpath(dir.filePath("image"));
    drive = std::make_shared<ImageDrive>(dir.filePath("image/disc.cue"));
    SetDriveSource([this] { return DriveSet{drive}; });
    settings.SetFileName(dir.filePath("orbelanto.ini"));
    core::SetConfirmHandler([this](const QString& text, int) {
      messages << text;
      return core::kResultOk;
    });
  }
  void TearDown() override {
    core::SetConfirmHandler({});
    SetDriveSource({});
  }

  QString Make(const QString& relative, const QStringList& soxArguments) {
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QStringList args = soxArguments;
    args.insert(args.indexOf("synth"), path);
    const auto r = RunTool("sox", args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return path;
  }
  // Shows the dialog over Songs, waits for the adding, then Act; the answer.
  int Show(TBurnSongs1& dialog, QStringList& songs, const std::function<void()>& act) {
    dialog.SelectedSongs = &songs;
    dialog.ProgressBar1->setMaximum(4800);
    const int before = dialog.AddingsDone();
    return test_support::RunDialog(dialog, [&] {
      EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.AddingsDone() > before; }, 120000));
      act();
    });
  }
  QStringList TempWavs() const {
    return QDir(core::GetTempFolder()).entryList({"*.wav"}, QDir::Files, QDir::Name);
  }
  QStringList RowNames(const TBurnSongs1& dialog) const {
    QStringList names;
    for (int i = 0; i < dialog.cxTreeList1->topLevelItemCount(); ++i)
      names << dialog.cxTreeList1->topLevelItem(i)->text(TBurnSongs1::NameColumn);
    return names;
  }

  QTemporaryDir dir;
  std::shared_ptr<ImageDrive> drive;
  platform::ini::IniFile settings;
  QStringList messages;
};

TEST_F(BurnSongsDialogTest, EightyMinutesStopTheAdding) {
  // Silent low-rate FLACs of 70, 9, 5 and 3 minutes: each is decoded to a WAV.
  QStringList songs;
  for (int minutes : {70, 9, 5, 3})
    songs << Make(QStringLiteral("music/%1.flac").arg(minutes),
                  {"-r", "4000", "-c", "1", "-n", "-b", "16", "synth", QString::number(minutes * 60), "sine", "0"});
  const QStringList original = songs;
  TBurnSongs1 dialog(&settings);
  EXPECT_TRUE(ui::BurnerFound);
  EXPECT_EQ(dialog.ComboBox1->itemText(0), "Image:disc.cue cue");
  EXPECT_EQ(dialog.ComboBox2->count(), 5);
  // Speeds shown as times CD speed; the stored choice (first, when none) is taken.
  EXPECT_EQ(dialog.ComboBox2->itemText(4), "48");
  EXPECT_EQ(dialog.ComboBox2->currentText(), "4");
  dialog.ComboBox2->setCurrentIndex(3);
  // As each song comes in, the bar tells the running total against the 80
  // minutes; Burn waits for the adding's end.
  QStringList totals;
  QObject::connect(dialog.cxTreeList1->model(), &QAbstractItemModel::rowsInserted, &dialog, [&] {
    totals << (dialog.ProgressBar1->isTextVisible() ? dialog.ProgressBar1->text() : QStringLiteral("(no text)"));
    EXPECT_FALSE(dialog.Button1->isEnabled()) << "while songs are added";
  });
  const int answer = Show(dialog, songs, [&] {
    test_support::GrabDialog(dialog, "burn_songs_80_minutes.png");
    EXPECT_EQ(totals, QStringList({"70:00 of 80:00 minutes", "79:00 of 80:00 minutes", "84:00 of 80:00 minutes"}));
    EXPECT_TRUE(dialog.Button1->isEnabled());
    EXPECT_EQ(dialog.TotalTime, 4200 + 540 + 300);
    EXPECT_EQ(dialog.ProgressBar1->value(), 4800);
    EXPECT_EQ(RowNames(dialog), QStringList({"70", "9", "5"}));
    EXPECT_EQ(dialog.FAudioBurner->Tracks().Count(), 3);
    dialog.Button2->click();
  });
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(TempWavs(), QStringList({"5.wav", "70.wav", "9.wav"}));
  EXPECT_EQ(songs.mid(0, 3), QStringList({core::GetTempFolder() + "70.wav", core::GetTempFolder() + "9.wav",
                                          core::GetTempFolder() + "5.wav"}));
  EXPECT_EQ(songs[3], original[3]) << "never added";
  // 64-bit sizes: the WAVs' bytes (their headers included).
  std::int64_t bytes = 0;
  for (const QString& wav : songs.mid(0, 3)) bytes += QFileInfo(wav).size();
  EXPECT_EQ(dialog.TotalCount, bytes);

  dialog.ClearBurnList(true);
  EXPECT_TRUE(TempWavs().isEmpty());
  EXPECT_EQ(dialog.TotalTime, 0);
  EXPECT_EQ(dialog.TotalCount, 0);
  EXPECT_EQ(dialog.cxTreeList1->topLevelItemCount(), 0);
  EXPECT_EQ(dialog.FAudioBurner->Tracks().Count(), 0);
  EXPECT_EQ(dialog.ProgressBar1->maximum(), 100);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  EXPECT_EQ(settings.ReadInteger("burner settings", "drive speed", -1), 3);
  EXPECT_EQ(settings.ReadInteger("burner settings", "last drive", -1), 0);
}

TEST_F(BurnSongsDialogTest, SongsOfOneNameBurnApartAndReadBackExactly) {
  // Two FLACs named alike in two folders, a CD-format WAV, a song that is gone.
  QStringList songs{Make("a/song.flac", {"-r", "44100", "-c", "2", "-n", "-b", "16", "synth", "2.3", "sine", "440"}),
                    Make("b/song.flac", {"-r", "44100", "-c", "2", "-n", "-b", "16", "synth", "1.7", "sine", "880"}),
                    Make("c/wave.wav", {"-r", "44100", "-c", "2", "-n", "-b", "16", "synth", "1.1", "sine", "220"}),
                    dir.filePath("gone.flac")};
  const QStringList sources = songs;
  TBurnSongs1 dialog(&settings);
  std::vector<int> progress;
  // What the dialog says while it burns, seen as the burn pumps events.
  QStringList statusDuringBurn;
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!dialog.StatusLabel->isHidden() && !statusDuringBurn.contains(dialog.StatusLabel->text()))
      statusDuringBurn << dialog.StatusLabel->text();
  });
  watch.start();
  const int answer = Show(dialog, songs, [&] {
    EXPECT_EQ(RowNames(dialog), QStringList({"song", "song", "wave"}));
    EXPECT_EQ(dialog.NotAdded, QStringList({dir.filePath("gone.flac") + ": the file is gone"}));
    EXPECT_EQ(TempWavs(), QStringList({"song [2].wav", "song.wav"}));
    test_support::GrabDialog(dialog, "burn_songs_list.png");
    dialog.Button1->click();
  });
  EXPECT_EQ(answer, 2) << "a burn ends the dialog as Cancel does";
  EXPECT_EQ(messages.value(0),
            "These songs were not added to the disc:\n" + dir.filePath("gone.flac") + ": the file is gone");
  // The disc's preparing shows in the dialog, not as a box to answer; the end is told.
  EXPECT_TRUE(statusDuringBurn.contains("Preparing disc for audio...")) << statusDuringBurn.join("|").toStdString();
  EXPECT_EQ(messages.value(1),
            QStringLiteral("The disc was burned: 3 songs, 0:%1.").arg(dialog.TotalTime, 2, 10, QLatin1Char('0')));
  EXPECT_EQ(messages.size(), 2) << messages.join("|").toStdString();
  EXPECT_TRUE(dialog.StatusLabel->isHidden());
  for (int row = 0; row < 3; ++row) EXPECT_EQ(dialog.RowProgress(row), 100) << row;
  EXPECT_TRUE(TempWavs().isEmpty()) << "the decoded WAVs go after the burn";
  EXPECT_EQ(songs[2], sources[2]) << "a PCM WAV burns as it is";

  // cd-paranoia reads each song back exactly, the second apart from the first.
  for (int track = 1; track <= 3; ++track) {
    const QString out = dir.filePath(QStringLiteral("t%1.raw").arg(track));
    const auto r = RunTool("cd-paranoia", {"-d", drive->CuePath(), "-r", QString::number(track), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString ref = dir.filePath(QStringLiteral("ref%1.raw").arg(track));
    ASSERT_EQ(RunTool("sox", {sources[track - 1], "-t", "raw", "-e", "signed", "-b", "16", ref}).exitCode, 0);
    QByteArray pcm = test_support::ReadFileBytes(ref);
    pcm.append(QByteArray(int((kSectorBytes - pcm.size() % kSectorBytes) % kSectorBytes), '\0'));
    EXPECT_TRUE(test_support::ReadFileBytes(out) == pcm) << track;
  }
}

TEST_F(BurnSongsDialogTest, FullTempDiskDropsTheSongAndSaysSo) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  // 30 s of CD audio needs 5 MB; the temp folder holds 1 MB.
  QStringList songs{Make("long.flac", {"-r", "44100", "-c", "2", "-n", "-b", "16", "synth", "30", "sine", "440"}),
                    Make("short.flac", {"-r", "8000", "-c", "1", "-n", "-b", "16", "synth", "1", "sine", "440"})};
  ASSERT_TRUE(test_support::MountTmpfs(core::GetTempFolder(), "1m"));
  TBurnSongs1 dialog(&settings);
  Show(dialog, songs, [&] {
    EXPECT_EQ(RowNames(dialog), QStringList({"short"}));
    ASSERT_EQ(dialog.NotAdded.size(), 1);
    EXPECT_TRUE(dialog.NotAdded[0].startsWith(songs[0] + ": ")) << dialog.NotAdded[0].toStdString();
    EXPECT_TRUE(dialog.NotAdded[0].contains("No space left on device")) << dialog.NotAdded[0].toStdString();
    dialog.Button2->click();
  });
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("These songs were not added to the disc:\n" + songs[0]));
  EXPECT_EQ(TempWavs(), QStringList({"short.wav"})) << "no cut WAV of the long song";
}

TEST_F(BurnSongsDialogTest, NoBlankSaysSoAndEndsTheDialog) {
  test_support::WriteFileBytes(drive->CuePath(), "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n");
  QStringList songs{Make("a.wav", {"-r", "44100", "-c", "2", "-n", "-b", "16", "synth", "1", "sine", "440"})};
  TBurnSongs1 dialog(&settings);
  const int answer = Show(dialog, songs, [&] {
    EXPECT_EQ(dialog.cxTreeList1->topLevelItemCount(), 1);
    dialog.Button1->click();
  });
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(messages, QStringList({"Please insert a writable cd!"}));
  EXPECT_FALSE(QFileInfo::exists(drive->BinPath()));
}

TEST_F(BurnSongsDialogTest, EscapeDuringABurnAsksAndCancels) {
  // 20 seconds of CD audio at 4x: five seconds of burning, stopped at once.
  QStringList songs{Make("long.wav", {"-r", "44100", "-c", "2", "-n", "-b", "16", "synth", "20", "sine", "440"})};
  TBurnSongs1 dialog(&settings);
  int asked = 0;
  dialog.ConfirmStopBurn = [&] {
    ++asked;
    return true;
  };
  const int answer = Show(dialog, songs, [&] {
    dialog.ComboBox2->setCurrentIndex(0);  // 4x
    QTimer::singleShot(300, &dialog, [&] {
      EXPECT_TRUE(dialog.FAudioBurner->Burning());
      EXPECT_GT(dialog.RowProgress(0), 0) << "the row follows the burn";
      EXPECT_LT(dialog.RowProgress(0), 100);
      test_support::GrabDialog(dialog, "burn_songs_burning.png");
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    dialog.Button1->click();
  });
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(asked, 1);
  // The disc's preparing is said in the dialog; the stop is the one box.
  EXPECT_EQ(messages, QStringList({"The burn was cancelled; the disc may be unusable."}));
  EXPECT_TRUE(QDir(dir.filePath("image")).entryList(QDir::Files).isEmpty()) << "no image, no part of one";
}

// Nothing listed: Burn, which would do nothing, is not offered; the bar
// tells the empty total.
TEST_F(BurnSongsDialogTest, EscapeWithoutABurnCancels) {
  QStringList songs;
  TBurnSongs1 dialog(&settings);
  const int answer = Show(dialog, songs, [&] {
    EXPECT_FALSE(dialog.Button1->isEnabled());
    EXPECT_EQ(dialog.ProgressBar1->text(), "0:00 of 80:00 minutes");
    test_support::GrabDialog(dialog, "burn_songs_empty.png");
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(answer, 2);
}

TEST_F(BurnSongsDialogTest, EscapeWhileAddingCancelsOnceTheSongIsIn) {
  // The Escape reaches the dialog, or a wait of the adding (a file's size
  // looked up on the wait thread) holds the input then, and the program's
  // application hands the key to the holder first, which spends it as the
  // abort: the dialog ends as by Escape either way.
  core::InstallAbortKey();
  for (const bool heldByAWait : {false, true}) {
    SCOPED_TRACE(heldByAWait ? "held by a wait" : "to the dialog");
    // Each FLAC is decoded to a WAV first; Escape comes during the first.
    QStringList songs{Make("one.flac", {"-r", "44100", "-c", "2", "-n", "-b", "16", "synth", "60", "sine", "440"}),
                      Make("two.flac", {"-r", "44100", "-c", "2", "-n", "-b", "16", "synth", "1", "sine", "440"})};
    messages.clear();
    TBurnSongs1 dialog(&settings);
    dialog.SelectedSongs = &songs;
    const int before = dialog.AddingsDone();
    // The decode pumps between its blocks: the key arrives while the first
    // song is decoded. The timer goes on to end a dialog that lost the key.
    bool sent = false;
    QTimer escape;
    escape.setInterval(5);
    QObject::connect(&escape, &QTimer::timeout, &dialog, [&] {
      if (sent && dialog.AddingsDone() > before && dialog.isVisible()) dialog.done(99);
      if (sent || !dialog.Adding()) return;
      sent = true;
      if (!heldByAWait) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return;
      }
      core::RunHoldingInput([&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        if (!core::HoldBackInput(&dialog, &press)) QCoreApplication::sendEvent(&dialog, &press);
      });
    });
    escape.start();
    EXPECT_EQ(dialog.exec(), 2);
    EXPECT_EQ(RowNames(dialog), QStringList({"one"})) << "the song being added is in, none after it";
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_FALSE(core::AbortRequested) << "the abort was taken as the Escape it was";
    dialog.ClearBurnList(true);
  }
}

TEST_F(BurnSongsDialogTest, NoDriveListsNothing) {
  SetDriveSource([] { return DriveSet{}; });
  TBurnSongs1 dialog(&settings);
  EXPECT_EQ(dialog.ComboBox1->count(), 0);
  EXPECT_FALSE(dialog.Button1->isEnabled());
}

}  // namespace
