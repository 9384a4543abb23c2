// "Convert songs" through the window with real encoders: the three modes'
// names, the rows and tags that follow, and every way a conversion can fail
// or be cancelled leaving the original, the folder and the library as they
// were. ffprobe, mutagen, md5sum and sqlite3 read the result.

#include "tests/support/namespace_run.h"
#include "tests/ui/main/convert/convert_fixture.h"

namespace {

using test_support::ConvertTest;
using Mode = ui::convert::ConvertMode;

// Gives these tests their own suite name on top of the shared fixture.
class ConvertSongsTest : public ConvertTest {};

TEST_F(ConvertSongsTest, KeepModeNumbersTheNewFileEvenBesideItself) {
  MakeFlac("a/a.flac", Tags("Alpha", "One", 1));
  Scan();
  const QString sum = Md5(music + "a/a.flac");
  convertForm->rateIndex = 1;  // 48 kHz
  // The second pass finds a [1].flac taken, so it writes a [2].flac.
  for (const char* expected : {"a [1].flac", "a [2].flac"}) {
    SelectWholeAlbum("Alpha");
    // After the first pass the album also holds a [1].flac, so the song selection is narrowed back
    // to a.flac alone.
    form->DBCtrlGrid2->ClearSelectedItems();
    ASSERT_TRUE(songs().Locate("filename", music + "a/a.flac"));
    form->DBCtrlGrid2->SelectedItems().Add(songs().RecNo());
    form->MainMenuSongsConvertClick();
    const QString made = music + "a/" + expected;
    ASSERT_TRUE(QFileInfo::exists(made)) << Names(music + "a").join(", ").toStdString();
    EXPECT_EQ(Probe(made, "sample_rate"), "48000");
    EXPECT_EQ(Probe(made, "channels"), "2");
    EXPECT_EQ(Mutagen(made, "title"), "One");
    EXPECT_EQ(Mutagen(made, "album"), "Alpha");
  }
  EXPECT_EQ(Md5(music + "a/a.flac"), sum) << "the original is untouched";
  EXPECT_EQ(Names(music + "a"), (QStringList{"a [1].flac", "a [2].flac", "a.flac"})) << "no temporary file is left";
  EXPECT_EQ(Rows().split('\n'), (QStringList{music + "a/a [1].flac", music + "a/a [2].flac", music + "a/a.flac"}));
  // A single master row means the converted songs were filed under the existing album.
  EXPECT_EQ(Query("SELECT count(*) FROM master NOT INDEXED"), "1") << "the new songs joined their album";
  EXPECT_TRUE(asked.isEmpty()) << asked.join("\n").toStdString();
}

TEST_F(ConvertSongsTest, ReplaceModeMovesTheRowToTheNewFileAfterSuccessOnly) {
  MakeSongs({{"a/a.mp3", Tags("Alpha", "One", 1)}, {"a/b.mp3", Tags("Alpha", "Two", 2)}});
  // b.mp3's natural target b.flac is taken, so its conversion must become b [1].flac.
  MakeFlac("a/b.flac", Tags("Other", "Two in FLAC", 9));  // another song holds b.flac
  Scan();
  const QString other = Md5(music + "a/b.flac");
  convertForm->mode = Mode::Replace;
  convertForm->rateIndex = 1;
  SelectWholeAlbum("Alpha");
  form->MainMenuSongsConvertClick();
  EXPECT_TRUE(asked.isEmpty()) << asked.join("\n").toStdString();
  EXPECT_EQ(Names(music + "a"), (QStringList{"a.flac", "b [1].flac", "b.flac"}));
  EXPECT_EQ(Md5(music + "a/b.flac"), other) << "an existing file is never replaced";
  EXPECT_EQ(Mutagen(music + "a/a.flac", "title"), "One");
  EXPECT_EQ(Mutagen(music + "a/b [1].flac", "title"), "Two");
  // The two MP3 rows now name the FLACs and carry the new rate, and the other album's b.flac row
  // is left as it was.
  EXPECT_EQ(Query("SELECT filename, title, samplerate, tag FROM songs NOT INDEXED WHERE album = 'Alpha' COLLATE BINARY "
                  "ORDER BY filename COLLATE BINARY"),
            music + "a/a.flac|One|48000|vFla\n" + music + "a/b [1].flac|Two|48000|vFla");
  // The row's file size is read from the new file, not kept from the MP3.
  EXPECT_EQ(Query("SELECT filesize FROM songs NOT INDEXED WHERE title = 'One' COLLATE BINARY"), QString::number(QFileInfo(music + "a/a.flac").size()));
  // Three rows: the two converted songs and the unrelated b.flac.
  EXPECT_EQ(Query("SELECT count(*) FROM songs NOT INDEXED"), "3") << "no row names a file twice";
}

// Same extension: the file is rewritten in place, so its row keeps the same name and album.
TEST_F(ConvertSongsTest, ReplaceModeWithTheSameExtensionKeepsTheName) {
  MakeFlac("a/a.flac", Tags("Alpha", "One", 1));
  Scan();
  const QString before = Query("SELECT filename, albumindex FROM songs NOT INDEXED");
  convertForm->mode = Mode::Replace;
  convertForm->rateIndex = 3;  // 96 kHz
  SelectWholeAlbum("Alpha");
  form->MainMenuSongsConvertClick();
  EXPECT_EQ(Names(music + "a"), QStringList{"a.flac"});
  EXPECT_EQ(Probe(music + "a/a.flac", "sample_rate"), "96000");
  EXPECT_EQ(Mutagen(music + "a/a.flac", "title"), "One");
  EXPECT_EQ(Query("SELECT filename, albumindex FROM songs NOT INDEXED"), before) << "the row's name and album stay";
  EXPECT_EQ(Query("SELECT samplerate FROM songs NOT INDEXED"), "96000");
}

// Copy mode with two albums selected: both go into a copy of the first album's folder, x [1]
// exists, so x [2] is made. Both songs are named 01, so the second becomes 01 [1].mp3.
TEST_F(ConvertSongsTest, CopyModePutsSongsOfTwoFoldersIntoTheFirstOnesNumberedCopy) {
  MakeFlac("x/01.flac", Tags("Ex", "One", 1));
  MakeFlac("y/01.flac", Tags("Why", "Uno", 1));
  QDir().mkpath(music + "x [1]");  // taken already
  Scan();
  const QString x = Md5(music + "x/01.flac"), y = Md5(music + "y/01.flac");
  convertForm->mode = Mode::Copy;
  convertForm->encoder = "mp3";
  ASSERT_TRUE(albums().Locate("album", "Ex"));
  const int ex = albums().RecNo();
  ASSERT_TRUE(albums().Locate("album", "Why"));
  form->DBCtrlGrid1->ClearSelectedItems();
  form->DBCtrlGrid1->SelectedItems().Add(ex);
  form->DBCtrlGrid1->SelectedItems().Add(albums().RecNo());
  // With no song selected, every song of both selected albums is converted.
  form->DBCtrlGrid2->ClearSelectedItems();
  form->MainMenuSongsConvertClick();
  EXPECT_TRUE(asked.isEmpty()) << asked.join("\n").toStdString();
  EXPECT_EQ(Names(music + "x [2]"), (QStringList{"01 [1].mp3", "01.mp3"}));
  EXPECT_EQ(Mutagen(music + "x [2]/01.mp3", "title"), "One");
  EXPECT_EQ(Mutagen(music + "x [2]/01 [1].mp3", "title"), "Uno");
  EXPECT_TRUE(Names(music + "x [1]").isEmpty());
  EXPECT_EQ(Md5(music + "x/01.flac"), x);
  EXPECT_EQ(Md5(music + "y/01.flac"), y);
  // Four rows: the two originals and their two copies.
  EXPECT_EQ(Query("SELECT count(*) FROM songs NOT INDEXED"), "4");
}

TEST_F(ConvertSongsTest, MonoLowRateMp3BecomesStereoOggAtNinetySixKilohertz) {
  MakeSong("m/mono.mp3",
           {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=300:sample_rate=22050:duration=2", "-ac", "1",
            "-c:a", "libmp3lame", "-b:a", "64k", "OUT"},
           Tags("Mono", "Low", 1));
  Scan();
  convertForm->encoder = "ogg";
  convertForm->rateIndex = 3;
  std::vector<int> seen;
  // Returns true every time, so it only records the percentages and never cancels.
  convertForm->during = [&](int, int percent) {
    seen.push_back(percent);
    return true;
  };
  SelectWholeAlbum("Mono");
  form->MainMenuSongsConvertClick();
  const QString made = music + "m/mono.ogg";
  ASSERT_TRUE(QFileInfo::exists(made)) << asked.join("\n").toStdString();
  EXPECT_EQ(Probe(made, "sample_rate"), "96000");
  EXPECT_EQ(Probe(made, "channels"), "2");
  // Allows 60 ms either way for the encoder's padding.
  EXPECT_NEAR(Probe(made, "duration").toDouble(), 2.0, 0.06);
  EXPECT_EQ(Mutagen(made, "title"), "Low");
  ASSERT_FALSE(seen.empty());
  EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 100) << "the progress never passes 100 %";
  // One row, and its bar ended at exactly 100.
  EXPECT_EQ(convertForm->lastProgress, std::vector<int>{100});
}

