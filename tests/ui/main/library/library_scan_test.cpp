// The library scan, check and delete over real files: MP3s made by ffmpeg and
// tagged by mutagen, the library read back by the sqlite3 program.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>

#include "core/directory_lookups.h"
#include "core/file_search.h"
#include "core/native_names.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/tags/tag_facade.h"
#include "tests/support/peer_tools.h"
#include "tests/ui/main/window/form_library.h"
#include "tests/ui/main/window/shell_application.h"

// Failures show the texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using test_support::RunPython;
using test_support::RunTool;

struct Song {
  QString path;  // below the music folder
  QString album;
  QString artist;
  QString year;
  QString title;
};

class LibraryScanTest : public test_support::FormLibraryTest {
 protected:
  void SetUp() override {
    test_support::EnsureShellApplication();
    FormLibraryTest::SetUp();
    form->TAGInfo = std::make_unique<media::tags::TVELQTag>();
    music = dir.filePath(QStringLiteral("music")) + QLatin1Char('/');
    QDir().mkpath(music);
    core::SetPlainMessageHandler([this](const QString& text) { messages << text; });
    core::SetConfirmHandler([this](const QString& text, int) {
      asked << text;
      return answer;
    });
  }
  void TearDown() override {
    core::SetConfirmHandler({});
    core::AbortRequested = false;
    core::Busy = false;
    FormLibraryTest::TearDown();
  }

  QString Library() const { return form->Data.LibraryFile(); }

  // One silent MP3 made once, copied and tagged per song.
  void MakeSongs(const std::vector<Song>& list) {
    const QString base = dir.filePath(QStringLiteral("base.mp3"));
    if (!QFile::exists(base)) {
      const auto made =
          RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t",
                                             "0.3", "-c:a", "libmp3lame", "-b:a", "128k", base});
      ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    QStringList args;
    for (const Song& s : list) {
      const QString path = music + s.path;
      QDir().mkpath(QFileInfo(path).path());
      QFile::remove(path);
      ASSERT_TRUE(QFile::copy(base, path));
      args << path << s.album << s.artist << s.year << s.title;
    }
    const auto tagged = RunPython(QStringLiteral(R"(
import sys
from mutagen.easyid3 import EasyID3
from mutagen.id3 import ID3
a = sys.argv[1:]
for i in range(0, len(a), 5):
    path, album, artist, year, title = a[i:i + 5]
    try:
        t = EasyID3(path)
    except Exception:
        ID3().save(path)
        t = EasyID3(path)
    t['album'] = album; t['artist'] = artist; t['date'] = year; t['title'] = title
    t.save()
)"),
                                  args);
    ASSERT_EQ(tagged.exitCode, 0) << tagged.err.toStdString();
  }

  void Scan(const QString& folder = QString(), bool onDirectory = false) {
    form->AddLibraryFolder(folder.isEmpty() ? music : music + folder, onDirectory);
  }

  // The library as the sqlite3 program reads it, with the form disconnected
  // meanwhile (it holds the file exclusively).
  QString Query(const QString& sql) {
    form->Data.SetLibraryFile(Library());
    const auto r = RunTool(QStringLiteral("sqlite3"), {Library(), sql});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    Reopen();
    return r.out.trimmed();
  }
  void Reopen() {
    auto& d = form->Data;
    d.SetLibraryFile(Library());
    ASSERT_EQ(d.ConnectLibrary(), ui::OpenResult::Ready);
    d.OpenLibraryTables();
  }

  QString music;
  QStringList messages;
  QStringList asked;
  int answer = core::kResultNo;
  int rowsWhenAsked = -1;
  QString footerWhenAsked;
};

