/*
 * Tests ui::Databases against real SQLite files in a per-test temporary data folder: creating and
 * connecting a library, keeping a chosen sort order across reopens, migrating an older layout in
 * place, refusing a newer one, backing up an unreadable file, reporting a file locked by another
 * connection, and the queue and radio files. Each test follows the caller's order: SetLibraryFile,
 * then ConnectLibrary, then OpenLibraryTables. The fixture routes every user message and
 * confirmation into one list, so each test can check exactly what the user would have been told.
 */
#include "ui/main/databases/databases.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <tuple>

#include "core/folders.h"
#include "core/user_prompts.h"
#include "tests/support/peer_tools.h"
#include "ui/main/databases/library_tables.h"

using test_support::RunTool;
using ui::Databases;
using ui::OpenResult;

namespace {

// Each test gets its own temporary directory as core::DataFolder, so the queue and radio files the
// code creates land there and vanish with it.
class DatabasesTest : public ::testing::Test {
 protected:
  // The confirm handler records its text like a plain message and always answers kResultOk, so any
  // question asked during a connect is taken as agreed.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    // The queue test expects its files as this base name plus ".ldb" or ".rdb" in the data folder.
    core::ExeBaseName = QStringLiteral("orbelanto");
    core::SetPlainMessageHandler([this](const QString& text) { messages << text; });
    core::SetConfirmHandler([this](const QString& text, int) {
      messages << text;
      return int(core::kResultOk);
    });
    library = dir.filePath(QStringLiteral("my songs.adb"));
  }
  // Both handlers capture this, so they are cleared before the fixture is destroyed.
  void TearDown() override {
    core::SetPlainMessageHandler({});
    core::SetConfirmHandler({});
  }
  // Runs the external sqlite3 program on the file, so old or foreign layouts are written by SQLite
  // itself and not by the code under test; a nonzero exit fails with the tool's error text.
  void Sqlite(const QString& file, const QString& sql) {
    const auto r = RunTool(QStringLiteral("sqlite3"), {file, sql});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  // Returns the whole file, or an empty array if it cannot be opened; used to prove a file stayed
  // byte for byte the same.
  QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  QString library;
  // Texts given to either handler, in the order they arrived.
  QStringList messages;
};

}  // namespace

// A freshly created library connects as Ready without any message, and both tables get their
// default indexes.
TEST_F(DatabasesTest, NewLibraryOpensEmpty) {
  Databases d;
  ASSERT_TRUE(d.CreateLibraryFile(library));
  d.SetLibraryFile(library);
  EXPECT_EQ(d.ConnectLibrary(), OpenResult::Ready);
  d.OpenLibraryTables();
  EXPECT_TRUE(d.ACRTable1.IsEmpty());
  EXPECT_EQ(d.ACRTable1.IndexName(), QStringLiteral("album, artist"));
  EXPECT_EQ(d.ACRTable2.IndexName(), QStringLiteral("filesorting"));
  EXPECT_TRUE(messages.isEmpty());
  // A path with no file gives Missing, and the connect must not create the file.
  d.SetLibraryFile(dir.filePath(QStringLiteral("nothing.adb")));
  EXPECT_EQ(d.ConnectLibrary(), OpenResult::Missing);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nothing.adb"))));
}