// Each failure: no new file, no temporary file, no row, the original whole,
// and the reason told in the encoder's own words.
TEST_F(ConvertSongsTest, AFailedEncoderLeavesNothingAndSaysWhy) {
  MakeFlac("a/a.flac", Tags("Alpha", "One", 1), "3");
  Scan();
  const QString sum = Md5(music + "a/a.flac");
  const QString rows = Rows();
  // Each case names an encoder row from the table, a mode, and a text the single question must
  // contain. The broken encoder is expected to be reported by its stderr text in Replace mode and
  // by its exit code in Keep mode.
  const struct {
    QString encoder;
    Mode mode;
    QString said;
  } cases[] = {
      {"broken", Mode::Replace, "codec exploded"},
      {"broken", Mode::Keep, "exit code 1"},
      {"short", Mode::Replace, "stopped reading its input"},
      {"missing", Mode::Copy, "no-such-encoder-here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoder.toStdString());
    asked.clear();
    convertForm->encoder = c.encoder;
    convertForm->mode = c.mode;
    SelectWholeAlbum("Alpha");
    form->MainMenuSongsConvertClick();
    // After a failed Copy, the numbered folder it made is gone too.
    EXPECT_EQ(Names(music), QStringList{"a"}) << "no copy folder stays";
    EXPECT_EQ(Names(music + "a"), QStringList{"a.flac"});
    EXPECT_EQ(Md5(music + "a/a.flac"), sum);
    EXPECT_EQ(Rows(), rows);
    // Exactly one question per failed run: the song's name and the reason together.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("a.flac")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(c.said)) << asked[0].toStdString();
  }
}

// An encoder may take every byte, exit 0 and leave nothing worth keeping:
// an empty file, a stub, a stream cut short. In Replace mode the original
// stays whole (sha256sum), no new or temporary file is left, and the user
// is told why.
TEST_F(ConvertSongsTest, ReplaceKeepsTheOriginalWhenTheNewFileIsNoGoodAudio) {
  MakeSong("a/a.mp3", {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-ac", "2",
                       "-c:a", "libmp3lame", "OUT"},
           Tags("Alpha", "One", 1));
  Scan();
  const QString sum = Sha256(music + "a/a.mp3");
  const QString rows = Rows();
  const struct {
    QString name, row, said;
  } cases[] = {
      {"empty", R"(sh -c "cat >/dev/null; : >$0" %f | empty | .mp3)", "no audio"},
      {"stub", R"(sh -c "cat >/dev/null; head -c 100 /dev/zero >$0" %f | stub | .mp3)", "no audio"},
      {"stub-flac", R"(sh -c "cat >/dev/null; head -c 100 /dev/zero >$0" %f | stub-flac | .flac)", "no audio"},
      // A real FLAC of the first second only; the rest is read and dropped.
      {"cut", "CUT %f | cut | .flac", "holds 1.00 s of audio where the song has 3.00 s"},
  };
  // The header and 44,100 frames of 24-bit stereo.
  const QString cut = dir.filePath("cut-encoder");
  // Draining the rest of the input lets the script exit 0 after reading everything, so only the
  // check of the result can reject it.
  test_support::WriteFileBytes(cut, "#!/bin/sh\nhead -c 264668 | flac -s -o \"$1\" -\ncat >/dev/null\n");
  ASSERT_TRUE(QFile::setPermissions(cut, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // Each case gets its own SettingsNN row, starting after the fixture's table, so earlier rows are
  // not overwritten.
  int key = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    // Only the cut row holds CUT; replace changes nothing in the others.
    form->LMDIniCtrl1.WriteString("Ripper", QString("Settings%1").arg(key++), QString(c.row).replace("CUT", cut));
    asked.clear();
    convertForm->encoder = c.name;
    convertForm->mode = Mode::Replace;
    SelectWholeAlbum("Alpha");
    form->MainMenuSongsConvertClick();
    EXPECT_EQ(Names(music + "a"), QStringList{"a.mp3"});
    EXPECT_EQ(Sha256(music + "a/a.mp3"), sum);
    EXPECT_EQ(Rows(), rows);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("a.mp3")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(c.said)) << asked[0].toStdString();
    // The question also says the new file was not kept.
    EXPECT_TRUE(asked[0].contains("not kept")) << asked[0].toStdString();
  }
}

// A read-only song is refused before anything is encoded, to the same
// format and to another: it stays with its mode, nothing new is made, and
// the encoder never ran.
TEST_F(ConvertSongsTest, AReadOnlyOriginalIsNeverReplacedNorDeleted) {
  MakeFlac("a/a.flac", Tags("Alpha", "One", 1));
  Scan();
  const QString song = music + "a/a.flac";
  // Mode 0444: no one may write it.
  ASSERT_TRUE(QFile::setPermissions(song, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const QString sum = Sha256(song);
  const QString rows = Rows();
  const QString ran = dir.filePath("encoder-ran");
  // Both encoders touch the `ran` file before encoding, so its existence proves an encoder
  // started. One converts to another format and one to the same format, covering both ways Replace
  // could overwrite the song.
  form->LMDIniCtrl1.WriteString("Ripper", "Settings20",
                                QString(R"(sh -c "touch %1; exec lame --quiet - $0" %f | traced-mp3 | .mp3)").arg(ran));
  form->LMDIniCtrl1.WriteString("Ripper", "Settings21",
                                QString(R"(sh -c "touch %1; exec flac -s -o $0 -" %f | traced-flac | .flac)").arg(ran));
  for (const char* encoder : {"traced-mp3", "traced-flac"}) {
    SCOPED_TRACE(encoder);
    asked.clear();
    convertForm->encoder = encoder;
    convertForm->mode = Mode::Replace;
    SelectWholeAlbum("Alpha");
    form->MainMenuSongsConvertClick();
    EXPECT_EQ(Names(music + "a"), QStringList{"a.flac"});
    EXPECT_EQ(Sha256(song), sum);
    // The song's permissions are still 444 afterwards.
    EXPECT_EQ(test_support::RunTool("stat", {"-c", "%a", song}).out.trimmed(), "444");
    EXPECT_EQ(Rows(), rows);
    EXPECT_FALSE(QFileInfo::exists(ran)) << "the encoder was started";
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("a.flac: read-only")) << asked[0].toStdString();
  }
  // Keep mode writes beside it and is not refused.
  asked.clear();
  // Keep mode writes a new file beside the song, so read-only does not stop it.
  convertForm->encoder = "mp3";
  convertForm->mode = Mode::Keep;
  SelectWholeAlbum("Alpha");
  form->MainMenuSongsConvertClick();
  EXPECT_EQ(Names(music + "a"), (QStringList{"a.flac", "a.mp3"}));
  EXPECT_EQ(Sha256(song), sum);
}

// Cancel ends the encoder and every program it started.
TEST_F(ConvertSongsTest, CancelEndsEveryProgramTheEncoderStarted) {
  MakeFlac("a/a.flac", Tags("Alpha", "One", 1), "3");
  Scan();
  const QString sum = Sha256(music + "a/a.flac");
  // A sleep argument unique to this run, so LiveProcesses finds only this test's programs.
  const QString marker = test_support::UniqueSleepMarker();
  // sh starts sleep as a child, so cancelling must end the child as well as the shell.
  form->LMDIniCtrl1.WriteString("Ripper", "Settings20",
                                QString(R"(sh -c "sleep %1; :" %f | sleeper | .flac)").arg(marker));
  convertForm->encoder = "sleeper";
  convertForm->mode = Mode::Replace;
  bool sleeping = false;
  convertForm->during = [&](int, int percent) {
    // The first update at 0 % is let through; cancelling waits for a later one.
    if (percent == 0) return true;
    // Cancelled once the encoder's own program runs.
    sleeping = test_support::WaitUntil([&] {
      // The first space-separated field of each line is skipped, and the rest must start with
      // "sleep ", which picks the child out from the sh line that holds the same marker.
      for (const QString& line : test_support::LiveProcesses(marker))
        if (line.section(u' ', 1).trimmed().startsWith("sleep ")) return true;
      return false;
    });
    // Returning false cancels through CancelClick, since escapeCancels stays false here.
    return false;
  };
  SelectWholeAlbum("Alpha");
  form->MainMenuSongsConvertClick();
  EXPECT_TRUE(sleeping) << "the encoder's program never started";
  // Passes only when no process carrying the marker remains.
  EXPECT_TRUE(test_support::WaitUntil([&] { return test_support::LiveProcesses(marker).isEmpty(); }))
      << test_support::LiveProcesses(marker).join("\n").toStdString();
  EXPECT_EQ(Names(music + "a"), QStringList{"a.flac"});
  EXPECT_EQ(Sha256(music + "a/a.flac"), sum);
}

// Escape in the dialog half way through the first song.
TEST_F(ConvertSongsTest, CancelInReplaceModeKeepsTheOriginal) {
  // a is 20 s so the cancel lands while it is still being encoded; b is 1 s.
  MakeFlac("a/a.flac", Tags("Alpha", "One", 1), "20");
  MakeFlac("a/b.flac", Tags("Alpha", "Two", 2), "1");
  Scan();
  const QString a = Md5(music + "a/a.flac");
  const QString rows = Query("SELECT * FROM songs NOT INDEXED ORDER BY filename COLLATE BINARY");
  convertForm->mode = Mode::Replace;
  convertForm->rateIndex = 5;  // 192 kHz: slow enough to be stopped half way
  // Cancels the first time the first song reports 10 % or more.
  convertForm->during = [](int row, int percent) { return !(row == 0 && percent >= 10); };
  convertForm->escapeCancels = true;
  SelectWholeAlbum("Alpha");
  form->MainMenuSongsConvertClick();
  // At least the first row's bar was read before the dialog closed.
  EXPECT_GE(convertForm->lastProgress.size(), 1u);
  EXPECT_EQ(Names(music + "a"), (QStringList{"a.flac", "b.flac"}));
  EXPECT_EQ(Md5(music + "a/a.flac"), a);
  // b.flac keeps its 44.1 kHz rate, so the conversion stopped before reaching it.
  EXPECT_EQ(Probe(music + "a/b.flac", "sample_rate"), "44100") << "the songs after a cancel are not converted";
  EXPECT_EQ(Query("SELECT * FROM songs NOT INDEXED ORDER BY filename COLLATE BINARY"), rows);
}

// A full disk under the song's folder: the encoder fails, nothing is left.
TEST_F(ConvertSongsTest, AFullDiskLeavesTheOriginalAlone) {
  // When not already inside a namespace, the test reruns itself inside one and returns, so the
  // mounts below need no host privileges.
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  const QString small = music + "small/";
  // A 600 KB tmpfs under the music folder, so the disk fills quickly.
  ASSERT_TRUE(test_support::MountTmpfs(small, "600k")) << "tmpfs refused";
  MakeFlac("small/a.flac", Tags("Small", "One", 1), "2");
  // Fill what is left but a few kilobytes.
  QFile filler(small + "filler.bin");
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
  const QByteArray block(4096, 'x');
  // Writes 4 KiB blocks until a write or flush falls short, which happens once the tmpfs is full.
  while (filler.write(block) == block.size() && filler.flush()) {
  }
  filler.close();
  // Truncating frees 16 KiB, enough for an encoder to begin writing but not to finish.
  filler.resize(filler.size() - 16 * 1024);
  Scan();
  const QString sum = Md5(small + "a.flac");
  // The user is told the disk is full, not only the encoder's words
  // ("Error writing mp3 output").
  for (const char* encoder : {"flac", "mp3"}) {
    SCOPED_TRACE(encoder);
    asked.clear();
    convertForm->encoder = encoder;
    convertForm->mode = Mode::Replace;
    convertForm->rateIndex = 3;
    SelectWholeAlbum("Small");
    form->MainMenuSongsConvertClick();
    // Neither a new nor a temporary file is left beside the song and the filler.
    EXPECT_EQ(Names(small), (QStringList{"a.flac", "filler.bin"}));
    EXPECT_EQ(Md5(small + "a.flac"), sum);
    // The only row is still the original.
    EXPECT_EQ(Rows(), small + "a.flac");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("a.flac")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("The disk that holds " + small + " is full.")) << asked[0].toStdString();
  }
}

}  // namespace

