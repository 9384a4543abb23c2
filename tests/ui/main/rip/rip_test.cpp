// Ripping CD images on the window into the library through real encoders.

#include "tests/ui/main/rip/rip_fixture.h"

namespace {

using test_support::CdImageTrack;
using test_support::RipTest;
using ui::TRipSongs1;

const QString kFlac = QStringLiteral("flac -s -o %f -");

TEST_F(RipTest, FlacRipTakesCddbTagsAndJoinsTheLibraryWithTheSourcePadded) {
  const QString id = MakeImage("disc", {{true, tone1}, {true, tone2}});
  ServeEntry(id, "DTITLE=Björk Band / Gold Ünd\r\nDYEAR=1999\r\nDGENRE=Rock\r\nTTITLE0=Intro\r\nTTITLE1=Zweite Spür\r\n");
  SetEncoders({Row(kFlac, "flac", ".flac")}, 0);
  QString shownArtist;
  RipWith([&](TRipSongs1& dialog) { shownArtist = dialog.ID3Artist->text(); });
  EXPECT_EQ(shownArtist, "Björk Band");
  EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

  const QString album = music + "/B/Björk Band/Gold Ünd/";
  ASSERT_EQ(FilesBelow(music), QStringList({"B/Björk Band/Gold Ünd/01 - Intro.flac", "B/Björk Band/Gold Ünd/02 - Zweite Spür.flac"}));
  for (int i = 0; i < 2; ++i) {
    const QString file = album + (i == 0 ? "01 - Intro.flac" : "02 - Zweite Spür.flac");
    // flac keeps every sample: the PCM is the source padded to whole sectors.
    EXPECT_EQ(test_support::Md5Hex(DecodedPcm(file)), test_support::Md5Hex(image.padded.at(i))) << i;
  }
  EXPECT_EQ(Tags(album + "02 - Zweite Spür.flac", {"title", "artist", "album", "date", "genre", "tracknumber"}),
            "title=Zweite Spür\nartist=Björk Band\nalbum=Gold Ünd\ndate=1999\ngenre=Rock\ntracknumber=2");
  EXPECT_EQ(Query("select title, artist, album, track from songs order by filename"),
            "Intro|Björk Band|Gold Ünd|01\nZweite Spür|Björk Band|Gold Ünd|02");
  EXPECT_EQ(Query("select albumindex from master").split(u'\n').size(), 1);
  // The query went to the first server with the disc's own id.
  EXPECT_TRUE(server->log().value(0).startsWith("cddb query " + id)) << server->log().join(",").toStdString();
}

// The entry's texts are written with the tag editor's proper case when "Use
// propercase" is on, as the CDDB look-up of library albums writes them (a
// word after an opening quote of any language included): one entry, one
// album name. With it off they are written as the entry gives them. The
// files keep the names the entry gives.
TEST_F(RipTest, TheTagsTakeTheTagEditorsProperCaseAsTheCddbLookUpWritesThem) {
  const QString id = MakeImage("zima", {{true, tone1}, {true, tone2}});
  ServeEntry(id, "DTITLE=группа / Северное сияние «Зима»\r\nDGENRE=synth pop\r\nTTITLE0=первая\r\n"
                 "TTITLE1=„вторая“ песня\r\n");
  SetEncoders({Row(kFlac, "flac", ".flac")}, 0);
  const QString album = music + "/#/группа/Северное сияние «Зима»/";
  for (const bool properCase : {true, false}) {
    SCOPED_TRACE(properCase);
    QDir(music).removeRecursively();
    QDir().mkpath(music);
    form->LMDIniCtrl1.WriteBool(QStringLiteral("Settings"), QStringLiteral("Usepropercase"), properCase);
    RipWith();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    ASSERT_EQ(FilesBelow(music), QStringList({"#/группа/Северное сияние «Зима»/01 - первая.flac",
                                              "#/группа/Северное сияние «Зима»/02 - „вторая“ песня.flac"}));
    EXPECT_EQ(Tags(album + "02 - „вторая“ песня.flac", {"album", "artist", "title", "genre"}),
              properCase ? "album=Северное Сияние «Зима»\nartist=Группа\ntitle=„Вторая“ Песня\ngenre=Synth Pop"
                         : "album=Северное сияние «Зима»\nartist=группа\ntitle=„вторая“ песня\ngenre=synth pop");
  }
}

// An album filter that hides the new album: it goes off, and the window shows
// the ripped album with its songs.
TEST_F(RipTest, TheRippedAlbumIsShownThoughTheAlbumFilterHidIt) {
  const QString id = MakeImage("hidden", {{true, tone1}, {true, tone2}});
  ServeEntry(id, "DTITLE=Band / Shown\r\nDYEAR=1999\r\nTTITLE0=One\r\nTTITLE1=Two\r\n");
  SetEncoders({Row(kFlac, "flac", ".flac")}, 0);
  platform::db::Table& albums = form->Data.ACRTable1;
  albums.SetFilter(platform::db::Filter::Equal(QStringLiteral("album"), QStringLiteral("Some other album")));
  albums.SetFiltered(true);
  RipWith();
  EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
  EXPECT_FALSE(albums.Filtered());
  EXPECT_EQ(albums.AsString(QStringLiteral("album")), "Shown");
  EXPECT_EQ(form->CurrentView(), 7);
  platform::db::Table& songs = form->Data.ACRTable2;
  EXPECT_TRUE(songs.Filtered());
  EXPECT_EQ(songs.RecordCount(), 2);
  EXPECT_EQ(songs.AsString(QStringLiteral("albumindex")), albums.AsString(QStringLiteral("albumindex")));
  // The hidden album was found for its second track too: one album row.
  EXPECT_EQ(Query("select album from master"), "Shown");
}

TEST_F(RipTest, Latin1EntryWithoutDiscArtistKeepsItsTitlesAndOddTitlesStayLiteral) {
  const QString id = MakeImage("odd", {{true, tone1}, {true, tone2}, {true, tone1}});
  ServeEntry(id, QByteArray("DTITLE=Caf\xe9 Album\r\nTTITLE0=Say \"hi\"; rm -rf x\r\nTTITLE1=Left | Right\r\nTTITLE2=\r\n"));
  SetEncoders({Row(kFlac, "flac", ".flac")}, 0);
  // Written as the entry gives them (the tag editor's proper case off).
  form->LMDIniCtrl1.WriteBool(QStringLiteral("Settings"), QStringLiteral("Usepropercase"), false);
  QStringList titles;
  RipWith([&](TRipSongs1& dialog) {
    for (int i = 0; i < dialog.Tracks->topLevelItemCount(); ++i)
      titles << dialog.Tracks->topLevelItem(i)->text(TRipSongs1::TitleColumn);
    EXPECT_EQ(dialog.ID3Album->text(), "Café Album");
    EXPECT_EQ(dialog.ID3Artist->text(), "Artist");
  });
  EXPECT_EQ(titles, QStringList({"Say \"hi\"; rm -rf x", "Left | Right", "Track 3"}));
  EXPECT_EQ(FilesBelow(music), QStringList({"A/Artist/Café Album/01 - Say 'hi'; rm -rf x.flac",
                                            "A/Artist/Café Album/02 - Left ^ Right.flac",
                                            "A/Artist/Café Album/03 - Track 3.flac"}));
  EXPECT_EQ(Tags(music + "/A/Artist/Café Album/01 - Say 'hi'; rm -rf x.flac", {"title"}), "title=Say \"hi\"; rm -rf x");
  EXPECT_EQ(SongCount(), 3);
}

TEST_F(RipTest, LameAndOggencGiveEverySampleAndTheSourceSound) {
  MakeImage("lossy", {{true, test_support::SoxSweep(2.3)}});
  ServeNothing();
  // lame at VBR -V 2 rather than a CBR rate: at 192 kb/s and below lame 3.100
  // gives a steady sound back 3% quieter, which alone is 30.5 dB.
  for (const auto& [command, extension] : {std::pair<QString, QString>{"lame --quiet -V 2 - %f", ".mp3"},
                                           {"oggenc -Q -o %f -", ".ogg"}}) {
    SCOPED_TRACE(command.toStdString());
    QDir(music).removeRecursively();
    QDir().mkpath(music);
    SetEncoders({Row(command, "enc", extension)}, 0);
    RipWith();
    const QString file = music + "/A/Artist/Album/01 - Track 1" + extension;
    ASSERT_TRUE(QFile::exists(file)) << FilesBelow(music).join(",").toStdString();
    // Exact sample counts: ffmpeg drops the encoders' delay and padding (the
    // LAME header's counts, the Ogg granule positions), so the best offset
    // is none, and the sound there is the source's.
    const QByteArray decoded = DecodedPcm(file);
    EXPECT_EQ(decoded.size(), image.padded.at(0).size());
    const Alignment aligned = AlignedSnr(image.padded.at(0), decoded);
    EXPECT_EQ(aligned.lag, 0);
    EXPECT_GE(aligned.snrDb, 30.0) << "at offset " << aligned.lag;
    RecordProperty(extension.mid(1).toStdString() + "_snr_db", QString::number(aligned.snrDb, 'f', 1).toStdString());
    EXPECT_EQ(Tags(file, {"title", "tracknumber"}), "title=Track 1\ntracknumber=1");
  }
}

TEST_F(RipTest, ExistingFilesAndFoldersAreNeverWrittenOver) {
  MakeImage("again", {{true, tone1}});
  ServeNothing();
  SetEncoders({Row(kFlac, "flac", ".flac")}, 0);
  RipWith();
  const QString folder = music + "/A/Artist/Album";
  ASSERT_TRUE(QFile::exists(folder + "/01 - Track 1.flac"));
  const QString firstSum = test_support::Md5Hex(test_support::ReadFileBytes(folder + "/01 - Track 1.flac"));

  // Leave existing files (the preselected choice): " [1]".
  form->options = [](ui::TOptionsdialog1&) { return 1; };
  RipWith();
  EXPECT_EQ(form->optionRuns, 1);
  EXPECT_TRUE(QFile::exists(folder + "/01 - Track 1 [1].flac"));
  // Copy folder, twice: " [1]", then " [2]".
  form->options = [](ui::TOptionsdialog1& o) {
    o.RadioButton3->setChecked(true);
    return 1;
  };
  RipWith();
  RipWith();
  EXPECT_EQ(FilesBelow(music + "/A/Artist"),
            QStringList({"Album [1]/01 - Track 1.flac", "Album [2]/01 - Track 1.flac", "Album/01 - Track 1 [1].flac",
                         "Album/01 - Track 1.flac"}));
  EXPECT_EQ(test_support::Md5Hex(test_support::ReadFileBytes(folder + "/01 - Track 1.flac")), firstSum);
  EXPECT_EQ(SongCount(), 4);

  // Cancel in the options box rips nothing.
  form->options = [](ui::TOptionsdialog1&) { return 2; };
  RipWith();
  EXPECT_EQ(SongCount(), 4);
}

TEST_F(RipTest, DeleteExistingFilesSendsThemToTheTrashWithTheirRows) {
  MakeImage("trash", {{true, tone1}});
  ServeNothing();
  SetEncoders({Row(kFlac, "flac", ".flac")}, 0);
  // The Trash of this test.
  qputenv("XDG_DATA_HOME", dir.filePath("xdg").toUtf8());
  RipWith();
  const QString file = music + "/A/Artist/Album/01 - Track 1.flac";
  ASSERT_TRUE(QFile::exists(file));
  form->options = [](ui::TOptionsdialog1& o) {
    o.RadioButton1->setChecked(true);
    return 1;
  };
  RipWith();
  EXPECT_EQ(FilesBelow(music), QStringList({"A/Artist/Album/01 - Track 1.flac"}));
  EXPECT_EQ(FilesBelow(dir.filePath("xdg/Trash/files")), QStringList({"01 - Track 1.flac"}));
  EXPECT_EQ(SongCount(), 1);
  qunsetenv("XDG_DATA_HOME");
}

TEST_F(RipTest, FailingEncodersLeaveNoFileAndSayWhy) {
  MakeImage("fail", {{true, tone1}, {true, tone2}});
  ServeNothing();
  Script("quits-early", "head -c 1000 > \"$1\"\n");
  Script("exits-one", "cat > \"$1\"\nexit 1\n");
  // Take every byte and exit 0, leaving an empty file, a stub, or raw bytes
  // no decoder takes for the track.
  Script("writes-nothing", "cat > /dev/null\n: > \"$1\"\n");
  Script("writes-stub", "cat > /dev/null\nhead -c 100 /dev/zero > \"$1\"\n");
  Script("writes-a-second", "head -c 176444 | flac -s -o \"$1\" -\ncat > /dev/null\n");
  struct Case {
    QString command;
    QString said;
  };
  for (const Case& c : {Case{"no-such-encoder -o %f -", "no-such-encoder"}, Case{"exits-one %f", "exits-one"},
                        Case{"quits-early %f", "quits-early"}, Case{"flac -s -o -", "%f"},
                        Case{"writes-nothing %f", "no audio"}, Case{"writes-stub %f", "no audio"},
                        Case{"writes-a-second %f", "holds 1.00 s of audio where the song has"}}) {
    SCOPED_TRACE(c.command.toStdString());
    messages.clear();
    SetEncoders({Row(c.command, "bad", ".flac")}, 0);
    RipWith();
    EXPECT_EQ(FilesBelow(music), QStringList());
    EXPECT_EQ(QDir(music).entryList(QDir::AllDirs | QDir::NoDotAndDotDot), QStringList()) << "no folder is left";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).contains("track 1:")) << messages.at(0).toStdString();
    EXPECT_TRUE(messages.at(0).contains("track 2:")) << messages.at(0).toStdString();
    EXPECT_TRUE(messages.at(0).contains(c.said)) << messages.at(0).toStdString();
  }
  EXPECT_EQ(SongCount(), 0);
}