TEST_F(LibraryScanTest, AlbumsMergeAndSharedFoldersAreNotOrganized) {
  MakeSongs({{"one/1.mp3", "Merged", "Ann", "2001", "First"},
             {"one/2.mp3", "Merged", "Bob", "2002", "Second"},
             {"two/1.mp3", "Left", "Cy", "1999", "L"},
             {"two/2.mp3", "Right", "Cy", "1999", "R"}});
  // Keyed by folder alone, the songs of "one" are one album whatever their artists.
  Scan(QStringLiteral("one"), true);
  Scan(QStringLiteral("two"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(core::Busy);
  EXPECT_EQ(
      Query(QStringLiteral(
          "SELECT album, artist, years, organized, directory FROM master ORDER BY album COLLATE BINARY")),
      QStringLiteral("Left|Cy|1999|0|%1two/\nMerged|Various Artists|<..>|1|%1one/\nRight|Cy|1999|0|%1two/").arg(music));

  // Every song row holds what the tag facade reads from its file.
  const QString rows = Query(QStringLiteral(
      "SELECT s.filename, s.title, s.album, s.artist, s.years, s.bitrate, s.samplerate, s.duration, s.filesize, "
      "s.tag, s.volume, m.album FROM songs s JOIN master m ON m.albumindex = s.albumindex COLLATE BINARY ORDER BY "
      "s.filename COLLATE BINARY"));
  const QStringList lines = rows.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 4);
  media::tags::TVELQTag reader;
  for (const QString& line : lines) {
    const QStringList f = line.split(QLatin1Char('|'));
    reader.ReadFilename(f[0]);
    const core::TTAGRec t = reader.TAG();
    EXPECT_EQ(f.mid(1, 10), (QStringList{t.title, t.album, t.artist, t.year, QString::number(t.bitrate),
                                         QString::number(t.samplerate), QString::number(t.duration),
                                         QString::number(t.filesize), t.tag, QString::number(t.gain)}))
        << line.toStdString();
    EXPECT_EQ(f[11], t.album);
  }

  // The same folder again adds nothing.
  Scan();
  EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM songs NOT INDEXED")), QStringLiteral("4"));
}

// A second album found in a folder scanned before makes both unorganized,
// even when the album table stands on another folder's album.
TEST_F(LibraryScanTest, RescannedFolderWithANewAlbumTurnsShared) {
  MakeSongs({{"a/1.mp3", "Mmm", "Ann", "2001", "One"}, {"z/1.mp3", "Aaa", "Zed", "2001", "Zero"}});
  Scan();
  MakeSongs({{"a/3.mp3", "Ccc", "Ann", "2001", "Three"}});
  Scan();
  EXPECT_EQ(Query(QStringLiteral("SELECT album, organized FROM master ORDER BY album COLLATE BINARY")),
            QStringLiteral("Aaa|1\nCcc|0\nMmm|0"));
}

// The user's album filter does not hide albums from the scan: a new song of
// a filtered-out album joins it, and the filter is back afterwards.
TEST_F(LibraryScanTest, AlbumFilterDoesNotHideAlbumsFromTheScan) {
  MakeSongs({{"a/1.mp3", "Kept", "Ann", "2001", "One"}});
  Scan();
  MakeSongs({{"a/2.mp3", "Kept", "Ann", "2001", "Two"}});
  albums().SetFilter(platform::db::Filter::Equal(QStringLiteral("album"), QStringLiteral("nothing")));
  albums().SetFiltered(true);
  Scan();
  EXPECT_TRUE(albums().Filtered());
  albums().SetFiltered(false);
  EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM songs NOT INDEXED")), QStringLiteral("2"));
  EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM master NOT INDEXED")), QStringLiteral("1"));
}

TEST_F(LibraryScanTest, OneAndEightReadersWriteTheSameLibrary) {
  std::vector<Song> list;
  for (int f = 0; f < 6; ++f) {
    for (int i = 0; i < 6; ++i) {
      // Folders 0-3 hold one album each, 4 and 5 two, and "Same" spans folders.
      const QString album =
          f < 2 ? QStringLiteral("Same") : QStringLiteral("Album %1%2").arg(f).arg(f >= 4 ? i % 2 : 0);
      list.push_back({QStringLiteral("f%1/%2.mp3").arg(f).arg(i), album, QStringLiteral("Artist %1").arg(i % 3),
                      QStringLiteral("%1").arg(2000 + i), QStringLiteral("Song %1").arg(i)});
    }
  }
  MakeSongs(list);
  form->MakeAlbumThumbnail = [](const QString& folder, const core::TTAGRec& tag, int) {
    return (folder + tag.album).toUtf8();
  };
  QStringList dumps;
  for (int workers : {1, 8}) {
    form->ScanWorkers = workers;
    Scan();
    dumps << Query(QStringLiteral(".dump"));
    Query(QStringLiteral("DELETE FROM songs; DELETE FROM master;"));
  }
  EXPECT_TRUE(dumps[0].contains(QStringLiteral("Album 40")));
  EXPECT_EQ(dumps[0], dumps[1]);
}

// Escape during the scan asks "014": No goes on with every file, Yes keeps the
// rows written before the question and writes none after it. The footer
// behind the question counts the songs written when it asks, so the library
// holds after Yes what the user saw counted (it used to show the count of
// the last pump before, some files behind).
TEST_F(LibraryScanTest, EscapeAsksToStop) {
  std::vector<Song> list;
  for (int i = 0; i < 40; ++i) {
    list.push_back({QStringLiteral("a/%1.mp3").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("A"),
                    QStringLiteral("Ann"), QStringLiteral("2001"), QStringLiteral("S%1").arg(i)});
  }
  MakeSongs(list);
  form->InstallApplicationHooks();
  core::SetConfirmHandler([this](const QString& text, int) {
    asked << text;
    rowsWhenAsked = songs().RecordCount();
    footerWhenAsked = form->FooterStatus1label3->text();
    return answer;
  });
  Show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
  for (int a : {int(core::kResultNo), int(core::kResultYes)}) {
    SCOPED_TRACE(a);
    answer = a;
    asked.clear();
    bool sent = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
      if (sent || songs().RecordCount() < 5) return;
      sent = true;
      QTest::keyPress(form.get(), Qt::Key_Escape);
      QTest::keyRelease(form.get(), Qt::Key_Escape);
    });
    press.start(0);
    form->ScanWorkers = 2;
    Scan();
    press.stop();
    ASSERT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to stop adding songs?")});
    const int count = Query(QStringLiteral("SELECT count(*) FROM songs NOT INDEXED")).toInt();
    if (a == core::kResultNo) {
      EXPECT_EQ(count, 40);
      Query(QStringLiteral("DELETE FROM songs; DELETE FROM master;"));
    } else {
      EXPECT_EQ(count, rowsWhenAsked);
      EXPECT_LT(count, 40);
      EXPECT_EQ(footerWhenAsked, QStringLiteral("Songs: %1").arg(count));
    }
  }
  form->RemoveApplicationHooks();
}

