// The selection walk of an operation over 500 selected albums (ten songs each)
// in a library of 10,000 and one of 100,000 songs: each song located by file
// name in its album's filtered song table. The per-song time should not grow
// much with the library's size.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "ui/main/library/selection.h"
#include "ui/main/window/main_form.h"

namespace {

constexpr int kSongsPerAlbum = 10;
constexpr int kWalkedAlbums = 500;

struct Library : bench_support::BenchApplication {
  explicit Library(int songs) : albums(songs / kSongsPerAlbum) {
    core::DataFolder = dir.path() + QLatin1Char('/');
    form = std::make_unique<ui::TForm1>();
    auto& d = form->Data;
    const QString file = dir.filePath(QStringLiteral("bench.adb"));
    d.CreateLibraryFile(file);
    d.SetLibraryFile(file);
    d.ConnectLibrary();
    d.OpenLibraryTables();
    // Counts go in by name: printf's own %0.. marks are no place for QString::arg.
    const QByteArray sql =
        QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ALBUMS - 1) "
            "INSERT INTO master (albumindex, album, artist) SELECT printf('%08X', i), printf('Album %06d', i), "
            "printf('Artist %d', i % 977) FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ALBUMS * PER - 1) "
            "INSERT INTO songs (albumindex, filename, title, artist, track) "
            "SELECT printf('%08X', i / PER), printf('/music/Album %06d/%02d Song.mp3', i / PER, i % PER), "
            "printf('Song %d', i), printf('Artist %d', (i / PER) % 977), printf('%d', i % PER + 1) FROM n;"
            "COMMIT;")
            .replace(QStringLiteral("ALBUMS"), QString::number(albums))
            .replace(QStringLiteral("PER"), QString::number(kSongsPerAlbum))
            .toUtf8();
    bench_support::ExecOrDie(d.ACRDatabase1.Handle(), sql);
    d.ACRTable1.Refresh();
    d.ACRTable2.Refresh();
    d.ACRTable1.First();
    form->show();
    form->ShowView(6);
    QApplication::processEvents();
  }
  // Walks albums spread over the whole album table; returns the songs visited.
  int Walk() {
    for (int i = 0; i < kWalkedAlbums; ++i) form->DBCtrlGrid1->SelectedItems().Add(1 + i * (albums / kWalkedAlbums));
    int visited = 0;
    form->BeginAlbumSelection();
    for (int i = 0; i < ui::SelectedAlbumCount; ++i) {
      form->GotoSelectedAlbum(i);
      for (int j = 0; j < ui::SelectedSongCount; ++j)
        if (form->GotoSelectedSong(j)) ++visited;
    }
    form->EndSongSelection();
    form->EndAlbumSelection();
    form->DBCtrlGrid1->ClearSelectedItems();
    return visited;
  }
  const int albums;
  QTemporaryDir dir;
  std::unique_ptr<ui::TForm1> form;
};

// Kept to the end of the process: a form must not outlive the application
// object in static destruction.
Library& LibraryOf(int songs) {
  static std::map<int, Library*> libraries;
  Library*& library = libraries[songs];
  if (!library) library = new Library(songs);
  return *library;
}

// Time per walked song (counter "per_song", seconds).
void BM_WalkFiveHundredAlbums(benchmark::State& state) {
  Library& library = LibraryOf(int(state.range(0)));
  int visited = 0;
  for (auto _ : state) visited = library.Walk();
  if (visited != kWalkedAlbums * kSongsPerAlbum) state.SkipWithError("the walk missed songs");
  state.counters["per_song"] =
      benchmark::Counter(double(visited), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkFiveHundredAlbums)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