// The disc's fields are values: the dialog translated again while it rips
// (it became the active window once more) changes none, and every track
// gets what was shown when Rip was pressed.
TEST_F(RipTest, TheFieldsShownAtRipAreWrittenThoughTheDialogIsTranslatedMeanwhile) {
  const QString id = MakeImage("year", {{true, tone1}, {true, tone2}});
  ServeEntry(id, "DTITLE=Band / Record\r\nDYEAR=2019\r\nDGENRE=Jazz\r\nTTITLE0=One\r\nTTITLE1=Two\r\n");
  Script("slowflac", "/usr/bin/python3 -c 'import sys, time\n"
                     "while True:\n"
                     "    b = sys.stdin.buffer.read(16384)\n"
                     "    if not b: break\n"
                     "    sys.stdout.buffer.write(b); time.sleep(0.01)' | flac -s -o \"$1\" -\n");
  SetEncoders({Row("slowflac %f", "slow", ".flac")}, 0);
  int translatedWhileRipping = 0;
  QTimer activate;
  QObject::connect(&activate, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<TRipSongs1*>(w); d && !d->ID3Year->isEnabled()) {
        form->CenterForm(d);  // what the window does when the dialog becomes active
        ++translatedWhileRipping;
        EXPECT_EQ(d->ID3Year->text(), "2019");
      }
  });
  activate.start(50);
  RipWith([](TRipSongs1& dialog) { EXPECT_EQ(dialog.ID3Year->text(), "2019"); });
  activate.stop();
  EXPECT_GT(translatedWhileRipping, 0);
  ASSERT_EQ(FilesBelow(music), QStringList({"B/Band/Record/01 - One.flac", "B/Band/Record/02 - Two.flac"}));
  for (const char* file : {"01 - One.flac", "02 - Two.flac"})
    EXPECT_EQ(Tags(music + "/B/Band/Record/" + file, {"date", "genre", "album", "artist"}),
              "date=2019\ngenre=Jazz\nalbum=Record\nartist=Band");
  EXPECT_EQ(Query("select years from songs"), "2019\n2019");
}

