// Album browsing over a library of 100,000 songs in 10,000 albums, in the
// main form: the next album (songs re-read, an empty folder listed, no
// picture decoded), switching the album order, a genre filter through the
// filter dialog (which re-reads the albums and gathers the value lists), and
// clearing it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/filter_library_dialog.h"

namespace {

// Ten songs to an album make 100,000 song rows; the fill below gives album i exactly the songs
// numbered (i - 1) * 10 to i * 10 - 1.
constexpr int kAlbums = 10000;
constexpr int kSongsPerAlbum = 10;

// The filter dialog answered at once: genre "Rock".
class BenchForm : public ui::TForm1 {
 public:
  // Returns 1 at once, with page 3 of PageControl1 current and "Rock" selected in ListBox3, so a
  // timed filter never waits on input; the fill gives every fourth album that genre (2,500 of
  // them), and the run stops if the list does not offer it.
  int ExecFilterDialog(QDialog& dialog) override {
    auto& d = static_cast<ui::Tfilterlibrary1&>(dialog);
    d.PageControl1->setCurrentIndex(3);
    const auto found = d.ListBox3->findItems(QStringLiteral("Rock"), Qt::MatchExactly);
    if (found.isEmpty()) qFatal("no genre Rock offered");
    d.ListBox3->setCurrentItem(found.first());
    return 1;
  }
};

// The BenchApplication base is built before the members, so the application exists before the
// form; the library is created, connected and opened in that order, then filled through the raw
// handle.
struct FormFixture : bench_support::BenchApplication {
  FormFixture() {
    core::DataFolder = dir.path() + QLatin1Char('/');
    QDir(dir.path()).mkpath(QStringLiteral("empty"));
    form = std::make_unique<BenchForm>();
    form->LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("bench.ini")));
    auto& d = form->Data;
    const QString file = dir.filePath(QStringLiteral("bench.adb"));
    d.CreateLibraryFile(file);
    d.SetLibraryFile(file);
    d.ConnectLibrary();
    form->ACRDatabaseAfterConnect(ui::OpenResult::Ready);
    d.OpenLibraryTables();
    // Every album's directory is this one empty folder, so each next album lists a folder with no
    // files in it.
    const QByteArray folder = (dir.filePath(QStringLiteral("empty")) + QLatin1Char('/')).toUtf8();
    // Album i gets the key printf('%08X', i), the name number (i * 7919) % 10000 so name order
    // differs from key order, and the genre cycle Rock, Jazz, Pop, Folk; song 37 goes to album key
    // "00000004" as /music/3/7.mp3, track 8, all in one transaction.
    const QByteArray sql = QStringLiteral(
                               "BEGIN;"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO master (albumindex, album, artist, genre, years, directory, organized) "
                               "SELECT printf('%08X', i), printf('Album %05d', (i * 7919) % %1), "
                               "printf('Artist %d', i % 977), "
                               "CASE i % 4 WHEN 0 THEN 'Rock' WHEN 1 THEN 'Jazz' WHEN 2 THEN 'Pop' ELSE 'Folk' END, "
                               "1950 + i % 70, '%3', 1 FROM n;"
                               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 * %2 - 1) "
                               "INSERT INTO songs (albumindex, filename, title, artist, track) "
                               "SELECT printf('%08X', i / %2 + 1), printf('/music/%d/%d.mp3', i / %2, i % %2), "
                               "printf('Song %d', i), 'Artist', i % %2 + 1 FROM n;"
                               "COMMIT;")
                               .arg(kAlbums)
                               .arg(kSongsPerAlbum)
                               .arg(QString::fromUtf8(folder))
                               .toUtf8();
    // The rows are written around the open tables, so both are refreshed after it before the album
    // order is set and the first album made current.
    bench_support::ExecOrDie(d.ACRDatabase1.Handle(), sql);
    d.ACRTable1.SetIndexName(QStringLiteral("Album, artist"));
    d.ACRTable1.Refresh();
    d.ACRTable2.Refresh();
    d.ACRTable1.First();
    form->show();
    // Pending events are run once so the form's first showing is finished before any benchmark
    // times it.
    form->ShowView(7);
    QApplication::processEvents();
  }
  QTemporaryDir dir;
  std::unique_ptr<BenchForm> form;
};

// Built on the first call and kept for the process, so all four benchmarks share one form and each
// starts from the album order, position and view the one before it left.
FormFixture& Fixture() {
  static FormFixture fixture;
  return fixture;
}

void BM_NextAlbum(benchmark::State& state) {
  FormFixture& f = Fixture();
  f.form->ShowView(7);
  for (auto _ : state) {
    // On the last album the cursor is rewound with the clock paused, so every timed step is a real
    // move to a next album.
    if (f.form->Data.ACRTable1.RecNo() == f.form->Data.ACRTable1.RecordCount()) {
      state.PauseTiming();
      f.form->Data.ACRTable1.First();
      state.ResumeTiming();
    }
    f.form->MainMenuSongsNext->trigger();
  }
  // Each album has ten songs, so any other count means the song table did not follow the album.
  if (f.form->Data.ACRTable2.RecordCount() != kSongsPerAlbum) state.SkipWithError("the songs did not follow");
}
BENCHMARK(BM_NextAlbum)->Unit(benchmark::kMillisecond);

// Two sort items clicked in turn; each counts.
void BM_SortSwitch(benchmark::State& state) {
  FormFixture& f = Fixture();
  f.form->ShowView(6);
  int i = 0;
  // Items 5 and 1 alternate, so each trigger switches away from the order the one before set; each
  // switch counts as one item.
  for (auto _ : state) f.form->MainMenuAlbumSortby[size_t(i++ % 2 == 0 ? 5 : 1)]->trigger();
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SortSwitch)->Unit(benchmark::kMillisecond);

// Only the filter is timed; the clear runs paused so every iteration filters the full 10,000
// albums, and the count afterwards checks the clear restored them.
void BM_GenreFilter(benchmark::State& state) {
  FormFixture& f = Fixture();
  f.form->ShowView(6);
  for (auto _ : state) {
    f.form->MainMenuAlbumFilterFilter->trigger();
    state.PauseTiming();
    f.form->MainMenuAlbumFilterClear->trigger();
    state.ResumeTiming();
  }
  if (f.form->Data.ACRTable1.RecordCount() != kAlbums) state.SkipWithError("the filter was not cleared");
}
BENCHMARK(BM_GenreFilter)->Unit(benchmark::kMillisecond);

// The reverse of the benchmark above: the filter is set with the clock paused and only the clear
// is timed.
void BM_ClearFilter(benchmark::State& state) {
  FormFixture& f = Fixture();
  f.form->ShowView(6);
  for (auto _ : state) {
    state.PauseTiming();
    f.form->MainMenuAlbumFilterFilter->trigger();
    state.ResumeTiming();
    f.form->MainMenuAlbumFilterClear->trigger();
  }
}
BENCHMARK(BM_ClearFilter)->Unit(benchmark::kMillisecond);

}  // namespace
