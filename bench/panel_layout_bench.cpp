// The library panel layout over a library of 8,000 albums in the shown main
// form: a change of the fixed column count lays out the album and station
// grids and repaints the album grid at once, the current album kept on its
// page.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace {

constexpr int kAlbums = 8000;

struct FormFixture : bench_support::BenchApplication {
  FormFixture() {
    core::DataFolder = dir.path() + QLatin1Char('/');
    form = std::make_unique<ui::TForm1>();
    form->LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("bench.ini")));
    auto& d = form->Data;
    const QString file = dir.filePath(QStringLiteral("bench.adb"));
    d.CreateLibraryFile(file);
    d.SetLibraryFile(file);
    d.ConnectLibrary();
    form->ACRDatabaseAfterConnect(ui::OpenResult::Ready);
    d.OpenLibraryTables();
    d.OpenRadio();
    const QByteArray sql = QStringLiteral(
                               "BEGIN;"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO master (albumindex, album, artist, genre, years, directory, organized) "
                               "SELECT printf('%08X', i), printf('Album %05d', i), printf('Artist %d', i % 977), "
                               "'Rock', 1950 + i % 70, '/music', 1 FROM n;"
                               "COMMIT;")
                               .arg(kAlbums)
                               .toUtf8();
    bench_support::ExecOrDie(d.ACRDatabase1.Handle(), sql);
    d.ACRTable1.Refresh();
    d.ACRTable1.SetRecNo(kAlbums / 2);
    ui::SettingsValues& s = ui::SettingsValues::Instance();
    s.SetBoolean(QStringLiteral("SettingsLibraryFixedColumns"), true);
    form->resize(1400, 900);
    form->show();
    form->ShowView(6);
    QApplication::processEvents();
  }
  QTemporaryDir dir;
  std::unique_ptr<ui::TForm1> form;
};

FormFixture& Fixture() {
  static FormFixture fixture;
  return fixture;
}

// Counts the paints of the album grid: each change must repaint it.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void BM_FixedColumnsChange(benchmark::State& state) {
  FormFixture& f = Fixture();
  ui::SettingsValues& s = ui::SettingsValues::Instance();
  const QString columns = QStringLiteral("SettingsLibraryPanelColumns");
  PaintCounter counter;
  f.form->DBCtrlGrid1->installEventFilter(&counter);
  int i = 0;
  for (auto _ : state) {
    // The page's handler lays the grids out, as for the user's edit.
    s.SetInteger(columns, i++ % 2 == 0 ? 2 : 4);
    QApplication::processEvents();
  }
  f.form->DBCtrlGrid1->removeEventFilter(&counter);
  state.counters["album_grid_paints_per_change"] = double(counter.paints) / double(state.iterations());
  if (counter.paints < state.iterations()) state.SkipWithError("the album grid was not repainted at each change");
  if (f.form->Data.ACRTable1.RecNo() != kAlbums / 2) state.SkipWithError("the current album moved");
  if (f.form->DBCtrlGrid4->ColCount() != f.form->DBCtrlGrid1->ColCount())
    state.SkipWithError("the station grid was not laid out");
}
BENCHMARK(BM_FixedColumnsChange)->Unit(benchmark::kMillisecond);

}  // namespace
