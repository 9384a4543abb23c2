// The library at full size: 100,000 songs in 8,000 albums. Open it, build the
// ordered and filtered row lists, locate a key, fetch a page for a grid, and
// what bulk and single-row writes cost.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "ui/main/databases/databases.h"
#include "ui/main/databases/library_tables.h"

namespace {

constexpr int kAlbums = 8000;
constexpr int kSongs = 100000;

// The product wraps modulo 2^32 and is written as eight upper-case hex digits; the odd multiplier
// makes this one-to-one, so keys never collide, yet key order differs from album order (album 0
// gives "00000000").
QString Key(int album) { return QStringLiteral("%1").arg(album * 2654435761u, 8, 16, QLatin1Char('0')).toUpper(); }
// The song number is part of the name, so each file name is unique; song 1000 gives Artist
// 23/Album 76/1000 Title.mp3.
QString SongFile(int song) {
  return QStringLiteral("/home/user/Music/Artist %1/Album %2/%3 Title.mp3").arg(song % 977).arg(song / 13).arg(song);
}

// Made once per run; 100,000 rows through the cursor in batched transactions.
const QString& LibraryFile() {
  // Both statics live for the process, so the folder and the file it holds outlast every benchmark
  // that opens it.
  static QTemporaryDir dir;
  static const QString file = [] {
    const QString name = dir.filePath(QStringLiteral("bench.adb"));
    ui::Databases d;
    d.CreateLibraryFile(name);
    d.OpenLibraryTables();
    const QStringList genres = {"Rock", "Jazz", "Pop", "Classical", "Électro", "Folk"};
    platform::db::Transaction bulk(d.ACRDatabase1, 500);
    for (int a = 0; a < kAlbums; ++a) {
      d.ACRTable1.Append();
      d.ACRTable1.SetValue(QStringLiteral("albumindex"), Key(a));
      d.ACRTable1.SetValue(QStringLiteral("album"), QStringLiteral("Album %1").arg((a * 7919) % kAlbums));
      d.ACRTable1.SetValue(QStringLiteral("artist"), QStringLiteral("Artist %1").arg(a % 977));
      d.ACRTable1.SetValue(QStringLiteral("genre"), genres[a % genres.size()]);
      d.ACRTable1.SetValue(QStringLiteral("years"), QString::number(1960 + a % 60));
      // A 6,000-byte picture on each row, 48 MB over 8,000 albums, so fetching a grid page reads
      // thumbnail-sized data.
      d.ACRTable1.SetValue(QStringLiteral("image"), QByteArray(6000, char(a)));
      d.ACRTable1.Post();
      bulk.Step();
    }
    // Song s joins album s % 8000, so albums 0 to 3,999 get 13 songs and the rest 12; its track is
    // s / 8000 + 1, so song 8005 is track 2 of album 5.
    for (int s = 0; s < kSongs; ++s) {
      d.ACRTable2.Append();
      d.ACRTable2.SetValue(QStringLiteral("albumindex"), Key(s % kAlbums));
      d.ACRTable2.SetValue(QStringLiteral("filename"), SongFile(s));
      d.ACRTable2.SetValue(QStringLiteral("title"), QStringLiteral("Title %1").arg(s));
      d.ACRTable2.SetValue(QStringLiteral("track"), QString::number(s / kAlbums + 1));
      d.ACRTable2.SetValue(QStringLiteral("disc"), QStringLiteral("1"));
      d.ACRTable2.SetValue(QStringLiteral("duration"), 180000 + s % 60000);
      d.ACRTable2.Post();
      bulk.Step();
    }
    bulk.Commit();
    // Closed before the name is returned, so each later opening starts from the file alone.
    d.CloseAll();
    return name;
  }();
  return file;
}

struct Open {
  Open() {
    d.SetLibraryFile(LibraryFile());
    d.ConnectLibrary();
    d.OpenLibraryTables();
  }
  ui::Databases d;
};

// The file is built before the loop; each Open is made and destroyed inside an iteration, so both
// opening and closing are timed.
void BM_OpenLibrary(benchmark::State& state) {
  LibraryFile();
  for (auto _ : state) {
    Open open;
    benchmark::DoNotOptimize(open.d.ACRTable2.RecordCount());
  }
}
BENCHMARK(BM_OpenLibrary)->Unit(benchmark::kMillisecond);

// The album order switched (the sort menu) and the whole song list ordered.
void BM_OrderedRows(benchmark::State& state) {
  Open open;
  const QStringList orders = {"artist, album", "year, album, artist", "album, artist"};
  int i = 0;
  for (auto _ : state) {
    open.d.ACRTable1.SetIndexName(orders[i++ % orders.size()]);
    open.d.ACRTable2.SetFiltered(false);
    open.d.ACRTable2.Refresh();
    benchmark::DoNotOptimize(open.d.ACRTable2.RecordCount());
  }
}
BENCHMARK(BM_OrderedRows)->Unit(benchmark::kMillisecond);

// A genre filter on the albums while the record-filter event gathers the
// value lists, and the songs of one album.
void BM_FilteredRows(benchmark::State& state) {
  Open open;
  QStringList artists;
  // The handler only gathers artists and leaves the accept flag untouched; the list is cleared
  // each iteration so it does not grow over the run.
  open.d.ACRTable1.OnFilterRecord = [&](platform::db::Table& t, bool&) {
    artists << t.AsString(QStringLiteral("artist"));
  };
  int i = 0;
  for (auto _ : state) {
    artists.clear();
    // Neither value has the stored case ("Rock", "Électro"), and one holds an accented letter.
    open.d.ACRTable1.SetFilter(platform::db::Filter::Equal(QStringLiteral("genre"), i % 2 ? "ROCK" : "électro"));
    open.d.ACRTable1.SetFiltered(true);
    open.d.ACRTable2.SetFilter(platform::db::Filter::Equal(QStringLiteral("albumindex"), Key(i++ % kAlbums)));
    open.d.ACRTable2.SetFiltered(true);
    benchmark::DoNotOptimize(open.d.ACRTable2.RecordCount());
  }
}
BENCHMARK(BM_FilteredRows)->Unit(benchmark::kMillisecond);

void BM_LocateKey(benchmark::State& state) {
  Open open;
  int i = 0;
  for (auto _ : state) {
    // 7919 shares no factor with 100,000, so the steps 0, 7919, 15838 and on reach every song once
    // before any repeats.
    i = (i + 7919) % kSongs;
    benchmark::DoNotOptimize(open.d.ACRTable2.Locate(QStringLiteral("filename"), SongFile(i)));
    benchmark::DoNotOptimize(
        open.d.ACRTable1.Locate(QStringLiteral("albumindex"), Key(i % kAlbums), platform::db::loCaseInsensitive));
  }
}
BENCHMARK(BM_LocateKey)->Unit(benchmark::kMillisecond);

// One page of the album grid (3 x 7 panels with their thumbnails) and of
// the full song list (16 rows).
void BM_FetchPage(benchmark::State& state) {
  Open open;
  open.d.ACRTable2.SetFiltered(false);
  int page = 0;
  for (auto _ : state) {
    // 8,000 / 21 is 380 pages, and 37 shares no factor with 380, so every page is fetched before
    // any repeats; the last page, 379, starts at record 7,960 and its 21 rows end at 7,980.
    page = (page + 37) % (kAlbums / 21);
    open.d.ACRTable1.SetRecNo(page * 21 + 1);
    for (int r = 0; r < 21; ++r) {
      benchmark::DoNotOptimize(open.d.ACRTable1.AsString(QStringLiteral("album")));
      benchmark::DoNotOptimize(open.d.ACRTable1.AsBytes(QStringLiteral("image")).size());
      open.d.ACRTable1.Next();
    }
    open.d.ACRTable2.SetRecNo(page * 16 + 1);
    for (int r = 0; r < 16; ++r) {
      benchmark::DoNotOptimize(open.d.ACRTable2.AsString(QStringLiteral("title")));
      open.d.ACRTable2.Next();
    }
  }
}
BENCHMARK(BM_FetchPage)->Unit(benchmark::kMillisecond);

// Writes into a queue file: 1,000 rows in one batched transaction, and 100
// rows each committed alone (as the tag editor posts), in WAL (the layer's
// choice) and in the rollback journal mode.
void Inserts(benchmark::State& state, bool batched, const char* journal) {
  // Each variant gets a new file, and the journal mode is set before the table exists.
  QTemporaryDir dir;
  platform::db::Connection db;
  db.SetFileName(dir.filePath(QStringLiteral("w.ldb")));
  db.CreateDatabase();
  db.Connect();
  db.ExecuteFixed(journal);
  db.CreateTable(ui::PlaylistTableDef());
  platform::db::Table queue(db, ui::PlaylistTableDef());
  queue.Open();
  int position = 0;
  const int rows = batched ? 1000 : 100;
  for (auto _ : state) {
    platform::db::Transaction t(db, batched ? 500 : 1);
    if (!batched) t.Commit();
    for (int i = 0; i < rows; ++i) {
      queue.Append();
      // The position runs on across iterations, so keys and file names never repeat between them.
      queue.SetValue(QStringLiteral("position"), ++position);
      queue.SetValue(QStringLiteral("albumindex"), Key(position));
      queue.SetValue(QStringLiteral("filename"), SongFile(position));
      queue.Post();
      t.Step();
    }
    t.Commit();
  }
  // Reports rows per second: iterations times 1,000 batched, or times 100.
  state.SetItemsProcessed(int64_t(state.iterations()) * rows);
}
void BM_Insert1000Batched(benchmark::State& s) { Inserts(s, true, "PRAGMA journal_mode=WAL"); }
void BM_Insert100EachCommittedWal(benchmark::State& s) { Inserts(s, false, "PRAGMA journal_mode=WAL"); }
void BM_Insert100EachCommittedRollback(benchmark::State& s) { Inserts(s, false, "PRAGMA journal_mode=DELETE"); }
BENCHMARK(BM_Insert1000Batched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert100EachCommittedWal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert100EachCommittedRollback)->Unit(benchmark::kMillisecond);

}  // namespace