// The encoder chosen stays chosen when the table is saved with a row
// before it deleted (a save renumbers the rows).
TEST_F(RipTest, TheChosenEncoderStaysWhenARowBeforeItIsDeleted) {
  MakeImage("choice", {{true, tone1}});
  ServeNothing();
  const QList<ui::encoders::EncoderRow> rows = {Row(kFlac, "flac", ".flac"), Row("lame - %f", "mp3", ".mp3"),
                                                Row("oggenc -o %f -", "ogg", ".ogg"),
                                                Row("opusenc - %f", "opus", ".opus")};
  SetEncoders(rows, 2);
  form->rip = [&](TRipSongs1& dialog) {
    EXPECT_EQ(dialog.Encoder->currentText(), "ogg");
    // What "Settings" does once the table's dialog saved it without flac.
    EXPECT_TRUE(bool(ui::encoders::SaveEncoderTable(form->LMDIniCtrl1, rows.mid(1))));
    dialog.ReadEncoders();
    EXPECT_EQ(dialog.Encoder->currentText(), "ogg");
    EXPECT_EQ(dialog.Encoder->count(), 3);
    dialog.CancelButton->click();
    return 2;
  };
  form->MainMenuLibraryRipClick();
  // The stored choice names the ogg row under its new number.
  const int stored = ui::encoders::StoredEncoderChoice(form->LMDIniCtrl1, ui::encoders::kRipChoiceKey);
  EXPECT_EQ(ui::encoders::EncoderByIndex(form->LMDIniCtrl1, stored).value_or(ui::encoders::EncoderRow{}).name, "ogg");
}

