// Playing albums and songs through the queue: the queue walks itself from
// song to song without a gap, ends with the last song's tail heard, and the
// old queue is offered for saving before a new one replaces it.

#include <QSet>

#include "platform/image/scaled_pictures.h"
#include "tests/ui/main/player/player_form.h"
#include "ui/operations/dialogs/select_folder_dialog.h"

namespace {

using media::playback::daPaused;
using media::playback::daPlaying;
using media::playback::daStopped;
using test_support::PlayerFormTest;

class PlayerQueueTest : public PlayerFormTest {};

TEST_F(PlayerQueueTest, AlbumSongsPlayInOrderIntoTheOutputAndTheHeaderClearsAtTheEnd) {
  const QString out = dir.filePath(QStringLiteral("out.wav"));
  // Lengths of no whole number of blocks: a cut or a gap shows in the samples.
  StartWith(WavInto(out), {{0.61, 0.83, 0.47}});
  form->ShowView(7);
  ASSERT_EQ(form->CurrentView(), 7);

  Click(form->HeaderPlayerPlay);
  QList<int> indexes;
  QStringList songLines;
  bool grabbed = false;
  ASSERT_TRUE(WaitFor([&] {
    const int index = info().PlaylistIndex();
    if (index == 2 && !grabbed) {
      grabbed = true;
      Grab(QStringLiteral("player_song_header.png"), form->MainPanelHeader);
    }
    if (indexes.isEmpty() || indexes.last() != index) {
      indexes << index;
      songLines << form->HeaderSongInfo->text();
    }
    return player().Status == daStopped && index == -1;
  }));
  EXPECT_EQ(indexes, (QList<int>{1, 2, 3, -1}));
  EXPECT_EQ(QueueFiles(), songFiles);
  // Each song's own line (the line shown when the index moved on belongs to that song).
  EXPECT_EQ(songLines.mid(0, 3),
            (QStringList{"Sine Band  -  Song 1.1", "Sine Band  -  Song 1.2", "Sine Band  -  Song 1.3"}));
  for (QWidget* item :
       {static_cast<QWidget*>(form->HeaderSongInfo), static_cast<QWidget*>(form->HeaderSongInfoTime),
        static_cast<QWidget*>(form->HeaderPlayerPosition), static_cast<QWidget*>(form->PanelPlaylistImage)}) {
    EXPECT_TRUE(item->isHidden()) << item->objectName().toStdString();
  }

  player().UnInitialize();  // closes the file
  const QString joined = dir.filePath(QStringLiteral("joined.wav"));
  ASSERT_TRUE(playback_test::Sox({songFiles[0], songFiles[1], songFiles[2], "-b", "16", joined}));
  const QByteArray expected = playback_test::WavData(joined);
  const QByteArray played = playback_test::WavData(out);
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(played.size(), expected.size()) << "frames: " << played.size() / 4 << " vs " << expected.size() / 4;
  EXPECT_TRUE(played == expected) << "the queue's songs differ from sox's join";
}

TEST_F(PlayerQueueTest, PlayingAnAlbumAsksAboutTheOldQueueBeforeReplacingIt) {
  StartWith(NoDevice(), {{0.5, 0.5}, {0.5}});
  // A queue the user changed: the first album's songs.
  form->ShowView(7);
  form->DBCtrlGrid2->ClearSelectedItems();
  Click(form->HeaderPlayerPlay);
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying; }));
  const QStringList oldQueue = QueueFiles();
  ASSERT_EQ(oldQueue, songFiles.mid(0, 2));
  form->HeaderPlayerStopPlaying(true);
  ASSERT_TRUE(WaitForStop());
  info().SetPlaylist(dir.filePath(QStringLiteral("mine.pls")));
  info().PlaylistChanged = true;
  ASSERT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();

  // The second album, chosen in the album grid, played with Yes to "009".
  form->ShowView(6);
  ASSERT_EQ(form->CurrentView(), 6);
  form->Data.ACRTable1.Last();
  form->DBCtrlGrid1->ClearSelectedItems();
  form->DBCtrlGrid1->SetOneSelectedItem();
  answer = core::kResultYes;
  Key(Qt::Key_F7);
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying; }));

  EXPECT_EQ(asked, QStringList{"Save changes to the playlist?"});
  ASSERT_EQ(playerForm->saves.size(), 1);
  EXPECT_EQ(playerForm->saves[0], oldQueue) << "Yes saved the queue that replaced the changed one";
  EXPECT_EQ(QueueFiles(), songFiles.mid(2, 1));
  EXPECT_EQ(info().Playlist(), QString());
  EXPECT_FALSE(info().PlaylistChanged);
  EXPECT_EQ(info().PlaylistIndex(), 1);
}

