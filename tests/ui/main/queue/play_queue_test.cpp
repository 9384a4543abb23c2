// The play queue's commands and its playlist files on the started window:
// opening keeps the old queue until "009" was answered, saving and opening
// again keeps every row, skipped entries are told and guarded, and the
// queue's edits keep positions 1..n and the player on the song it plays.

#include <QFileInfo>

#include "media/tags/album_key.h"
#include "tests/ui/main/player/player_form.h"
#include "ui/main/queue/play_queue_rows.h"

namespace {

using media::playback::daPlaying;
using media::playback::daStopped;
using test_support::PlayerFormTest;

class PlayQueueTest : public PlayerFormTest {
 protected:
  // The queue replaced by rows naming Files, positions 1..n.
  void FillQueue(const QStringList& files) {
    platform::db::Table& queue = form->Data.ACRTable3;
    queue.Close();
    queue.EmptyTable();
    queue.Open();
    for (int i = 0; i < files.size(); ++i) {
      queue.Append();
      queue.SetValue(QStringLiteral("position"), i + 1);
      queue.SetValue(QStringLiteral("albumindex"), QStringLiteral("00000001"));
      queue.SetValue(QStringLiteral("filename"), files[i]);
      queue.SetValue(QStringLiteral("title"), QFileInfo(files[i]).baseName());
      queue.Post();
    }
    queue.First();
  }
  // Names "/q/1.flac" .. "/q/N.flac": rows the edits move about.
  static QStringList Rows(int count) {
    QStringList files;
    for (int i = 1; i <= count; ++i) files << QStringLiteral("/q/%1.flac").arg(i);
    return files;
  }
  static QStringList Named(const QList<int>& numbers) {
    QStringList files;
    for (int n : numbers) files << QStringLiteral("/q/%1.flac").arg(n);
    return files;
  }
  QList<int> Positions() {
    QList<int> positions;
    platform::db::Table& queue = form->Data.ACRTable3;
    for (int recNo = 1; recNo <= queue.RecordCount(); ++recNo) {
      queue.SetRecNo(recNo);
      positions << queue.Value(QStringLiteral("position")).toInt();
    }
    return positions;
  }
  static QList<int> OneTo(int n) {
    QList<int> list;
    for (int i = 1; i <= n; ++i) list << i;
    return list;
  }
  static void Select(ui::TDBCtrlGrid* grid, const QList<int>& rows, int anchor) {
    grid->SelectedItems().Clear();
    for (int r : rows) grid->SelectedItems().Add(r);
    grid->SelectedItem = anchor;
  }
  QList<int> Selected(ui::TDBCtrlGrid* grid) {
    QList<int> rows;
    for (int i = 0; i < grid->SelectedItems().Count(); ++i) rows << grid->SelectedItems()[i];
    return rows;
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // A plain M3U naming Entries, LF-ended.
  static QByteArray M3u(const QStringList& entries) { return (entries.join('\n') + '\n').toUtf8(); }
  QString PlaylistsFolder() const { return QDir(core::DataFolder + QStringLiteral("playlists")).absolutePath() + '/'; }
};

TEST_F(PlayQueueTest, OpenSaveAndOpenAgainThroughTheMenusKeepEveryRowInOrder) {
  StartWith(NoDevice(), {{0.2, 0.2, 0.2}});
  QDir().mkpath(PlaylistsFolder());
  const QString mix = PlaylistsFolder() + QStringLiteral("mix.m3u");
  // Extended lines are no entries; a blank line in the middle ends nothing.
  Write(mix, ("#EXTM3U\r\n#EXTINF:1,Sine Band - Song 1.3\r\n" + songFiles[2] + "\r\n\r\n" + songFiles[0] + "\r\n" +
              songFiles[1] + "\r\n")
                 .toUtf8());
  int dialogs = 0;
  AnswerDialogs([&](ui::PickerDialog* dialog) {
    if (dialogs++ == 0) {
      ClickEntryAndSelect(dialog, QStringLiteral("mix.m3u"));
    } else {
      TypeNameAndSelect(dialog, QStringLiteral("again.pls"));
    }
  });
  form->MainMenuPlaylistOpen->trigger();
  const QStringList order{songFiles[2], songFiles[0], songFiles[1]};
  ASSERT_EQ(QueueFiles(), order);
  EXPECT_EQ(Positions(), OneTo(3));
  EXPECT_EQ(info().Playlist(), mix);
  EXPECT_EQ(dialogFolders.value(0), PlaylistsFolder());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
  // The titles come from the files' own tags.
  form->Data.ACRTable3.First();
  EXPECT_EQ(form->Data.ACRTable3.AsString(QStringLiteral("title")), QStringLiteral("Song 1.3"));

  // Save (the window's own command, not the watched stand-in) starts beside the open playlist.
  form->ui::TForm1::MainMenuPlaylistSaveClick();
  const QString again = PlaylistsFolder() + QStringLiteral("again.pls");
  ASSERT_TRUE(QFileInfo(again).isFile());
  EXPECT_EQ(dialogFolders.value(1), PlaylistsFolder());
  EXPECT_EQ(info().Playlist(), again);
  EXPECT_FALSE(info().PlaylistChanged);

  FillQueue(Rows(2));
  ASSERT_TRUE(form->OpenPlaylistFile(again));
  EXPECT_EQ(QueueFiles(), order);
  EXPECT_EQ(Positions(), OneTo(3));
  EXPECT_EQ(info().PlaylistIndex(), -1);
}

TEST_F(PlayQueueTest, ALongPlaylistKeepsItsOrderWithEachRowsOwnTags) {
  // Long enough for the tags to be read by the background readers.
  StartWith(NoDevice(), {{0.2, 0.2, 0.2}});
  QStringList entries;
  for (int i = 0; i < 100; ++i) entries << songFiles[(i * 7) % 3];
  const QString list = dir.filePath(QStringLiteral("long.m3u"));
  Write(list, M3u(entries));
  ASSERT_TRUE(form->OpenPlaylistFile(list));
  ASSERT_EQ(QueueFiles(), entries);
  EXPECT_EQ(Positions(), OneTo(100));
  platform::db::Table& queue = form->Data.ACRTable3;
  QStringList titles, expected;
  for (int recNo = 1; recNo <= queue.RecordCount(); ++recNo) {
    queue.SetRecNo(recNo);
    titles << queue.AsString(QStringLiteral("title"));
    expected << QStringLiteral("Song 1.%1").arg((recNo - 1) * 7 % 3 + 1);
  }
  EXPECT_EQ(titles, expected);
}

TEST_F(PlayQueueTest, SaveOfANewQueueStartsInThePlaylistsFolder) {
  StartWith(NoDevice(), {{0.2}});
  FillQueue({songFiles[0]});
  ASSERT_TRUE(info().Playlist().isEmpty());
  QString offered;
  AnswerDialogs([&](ui::PickerDialog* dialog) {
    offered = dynamic_cast<ui::TSavefile1*>(dialog)->Edit1->text();
    TypeNameAndSelect(dialog, QStringLiteral("first.m3u"));
  });
  form->ui::TForm1::MainMenuPlaylistSaveClick();
  EXPECT_EQ(dialogFolders.value(0), PlaylistsFolder()) << "not the databases folder";
  EXPECT_EQ(offered, QStringLiteral("Orbelanto playlist.pls"));
  EXPECT_TRUE(Read(PlaylistsFolder() + QStringLiteral("first.m3u")).contains(songFiles[0].toUtf8()));
  EXPECT_TRUE(asked.isEmpty()) << "a save after a change asks nothing";
}

TEST_F(PlayQueueTest, OpenAsksAboutTheOldQueueBeforeEmptyingItAndANulFileChangesNothing) {
  StartWith(NoDevice(), {{0.2, 0.2, 0.2}});
  const QString old = dir.filePath(QStringLiteral("old.pls"));
  FillQueue(songFiles.mid(0, 2));
  info().SetPlaylist(old);
  info().PlaylistChanged = true;
  answer = core::kResultYes;

  // Bytes with a NUL are no playlist: told, and nothing is asked or changed.
  const QString bad = dir.filePath(QStringLiteral("bad.m3u"));
  Write(bad, songFiles[2].toUtf8() + QByteArray("\n\0\n", 3));
  EXPECT_FALSE(form->OpenPlaylistFile(bad));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(QueueFiles(), songFiles.mid(0, 2));
  EXPECT_EQ(info().Playlist(), old);
  EXPECT_TRUE(info().PlaylistChanged);

  const QString next = dir.filePath(QStringLiteral("next.m3u"));
  Write(next, M3u({songFiles[2]}));
  ASSERT_TRUE(form->OpenPlaylistFile(next));
  EXPECT_EQ(asked, QStringList{"Save changes to the playlist?"});
  ASSERT_EQ(playerForm->saves.size(), 1);
  EXPECT_EQ(playerForm->saves[0], songFiles.mid(0, 2)) << "Yes must save the queue the user changed";
  EXPECT_EQ(QueueFiles(), songFiles.mid(2, 1));
  EXPECT_EQ(info().Playlist(), next);
  EXPECT_FALSE(info().PlaylistChanged);
}

// A queue cleared after its save, then Open on that same playlist: "009"
// and its save (to the offered name, the playlist's own) come before the
// file is chosen, so the file chosen is read as it stands after that save;
// the save never writes over a file being opened.
TEST_F(PlayQueueTest, OpeningThePlaylistTheChangedQueueCameFromNeverWritesOverIt) {
  StartWith(NoDevice(), {{0.2, 0.2}});
  playerForm->realSave = true;
  QDir().mkpath(PlaylistsFolder());
  const QString mix = PlaylistsFolder() + QStringLiteral("mix.m3u");
  FillQueue(songFiles);
  ASSERT_TRUE(form->SavePlaylistAs(mix));
  const QByteArray saved = Read(mix);
  ASSERT_TRUE(saved.contains(songFiles[1].toUtf8()));
  form->MainMenuPlaylistClear->trigger();
  ASSERT_TRUE(info().PlaylistChanged);

  answer = core::kResultYes;
  QStringList offered;
  AnswerDialogs([&](ui::PickerDialog* dialog) {
    if (auto* save = dynamic_cast<ui::TSavefile1*>(dialog)) {
      offered << save->Edit1->text();
      QTest::keyClick(save->Edit1, Qt::Key_Return);  // Select on the name offered
    } else {
      offered << QStringLiteral("open");
      ClickEntryAndSelect(dialog, QStringLiteral("mix.m3u"));
    }
  });
  form->MainMenuPlaylistOpen->trigger();
  EXPECT_EQ(asked, QStringList{"Save changes to the playlist?"});
  EXPECT_EQ(offered, (QStringList{"mix.m3u", "open"})) << "the question and its save come before the choice";
  // The user saved the cleared queue; the queue opened is what the file holds.
  EXPECT_EQ(Read(mix), QByteArray("#EXTM3U\r\n"));
  EXPECT_TRUE(QueueFiles().isEmpty()) << QueueFiles().join(u' ').toStdString();
  EXPECT_EQ(info().Playlist(), mix);
  EXPECT_FALSE(info().PlaylistChanged);

  // Opened directly while the queue changed, the question's save is refused
  // the file being opened, and the file stays whole.
  Write(mix, saved);
  info().PlaylistChanged = true;
  offered.clear();
  messages.clear();
  ASSERT_TRUE(form->OpenPlaylistFile(mix));
  EXPECT_EQ(offered, QStringList{"mix.m3u"});
  EXPECT_EQ(Read(mix), saved);
  EXPECT_EQ(QueueFiles(), songFiles);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QLatin1String("being opened"))) << messages[0].toStdString();
}