TEST_F(RipTest, CancelMidTrackLeavesNoPartialTrack) {
  MakeImage("cancel", {{true, tone1}, {true, tone2}});
  ServeNothing();
  // An encoder that takes its input slowly, so the rip is caught mid-track.
  Script("slow", "exec /usr/bin/python3 -c 'import sys, time\n"
                 "out = open(sys.argv[1], \"wb\")\n"
                 "while True:\n"
                 "    b = sys.stdin.buffer.read(8192)\n"
                 "    if not b: break\n"
                 "    out.write(b); time.sleep(0.02)' \"$1\"\n");
  SetEncoders({Row("slow %f", "slow", ".flac")}, 0);
  // Cancel once the first track's file is being written, however long the
  // dialog took to come up on a busy machine.
  QTimer cancel;
  cancel.setInterval(20);
  bool cancelled = false;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (FilesBelow(music).isEmpty()) return;
    cancel.stop();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<TRipSongs1*>(w)) QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    cancelled = true;
  });
  form->rip = [&cancel](TRipSongs1& dialog) {
    return test_support::RunDialog(dialog, [&] {
      cancel.start();
      QTest::mouseClick(dialog.RipButton, Qt::LeftButton);
    });
  };
  form->MainMenuLibraryRipClick();
  EXPECT_TRUE(cancelled) << "the rip was never seen under way";
  EXPECT_EQ(FilesBelow(music), QStringList());
  EXPECT_EQ(SongCount(), 0);
}