TEST_F(PlayerQueueTest, HeaderButtonsStepStopAndPause) {
  StartWith(NoDevice(), {{20, 20}});
  form->ShowView(7);
  const auto start = [this] {
    form->ShowView(7);
    Key(Qt::Key_F7);
    ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying && info().PlaylistIndex() == 1; }));
    ASSERT_FALSE(form->HeaderSongInfo->isHidden());
  };

  // Previous on the first row stops.
  start();
  Click(form->HeaderPlayerPrev);
  EXPECT_TRUE(WaitForStop());
  EXPECT_TRUE(form->HeaderSongInfo->isHidden());

  // Next moves to the second row; next on the last row stops.
  start();
  Click(form->HeaderPlayerNext);
  ASSERT_TRUE(WaitFor([this] { return info().PlaylistIndex() == 2; }));
  EXPECT_EQ(player().Status, daPlaying);
  EXPECT_EQ(player().Filename(), songFiles[1]);
  EXPECT_EQ(form->HeaderSongInfo->text(), QStringLiteral("Sine Band  -  Song 1.2"));
  EXPECT_FALSE(form->HeaderSongInfo->isHidden()) << "the stop between the songs reset the header";
  QTest::qWait(100);  // an end held back during the step must not clear the new song
  EXPECT_FALSE(form->HeaderSongInfo->isHidden());
  Key(Qt::Key_F5);  // previous goes back to the first row
  ASSERT_TRUE(WaitFor([this] { return info().PlaylistIndex() == 1; }));
  EXPECT_EQ(player().Filename(), songFiles[0]);
  Key(Qt::Key_F8);
  ASSERT_TRUE(WaitFor([this] { return info().PlaylistIndex() == 2; }));
  Key(Qt::Key_F8);
  EXPECT_TRUE(WaitForStop());

  // Stop pauses at the first press and stops at the second; play resumes a pause.
  start();
  Click(form->HeaderPlayerStop);
  EXPECT_EQ(player().Status, daPaused);
  EXPECT_EQ(form->HeaderPlayerStop->Tag, 2);
  Click(form->HeaderPlayerPlay);
  EXPECT_EQ(player().Status, daPlaying);
  EXPECT_EQ(form->HeaderPlayerStop->Tag, 3);
  Click(form->HeaderPlayerStop);
  Click(form->HeaderPlayerStop);
  EXPECT_TRUE(WaitForStop());
  EXPECT_TRUE(form->HeaderSongInfoTime->isHidden());
}

TEST_F(PlayerQueueTest, AnEndWhileTheInterfaceIsLockedIsShownOnceTheLockEnds) {
  StartWith(NoDevice(), {{20}});
  form->ShowView(7);
  Key(Qt::Key_F7);
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying; }));
  {
    core::UILockGuard locked;  // a grid walk or a wait holds the interface
    player().Stop();
    QTest::qWait(60);
    EXPECT_FALSE(form->HeaderSongInfo->isHidden());
  }
  EXPECT_TRUE(WaitFor([this] { return form->HeaderSongInfo->isHidden(); }, 2000))
      << "the ended song stays in the header";
  EXPECT_EQ(info().PlaylistIndex(), -1);
}

TEST_F(PlayerQueueTest, ASongPlayedOutsideTheQueueStopsWhenItEnds) {
  StartWith(NoDevice(), {{0.4}});
  // Not through the queue: no row is playing.
  ASSERT_TRUE(player().Play(songFiles[0]));
  ASSERT_EQ(info().PlaylistIndex(), -1);
  EXPECT_TRUE(WaitFor([this] { return player().Status == daStopped && form->HeaderSongInfo->isHidden(); }, 10000))
      << "the ended song never stops";
}