namespace {

// A folder that cannot be written: the encoder cannot make its file; the
// song and its row stay, the user is told.
TEST_F(ConvertSongsTest, AReadOnlyFolderIsTold) {
  // Runs inside a namespace, as the full-disk test does, so the bind mount needs no host
  // privileges.
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  MakeFlac("ro/a.flac", Tags("Locked", "One", 1));
  Scan();
  // The folder becomes read-only only after Scan has read it.
  ASSERT_TRUE(test_support::BindReadOnly(music + "ro")) << "read-only bind mount refused";
  const QString sum = Md5(music + "ro/a.flac");
  const QString rows = Rows();
  // The encoder stays at the fixture's flac: Keep would write a new file beside the song, Replace
  // would rewrite it in place, and neither can write in this folder.
  for (Mode mode : {Mode::Keep, Mode::Replace}) {
    asked.clear();
    convertForm->mode = mode;
    SelectWholeAlbum("Locked");
    form->MainMenuSongsConvertClick();
    EXPECT_EQ(Names(music + "ro"), QStringList{"a.flac"});
    EXPECT_EQ(Md5(music + "ro/a.flac"), sum);
    EXPECT_EQ(Rows(), rows);
    ASSERT_EQ(asked.size(), 1);
    // Each mode produces exactly one question, and it names the song.
    EXPECT_TRUE(asked[0].contains("a.flac")) << asked[0].toStdString();
  }
}

}  // namespace