// A cancel while the encoder finishes a track (its summary printed, its
// exit awaited): that track and every one after it are named as stopped,
// the track before stays ripped, and no encoder output is given as a reason.
TEST_F(RipTest, CancelNamesEveryTrackNotRippedAndNoEncoderSummary) {
  MakeImage("stopped", {{true, tone1}, {true, tone2}, {true, tone1}});
  ServeNothing();
  const QString first = dir.filePath("first-done"), finishing = dir.filePath("finishing");
  const QString marker = test_support::UniqueSleepMarker();
  // The first track is a real flac's; the second takes all its input, says
  // what flac says at the end and then waits to be stopped.
  Script("finishing-flac", QStringLiteral("flac -s -o \"$1\" - || exit 1\n"
                                          "if [ -e '%1' ]; then\n"
                                          "  echo 'flac 1.4.2'; echo; echo '-: wrote 135275 bytes, ratio=0.192' >&2\n"
                                          "  touch '%2'; exec sleep %3\n"
                                          "fi\n"
                                          "touch '%1'\n")
                               .arg(first, finishing, marker)
                               .toUtf8());
  SetEncoders({Row("finishing-flac %f", "flac", ".flac")}, 0);
  QTimer cancel;
  cancel.setInterval(20);
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (!QFileInfo::exists(finishing)) return;
    cancel.stop();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<TRipSongs1*>(w)) QTest::mouseClick(d->CancelButton, Qt::LeftButton);
  });
  form->rip = [&cancel](TRipSongs1& dialog) {
    return test_support::RunDialog(dialog, [&] {
      cancel.start();
      QTest::mouseClick(dialog.RipButton, Qt::LeftButton);
    });
  };
  form->MainMenuLibraryRipClick();
  ASSERT_TRUE(QFileInfo::exists(finishing)) << "the second track never came to its end";
  EXPECT_EQ(FilesBelow(music), QStringList({"A/Artist/Album/01 - Track 1.flac"}));
  EXPECT_EQ(SongCount(), 1);
  ASSERT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
  EXPECT_EQ(messages.at(0), "These tracks were not ripped:\n\ntrack 2: stopped\ntrack 3: stopped");
  EXPECT_TRUE(test_support::WaitUntil([&] { return test_support::LiveProcesses(marker).isEmpty(); }));
}