// A library that refuses a row stops the scan with a message; the rows
// written before stay.
TEST_F(LibraryScanTest, AFailingInsertStopsTheScanWithAMessage) {
  MakeSongs({{"a/1.mp3", "A", "Ann", "2001", "One"},
             {"a/2.mp3", "A", "Ann", "2001", "Bad"},
             {"a/3.mp3", "A", "Ann", "2001", "Three"}});
  Query(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON songs WHEN NEW.title = 'Bad' BEGIN SELECT RAISE(ABORT, "
                     "'refused'); END;"));
  form->ScanWorkers = 1;
  Scan();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("could not be written"))) << messages[0].toStdString();
  EXPECT_EQ(Query(QStringLiteral("SELECT title FROM songs")), QStringLiteral("One"));
  EXPECT_FALSE(core::Busy);
}

TEST_F(LibraryScanTest, EntriesThatAreNoAudioFilesOrLieInTrashAreSkipped) {
  MakeSongs({{"a/good.mp3", "A", "Ann", "2001", "Good"},
             {"a/.Trash-1000/t.mp3", "T", "Ann", "2001", "T"},
             {"a/$RECYCLE.BIN/r.mp3", "R", "Ann", "2001", "R"},
             {"a/Recycler/q.mp3", "Q", "Ann", "2001", "Q"},
             {"a/unreadable.mp3", "U", "Ann", "2001", "U"}});
  ASSERT_EQ(::mkfifo(QFile::encodeName(music + QStringLiteral("a/fifo.mp3")).constData(), 0644), 0);
  QDir().mkpath(music + QStringLiteral("a/folder.mp3"));
  ASSERT_TRUE(QFile::link(music + QStringLiteral("a/missing.mp3"), music + QStringLiteral("a/dangling.mp3")));
  const bool root = ::geteuid() == 0;
  ::chmod(QFile::encodeName(music + QStringLiteral("a/unreadable.mp3")).constData(), 0);
  Scan();  // a FIFO opened would block here
  EXPECT_EQ(Query(QStringLiteral("SELECT title FROM songs ORDER BY title COLLATE BINARY")),
            root ? QStringLiteral("Good\nU") : QStringLiteral("Good"));
  if (!root) {
    EXPECT_EQ(form->ScanUnreadableFiles, 1);
  }
}