// Every entry that plays is queued: a WAV (no tags, so no album key from its
// reader) gets the scan's key, and an entry the queue refuses is counted,
// not the end of the reading.
TEST_F(PlayQueueTest, AnEntryWithoutTagsIsQueuedAndTheEntriesAfterItToo) {
  StartWith(NoDevice(), {{0.2, 0.2}});
  const QString wav = dir.filePath(QStringLiteral("x.wav"));
  QString error;
  ASSERT_TRUE(
      playback_test::Sox({"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "0.2", "sine", "440"}, &error))
      << error.toStdString();
  const QString list = dir.filePath(QStringLiteral("mixed.m3u"));
  Write(list, M3u({wav, songFiles[0], wav, songFiles[1]}));
  ASSERT_TRUE(form->OpenPlaylistFile(list));
  EXPECT_EQ(QueueFiles(), (QStringList{wav, songFiles[0], wav, songFiles[1]}));
  EXPECT_EQ(Positions(), OneTo(4));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
  platform::db::Table& queue = form->Data.ACRTable3;
  queue.First();
  core::TTAGRec expected = core::NewTagRec();
  expected.filename = wav;
  EXPECT_EQ(queue.AsString(QStringLiteral("albumindex")), media::tags::MakeAlbumIndex(expected));
  EXPECT_GT(queue.AsInteger(QStringLiteral("duration")), 0);

  // Long enough for the background readers: the same, in order.
  QStringList entries;
  for (int i = 0; i < 40; ++i) entries << (i % 2 ? songFiles[i % 4 / 2] : wav);
  Write(list, M3u(entries));
  ASSERT_TRUE(form->OpenPlaylistFile(list));
  EXPECT_EQ(QueueFiles(), entries);
  EXPECT_EQ(Positions(), OneTo(40));
}

TEST_F(PlayQueueTest, SkippedEntriesAreToldOnceAndASaveOverTheirPlaylistAsksFirst) {
  StartWith(NoDevice(), {{0.2, 0.2}});
  const QString list = dir.filePath(QStringLiteral("away.m3u"));
  const QByteArray original = M3u({songFiles[0], dir.filePath("gone/1.flac"), songFiles[1],
                                   "http://radio.example/stream", dir.filePath("gone/2.flac")});
  Write(list, original);
  ASSERT_TRUE(form->OpenPlaylistFile(list));
  EXPECT_EQ(QueueFiles(), songFiles);
  ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("3 entries"))) << messages[0].toStdString();

  answer = core::kResultNo;
  EXPECT_FALSE(form->SavePlaylistAs(list));
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(Read(list), original) << "No must leave the playlist as it was";

  // Elsewhere nothing is lost: no question.
  EXPECT_TRUE(form->SavePlaylistAs(dir.filePath(QStringLiteral("copy.m3u"))));
  EXPECT_EQ(asked.size(), 1);

  answer = core::kResultYes;
  EXPECT_TRUE(form->SavePlaylistAs(list));
  EXPECT_EQ(asked.size(), 2);
  EXPECT_NE(Read(list), original);
  EXPECT_TRUE(form->SavePlaylistAs(list));
  EXPECT_EQ(asked.size(), 2) << "once written whole, the file holds every row";
}

TEST_F(PlayQueueTest, AFailedSaveKeepsTheOldPlaylistAndTheChangedMark) {
  StartWith(NoDevice(), {{0.2}});
  const QString old = dir.filePath(QStringLiteral("old.pls"));
  Write(old, "[playlist]\r\nNumberOfEntries=0\r\nVersion=2\r\n");
  FillQueue({songFiles[0]});
  info().SetPlaylist(old);
  info().PlaylistChanged = true;
  const QString blocked = dir.filePath(QStringLiteral("blocked.pls"));
  ASSERT_TRUE(QDir().mkpath(blocked));  // a folder where the file should go
  EXPECT_FALSE(form->SavePlaylistAs(blocked));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(info().Playlist(), old);
  EXPECT_TRUE(info().PlaylistChanged);
  EXPECT_TRUE(QFileInfo(blocked).isDir());

  // A name without a playlist extension writes nothing and says nothing.
  EXPECT_FALSE(form->SavePlaylistAs(dir.filePath(QStringLiteral("notes.txt"))));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("notes.txt"))));
  EXPECT_EQ(messages.size(), 1);
}