// Cancel ends the encoder and every program it started.
TEST_F(RipTest, CancelEndsEveryProgramTheEncoderStarted) {
  MakeImage("sleeper", {{true, tone1}});
  ServeNothing();
  const QString marker = test_support::UniqueSleepMarker();
  Script("sleeper", ("sleep " + marker + "\n:\n").toUtf8());
  SetEncoders({Row("sleeper %f", "sleeper", ".flac")}, 0);
  form->rip = [](TRipSongs1& dialog) {
    return test_support::RunDialog(dialog, [&] { QTest::mouseClick(dialog.RipButton, Qt::LeftButton); });
  };
  bool sleeping = false;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    for (const QString& line : test_support::LiveProcesses(marker))
      sleeping = sleeping || line.section(u' ', 1).trimmed().startsWith("sleep ");
    if (!sleeping) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<TRipSongs1*>(w)) QTest::mouseClick(d->CancelButton, Qt::LeftButton);
  });
  cancel.start(100);
  form->MainMenuLibraryRipClick();
  cancel.stop();
  EXPECT_TRUE(sleeping) << "the encoder's program never started";
  EXPECT_TRUE(test_support::WaitUntil([&] { return test_support::LiveProcesses(marker).isEmpty(); }))
      << test_support::LiveProcesses(marker).join("\n").toStdString();
  EXPECT_EQ(FilesBelow(music), QStringList());
}

TEST_F(RipTest, UnreadableTrackIsNamedAndTheOthersAreRipped) {
  MakeImage("scratched", {{true, tone1}, {true, tone2}});
  ServeNothing();
  // While track 1 is encoded the disc's end becomes unreadable (the bin is
  // cut in the middle of track 2), as a scratch the table of contents hides.
  Script("cutting-flac", QStringLiteral("truncate -s %1 '%2'\nexec flac -s -o \"$1\" -\n")
                             .arg(qint64(image.starts.value(1, 0) + 20) * 2352)
                             .arg(image.bin)
                             .toUtf8());
  SetEncoders({Row("cutting-flac %f", "flac", ".flac")}, 0);
  RipWith();
  EXPECT_EQ(FilesBelow(music), QStringList({"A/Artist/Album/01 - Track 1.flac"}));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.at(0).contains("track 2:")) << messages.at(0).toStdString();
  EXPECT_TRUE(messages.at(0).contains("cannot be read")) << messages.at(0).toStdString();
}