// The stored "Library Order" is set on the tables before the library opens
// (and again before every reopen after a scan): opening keeps it, and the
// rows come in that order. Only a table given no order gets the default.
TEST_F(DatabasesTest, OpeningKeepsAChosenOrder) {
  {
    // A separate Databases writes three albums and is destroyed before d opens the file, so d sees
    // only what was closed and stored.
    Databases maker;
    ASSERT_TRUE(maker.CreateLibraryFile(library));
    maker.ACRTable1.Open();
    // By artist then year the rows are Abel 1970 (C), Abel 2001 (A), Zed 1990 (B), giving the C,
    // A, B expected below; by album alone they would be A, B, C.
    for (const auto& [album, artist, year] :
         {std::tuple{"B", "Zed", "1990"}, {"A", "Abel", "2001"}, {"C", "Abel", "1970"}}) {
      maker.ACRTable1.Append();
      // Eight copies of the letter give each row a distinct eight-character albumindex.
      maker.ACRTable1.SetValue(QStringLiteral("albumindex"), QString::fromLatin1(album).repeated(8));
      maker.ACRTable1.SetValue(QStringLiteral("album"), QString::fromLatin1(album));
      maker.ACRTable1.SetValue(QStringLiteral("artist"), QString::fromLatin1(artist));
      maker.ACRTable1.SetValue(QStringLiteral("years"), QString::fromLatin1(year));
      maker.ACRTable1.Post();
    }
    maker.CloseAll();
  }
  Databases d;
  // Set before any connect; ACRTable2 is given no order, so it must come out with "filesorting".
  d.ACRTable1.SetIndexName(QStringLiteral("artist, year"));
  for (int open = 0; open < 2; ++open) {  // the first open, then a reopen after a scan
    d.SetLibraryFile(library);
    ASSERT_EQ(d.ConnectLibrary(), OpenResult::Ready);
    d.OpenLibraryTables();
    EXPECT_EQ(d.ACRTable1.IndexName(), QStringLiteral("artist, year")) << open;
    EXPECT_EQ(d.ACRTable2.IndexName(), QStringLiteral("filesorting")) << open;
    QStringList albums;
    // Walks from First to Eof, collecting album names in the table's current order.
    for (d.ACRTable1.First(); !d.ACRTable1.Eof(); d.ACRTable1.Next()) {
      albums << d.ACRTable1.AsString(QStringLiteral("album"));
    }
    EXPECT_EQ(albums, (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")})) << open;
  }
}

// A library of an older layout (made by the real sqlite3 program): "songs"
// lacks two fields and has one the program no longer defines. Nothing is
// lost: the fields are added, the extra one and every row kept.
TEST_F(DatabasesTest, OlderLayoutIsMigratedNotReplaced) {
  // No user_version is set, so SQLite reports the file as version 0; master has only two fields.
  Sqlite(library,
         QStringLiteral("CREATE TABLE songs (albumindex TEXT, filename TEXT, album TEXT, title TEXT, oldfield TEXT);"
                        "INSERT INTO songs VALUES ('0A1B2C3D', '/Music/Song.mp3', 'Album', 'Title', 'kept');"
                        "CREATE TABLE master (albumindex TEXT, album TEXT);"
                        "INSERT INTO master VALUES ('0A1B2C3D', 'Album');"));
  Databases d;
  d.SetLibraryFile(library);
  ASSERT_EQ(d.ConnectLibrary(), OpenResult::Ready);
  // Exactly one text reached the handlers, so the migration asks no confirmation.
  EXPECT_EQ(messages, QStringList{QStringLiteral("This is an old database format, updating database...")});
  d.OpenLibraryTables();
  ASSERT_EQ(d.ACRTable2.RecordCount(), 1);
  EXPECT_EQ(d.ACRTable2.AsString(QStringLiteral("filename")), QStringLiteral("/Music/Song.mp3"));
  // bpm is one of the added fields; the existing row gets NULL there.
  EXPECT_TRUE(d.ACRTable2.IsNull(QStringLiteral("bpm")));
  EXPECT_EQ(d.ACRTable1.AsString(QStringLiteral("album")), QStringLiteral("Album"));
  // The stored layout version is raised, which is why the second connect below finds nothing to
  // do.
  EXPECT_EQ(d.ACRDatabase1.LayoutVersion(), ui::kLayoutVersion);
  // StoredFieldNames reads the file's actual columns, not the definition, so it still shows the
  // dropped field.
  EXPECT_TRUE(d.ACRDatabase1.StoredFieldNames(QStringLiteral("songs")).contains(QStringLiteral("oldfield")));
  // Paths are compared exactly: the song is not found under another case.
  EXPECT_FALSE(d.ACRTable2.Locate(QStringLiteral("filename"), QStringLiteral("/music/song.mp3"),
                                  platform::db::loCaseInsensitive));

  // Opening again changes nothing and says nothing.
  d.CloseAll();
  // Cleared so only what the second connect says is checked.
  messages.clear();
  // No new SetLibraryFile: the path survives CloseAll.
  ASSERT_EQ(d.ConnectLibrary(), OpenResult::Ready);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DatabasesTest, NewerLayoutIsLeftUntouched) {
  // user_version 99 stands above ui::kLayoutVersion, so the file reads as made by a newer program.
  Sqlite(library, QStringLiteral("CREATE TABLE songs (albumindex TEXT, newthing TEXT); PRAGMA user_version=99;"));
  // Read before connecting; compared after CloseAll, so nothing written on close escapes the
  // check.
  const QByteArray before = Bytes(library);
  Databases d;
  d.SetLibraryFile(library);
  EXPECT_EQ(d.ConnectLibrary(), OpenResult::Failed);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("newer version")));
  d.CloseAll();
  EXPECT_EQ(Bytes(library), before);
}

