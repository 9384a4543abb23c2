// The footer's letter jump and letter filter over 8,000 albums in the album
// grid of the main form (view 6), each as one button release.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "ui/main/window/main_form.h"

namespace {

constexpr int kAlbums = 8000;

struct FormFixture : bench_support::BenchApplication {
  FormFixture() {
    core::DataFolder = dir.path() + QLatin1Char('/');
    form = std::make_unique<ui::TForm1>();
    auto& d = form->Data;
    const QString file = dir.filePath(QStringLiteral("bench.adb"));
    d.CreateLibraryFile(file);
    d.SetLibraryFile(file);
    d.ConnectLibrary();
    d.OpenLibraryTables();
    // Album names spread over every letter, a few with accents.
    const QByteArray sql = QStringLiteral(
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO master (albumindex, album, artist) "
                               "SELECT printf('%08X', i), "
                               "CASE WHEN i % 50 = 0 THEN '\xC3\x89' ELSE char(65 + i % 26) END "
                               "|| printf('lbum %05d', (i * 7919) % %1), printf('Artist %d', i % 977) FROM n")
                               .arg(kAlbums)
                               .toUtf8();
    bench_support::ExecOrDie(d.ACRDatabase1.Handle(), sql);
    d.ACRTable1.Refresh();
    d.ACRTable1.First();
    form->show();
    form->ShowView(6);
    QApplication::processEvents();
  }
  void Release(ui::TSpeedButton* button, Qt::MouseButton which) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), which,
                        Qt::NoButton, Qt::NoModifier);
    form->LibrarySpeedButtonMouseDown(button, &release);
  }
  QTemporaryDir dir;
  std::unique_ptr<ui::TForm1> form;
};

FormFixture& Fixture() {
  static FormFixture fixture;
  return fixture;
}

// A right click on "Y": a walk over nearly every album from the first.
void BM_LetterJump(benchmark::State& state) {
  FormFixture& f = Fixture();
  ui::TSpeedButton* y = f.form->FooterFilters[25];
  for (auto _ : state) {
    f.form->Data.ACRTable1.Last();  // after "y": the walk starts at the first album
    f.Release(y, Qt::RightButton);
  }
}
BENCHMARK(BM_LetterJump)->Unit(benchmark::kMillisecond);

// A plain click on "M", then "≡" again (both counted).
void BM_LetterFilterAndClear(benchmark::State& state) {
  FormFixture& f = Fixture();
  for (auto _ : state) {
    f.Release(f.form->FooterFilters[13], Qt::LeftButton);
    f.Release(f.form->FooterClearFilter, Qt::LeftButton);
  }
}
BENCHMARK(BM_LetterFilterAndClear)->Unit(benchmark::kMillisecond);

}  // namespace