TEST_F(RipTest, MixedDiscSkipsItsDataTrackAndFirstUseWritesTheBuiltInEncoders) {
  MakeImage("mixed", {{false, {}, 200}, {true, tone1}});
  ServeNothing();
  QString dataTime;
  RipWith([&](TRipSongs1& dialog) {
    dataTime = dialog.Tracks->topLevelItem(0)->text(TRipSongs1::TimeColumn);
    EXPECT_EQ(dialog.Encoder->count(), 2);
    EXPECT_EQ(dialog.Encoder->currentText(), "mp3");  // the stored default choice, index 1
    dialog.Encoder->setCurrentIndex(0);
  });
  EXPECT_EQ(form->encoderDialogRuns, 1);
  EXPECT_EQ(dataTime, "(data)");
  EXPECT_TRUE(form->LMDIniCtrl1.ValueExists("Ripper", "Settings10"));
  EXPECT_EQ(FilesBelow(music), QStringList({"A/Artist/Album/02 - Track 2.flac"}));
  EXPECT_EQ(form->LMDIniCtrl1.ReadInteger("Ripper", "Encoder", -1), 0);
}

// Without an entry the status tells a server that knows no such disc from
// one that could not be reached, with the reason; either way the tracks
// rip under their own names.
TEST_F(RipTest, TheStatusTellsANoMatchFromAServerThatCannotBeReached) {
  SetEncoders({Row(kFlac, "flac", ".flac")}, 0);
  struct Case {
    const char* name;
    std::function<void()> serve;
    QString status;
  };
  const Case cases[] = {
      {"knows no such disc", [&] { ServeNothing(); }, "No CDDB entry was found for this disc."},
      {"cannot be reached", [] { ui::SetCddbServers({QStringLiteral("http://127.0.0.1:1")}); },
       "No CDDB server could be reached (http://127.0.0.1:1: "},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeImage(QStringLiteral("disc%1").arg(++n), {{true, tone1}});
    c.serve();
    QString status;
    RipWith([&](TRipSongs1& dialog) {
      status = dialog.StatusLabel->text();
      dialog.RipButton->setEnabled(false);  // the status is what is looked at here
    });
    EXPECT_TRUE(status.startsWith(c.status)) << status.toStdString();
  }
}

TEST_F(RipTest, NoDiscNoAudioAndNoFolderSayWhyAndRipNothing) {
  ServeNothing();
  SetEncoders({Row(kFlac, "flac", ".flac")}, 0);
  struct Case {
    const char* name;
    std::function<void()> make;
    QString status;
  };
  const Case cases[] = {
      {"no drive", [&] { images.clear(); }, "No CD drive was found."},
      {"no image", [&] { images = {dir.filePath("gone.cue")}; }, "the image does not exist"},
      {"data only", [&] { MakeImage("data", {{false, {}, 100}}); }, "The disc holds no audio tracks."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    QString status;
    bool ripEnabled = true;
    RipWith([&](TRipSongs1& dialog) {
      status = dialog.StatusLabel->text();
      ripEnabled = dialog.RipButton->isEnabled();
    });
    EXPECT_TRUE(status.contains(c.status)) << status.toStdString();
    EXPECT_FALSE(ripEnabled);
  }
  // No rip folder for a new library: asked once, and stored.
  MakeImage("ask", {{true, tone1}});
  form->LMDIniCtrl1.DeleteKey("Databases", form->Data.LibraryFile());
  form->ripFolderAnswer = music;
  RipWith();
  EXPECT_EQ(form->folderRuns, 1);
  EXPECT_EQ(form->LMDIniCtrl1.ReadString("Databases", form->Data.LibraryFile(), ""), music);
  EXPECT_EQ(FilesBelow(music), QStringList({"A/Artist/Album/01 - Track 1.flac"}));
}

}  // namespace

