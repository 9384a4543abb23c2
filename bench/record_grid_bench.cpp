// The album grid over 8,000 albums as the main window shows it (3 x 7 panels
// of 392 x 105, each drawing its album and artist): a page down with a full
// repaint, and a locked walk of every album.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "bench/bench_support.h"
#include "ui/main/databases/databases.h"
#include "ui/main/grid/record_grid.h"

namespace {

constexpr int kAlbums = 8000;

// source is built from d.ACRTable1, so d must stay declared before it.
struct GridFixture : bench_support::BenchApplication {
  GridFixture() {
    const QString file = dir.filePath(QStringLiteral("bench.adb"));
    d.CreateLibraryFile(file);
    d.OpenLibraryTables();
    // 7919 and 8000 share no factor, so (i * 7919) % 8000 visits each value from 0 to 7999 exactly
    // once: names are unique but not in row order (i = 1 gives 7919, i = 2 gives 7838).
    const QByteArray sql = QStringLiteral(
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO master (albumindex, album, artist, image) "
                               "SELECT printf('%08X', i), printf('Album %05d', (i * 7919) % %1), "
                               "printf('Artist %d', i % 977), zeroblob(6000) FROM n")
                               .arg(kAlbums)
                               .toUtf8();
    // The rows go in through the raw SQLite handle, so the table is refreshed and moved to its
    // first row before the grid uses it.
    bench_support::ExecOrDie(d.ACRDatabase1.Handle(), sql);
    d.ACRTable1.Refresh();
    d.ACRTable1.First();
    grid.SetOrientation(ui::TDBCtrlGridOrientation::goHorizontal);
    grid.SetPanelBorder(ui::TDBCtrlGridBorder::gbNone);
    grid.SetColCount(3);
    grid.SetRowCount(7);
    grid.SetPanelWidth(392);
    grid.SetPanelHeight(105);
    // The handler ignores the panel index and draws from the table's current record: a 95 x 95
    // picture box and two text lines from x = 110 to 380, inside the 392-wide panel.
    grid.OnPaintPanel = [this](ui::TDBCtrlGrid* g, int) {
      QPainter& p = *g->Canvas();
      p.drawText(QRect(110, 10, 270, 20), Qt::TextSingleLine, d.ACRTable1.AsString(QStringLiteral("album")));
      p.drawText(QRect(110, 35, 270, 20), Qt::TextSingleLine, d.ACRTable1.AsString(QStringLiteral("artist")));
      p.fillRect(QRect(5, 5, 95, 95), Qt::darkGray);
    };
    grid.SetDataSource(&source);
    grid.show();
  }
  QTemporaryDir dir;
  ui::Databases d;
  ui::TDataSource source{&d.ACRTable1};
  ui::TDBCtrlGrid grid;
};

GridFixture& Fixture() {
  static GridFixture fixture;
  return fixture;
}

void BM_PageDownWithFullRepaint(benchmark::State& state) {
  GridFixture& f = Fixture();
  for (auto _ : state) {
    // Past row 7,970 a page of 21 panels would run off the end, so the walk starts over at the
    // first album.
    if (f.d.ACRTable1.RecNo() > kAlbums - 30) f.d.ACRTable1.First();
    f.grid.DoKey(ui::TDBCtrlGridKey::gkPageDown);
    f.grid.repaint();
  }
}
BENCHMARK(BM_PageDownWithFullRepaint)->Unit(benchmark::kMillisecond);

void BM_LockedWalkOfEveryAlbum(benchmark::State& state) {
  GridFixture& f = Fixture();
  for (auto _ : state) {
    // The empty loop only moves the cursor through all 8,000 rows between the paired lock and
    // unlock.
    f.grid.LockPanel();
    for (f.d.ACRTable1.First(); !f.d.ACRTable1.Eof(); f.d.ACRTable1.Next()) {
    }
    f.grid.UnLockPanel();
  }
}
BENCHMARK(BM_LockedWalkOfEveryAlbum)->Unit(benchmark::kMillisecond);

}  // namespace