// Names that are no UTF-8 are walked, read and stored by their own bytes; a
// file without a byte is skipped, and the end of the scan says how many were.
TEST_F(LibraryScanTest, NamesThatAreNoUtf8AreAddedAndEmptyFilesSkippedAndCounted) {
  MakeSongs({{"f.mp3", "Odd", "Ann", "2001", "F"},
             {"d/g.mp3", "Odd", "Ann", "2001", "G"},
             {"ok.mp3", "Odd", "Ann", "2001", "Ok"}});
  const QByteArray root = QFile::encodeName(music);
  ASSERT_EQ(::rename((root + "f.mp3").constData(), (root + "f\xFF.mp3").constData()), 0);
  ASSERT_EQ(::rename((root + "d").constData(), (root + "d\xFF").constData()), 0);
  QFile empty(music + QStringLiteral("empty.mp3"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  Scan();
  EXPECT_EQ(Query(QStringLiteral("SELECT title FROM songs ORDER BY title COLLATE BINARY")), QStringLiteral("F\nG\nOk"));
  EXPECT_EQ(form->ScanUnreadableFiles, 1);
  EXPECT_EQ(messages, QStringList{QStringLiteral("1 file could not be read and was not added to the library.")});

  // Each stored name leads back to its bytes, and the tag is read through it.
  const QStringList names =
      Query(QStringLiteral("SELECT filename FROM songs ORDER BY title COLLATE BINARY")).split('\n');
  ASSERT_EQ(names.size(), 3);
  EXPECT_EQ(core::EncodeFileName(names[0]), root + "f\xFF.mp3");
  EXPECT_EQ(core::EncodeFileName(names[1]), root + "d\xFF/g.mp3");
  EXPECT_EQ(names[2], music + QStringLiteral("ok.mp3"));
  media::tags::TVELQTag reader;
  reader.ReadFilename(names[1]);
  EXPECT_EQ(reader.TAG().title, QStringLiteral("G"));
  EXPECT_GT(reader.TAG().filesize, 0);

  // A check keeps them: they are not gone.
  form->MainMenuLibraryCheckClick();
  EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM songs NOT INDEXED")), QStringLiteral("3"));
}

// The footer shows the folder being added as the file system spells it.
TEST_F(LibraryScanTest, TheFooterShowsTheFolderAsItIs) {
  MakeSongs({{"Mixed Case/Song.mp3", "A", "Ann", "2001", "One"}});
  const QString folder = music + QStringLiteral("Mixed Case/");
  form->FileSearches1FileFind(folder,
                              core::DescribeEntry(folder + QStringLiteral("Song.mp3"), QStringLiteral("Song.mp3")));
  EXPECT_EQ(form->FooterStatus1label1->text(), QStringLiteral("Adding from: ") + folder);
}

TEST_F(LibraryScanTest, CheckDropsGoneFilesAndAddsNewOnesOfTheirFolders) {
  MakeSongs({{"a/1.mp3", "A", "Ann", "2001", "One"},
             {"a/2.mp3", "A", "Ann", "2001", "Two"},
             {"b/1.mp3", "B", "Bob", "2001", "Bee"},
             {"c/1.mp3", "C", "Cy", "2001", "Sea"}});
  Scan();
  ASSERT_TRUE(QFile::remove(music + QStringLiteral("a/1.mp3")));
  ASSERT_TRUE(QFile::remove(music + QStringLiteral("b/1.mp3")));
  MakeSongs({{"a/3.mp3", "A", "Ann", "2001", "Three"}});
  const bool root = ::geteuid() == 0;
  // A folder that cannot be read says nothing about its songs.
  ::chmod(QFile::encodeName(music + QStringLiteral("c")).constData(), 0);
  form->MainMenuLibraryCheckClick();
  ::chmod(QFile::encodeName(music + QStringLiteral("c")).constData(), 0755);
  (void)root;
  EXPECT_EQ(Query(QStringLiteral("SELECT title FROM songs ORDER BY title COLLATE BINARY")),
            QStringLiteral("Sea\nThree\nTwo"));
  EXPECT_EQ(Query(QStringLiteral("SELECT album FROM master ORDER BY album COLLATE BINARY")), QStringLiteral("A\nC"));
  EXPECT_FALSE(core::Busy);
}

TEST_F(LibraryScanTest, DeleteRefusesTheOpenLibraryAndOneAnotherProgramHolds) {
  const QString other = dir.filePath(QStringLiteral("other.adb"));
  {
    ui::Databases maker;
    ASSERT_TRUE(maker.CreateLibraryFile(other));
  }
  // The open library under another name of the same file.
  const QString alias = dir.filePath(QStringLiteral("alias.adb"));
  ASSERT_TRUE(QFile::link(Library(), alias));
  answer = core::kResultYes;
  EXPECT_FALSE(form->DeleteLibraryFile(alias));
  EXPECT_EQ(asked, QStringList{QStringLiteral("You can't delete an open library!")});
  EXPECT_TRUE(QFile::exists(Library()));

  QProcess holder;
  holder.start(QStringLiteral("sqlite3"), {other});
  ASSERT_TRUE(holder.waitForStarted());
  holder.write(
      "PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT count(*) FROM sqlite_master;\nSELECT 'held';\n");
  // The shell answers the pragma at once; the lock is taken once it prints its marker.
  QByteArray said;
  while (!said.contains("held") && holder.waitForReadyRead(10000)) said += holder.readAllStandardOutput();
  ASSERT_TRUE(said.contains("held")) << said.toStdString();
  asked.clear();
  EXPECT_FALSE(form->DeleteLibraryFile(other));
  EXPECT_TRUE(asked.isEmpty());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("in use"))) << messages[0].toStdString();
  EXPECT_TRUE(QFile::exists(other));
  holder.write(".quit\n");
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(10000));

  QFile wal(other + QStringLiteral("-wal"));
  ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
  wal.close();
  EXPECT_TRUE(form->DeleteLibraryFile(other));
  EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to delete this library?")});
  EXPECT_FALSE(QFile::exists(other));
  EXPECT_FALSE(QFile::exists(other + QStringLiteral("-wal")));
}