namespace {

TEST_F(RipTest, RipAndConvertShowOnlyWithARipperFolderBesideTheProgram) {
  const QString saved = core::ExeFolder;
  core::ExeFolder = dir.filePath("program") + u'/';
  QDir().mkpath(core::ExeFolder);
  form->ShowRipperMenuItems();
  EXPECT_FALSE(form->MainMenuLibraryRip->isVisible());
  EXPECT_FALSE(form->MainMenuSongsConvert->isVisible());
  QDir().mkpath(core::ExeFolder + "ripper");
  form->ShowRipperMenuItems();
  EXPECT_TRUE(form->MainMenuLibraryRip->isVisible());
  EXPECT_TRUE(form->MainMenuSongsConvert->isVisible());
  core::ExeFolder = saved;
}

TEST_F(RipTest, ProgressShowsWhileATrackIsRipped) {
  const QString id = MakeImage("look", {{true, tone1}, {true, tone2}});
  ServeEntry(id, "DTITLE=Various / Mix\r\nTTITLE0=Guest / Opening\r\nTTITLE1=Other - Closing\r\n");
  Script("slowflac", "/usr/bin/python3 -c 'import sys, time\n"
                     "while True:\n"
                     "    b = sys.stdin.buffer.read(8192)\n"
                     "    if not b: break\n"
                     "    sys.stdout.buffer.write(b); time.sleep(0.01)' | flac -s -o \"$1\" -\n");
  SetEncoders({Row("slowflac %f", "slow", ".flac")}, 0);
  QImage grab;
  QTimer look;
  look.setSingleShot(true);
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<TRipSongs1*>(w)) {
        grab = d->grab().toImage();
        test_support::GrabDialog(*d, "rip_songs_running.png");
      }
  });
  form->rip = [&](TRipSongs1& dialog) {
    return test_support::RunDialog(dialog, [&] {
      EXPECT_FALSE(dialog.Tracks->isColumnHidden(TRipSongs1::ArtistColumn));
      look.start(300);
      QTest::mouseClick(dialog.RipButton, Qt::LeftButton);
    });
  };
  form->MainMenuLibraryRipClick();
  ASSERT_FALSE(grab.isNull());
  // The first row's progress bar is drawn, filled in the style's highlight
  // (a blue, well apart from the grey and white around it).
  bool barSeen = false;
  for (int y = 170; y < 200 && !barSeen; ++y)
    for (int x = grab.width() / 2; x < grab.width() && !barSeen; ++x) {
      const QColor c = grab.pixelColor(x, y);
      barSeen = c.blue() > c.red() + 80;
    }
  EXPECT_TRUE(barSeen);
  EXPECT_EQ(FilesBelow(music), QStringList({"V/Various/Mix/01 - Guest - Opening.flac", "V/Various/Mix/02 - Other - Closing.flac"}));
  EXPECT_EQ(Tags(music + "/V/Various/Mix/01 - Guest - Opening.flac", {"artist", "albumartist", "title"}),
            "artist=Guest\nalbumartist=Various\ntitle=Opening");
}

}  // namespace

namespace {

// A full disk and a folder that cannot be written: each track is named, no file is left.
TEST_F(RipTest, FullDiskAndReadOnlyFolderLeaveNothingAndSayWhy) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  MakeImage("full", {{true, test_support::SoxTone(6.0, 440, 0.9)}, {true, tone2}});
  ServeNothing();
  SetEncoders({Row(kFlac, "flac", ".flac")}, 0);
  ASSERT_TRUE(test_support::MountTmpfs(music, "48k"));
  RipWith();
  EXPECT_EQ(FilesBelow(music), QStringList());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.at(0).contains("track 1: The disk that holds " + music + "/A/Artist/Album/ is full."))
      << messages.at(0).toStdString();

  messages.clear();
  ASSERT_TRUE(test_support::BindReadOnly(music));
  RipWith();
  EXPECT_EQ(FilesBelow(music), QStringList());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.at(0).contains("track 2:")) << messages.at(0).toStdString();
  EXPECT_EQ(SongCount(), 0);
}

}  // namespace