// A file SQLite cannot read is moved aside instead of being opened or deleted, and a new empty
// library takes its place.
TEST_F(DatabasesTest, UnreadableFileIsKeptAsBackup) {
  QFile junk(library);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray("Not an SQLite file, perhaps one of another engine").repeated(100));
  junk.close();
  const QByteArray before = Bytes(library);
  // With "my songs.adb.bak" already taken, the backup must move on to the ".1.bak" name.
  QFile(library + QStringLiteral(".bak")).open(QIODevice::WriteOnly);  // a backup name already taken

  Databases d;
  d.SetLibraryFile(library);
  ASSERT_EQ(d.ConnectLibrary(), OpenResult::Replaced);
  const QString backup = library + QStringLiteral(".1.bak");
  EXPECT_EQ(Bytes(backup), before);
  ASSERT_EQ(messages.size(), 1);
  // The single message names the backup path, so the user can find the old file.
  EXPECT_TRUE(messages[0].contains(backup)) << messages[0].toStdString();
  d.OpenLibraryTables();
  EXPECT_TRUE(d.ACRTable1.IsEmpty());
  EXPECT_TRUE(d.ACRTable2.IsEmpty());
}

// An exclusive lock held by a second SQLite connection makes ConnectLibrary return InUse without
// touching the file; the same object connects once the lock is gone.
TEST_F(DatabasesTest, LibraryInUseByAnotherProgram) {
  {
    // Created and destroyed first, so this object's own connection is closed before the other
    // takes the lock.
    Databases maker;
    ASSERT_TRUE(maker.CreateLibraryFile(library));
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(library).constData(), &other), SQLITE_OK);
  // In EXCLUSIVE locking mode SQLite keeps the locks of the write transaction after COMMIT, so the
  // file stays locked until sqlite3_close.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr),
            SQLITE_OK);
  Databases d;
  d.SetLibraryFile(library);
  EXPECT_EQ(d.ConnectLibrary(), OpenResult::InUse);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("in use")));
  sqlite3_close(other);
  // InUse must not have replaced or truncated the library.
  EXPECT_TRUE(QFileInfo(library).size() > 0);
  // Retry on the same object, without calling SetLibraryFile again.
  EXPECT_EQ(d.ConnectLibrary(), OpenResult::Ready);
}

// Queue rows do not outlive a close, radio stations do, and OpenRadio reports through its pointer
// whether the station table is empty.
TEST_F(DatabasesTest, QueueStartsEmptyAndStationsComeBack) {
  {
    Databases d;
    ASSERT_EQ(d.OpenQueue(), OpenResult::Ready);
    // OpenQueue needs no library; it creates its file in the data folder.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("orbelanto.ldb"))));
    d.ACRTable3.Append();
    d.ACRTable3.SetValue(QStringLiteral("position"), 1);
    d.ACRTable3.SetValue(QStringLiteral("albumindex"), QStringLiteral("00000000"));
    d.ACRTable3.SetValue(QStringLiteral("filename"), QStringLiteral("/Music/a.mp3"));
    d.ACRTable3.Post();
    bool empty = false;
    ASSERT_EQ(d.OpenRadio(&empty), OpenResult::Ready);
    EXPECT_TRUE(empty);  // the caller writes the default stations now
    d.ACRTable4.Append();
    d.ACRTable4.SetValue(QStringLiteral("Name"), QStringLiteral("Jazz"));
    d.ACRTable4.Post();
    d.CloseAll();
  }
  {
    Databases d;
    ASSERT_EQ(d.OpenQueue(), OpenResult::Ready);
    EXPECT_TRUE(d.ACRTable3.IsEmpty());  // emptied at close
    // Starts true, so a false result proves OpenRadio wrote it.
    bool empty = true;
    ASSERT_EQ(d.OpenRadio(&empty), OpenResult::Ready);
    EXPECT_FALSE(empty);
    d.CloseAll();
  }
  // A removed radio file is recreated empty, not treated as a failure.
  ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("orbelanto.rdb"))));
  Databases d;
  bool empty = false;
  ASSERT_EQ(d.OpenRadio(&empty), OpenResult::Ready);
  EXPECT_TRUE(empty);
}