// The header shows the picture a song's tag carries, written out under the
// extension of its content (the tag calls the PNG a JPEG), when the folder
// has none.
TEST_F(PlayerQueueTest, TheHeaderShowsASongsEmbeddedPicture) {
  StartWith(NoDevice(), {{0.4}});
  const QString folder = Folder(QStringLiteral("tagged"));
  const QString song = folder + QStringLiteral("song.mp3");
  const QString cover = dir.filePath(QStringLiteral("cover.png"));
  const auto made = test_support::RunTool(
      QStringLiteral("ffmpeg"),
      {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=3", "-c:a", "libmp3lame", "-id3v2_version", "0", song});
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  QImage picture(60, 40, QImage::Format_RGB32);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) picture.setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, (x * y * 13) % 256));
  ASSERT_TRUE(picture.save(cover, "PNG"));
  QFile png(cover);
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  ASSERT_GT(png.size(), 256);  // smaller picture frames are passed over
  const auto tagged = test_support::RunPython(R"(
import sys
from mutagen.id3 import ID3, APIC
t = ID3()
t.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=bytes.fromhex(sys.argv[2])))
t.save(sys.argv[1], v2_version=3)
)",
                                              {song, QString::fromLatin1(png.readAll().toHex())});
  ASSERT_EQ(tagged.exitCode, 0) << tagged.err.toStdString();

  ASSERT_TRUE(player().Play(song));
  WaitFor([this] { return !info().AlbumArtFilename.isEmpty(); }, 3000);
  ASSERT_TRUE(WaitFor([this] { return !info().AlbumArtFilename.isEmpty(); }));
  EXPECT_EQ(info().AlbumArtFilename, core::GetTempFolder() + core::ExeBaseName + QStringLiteral(".png"));
  EXPECT_EQ(form->PanelPlaylistImage->pixmap().size(), QSize(60, 40));

  // The queue page's header draws the picture it was given when the song
  // started: a repaint reads no file and resamples nothing, so the picture
  // stays though its file is gone.
  form->ShowView(1);
  ui::TPaintBox* header = form->PanelPlaylistAlbumPaint;
  const auto paint = [header] { return header->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const QImage first = paint();
  Grab(QStringLiteral("queue_header_with_picture.png"), header);
  const auto pictureInk = [](const QImage& shown) {
    // The picture's colours: a gradient of many values, unlike the header's plain fill.
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.height() && x < shown.width(); ++x) colours.insert(shown.pixel(x, y));
    return colours.size();
  };
  ASSERT_GT(pictureInk(first), 100) << "the picture in the header";
  ASSERT_TRUE(QFile::remove(info().AlbumArtFilename));
  const std::int64_t work = platform::image::PaintedPictures().Work();
  for (int i = 0; i < 20; ++i) header->repaint();
  const QImage later = paint();
  EXPECT_EQ(platform::image::PaintedPictures().Work(), work) << "a repaint decoded or resampled";
  EXPECT_EQ(later, first);
  form->HeaderPlayerStopPlaying(true);
  ASSERT_TRUE(WaitForStop());
}

// The folder picker lists the program's folder (its working folder, where the
// queue and station files live) and its icons read every file listed: the
// files stay locked against another program, through playing an album too.
TEST_F(PlayerQueueTest, QueueAndStationFilesStayLockedAfterThePickerListedThem) {
  StartWith(NoDevice(), {{0.5, 0.5}});
  const QString here = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(core::DataFolder));
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&watch] {
    auto* picker = dynamic_cast<ui::TSelectfolder1*>(QApplication::activeModalWidget());
    if (!picker || QApplication::activeWindow() != picker) return;
    watch.stop();
    picker->SetPath(core::DataFolder);
    QTest::qWait(1500);  // listed and painted
    QTest::mouseClick(picker->Button2, Qt::LeftButton);
  });
  watch.start();
  form->MainMenuLibraryAddClick();
  QDir::setCurrent(here);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));

  form->ShowView(6);
  form->DBCtrlGrid1->ClearSelectedItems();
  form->DBCtrlGrid1->SetOneSelectedItem();
  Key(Qt::Key_F7);
  ASSERT_TRUE(WaitFor([this] { return player().Status == daPlaying; }));
  ASSERT_EQ(QueueFiles(), songFiles);
  for (const QString& file : {ui::Databases::QueueFileName(), ui::Databases::RadioFileName()}) {
    const auto peer =
        test_support::RunTool(QStringLiteral("sqlite3"), {file, QStringLiteral("SELECT count(*) FROM sqlite_master")});
    EXPECT_NE(peer.exitCode, 0) << file.toStdString() << " was read by another program";
    EXPECT_TRUE(peer.err.contains(QStringLiteral("database is locked"))) << peer.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal"))) << file.toStdString();
  }
}

}  // namespace
