// Start-up over a full-size library (100,000 songs in 8,000 albums): the main
// form made, its settings loaded and its window painted once; and the
// library opened (OpenApplication), which is what the user waits for after
// the window shows. The peak resident size is reported as a counter.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "ui/main/databases/databases.h"
#include "ui/main/window/main_form.h"

namespace {

constexpr int kSongs = 100000;
constexpr int kAlbums = 8000;

// A data folder with settings naming a full library.
struct StartupFixture : bench_support::BenchApplication {
  StartupFixture() {
    core::DataFolder = dir.path() + QLatin1Char('/');
    core::DatabasesFolder = core::DataFolder + QStringLiteral("databases/");
    core::ExeFolder = core::DataFolder;
    core::PluginsFolder = core::DataFolder + QStringLiteral("plugins/");
    core::ExeBaseName = QStringLiteral("orbelanto");
    core::SetPlainMessageHandler([](const QString&) {});
    library = dir.filePath(QStringLiteral("music.adb"));
    ui::Databases d;
    d.CreateLibraryFile(library);
    d.OpenLibraryTables();
    const QByteArray sql = QStringLiteral(
                               "BEGIN;"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO master (albumindex, album, artist, years, image) "
                               "SELECT printf('%08X', i), printf('Album %05d', (i * 7919) % %1), "
                               "printf('Artist %d', i % 977), printf('%d', 1950 + i % 70), zeroblob(6000) FROM n;"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                               "INSERT INTO songs (albumindex, filename, album, artist, title, track, disc) "
                               "SELECT printf('%08X', 1 + i % %1), printf('/music/%05d/%06d song.mp3', i % %1, i), "
                               "printf('Album %05d', i % %1), printf('Artist %d', i % 977), printf('Song %d', i), "
                               "printf('%d', 1 + i % 13), '1' FROM n;"
                               "COMMIT;")
                               .arg(kAlbums)
                               .arg(kSongs)
                               .toUtf8();
    bench_support::ExecOrDie(d.ACRDatabase1.Handle(), sql);
    d.CloseAll();
    QFile ini(core::DataFolder + QStringLiteral("orbelanto.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[Settings]\nLast database=%1\n").arg(library).toUtf8());
  }
  QTemporaryDir dir;
  QString library;
};

StartupFixture& Fixture() {
  static StartupFixture fixture;
  return fixture;
}

double PeakResidentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

// A form made the way the program makes it, its library opened.
std::unique_ptr<ui::TForm1> OpenedForm() {
  auto form = std::make_unique<ui::TForm1>();
  form->FormCreate();
  form->OpenApplication(nullptr);
  return form;
}

void CloseForm(std::unique_ptr<ui::TForm1> form) {
  core::Busy = false;  // a form whose library never opened still closes
  form->close();
  form.reset();
  QCoreApplication::processEvents();
}

void BM_FormCreatedToFirstPaint(benchmark::State& state) {
  Fixture();
  for (auto _ : state) {
    auto form = std::make_unique<ui::TForm1>();
    form->FormCreate();
    form->show();
    form->repaint();  // the first paint, as the window system asks for it
    state.PauseTiming();
    CloseForm(std::move(form));
    state.ResumeTiming();
  }
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_FormCreatedToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenApplication(benchmark::State& state) {
  Fixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<ui::TForm1>();
    form->FormCreate();
    state.ResumeTiming();
    form->OpenApplication(nullptr);
    state.PauseTiming();
    state.counters["albums"] = form->Data.ACRTable1.RecordCount();
    state.counters["songs"] = form->Data.ACRTable2.RecordCount();
    CloseForm(std::move(form));
    state.ResumeTiming();
  }
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_OpenApplication)->Unit(benchmark::kMillisecond)->Iterations(5);

// The resident size once a full library is open and the window painted.
void BM_OpenWindowResidentSize(benchmark::State& state) {
  Fixture();
  for (auto _ : state) {
    auto form = OpenedForm();
    form->show();
    form->repaint();
    state.PauseTiming();
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
    CloseForm(std::move(form));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWindowResidentSize)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