TEST_F(LibraryScanTest, ClearEmptiesBothTables) {
  MakeSongs({{"a/1.mp3", "A", "Ann", "2001", "One"}});
  Scan();
  answer = core::kResultYes;
  form->MainMenuLibraryClearClick();
  EXPECT_TRUE(albums().IsEmpty());
  EXPECT_TRUE(songs().IsEmpty());
  EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM master NOT INDEXED; SELECT count(*) FROM songs NOT INDEXED;")),
            QStringLiteral("0\n0"));
}

}  // namespace

// A new album's picture: the folder's picture file, made a square JPEG at the
// grid's panel height, quality 75, not progressive, as ffprobe and
// ImageMagick read it once sqlite3 has written it out.
TEST_F(LibraryScanTest, ANewAlbumGetsASquareThumbnailOfItsFolderPicture) {
  MakeSongs({{"art/1.mp3", "Pictured", "Ann", "2001", "One"}, {"bare/1.mp3", "Plain", "Bob", "2001", "Two"}});
  const auto picture = RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240",
                                                          "-frames:v", "1", music + QStringLiteral("art/folder.jpg")});
  ASSERT_EQ(picture.exitCode, 0) << picture.err.toStdString();
  const int side = form->DBCtrlGrid1->PanelHeight();
  ASSERT_GT(side, 0);
  Scan();
  const QString thumbnail = dir.filePath(QStringLiteral("thumbnail.jpg"));
  EXPECT_EQ(
      Query(QStringLiteral("SELECT album, ifnull(length(image), 0) > 0 FROM master ORDER BY album COLLATE BINARY")),
      QStringLiteral("Pictured|1\nPlain|0"));
  Query(QStringLiteral("SELECT writefile('%1', image) FROM master WHERE album = 'Pictured' COLLATE BINARY")
            .arg(thumbnail));
  const auto size = RunTool(QStringLiteral("ffprobe"),
                            {"-v", "error", "-show_entries", "stream=width,height", "-of", "csv=p=0", thumbnail});
  EXPECT_EQ(size.out.trimmed(), QStringLiteral("%1,%1").arg(side));
  const auto identify = RunTool(QStringLiteral("/usr/bin/identify"), {"-format", "%Q %[interlace]", thumbnail});
  EXPECT_EQ(identify.out.trimmed(), QStringLiteral("75 None")) << identify.err.toStdString();
}