// The edits of the queue on rows that need no files.
TEST_F(PlayQueueTest, MovesAndDeletesKeepPositionsOneToNAndThePlayingSong) {
  StartWith(NoDevice(), {{0.2}});
  struct Case {
    const char* name;
    int rows;
    int playing;
    QList<int> selected;
    void (ui::TForm1::*command)();
    QList<int> order;  // the rows' former numbers afterwards
    int playingAfter;
    QList<int> selectedAfter;  // empty: not checked
  };
  const QList<Case> cases{
      {"up at the top does nothing", 5, 2, {1, 2}, &ui::TForm1::MainMenuPlaylistUpClick, {1, 2, 3, 4, 5}, 2, {1, 2}},
      {"down at the end does nothing",
       5,
       5,
       {4, 5},
       &ui::TForm1::MainMenuPlaylistDownClick,
       {1, 2, 3, 4, 5},
       5,
       {4, 5}},
      {"9 and 10 of 12 down",
       12,
       10,
       {9, 10},
       &ui::TForm1::MainMenuPlaylistDownClick,
       {1, 2, 3, 4, 5, 6, 7, 8, 11, 9, 10, 12},
       11,
       {10, 11}},
      {"the neighbour of a move keeps playing",
       6,
       4,
       {3},
       &ui::TForm1::MainMenuPlaylistDownClick,
       {1, 2, 4, 3, 5, 6},
       3,
       {4}},
      {"2 and 5 up", 6, -1, {5, 2}, &ui::TForm1::MainMenuPlaylistUpClick, {2, 1, 3, 5, 4, 6}, -1, {4, 1}},
      {"3 and 5 deleted", 6, 4, {3, 5}, &ui::TForm1::MainMenuPlaylistDeleteSongsClick, {1, 2, 4, 6}, 3, {}},
      {"the playing row deleted", 4, 2, {2}, &ui::TForm1::MainMenuPlaylistDeleteSongsClick, {1, 3, 4}, 1, {}},
      {"the playing first row deleted", 3, 1, {1, 2}, &ui::TForm1::MainMenuPlaylistDeleteSongsClick, {3}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillQueue(Rows(c.rows));
    info().SetPlaylistIndex(c.playing);
    Select(form->DBCtrlGrid3, c.selected, c.selected.last());
    (form.get()->*c.command)();
    EXPECT_EQ(QueueFiles(), Named(c.order));
    EXPECT_EQ(Positions(), OneTo(int(c.order.size())));
    EXPECT_EQ(info().PlaylistIndex(), c.playingAfter);
    if (!c.selectedAfter.isEmpty()) {
      EXPECT_EQ(Selected(form->DBCtrlGrid3), c.selectedAfter);
    }
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_F(PlayQueueTest, AddNextMakesRoomBehindThePlayingRowAndAddToEndFollowsADelete) {
  StartWith(NoDevice(), {{0.2, 0.2, 0.2}});
  form->ShowView(7);
  ASSERT_EQ(form->CurrentView(), 7);

  // Three songs while position 4 of 10 plays: 5, 6, 7 for them, 8 to 13 for the old 5 to 10.
  FillQueue(Rows(10));
  info().SetPlaylistIndex(4);
  form->DBCtrlGrid2->ClearSelectedItems();  // no anchor: every song of the album
  form->MainMenuPlayerAddNext->trigger();
  EXPECT_EQ(QueueFiles(), Named({1, 2, 3, 4}) + songFiles + Named({5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Positions(), OneTo(13));
  EXPECT_EQ(info().PlaylistIndex(), 4);
  EXPECT_FALSE(info().PlaylistChanged);

  // A deleted row leaves no gap for Add to end to run into.
  FillQueue(Rows(4));
  info().SetPlaylist(dir.filePath(QStringLiteral("mine.pls")));
  info().PlaylistChanged = false;
  Select(form->DBCtrlGrid3, {2}, 2);
  form->MainMenuPlaylistDeleteSongs->trigger();
  Select(form->DBCtrlGrid2, {3, 1}, 1);
  form->MainMenuPlayerAddEnd->trigger();
  EXPECT_EQ(QueueFiles(), Named({1, 3, 4}) + (QStringList{songFiles[2], songFiles[0]}));
  EXPECT_EQ(Positions(), OneTo(5));
  EXPECT_TRUE(info().PlaylistChanged);

  // Clear empties the queue and marks it changed.
  info().PlaylistChanged = false;
  form->MainMenuPlaylistClear->trigger();
  EXPECT_TRUE(QueueFiles().isEmpty());
  EXPECT_TRUE(info().PlaylistChanged);
}

TEST_F(PlayQueueTest, AddToFileNumbersOnFromTheLastEntryAndKeepsABackup) {
  StartWith(NoDevice(), {{0.2, 0.2}});
  form->ShowView(7);
  const QString list = dir.filePath(QStringLiteral("five.pls"));
  QByteArray old = "[playlist]\r\n";
  for (int i = 1; i <= 5; ++i) old += QStringLiteral("File%1=/old/%1.mp3\r\n").arg(i).toUtf8();
  old += "NumberOfEntries=5\r\nVersion=2\r\n";
  Write(list, old);
  form->DBCtrlGrid2->ClearSelectedItems();
  ASSERT_TRUE(form->AddSelectionToPlaylistFile(list));
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("five.bak"))), old);
  const QString text = QString::fromUtf8(Read(list));
  EXPECT_TRUE(text.contains("File6=" + songFiles[0] + "\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("File7=" + songFiles[1] + "\r\n")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("NumberOfEntries=7\r\nVersion=2\r\n")) << text.toStdString();
  EXPECT_FALSE(core::Busy);
}

TEST_F(PlayQueueTest, DeleteFromTheQueueAsksAndRemovesThePlaylistFile) {
  StartWith(NoDevice(), {{0.2}});
  const QString list = dir.filePath(QStringLiteral("gone.m3u"));
  Write(list, M3u({songFiles[0]}));
  ASSERT_TRUE(form->OpenPlaylistFile(list));
  answer = core::kResultNo;
  form->MainMenuPlaylistDelete->trigger();
  EXPECT_TRUE(QFileInfo::exists(list));
  EXPECT_EQ(QueueFiles(), songFiles);
  answer = core::kResultYes;
  form->MainMenuPlaylistDelete->trigger();
  EXPECT_FALSE(QFileInfo::exists(list));
  EXPECT_TRUE(QueueFiles().isEmpty());
  EXPECT_TRUE(info().Playlist().isEmpty());
  EXPECT_FALSE(info().PlaylistChanged);
  EXPECT_EQ(asked.size(), 2);  // "010" twice, never "009"
}

// ---- deleting while the queue plays, heard in the output -------------------------------------------

class PlayQueueWalkTest : public PlayQueueTest {
 protected:
  // Plays the album's three songs into a WAV file and deletes queue row
  // Row once the first song plays; the output is compared with sox's join
  // of Heard (indexes into songFiles).
  void DeleteWhilePlaying(int row, const QList<int>& heard, const QList<int>& indexesAfter) {
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    // A first song long enough that the delete comes well before the player moves on.
    StartWith(WavInto(out), {{2.11, 0.83, 0.47}});
    form->ShowView(7);
    form->DBCtrlGrid2->ClearSelectedItems();
    Click(form->HeaderPlayerPlay);
    ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying && info().PlaylistIndex() == 1; }));
    Select(form->DBCtrlGrid3, {row}, row);
    form->MainMenuPlaylistDeleteSongsClick();
    QList<int> indexes{info().PlaylistIndex()};
    QStringList lines;
    ASSERT_TRUE(WaitFor([&] {
      const int index = info().PlaylistIndex();
      if (indexes.last() != index) {
        indexes << index;
        lines << form->HeaderSongInfo->text();
      }
      return player().Status == daStopped && index == -1;
    }));
    EXPECT_EQ(indexes, indexesAfter);
    player().UnInitialize();
    QStringList parts;
    for (int i : heard) parts << songFiles[i];
    const QString joined = dir.filePath(QStringLiteral("joined.wav"));
    ASSERT_TRUE(playback_test::Sox(parts + QStringList{"-b", "16", joined}));
    const QByteArray expected = playback_test::WavData(joined);
    const QByteArray played = playback_test::WavData(out);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(played.size(), expected.size()) << "frames: " << played.size() / 4 << " vs " << expected.size() / 4;
    EXPECT_TRUE(played == expected);
  }
};

TEST_F(PlayQueueWalkTest, DeletingThePlayingFirstRowLetsTheNextRowFollowIt) {
  DeleteWhilePlaying(1, {0, 1, 2}, {0, 1, 2, -1});
  EXPECT_TRUE(QueueFiles() == songFiles.mid(1, 2));
}

TEST_F(PlayQueueWalkTest, DeletingTheNextRowSkipsItsSong) {
  DeleteWhilePlaying(2, {0, 2}, {1, 2, -1});
  EXPECT_TRUE(QueueFiles() == (QStringList{songFiles[0], songFiles[2]}));
}

// ---- numbering ------------------------------------------------------------------------------------------

TEST(PlayQueueRows, PlayingIndexAfterDelete) {
  struct Case {
    QList<int> positions, deleted;
    int playing, expected;
  };
  const QList<Case> cases{
      {{1, 2, 3, 4}, {2}, 4, 3},     // follows its song
      {{1, 2, 3, 4}, {4}, 2, 2},     // rows after it do not count
      {{1, 2, 3, 4}, {2, 3}, 3, 1},  // deleted: the row before it
      {{1, 2, 3}, {1}, 1, 0},        // deleted first row: none before
      {{1, 2, 3}, {2}, -1, -1},      // nothing plays
      {{1, 3, 7}, {3}, 7, 2},        // a gap in the old numbers
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::PlayingIndexAfterDelete(c.positions, c.deleted, c.playing), c.expected) << "playing " << c.playing;
  }
}

}  // namespace
