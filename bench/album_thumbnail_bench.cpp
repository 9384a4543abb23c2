// The album's thumbnail and both folder pictures made through the window
// from a 3,000 x 3,000 JPEG front picture (smooth, as a scanned cover is): decoding, three resamplings, three
// JPEG encodings, the row stored and two files written whole.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "core/folders.h"
#include "core/picture_files.h"
#include "platform/image/image_codec.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace {

// The application, folder, picture and library are all built before the loop, so only
// LoadImageToDatabase is timed, and in wall time, as it writes files.
void BM_LoadImageToDatabase3000(benchmark::State& state) {
  bench_support::BenchApplication app;
  QTemporaryDir dir;
  core::DataFolder = dir.path() + u'/';
  core::SetPictureDecodeCheck(platform::image::ImageFileDecodes);
  // Reset so the run does not depend on values left in the process-wide settings by earlier code.
  ui::SettingsValues::Instance().Reset();
  const QString folder = dir.path() + QStringLiteral("/music/Album/");
  QDir().mkpath(folder);
  QImage picture(3000, 3000, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    // Red grows across and green down, so at x = 1500 red is 1500 * 255 / 3000 = 127; blue changes
    // every seven steps along x + 2y, a smooth picture that compresses like a scan.
    for (int x = 0; x < picture.width(); ++x) line[x] = qRgb(x * 255 / 3000, y * 255 / 3000, ((x + 2 * y) / 7) % 256);
  }
  const QString front = folder + QStringLiteral("Album - front.jpg");
  if (!picture.save(front, "JPG", 90)) qFatal("cannot write the picture");

  ui::TForm1 form;
  form.LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("orbelanto.ini")));
  const QString library = dir.filePath(QStringLiteral("music.adb"));
  if (!form.Data.CreateLibraryFile(library)) qFatal("cannot make the library");
  form.Data.SetLibraryFile(library);
  if (form.Data.ConnectLibrary() != ui::OpenResult::Ready) qFatal("cannot open the library");
  form.Data.OpenLibraryTables();
  // The stored directory is the picture's folder with its trailing slash, and the row is made
  // current below so the load acts on this album.
  bench_support::ExecOrDie(form.Data.ACRDatabase1.Handle(),
                           ("INSERT INTO master (albumindex, album, artist, directory, organized) VALUES "
                            "('00000001', 'Album', 'Band', '" +
                            folder.toUtf8() + "', 1)"));
  form.Data.ACRTable1.Refresh();
  form.Data.ACRTable1.First();

  for (auto _ : state) {
    if (!form.LoadImageToDatabase(front, true)) state.SkipWithError("no thumbnail stored");
  }
}
BENCHMARK(BM_LoadImageToDatabase3000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