// Albums whose only picture is the one in their songs' tags: every album gets
// its thumbnail, however the readers' results and the album rows interleave.
// Run a few times over, with several readers, since the order differs per run.
TEST_F(LibraryScanTest, EveryAlbumWithAnEmbeddedPictureGetsItsThumbnail) {
  std::vector<Song> list;
  for (int f = 0; f < 6; ++f) {
    for (int i = 0; i < 5; ++i) {
      list.push_back({QStringLiteral("f%1/%2.mp3").arg(f).arg(i), QStringLiteral("Album %1").arg(f),
                      QStringLiteral("Artist %1").arg(f), QStringLiteral("2001"), QStringLiteral("Song %1").arg(i)});
    }
  }
  MakeSongs(list);
  const QString cover = dir.filePath(QStringLiteral("cover.jpg"));
  const auto picture = RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=200x200",
                                                          "-frames:v", "1", cover});
  ASSERT_EQ(picture.exitCode, 0) << picture.err.toStdString();
  QStringList files;
  for (const Song& s : list) files << music + s.path;
  const auto embedded = RunPython(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, APIC
data = open(sys.argv[1], 'rb').read()
for path in sys.argv[2:]:
    t = ID3(path)
    t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='Cover', data=data))
    t.save()
)"),
                                  QStringList{cover} + files);
  ASSERT_EQ(embedded.exitCode, 0) << embedded.err.toStdString();
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE(run);
    form->ScanWorkers = run % 2 == 0 ? 8 : 3;
    Scan();
    EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM songs NOT INDEXED WHERE hasart = 1")), QStringLiteral("30"));
    // Opened one by one, as the user browses them: their folders hold no
    // picture file, and the thumbnails stay.
    for (int recNo = 1; recNo <= albums().RecordCount(); ++recNo) {
      albums().SetRecNo(recNo);
      form->DBCtrlGrid1->SetOneSelectedItem();
      form->ui::TForm1::AfterScrollDatabase(true);
    }
    EXPECT_EQ(Query(QStringLiteral("SELECT album || ':' || (ifnull(length(image), 0) > 0) FROM master ORDER BY album "
                                   "COLLATE BINARY")),
              QStringLiteral("Album 0:1\nAlbum 1:1\nAlbum 2:1\nAlbum 3:1\nAlbum 4:1\nAlbum 5:1"));
    Query(QStringLiteral("DELETE FROM songs; DELETE FROM master;"));
  }
}

// A folder checked again is listed on a wait thread: while its listing is as
// slow as a network folder's, the window's timers still run, and the new song
// joins the library afterwards.
TEST_F(LibraryScanTest, ASlowFolderListedAgainLeavesTheWindowRunning) {
  MakeSongs({{"slow/1.mp3", "A", "Ann", "2001", "One"}});
  Scan();
  MakeSongs({{"slow/2.mp3", "A", "Ann", "2001", "Two"}});
  const QString folder = music + QStringLiteral("slow/");
  std::atomic<int> ticks{0};
  std::atomic<bool> listed{false};
  std::atomic<bool> ranMeanwhile{false};
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  // The listing waits until the window has run its timer a few times, for at
  // most a while: a listing on the window's own thread would wait it out.
  core::SetListingHookForTests([&](const QString& listedFolder) {
    if (listedFolder != folder) return;
    listed = true;
    const int from = ticks;
    QDeadlineTimer deadline(10000);
    while (ticks < from + 3 && !deadline.hasExpired()) QThread::msleep(2);
    ranMeanwhile = ticks >= from + 3;
  });
  form->RescanFolder(folder);
  core::SetListingHookForTests({});
  timer.stop();
  EXPECT_TRUE(listed);
  EXPECT_TRUE(ranMeanwhile);
  EXPECT_EQ(Query(QStringLiteral("SELECT title FROM songs ORDER BY title COLLATE BINARY")), QStringLiteral("One\nTwo"));
}
